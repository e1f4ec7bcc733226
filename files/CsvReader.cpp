#include "files/CsvReader.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <array>
#include <cstdint>

#include "files/CsvImport.h"
#include "files/InputFile.h"
#include "model/Limits.h"
#include "platform/Parallel.h"
#include "platform/Utf8.h"

namespace {

// A text this long is cut into pieces that are read on several cores at once, one piece for
// each core; more pieces than this would each be too short to be worth a thread.
constexpr qsizetype kParallelBytes = qsizetype{1} << 20;
constexpr int kMaxPieces = 16;

// Where a piece of whole records starts in the text, and the row its first record fills.
struct TPiece {
    qsizetype start = 0;
    int row = 1;
};

// Cuts the text into records and fields: `onField(view)` for each field (the view lasts
// until the next call), `onRecordEnd(next)` after each record, with the offset where the
// next one starts; it returns false to stop.
// An empty line is a record without fields; a line break at the very end starts none.
template <typename OnField, typename OnRecordEnd>
void CutRecords(QByteArrayView text, char separator, OnField onField, OnRecordEnd onRecordEnd) {
    // Bytes that end an unquoted field.
    std::array<bool, 256> stops{};
    stops[static_cast<unsigned char>(separator)] = stops['\r'] = stops['\n'] = true;
    const char* p = text.data();
    const qsizetype n = text.size();
    auto unquotedEnd = [&](qsizetype i) {
        while (i < n && !stops[static_cast<unsigned char>(p[i])]) ++i;
        return i;
    };
    QByteArray quoted;
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != '\r' && p[i] != '\n') {
            while (true) {
                if (i < n && p[i] == '"') {
                    quoted.resize(0);
                    ++i;
                    while (i < n) {
                        qsizetype j = i;
                        while (j < n && p[j] != '"' && p[j] != '\r' && p[j] != '\n') ++j;
                        quoted.append(p + i, j - i);
                        i = j;
                        if (i == n) break;  // no closing quote: the field takes the rest
                        if (p[i] == '"') {
                            if (i + 1 < n && p[i + 1] == '"') {
                                quoted.append('"');
                                i += 2;
                                continue;
                            }
                            ++i;  // the closing quote
                            break;
                        }
                        // Any line break inside the field is kept as the CR LF of a cell.
                        quoted.append("\r\n", 2);
                        i += (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
                    }
                    // Characters after the closing quote belong to the field, as they are.
                    const qsizetype end = unquotedEnd(i);
                    quoted.append(p + i, end - i);
                    i = end;
                    onField(QByteArrayView(quoted));
                } else {
                    const qsizetype end = unquotedEnd(i);
                    onField(QByteArrayView(p + i, end - i));
                    i = end;
                }
                if (i < n && p[i] == separator) {
                    ++i;
                    continue;
                }
                break;
            }
        }
        if (i < n) i += (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
        if (!onRecordEnd(i)) return;
    }
}

}  // namespace

