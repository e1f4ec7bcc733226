// The largest tables the program reads, imports and exports. The file formats set no
// bounds; these keep a hostile or broken file from exhausting memory or time, and each
// refusal reaches the user as a message while the open table stays as it was.
#pragma once

#include <QString>
#include <cstdint>

namespace Limits {

constexpr int kMaxColumns = 65536;
constexpr int kMaxRows = 1048576;
constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;  // 4,194,304
constexpr int kMaxCellSize = 10000;                        // a column's width, a row's height
constexpr std::int64_t kMaxFileBytes = std::int64_t{256} << 20;
constexpr std::int64_t kMaxPages = 1000000;

// Throw TabulonError with the message for the user when a limit is passed.
void CheckShape(std::int64_t columns, std::int64_t rows);
// The same for a command that grows the table to columns × rows: the message begins with
// `refusal` (what cannot be done) and names the limit that stops it.
void CheckAppend(const QString& refusal, std::int64_t columns, std::int64_t rows);
void CheckCellSize(std::int64_t size);
void CheckFileSize(const QString& path, std::int64_t bytes);
void CheckPageCount(std::int64_t pages);

}  // namespace Limits
