// The clipboard HTML reader on arbitrary text: it fails only by its message, and a block it
// reads is a rectangle within the table limits whose cells hold what cells can hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/HtmlTableReader.h"
#include "model/Limits.h"
#include "platform/Errors.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Line breaks in a cell text are CR LF only.
bool OnlyCrLfBreaks(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) return false;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString html =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<TCellRows> block;
    try {
        block = ReadHtmlTable(html);
    } catch (const TabulonError& e) {
        FUZZ_CHECK(e.Message().startsWith(QStringLiteral("貼り付け出来ません: ")));
        return 0;
    }
    if (!block) return 0;
    FUZZ_CHECK(!block->empty());
    const size_t width = (*block)[0].size();
    FUZZ_CHECK(width >= 1);
    FUZZ_CHECK(static_cast<std::int64_t>(width) <= Limits::kMaxColumns);
    FUZZ_CHECK(static_cast<std::int64_t>(block->size()) <= Limits::kMaxRows);
    FUZZ_CHECK(static_cast<std::int64_t>(width * block->size()) <= Limits::kMaxCells);
    for (const auto& row : *block) {
        FUZZ_CHECK(row.size() == width);
        for (const TCellInfo& cell : row) {
            FUZZ_CHECK(cell.FontSize >= 5 && cell.FontSize <= 25);
            FUZZ_CHECK(OnlyCrLfBreaks(cell.Text));
        }
    }
    return 0;
}
