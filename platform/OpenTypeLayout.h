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

// Where the lookups of the features that are not off by default may act on a line of
// glyphs: at the glyphs they start at whatever follows, and at the first glyphs of
// ligatures that join a glyph with the very next one (named with it).
struct TLayoutReach {
    std::vector<bool> starts;          // index i true when a lookup may start at glyph i
    std::vector<std::uint64_t> pairs;  // first << 32 | second, sorted
    // True when a lookup may change or move a glyph of `glyphs`.
    template <class Glyphs>
    bool Touches(const Glyphs& glyphs) const;
    // Both reaches at once: what the substitutions and the positionings may touch.
    void Add(const TLayoutReach& other);
    bool StartsAt(std::uint32_t glyph) const { return glyph < starts.size() && starts[glyph]; }
    bool Joins(std::uint32_t first, std::uint32_t second) const;
};

template <class Glyphs>
bool TLayoutReach::Touches(const Glyphs& glyphs) const {
    const auto size = glyphs.size();
    for (decltype(glyphs.size()) i = 0; i < size; ++i) {
        if (StartsAt(glyphs[i])) return true;
        if (i + 1 < size && !pairs.empty() && Joins(glyphs[i], glyphs[i + 1])) return true;
    }
    return false;
}

// The reach of the lookups of a GSUB or GPOS table (`positioning` for GPOS), from its
// bytes: those of the features not off by default and of the features a script requires,
// whatever their tags. Nothing reached for an empty table. Nothing known when the table cannot be
// read whole or varies its features (it may then do anything).
std::optional<TLayoutReach> LayoutReach(const QByteArray& table, bool positioning);

// The glyphs a GDEF table classes as marks, as starts: a shaper gives a mark no advance of
// its own, whatever its width. Nothing for an empty table; nothing known for one that
// cannot be read whole.
std::optional<TLayoutReach> MarkGlyphs(const QByteArray& table);
