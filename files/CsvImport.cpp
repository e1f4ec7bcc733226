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

// Cuts one line by the comma-text rule: `onField(view)` for each field, the view lasting
// until the next call. A quoted field is put together in one buffer, used again for each.
template <typename OnField>
void CutCommaText(QByteArrayView line, OnField onField) {
    QByteArray quoted;
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(line[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
        if (line[i] == '"') {
            quoted.resize(0);
            ++i;
            while (i < n) {
                const qsizetype quote = line.indexOf('"', i);
                const qsizetype end = quote < 0 ? n : quote;
                quoted.append(line.sliced(i, end - i));
                i = end;
                if (i == n) break;
                if (i + 1 < n && line[i + 1] == '"') {
                    quoted += '"';
                    i += 2;
                    continue;
                }
                ++i;  // the closing quote
                break;
            }
            onField(QByteArrayView(quoted));
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(line[i]) && line[i] != ',') ++i;
            onField(line.sliced(start, i - start));
        }
        skipBlanks();
        if (i < n && line[i] == ',') {
            if (i == n - 1) onField(QByteArrayView());
            ++i;
            skipBlanks();
        }
    }
}

// Calls `onLine(view)` for each line of the text as SplitCsvLines cuts it, keeping none.
template <typename OnLine>
void ForEachCsvLine(QByteArrayView text, OnLine onLine) {
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) text = text.first(nul);
    const qsizetype rest = ForEachEndedLine(text, onLine);
    // A file's last line break ends its last line; it opens no empty one.
    if (rest < text.size()) onLine(text.sliced(rest));
}

}  // namespace

std::vector<QByteArray> SplitCommaText(QByteArrayView line) {
    std::vector<QByteArray> fields;
    CutCommaText(line, [&](QByteArrayView field) { fields.push_back(field.toByteArray()); });
    return fields;
}

std::vector<QByteArrayView> SplitCsvLines(QByteArrayView text) {
    std::vector<QByteArrayView> lines;
    ForEachCsvLine(text, [&](QByteArrayView line) { lines.push_back(line); });
    return lines;
}

QString CsvTitle(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

void ImportCsvBytes(const QByteArray& bytes, const QString& title, TTable& table,
                    const TProgress& progress) {
    // UTF-8 and UTF-16 files are cut as UTF-8, whose bytes of other characters never look
    // like a blank, a comma or a quote; code page 932 files byte for byte as always.
    const TTextBytes text = LenientTextBytes(bytes);
    // First the shape alone, counted without keeping a line or a field, the limits checked
    // as it grows: a huge text is refused before it fills memory with lines and fields that
    // could never become a table. Then the fields go straight into their cells.
    std::int64_t lines = 0;
    ForEachCsvLine(text.bytes, [&](QByteArrayView) { ++lines; });
    Limits::CheckShape(2, lines + 1);
    std::int64_t maxFields = 0;
    std::int64_t fields = 0;
    ForEachCsvLine(text.bytes, [&](QByteArrayView line) {
        std::int64_t inLine = 0;
        CutCommaText(line, [&](QByteArrayView) { ++inLine; });
        maxFields = std::max(maxFields, inLine);
        fields += inLine;
        Limits::CheckShape(maxFields + 1, 2);
        if (fields > Limits::kMaxCells) Limits::CheckShape(maxFields + 1, lines + 1);
    });
    Limits::CheckShape(std::max<std::int64_t>(maxFields, 1) + 1,
                       std::max<std::int64_t>(lines, 1) + 1);
    table.Title = title;
    table.Grid.SetColCount(static_cast<int>(std::max<std::int64_t>(maxFields, 1)) + 1);
    table.Grid.SetRowCount(static_cast<int>(std::max<std::int64_t>(lines, 1)) + 1);
    table.InitCellInfo();
    size_t row = 1;
    const std::int64_t size = text.bytes.size();
    ForEachCsvLine(text.bytes, [&](QByteArrayView line) {
        // Told the bytes of the lines filled in, every few thousand lines.
        if (progress && row % 4096 == 0) progress(line.data() - text.bytes.data(), size);
        int col = 1;
        CutCommaText(line, [&](QByteArrayView field) {
            table.CellInfo[col++][row].Text = text.Decode(field);
        });
        ++row;
    });
}

void ImportCsvFile(const QString& path, TTable& table, const TProgress& progress) {
    const QByteArray bytes = ReadInputFile(path, QFileInfo(path).absoluteFilePath());
    ImportCsvBytes(bytes, CsvTitle(path), table, progress);
}