char CsvSeparatorByte(TCsvSeparator separator, QByteArrayView text) {
    switch (separator) {
        case TCsvSeparator::Comma:
            return ',';
        case TCsvSeparator::Semicolon:
            return ';';
        case TCsvSeparator::Tab:
            return '\t';
        case TCsvSeparator::Auto:
            break;
    }
    constexpr int kSample = 20;
    char best = ',';
    std::int64_t bestScore = 0;
    for (char candidate : {',', ';', '\t'}) {
        std::vector<int> counts;
        int fields = 0;
        CutRecords(
            text, candidate, [&](QByteArrayView) { ++fields; },
            [&](qsizetype) {
                if (fields > 0) counts.push_back(fields);
                fields = 0;
                return counts.size() < kSample;
            });
        if (counts.empty() || counts[0] < 2) continue;
        // Records cut like the first, then the more fields.
        const auto same = std::count(counts.begin(), counts.end(), counts[0]);
        const std::int64_t score = static_cast<std::int64_t>(same) * 100000 + counts[0];
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

std::vector<std::vector<QString>> CsvRecords(const TTextBytes& text, char separator,
                                             const TCsvRecordBounds& bounds) {
    // A code point takes at most four bytes in UTF-8 and two in code page 932, and a field
    // that opens with the byte-order mark's three bytes loses them: this many bytes, a UTF-8
    // character cut at their end left out, hold at least `bounds.length` whole code units.
    // Cut at a character, the piece decodes as the start of the whole field does.
    const qsizetype lengthBytes = bounds.length < 0 ? -1 : 4 * bounds.length + 7;
    std::vector<std::vector<QString>> records;
    std::vector<QString> record;
    CutRecords(
        text.bytes, separator,
        [&](QByteArrayView field) {
            if (bounds.fields >= 0 && static_cast<qsizetype>(record.size()) >= bounds.fields)
                return;
            if (lengthBytes < 0) {
                record.push_back(text.Decode(field));
                return;
            }
            qsizetype cut = std::min(field.size(), lengthBytes);
            if (text.utf8) cut = Utf8::CharacterStart(field, cut);
            QString shown = text.Decode(field.first(cut));
            qsizetype keep = std::min(shown.size(), bounds.length);
            if (keep > 0 && keep < shown.size() && shown[keep - 1].isHighSurrogate()) --keep;
            shown.truncate(keep);
            record.push_back(std::move(shown));
        },
        [&](qsizetype) {
            records.push_back(std::move(record));
            record.clear();
            return bounds.records < 0 || static_cast<qsizetype>(records.size()) < bounds.records;
        });
    return records;
}

TTable ReadCsvBytes(QByteArray bytes, const QString& title, const TCsvReadOptions& options,
                    const QString& shownName, const TProgress& progress) {
    const TTextBytes text = StrictTextBytes(std::move(bytes), options.encoding, shownName);
    const char separator = CsvSeparatorByte(options.separator, text.bytes);

    // First the shape alone, the limits checked as it grows, so that a text past them is
    // refused before it fills memory; then the fields go straight into their cells. The
    // shape pass also cuts the text into a few pieces of whole records, one for each core,
    // which fill their rows of the table side by side.
    const qsizetype size = text.bytes.size();
    const int cores = std::min(ParallelWidth(), kMaxPieces);
    const int pieceCount = size >= kParallelBytes ? cores : 1;
    std::vector<TPiece> pieces{TPiece{}};
    std::int64_t records = 0;
    int inRecord = 0;
    int maxFields = 0;
    CutRecords(
        text.bytes, separator,
        [&](QByteArrayView) {
            if (++inRecord > Limits::kMaxColumns) Limits::CheckShape(inRecord + 1, 2);
        },
        [&](qsizetype next) {
            maxFields = std::max(maxFields, inRecord);
            inRecord = 0;
            ++records;
            Limits::CheckShape(static_cast<std::int64_t>(maxFields) + 1, records + 1);
            // Only the filling below tells how far it is; here the caller may stop.
            if (progress && records % 4096 == 0) progress(0, size);
            const auto piece = static_cast<qsizetype>(pieces.size());
            if (piece < pieceCount && next < size && next >= size / pieceCount * piece)
                pieces.push_back(TPiece{next, static_cast<int>(records) + 1});
            return true;
        });
    const int cols = std::max(maxFields, 1) + 1;
    const int rows = static_cast<int>(std::max<std::int64_t>(records, 1)) + 1;

    TTable table = FreshTable();
    table.Title = title;
    table.Grid.SetColCount(cols);
    table.Grid.SetRowCount(rows);
    table.InitCellInfo();
    std::atomic<std::int64_t> filled{0};  // bytes of the records filled in, all pieces
    RunInParallel(pieces.size(), [&](std::size_t k) {
        const qsizetype end = k + 1 < pieces.size() ? pieces[k + 1].start : size;
        size_t row = static_cast<size_t>(pieces[k].row);
        int col = 1;
        qsizetype told = 0;
        CutRecords(
            QByteArrayView(text.bytes).sliced(pieces[k].start, end - pieces[k].start), separator,
            [&](QByteArrayView field) { table.CellInfo[col++][row].Text = text.Decode(field); },
            [&](qsizetype next) {
                ++row;
                col = 1;
                if (progress && row % 4096 == 0) {
                    const std::int64_t done = filled += next - told;
                    told = next;
                    progress(done, size);
                }
                return true;
            });
    });
    return table;
}

TTable ReadCsvFile(const QString& path, const TCsvReadOptions& options) {
    const QString shown = QFileInfo(path).absoluteFilePath();
    return ReadCsvBytes(ReadInputFile(path, shown), CsvTitle(path), options, shown);
}
