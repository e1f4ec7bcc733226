#include "files/CsvWriter.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/FieldQuoting.h"
#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/LargePages.h"
#include "platform/Parallel.h"
#include "platform/Utf8.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

[[noreturn]] void ThrowFirstUnencodable(const TTable& table) {
    for (int r = 1; r < table.Grid.RowCount(); ++r)
        for (int c = 1; c < table.Grid.ColCount(); ++c) {
            const QString& text = table.CellInfo[c][static_cast<size_t>(r)].Text;
            for (qsizetype i = 0; i < text.size(); ++i) {
                char32_t cp = text[i].unicode();
                qsizetype length = 1;
                if (text[i].isHighSurrogate() && i + 1 < text.size() &&
                    text[i + 1].isLowSurrogate()) {
                    cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
                    length = 2;
                }
                if (!Cp932::CanEncode(cp))
                    throw TabulonError(
                        QCoreApplication::translate("CsvWriter",
                            "列 %1 行 %2 のセルの文字「%3」(U+%4) は Shift_JIS で書けません")
                            .arg(c)
                            .arg(r)
                            .arg(text.mid(i, length))
                            .arg(QString::number(static_cast<uint>(cp), 16).toUpper(), 4, u'0'));
                i += length - 1;
            }
        }
    throw TabulonError(QCoreApplication::translate("CsvWriter", "Shift_JIS で書けない文字があります"));
}

// UTF-8 straight from the cells' texts: the size of every stretch of rows is counted first,
// then one block of memory of the whole file's size is filled, the stretches side by side
// on every core.
constexpr int kRowsPerStretch = 1024;

// A field as UTF-8 goes (quoted where needed): its size, and its bytes written at `out`.
// A text holding a surrogate is encoded the long way, where an unpaired one becomes '?'.
struct FieldBytes {
    const QString& text;
    bool quoted = false;
    std::size_t size = 0;
    QByteArray longWay;  // the whole field, for a text holding a surrogate

    explicit FieldBytes(const QString& t) : text(t), quoted(kCsvQuoting.NeedsQuotes(t)) {
        bool surrogates = false;
        TFieldQuoting::WritePieces(text, quoted, [&](QStringView piece) {
            for (const QChar c : piece) {
                size += static_cast<std::size_t>(Utf8::CodePointBytes(c.unicode()));
                surrogates = surrogates || c.isSurrogate();
            }
        });
        if (surrogates) {
            QString field;
            kCsvQuoting.Append(text, field);
            longWay = field.toUtf8();
            size = static_cast<std::size_t>(longWay.size());
        }
    }

    char* WriteAt(char* out) const {
        if (!longWay.isNull()) {
            std::memcpy(out, longWay.constData(), size);
            return out + size;
        }
        TFieldQuoting::WritePieces(
            text, quoted, [&out](QStringView piece) { out = Utf8::WriteBmpText(piece, out); });
        return out;
    }
};

QByteArray Utf8CsvBytes(const TTable& table, const TProgress& progress) {
    const int cols = table.Grid.ColCount();
    const int rows = table.Grid.RowCount();
    const auto stretches =
        static_cast<std::size_t>((rows - 1 + kRowsPerStretch - 1) / kRowsPerStretch);
    auto forEachRow = [&](std::size_t stretch, auto&& onField, auto&& onRecordEnd) {
        const int first = 1 + static_cast<int>(stretch) * kRowsPerStretch;
        const int last = std::min(rows, first + kRowsPerStretch);
        for (int r = first; r < last; ++r) {
            for (int c = 1; c < cols; ++c)
                onField(c, FieldBytes(table.CellInfo[c][static_cast<size_t>(r)].Text));
            onRecordEnd();
        }
    };
    // Each record: its fields, a comma between two, CR LF after the last.
    // Told the records filled in; while they are sized the caller may only stop.
    const std::int64_t records = rows - 1;
    std::atomic<std::int64_t> made{0};
    auto stretchDone = [&](std::size_t k, bool filled) {
        if (!progress) return;
        const int first = 1 + static_cast<int>(k) * kRowsPerStretch;
        const int count = std::min(rows, first + kRowsPerStretch) - first;
        progress(filled ? made += count : std::int64_t{0}, records);
    };
    std::vector<std::size_t> sizes(stretches);
    RunInParallel(stretches, [&](std::size_t k) {
        stretchDone(k, false);
        std::size_t size = 0;
        forEachRow(
            k, [&](int c, const FieldBytes& field) { size += field.size + (c > 1 ? 1 : 0); },
            [&] { size += 2; });
        sizes[k] = size;
    });
    std::vector<std::size_t> offsets(stretches + 1, kUtf8Mark.size());
    for (std::size_t k = 0; k < stretches; ++k) offsets[k + 1] = offsets[k] + sizes[k];
    QByteArray out(static_cast<qsizetype>(offsets.back()), Qt::Uninitialized);
    char* const base = out.data();
    AdviseLargePages(base, offsets.back());
    std::memcpy(base, kUtf8Mark.data(), kUtf8Mark.size());
    RunInParallel(stretches, [&](std::size_t k) {
        char* at = base + offsets[k];
        forEachRow(
            k,
            [&](int c, const FieldBytes& field) {
                if (c > 1) *at++ = ',';
                at = field.WriteAt(at);
            },
            [&] {
                *at++ = '\r';
                *at++ = '\n';
            });
        Q_ASSERT(at == base + offsets[k + 1]);
        stretchDone(k, true);
    });
    return out;
}

}  // namespace

QByteArray CsvBytes(const TTable& table, TCsvOutputEncoding encoding, const TProgress& progress) {
    if (encoding == TCsvOutputEncoding::Utf8) return Utf8CsvBytes(table, progress);
    // Records are gathered as text and encoded a block at a time: few conversions, and
    // never a second copy of the whole file as text.
    QByteArray out;
    QString block;
    std::vector<char32_t> unmappable;
    auto flush = [&] {
        out += Cp932::Encode(block, &unmappable);
        if (!unmappable.empty()) ThrowFirstUnencodable(table);
        block.resize(0);
    };
    const int cols = table.Grid.ColCount();
    for (int r = 1; r < table.Grid.RowCount(); ++r) {
        for (int c = 1; c < cols; ++c) {
            if (c > 1) block += u',';
            kCsvQuoting.Append(table.CellInfo[c][static_cast<size_t>(r)].Text, block);
        }
        block += u"\r\n";
        if (block.size() >= 1 << 16) {
            flush();
            ReportProgress(progress, r, table.Grid.RowCount() - 1);
        }
    }
    flush();
    return out;
}

void WriteCsvFile(const TTable& table, const QString& path, TCsvOutputEncoding encoding,
                  const TProgress& progress) {
    const QByteArray bytes = CsvBytes(table, encoding, progress);
    // Every record is made; while the bytes go to the disk the caller may still stop.
    WriteDocumentFile(path, bytes, [&](std::int64_t, std::int64_t) {
        ReportProgress(progress, table.Grid.RowCount() - 1, table.Grid.RowCount() - 1);
    });
}
