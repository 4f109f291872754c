// The town's and the board's display texts from the text object `_transl`.
//
// The text tables fill `_transl`'s arrays from the language grids. Until a
// table has filled the array a screen reads, the screen reads the grid row
// that the table copies into that element, so the words are the same either
// way and a screen never indexes an array that is not there yet.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_town {

// Element `index` of `_transl`'s array `array` once it holds a text there;
// otherwise row `row` of `grid` (scrScript), or `literal` when the table
// stores a fixed text.
inline kiv::Value Transl(kiv::Frame& frame, const VariableRef& array, int index, int row, const kiv::Value& grid) {
    kiv::Value text = kv_text::TranslElement(frame, array.id, index);
    return text.isString() ? text : Script(scrScript, row, grid);
}
inline kiv::Value TranslLiteral(kiv::Frame& frame, const VariableRef& array, int index, const char* literal) {
    kiv::Value text = kv_text::TranslElement(frame, array.id, index);
    return text.isString() ? text : kiv::Value(literal);
}

// Texts of the town statuses: kind k (1 to 15) owns the title at 3k - 3, the
// list line at 3k - 2 and the card text at 3k - 1 of `trnsl_townstatus`,
// rows 313 + 3k to 315 + 3k of the perk grid.
inline kiv::Value StatusText(kiv::Frame& frame, int kind, int part) {
    return Transl(frame, kv_self::trnsl_townstatus, 3 * kind - 3 + part, 313 + 3 * kind + part, G(LOC_perk));
}

}  // namespace kv_town
