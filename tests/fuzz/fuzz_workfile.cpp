// The work file reader on arbitrary bytes: it fails only by message, and a table it reads
// is saved and read back to itself (lone CRs in texts coming back as LF, as the format has it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/WorkFileReader.h"
#include "files/WorkFileWriter.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The file keeps a lone CR of a cell text as it is, and XML reads a raw CR as LF.
TCellInfoArray AsReadBack(TCellInfoArray cells, int cols, int rows) {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            QString& text = cells[c][r].Text;
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
                    text[i] = u'\n';
        }
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TTable table = FreshTable();
    try {
        ReadWorkFileBytes(bytes, table);
    } catch (const TabulonError& e) {
        FUZZ_CHECK(!e.Message().isEmpty());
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
    FUZZ_CHECK(again.CellInfo ==
               AsReadBack(table.CellInfo, table.Grid.ColCount(), table.Grid.RowCount()));
    return 0;
}
