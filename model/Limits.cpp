/*
 * Compares a requested size with the fixed bounds and throws TabulonError with a translated
 * message when it lies outside them. The functions keep no state and return nothing, so a normal
 * return means the size passed and the caller may go on.
 */
#include "model/Limits.h"

#include <QCoreApplication>

#include "platform/Errors.h"

namespace Limits {

void CheckShape(std::int64_t columns, std::int64_t rows) {
    if (columns > kMaxColumns)
        throw TabulonError(
            QCoreApplication::translate("Limits", "列数 %1 は上限 %2 を超えています").arg(columns).arg(kMaxColumns));
    if (rows > kMaxRows)
        throw TabulonError(
            QCoreApplication::translate("Limits", "行数 %1 は上限 %2 を超えています").arg(rows).arg(kMaxRows));
    // Columns and rows are tested first, so this product is at most 65536 × 1048576 and cannot
    // overflow 64 bits. A limit itself passes: 65536 × 64 is exactly 4,194,304 cells, while 65
    // rows throw.
    if (columns * rows > kMaxCells)
        throw TabulonError(QCoreApplication::translate("Limits", "セル数 %1 は上限 %2 を超えています")
                               .arg(columns * rows)
                               .arg(kMaxCells));
}

void CheckAppend(const QString& refusal, std::int64_t columns, std::int64_t rows) {
    if (columns > kMaxColumns)
        throw TabulonError(
            QCoreApplication::translate("Limits", "%1: 列数の上限は %2 です").arg(refusal).arg(kMaxColumns));
    if (rows > kMaxRows)
        throw TabulonError(QCoreApplication::translate("Limits", "%1: 行数の上限は %2 です").arg(refusal).arg(kMaxRows));
    if (columns * rows > kMaxCells)
        throw TabulonError(
            QCoreApplication::translate("Limits", "%1: セル数の上限は %2 です").arg(refusal).arg(kMaxCells));
}

void CheckCellSize(std::int64_t size) {
    // Both ends are accepted: 0 and 10000 pass, -1 and 10001 throw.
    if (size < 0 || size > kMaxCellSize)
        throw TabulonError(
            QCoreApplication::translate("Limits", "幅または高さ %1 は範囲 0～%2 の外です").arg(size).arg(kMaxCellSize));
}

void CheckFileSize(const QString& path, std::int64_t bytes) {
    if (bytes > kMaxFileBytes)
        throw TabulonError(QCoreApplication::translate("Limits", "ファイル %1 は大きすぎます").arg(path));
}

void CheckPageCount(std::int64_t pages) {
    if (pages > kMaxPages)
        throw TabulonError(
            QCoreApplication::translate("Limits", "ページ数 %1 は上限 %2 を超えています").arg(pages).arg(kMaxPages));
}

}  // namespace Limits
