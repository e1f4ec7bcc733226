#include "files/CsvImport.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "files/InputFile.h"
#include "files/TextEncoding.h"
#include "model/Limits.h"
#include "platform/Errors.h"
#include "platform/LineBreaks.h"

namespace {

bool IsBlank(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 32;
}

}  // namespace

std::vector<QByteArray> SplitCommaText(QByteArrayView line) {
    std::vector<QByteArray> fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(line[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        QByteArray field;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote
                    break;
                }
                field += line[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(line[i]) && line[i] != ',') ++i;
            field = line.sliced(start, i - start).toByteArray();
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (i < n && line[i] == ',') {
            if (i == n - 1) fields.emplace_back();
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

std::vector<QByteArrayView> SplitCsvLines(QByteArrayView text) {
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) text = text.first(nul);
    std::vector<QByteArrayView> lines = SplitLines(text);
    // A file's last line break ends its last line; it opens no empty one.
    if (lines.back().isEmpty()) lines.pop_back();
    return lines;
}

QString CsvTitle(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

void ImportCsvBytes(const QByteArray& bytes, const QString& title, TTable& table) {
    // UTF-8 and UTF-16 files are cut as UTF-8, whose bytes of other characters never look
    // like a blank, a comma or a quote; code page 932 files byte for byte as always.
    const TTextBytes text = LenientTextBytes(bytes);
    // The limits are checked while cutting, before a huge text can fill memory with lines
    // and fields that could never become a table.
    const std::vector<QByteArrayView> lines = SplitCsvLines(text.bytes);
    Limits::CheckShape(2, static_cast<std::int64_t>(lines.size()) + 1);
    std::vector<std::vector<QByteArray>> rows;
    rows.reserve(lines.size());
    size_t maxFields = 0;
    std::int64_t fields = 0;
    for (QByteArrayView line : lines) {
        rows.push_back(SplitCommaText(line));
        maxFields = std::max(maxFields, rows.back().size());
        fields += static_cast<std::int64_t>(rows.back().size());
        Limits::CheckShape(static_cast<std::int64_t>(maxFields) + 1, 2);
        if (fields > Limits::kMaxCells)
            Limits::CheckShape(static_cast<std::int64_t>(maxFields) + 1,
                               static_cast<std::int64_t>(lines.size()) + 1);
    }
    Limits::CheckShape(static_cast<std::int64_t>(std::max<size_t>(maxFields, 1)) + 1,
                       static_cast<std::int64_t>(std::max<size_t>(rows.size(), 1)) + 1);
    table.Title = title;
    table.Grid.SetColCount(static_cast<int>(std::max<size_t>(maxFields, 1)) + 1);
    table.Grid.SetRowCount(static_cast<int>(std::max<size_t>(rows.size(), 1)) + 1);
    table.InitCellInfo();
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            table.CellInfo[static_cast<int>(j) + 1][static_cast<size_t>(i) + 1].Text =
                text.Decode(rows[i][j]);
}

void ImportCsvFile(const QString& path, TTable& table) {
    const QByteArray bytes = ReadInputFile(path, QFileInfo(path).absoluteFilePath());
    ImportCsvBytes(bytes, CsvTitle(path), table);
}
