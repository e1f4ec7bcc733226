// Reads the HTML table that spreadsheets, browsers and word processors put on the clipboard
// beside the tab-separated text: the texts with their line breaks, and the look of each cell.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/CellInfo.h"
#include "platform/Progress.h"

// A block of cells, row by row: Rows[r][c], every row as long as the first.
using TCellRows = std::vector<std::vector<TCellInfo>>;

// Clipboard HTML longer than this (in UTF-16 code units) is not read: the block is then
// taken from the tab-separated text.
constexpr std::int64_t kMaxClipboardHtml = std::int64_t{32} << 20;

// The parser makes a tree of the whole text, whose size follows its tags and attributes:
// a text with more of them than this is not read either, so that the tree stays within a
// few hundred megabytes.
constexpr std::int64_t kMaxClipboardHtmlParts = std::int64_t{1} << 20;

// The first table of the document with at least one cell, as a rectangular block; nothing
// when there is none, or the text is longer than kMaxClipboardHtml or holds more than
// kMaxClipboardHtmlParts tags and attributes.
//
// Texts: white space collapses as a browser shows it, <br> and block elements (p, div, li,
// headings, ...) break lines (CR LF), a <br> that ends a cell shows no line of its own,
// entities are decoded; under white-space:pre, pre-wrap or <pre> the text is kept as written,
// each <br> included. A cell spanning several rows or columns gives its text and look to
// its top left cell and its look to the other cells it covers, which stay empty; rows
// shorter than the longest are filled with default cells.
//
// Look: each cell starts as the default cell and takes, from the document down to the
// cell's first visible character, what old-style tags and attributes say (<b> <strong> <th>,
// <i> <em>, <u>, <font face size color>, bgcolor, align) and then CSS: the tag and class
// rules of <style> blocks, then inline styles (font-weight, font-style, text-decoration,
// color, background and background-color, font-family, font-size, text-align). Sizes in pt,
// px and other lengths, em and %, and the keywords, which stand for the font tag's seven
// steps as spreadsheets write them; rounded to whole points within 5 to 25. Values that do
// not read as what they should be are ignored.
//
// Throws TabulonError "貼り付け出来ません: ..." for a block past the table limits.
// `progress` is told the table's rows read of its rows every thousand rows; what it throws
// ends the reading.
std::optional<TCellRows> ReadHtmlTable(const QString& html, const TProgress& progress = {});
