/*
 * Turns an errno value into a short translated reason and joins it to a message after a colon. The
 * number alone picks the text, except for a missing path, where the action and a look at the
 * folder decide between two texts.
 */
#include "platform/FileErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

QString FileErrorReason(int error, FileAction action, const QString& path) {
    switch (error) {
        // This value is -1, so it cannot clash with a system error, as errno values are positive.
        case kNotARegularFile:
            return QCoreApplication::translate("FileErrors", "通常のファイルではありません");
        case ENOENT:
            // A file to create is missing only when its folder is; a file to read may be
            // missing itself or with its folder.
            if (action == FileAction::Create || !QFileInfo(path).absoluteDir().exists())
                return QCoreApplication::translate("FileErrors", "フォルダがありません");
            return QCoreApplication::translate("FileErrors", "ファイルがありません");
        case ENOTDIR:
            return QCoreApplication::translate("FileErrors", "パスの途中にフォルダでないものがあります");
        case EISDIR:
            return QCoreApplication::translate("FileErrors", "フォルダです");
        case EACCES:
        case EPERM:
            return QCoreApplication::translate("FileErrors", "アクセス権がありません");
        case ENOSPC:
        // A used-up quota reads as a full disk, even when the disk itself still has room.
        case EDQUOT:
            return QCoreApplication::translate("FileErrors", "ディスクがいっぱいです");
        case EFBIG:
            return QCoreApplication::translate("FileErrors", "ファイルが大きすぎます");
        case EROFS:
            return QCoreApplication::translate("FileErrors", "読み取り専用の場所です");
        case ENAMETOOLONG:
            return QCoreApplication::translate("FileErrors", "名前が長すぎます");
        case EMFILE:
        case ENFILE:
            return QCoreApplication::translate("FileErrors", "開いているファイルが多すぎます");
        case ELOOP:
            return QCoreApplication::translate("FileErrors", "シンボリックリンクが循環しています");
        case EIO:
            return QCoreApplication::translate("FileErrors", "入出力エラーです");
        case ETIMEDOUT:
            return QCoreApplication::translate("FileErrors", "応答がありません");
        default:
            // The number is passed on explicitly because errno may have changed since the failure.
            // It also fills %1 first, so the system's text goes in last and is not searched for
            // markers.
            return QCoreApplication::translate("FileErrors", "システムエラー %1 (%2)").arg(error).arg(qt_error_string(error));
    }
}

QString WithReason(const QString& message, const QString& reason) {
    return message + QStringLiteral(": ") + reason;
}
