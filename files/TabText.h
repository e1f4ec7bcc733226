// The text forms of a block of cells that go to and come from the clipboard: the
// tab-separated text spreadsheets exchange, and an HTML table for word processors.
#pragma once

#include <QString>
#include <vector>

#include "model/CellInfo.h"
#include "platform/Progress.h"

// A block of cell texts, row by row: Rows[r][c]. Rows may differ in length (ragged) when parsed.
using TTextRows = std::vector<std::vector<QString>>;

// The tab-separated text a spreadsheet copies and takes: fields separated by a tab, every row
// (the last one included) ended by CR LF. A field holding a tab, a CR, an LF or a double quote
// is written in double quotes with each quote doubled; other fields are written as they are.
// Cell texts hold their line breaks as CR LF and keep them inside the quotes.
QString ToTabText(const TTextRows& rows);

// Reads tab-separated text as spreadsheets put it on the clipboard. Rows end at CR LF, LF or a
// lone CR; a line break at the very end of the text ends the last row and does not begin an
// empty one; an empty text gives no rows. A field is quoted when it begins with a double
// quote and its closing quote (the first quote that is not one of a pair, a pair inside
// standing for one quote) is followed by a tab, a line break or the end of the text; a quoted
// field may hold tabs and line breaks. Any other field is taken literally, quotes included,
// as far as the next tab or line break: a spreadsheet copies a cell typed `"Hi" he said` as
// it is. Line breaks inside a quoted field (CR LF, LF or lone CR) become CR LF, the way cell
// texts hold them.
// Rows keep their own lengths (the caller decides how to fill a ragged block).
// Throws TabulonError "貼り付け出来ません: ..." as soon as the block, its rows made as wide as
// the widest, passes the table limits.
// `progress` is told the characters cut of the text's length every few thousand rows; what
// it throws ends the cutting.
TTextRows ParseTabText(const QString& text, const TProgress& progress = {});

// An HTML document a word processor or spreadsheet takes from the clipboard: one <table> with
// a <tr> per row and a <td> per cell, each cell's text escaped (&, <, >, ") with its line
// breaks as <br>. The look is given twice, for programs that read CSS and for spreadsheets,
// which read old-style tags and attributes only. The cell's inline CSS: font-family,
// font-size in pt, color, background-color, text-align (left/center/right for WFormat 0/1/2;
// other values none), font-weight:bold, font-style:italic, text-decoration:underline when
// set, and white-space:pre-wrap so that spaces and line breaks are kept as typed. Its
// attributes bgcolor and align (as text-align); inside it <font face size color> (size in
// the tag's seven steps, with the exact size again as CSS) around <b>, <i>, <u> as set.
// `cells[r][c]` is the block row by row. The document is
// "<html><head><meta charset="utf-8"></head><body>", the table, then "</body></html>".
QString ToHtmlTable(const std::vector<std::vector<TCellInfo>>& cells);
