// The fonts cells are drawn and measured in, made once per distinct face, size and style:
// a table shows many cells and few fonts.
#pragma once

#include <QString>
#include <map>
#include <tuple>

#include "model/CellInfo.h"
#include "platform/CellTextDraw.h"

class TCellFonts {
  public:
    TCellFonts() = default;
    TCellFonts(const TCellFonts&) = delete;  // the last font found lies in this cache
    TCellFonts& operator=(const TCellFonts&) = delete;

    // The font of the cell; it lasts as long as the cache.
    const CellTextFont& Of(const TCellInfo& cell) {
        // Neighbouring cells mostly share a font: the last one is tried first.
        if (last_ != nullptr && SameFont(last_->first, cell)) return last_->second;
        Key key{cell.FontName, cell.FontSize, cell.Bold, cell.Italic, cell.Underline};
        auto it = fonts_.find(key);
        if (it == fonts_.end())
            it = fonts_.emplace(std::move(key), CellTextFont(CellFont(cell))).first;
        last_ = &*it;
        return it->second;
    }

    std::size_t Size() const { return fonts_.size(); }
    // Forgets every font; fonts handed out before are gone.
    void Clear() {
        fonts_.clear();
        last_ = nullptr;
    }

  private:
    using Key = std::tuple<QString, int, bool, bool, bool>;

    static bool SameFont(const Key& key, const TCellInfo& cell) {
        return std::get<1>(key) == cell.FontSize && std::get<2>(key) == cell.Bold &&
               std::get<3>(key) == cell.Italic && std::get<4>(key) == cell.Underline &&
               std::get<0>(key) == cell.FontName;
    }

    std::map<Key, CellTextFont> fonts_;
    const std::pair<const Key, CellTextFont>* last_ = nullptr;
};
