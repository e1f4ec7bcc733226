// The standard CSV reader and the import dialog's record reader on arbitrary bytes, read by
// the encoding and separator the first byte chooses: the reader fails only by its message;
// a table it reads holds the records the record reader gives, cell for cell; the records a
// preview takes are the first ones, each cut to its bounds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/CsvReader.h"
#include "files/TextEncoding.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TCsvReadOptions options;
    options.encoding = static_cast<TTextEncoding>(data[0] % 4);
    options.separator = static_cast<TCsvSeparator>((data[0] / 4) % 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    TTable table;
    try {
        table = ReadCsvBytes(bytes, QStringLiteral("t"), options, QStringLiteral("f.csv"));
    } catch (const TabulonError& e) {
        FUZZ_CHECK(!e.Message().isEmpty());
        return 0;
    }
    const TTextBytes text = StrictTextBytes(bytes, options.encoding, QStringLiteral("f.csv"));
    const char separator = CsvSeparatorByte(options.separator, text.bytes);
    const auto records = CsvRecords(text, separator);
    size_t fields = 0;
    for (const auto& record : records) fields = std::max(fields, record.size());
    FUZZ_CHECK(table.Title == QStringLiteral("t"));
    FUZZ_CHECK(table.Grid.ColCount() == static_cast<int>(std::max<size_t>(fields, 1)) + 1);
    FUZZ_CHECK(table.Grid.RowCount() == static_cast<int>(std::max<size_t>(records.size(), 1)) + 1);
    for (int c = 1; c < table.Grid.ColCount(); ++c)
        for (int r = 1; r < table.Grid.RowCount(); ++r) {
            const auto& record = records.size() > static_cast<size_t>(r - 1)
                                     ? records[static_cast<size_t>(r - 1)]
                                     : std::vector<QString>();
            const QString expected = record.size() > static_cast<size_t>(c - 1)
                                         ? record[static_cast<size_t>(c - 1)]
                                         : QString();
            FUZZ_CHECK(table.CellInfo[c][static_cast<size_t>(r)].Text == expected);
        }

    // The preview's bounds: the first records, fields and characters of the same reading.
    const TCsvRecordBounds bounds{.records = 3, .fields = 4, .length = 5};
    const auto shown = CsvRecords(text, separator, bounds);
    FUZZ_CHECK(shown.size() == std::min<size_t>(records.size(), 3));
    for (size_t r = 0; r < shown.size(); ++r) {
        FUZZ_CHECK(shown[r].size() == std::min<size_t>(records[r].size(), 4));
        for (size_t c = 0; c < shown[r].size(); ++c) {
            const QString& full = records[r][c];
            FUZZ_CHECK(full.startsWith(shown[r][c]));
            if (full.size() <= 5)
                FUZZ_CHECK(shown[r][c] == full);
            else  // five code units, or four when the fifth would split a pair
                FUZZ_CHECK(shown[r][c].size() == 5 ||
                           (shown[r][c].size() == 4 && full[4].isHighSurrogate()));
        }
    }
    return 0;
}
