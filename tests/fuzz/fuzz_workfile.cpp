// The work file reader on arbitrary bytes: it fails only by message, and a table it reads
// is saved and read back to exactly itself, whatever characters its texts hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TTable table = FreshTable();
    const TTable before = table;
    try {
        ReadWorkFileBytes(bytes, table);
    } catch (const TabulonError& e) {
        FUZZ_CHECK(!e.Message().isEmpty());
        FUZZ_CHECK(table == before);
        return 0;
    }
    FUZZ_CHECK(table.CellInfo.ColCount() == table.Grid.ColCount());
    FUZZ_CHECK(table.CellInfo.RowCount() == table.Grid.RowCount());
    const QByteArray saved = WorkFileBytes(table);
    TTable again = FreshTable();
    ReadWorkFileBytes(saved, again);
    FUZZ_CHECK(again.Title == table.Title);
    FUZZ_CHECK(again.Grid.ColWidths() == table.Grid.ColWidths());
    FUZZ_CHECK(again.Grid.RowHeights() == table.Grid.RowHeights());
    FUZZ_CHECK(again.CellInfo == table.CellInfo);
    return 0;
}
