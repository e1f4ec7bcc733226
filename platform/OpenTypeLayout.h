// What an OpenType font's layout tables may do to a line: the glyphs at which a
// substitution (GSUB) or a positioning (GPOS) that a shaper applies unasked may start.
// A line none of whose glyphs is among them is shaped to its characters' own glyphs,
// each advancing by its own width.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

// True for the features a shaper applies only when asked for them (alternates, vertical
// forms, widths, figures, cases and the like); every other feature counts as applied.
bool IsFeatureOffByDefault(std::uint32_t tag);

// The glyphs (by index) at which a lookup of a feature that is not off by default may
// start, from the bytes of a GSUB or GPOS table (`positioning` for GPOS): index i is true
// when glyph i is covered. Empty for an empty table. Nothing when the table cannot be read
// whole or varies its features (it may then do anything).
std::optional<std::vector<bool>> GlyphsLookupsStartAt(const QByteArray& table, bool positioning);
