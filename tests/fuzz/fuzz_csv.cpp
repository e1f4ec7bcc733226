// CSV import on arbitrary bytes: every text becomes a table with its header row and
// column, the counts follow the lines and fields of the text in its recognised encoding,
// and the header cells stay default.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/CsvImport.h"
#include "files/TextEncoding.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TTable table = FreshTable();
    try {
        ImportCsvBytes(bytes, QStringLiteral("t"), table);
    } catch (const TabulonError& e) {
        FUZZ_CHECK(!e.Message().isEmpty());
        return 0;
    }
    const TTextBytes text = LenientTextBytes(bytes);
    const auto lines = SplitCsvLines(text.bytes);
    size_t fields = 0;
    for (QByteArrayView line : lines) fields = std::max(fields, SplitCommaText(line).size());
    FUZZ_CHECK(table.Grid.ColCount() == static_cast<int>(std::max<size_t>(fields, 1)) + 1);
    FUZZ_CHECK(table.Grid.RowCount() == static_cast<int>(std::max<size_t>(lines.size(), 1)) + 1);
    FUZZ_CHECK(table.Grid.FixedCols() == 1 && table.Grid.FixedRows() == 1);
    FUZZ_CHECK(table.CellInfo.ColCount() == table.Grid.ColCount());
    FUZZ_CHECK(table.CellInfo.RowCount() == table.Grid.RowCount());
    for (int c = 0; c < table.Grid.ColCount(); ++c)
        FUZZ_CHECK(table.CellInfo[c][0] == DefaultCell());
    for (int r = 0; r < table.Grid.RowCount(); ++r)
        FUZZ_CHECK(table.CellInfo[0][r] == DefaultCell());
    for (const TCellInfo& cell : table.CellInfo[1])
        FUZZ_CHECK(!cell.Text.contains(u'\r') && !cell.Text.contains(u'\n'));
    return 0;
}
