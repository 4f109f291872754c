// What the summoning circle, its scripts and the old god cards share: the
// god table of the circle, the text object's arrays and the achievement test.
#pragma once

#include "game/Switches.h"
#include "game/kiv.h"

namespace kv_oldgods {

// The colour white, as the cards' draw calls pass it.
inline constexpr double kWhite = 16777215;

// A god of the summoning circle: its number, hotspot name, icon box (x1 to
// x2 on y 7 to 24), icon frame of sprite 0 (-1: none, always offered),
// candle setting and sigil. In the order the icon row places them.
struct CircleGod {
    int god;
    const char* hotspot;
    int x1, x2;
    int icon;
    int candle, sigil;
};
// A god's sigil is its own frame of sprite 69, the same frame the
// lighthouse's lamp shows for it (card_lighthouseending's table): no two
// gods share one, and frame 0, the cult's sign, is the circle's before any
// god is summoned.
inline constexpr CircleGod kCircle[9] = {
    {1, "diruzodi", 297, 314, 155, 0, 5},    {10, "zal", 317, 334, 170, 1, 4},     {9, "herald", 177, 194, 169, 2, 2},
    {5, "ygothaeg", 197, 214, 160, 3, 8},    {6, "zavadev", 217, 234, -1, 3, 9},   {2, "ithotu", 237, 254, -1, 1, 1},
    {3, "athyolazsth", 257, 274, -1, 3, 6},  {4, "gozoo", 277, 294, -1, 0, 7},     {7, "kturufu", 157, 174, 48, 2, 3},
};

// Achievement (row, column) recorded by an earlier run: its mark holds the
// stored token.
inline bool Recorded([[maybe_unused]] kiv::Frame& frame, int row, int column) {
    return Eq(G(achiev)[row][column], kiv::Value(kv_token::kAchiev[row][column]));
}

// Element i of an array of the text object.
#define KV_TRANSL(array, i) (Of(kv_object::_transl, array).get()[(i)])

}  // namespace kv_oldgods

namespace kv_oldgods {

// Steps 1 to 9 of every old god card's Create: the pantheon mark and shared
// starting state, the portrait frame, the name, description and the four
// rule lines, from the god's row of the card table.
void CardCreate(kiv::Frame& frame, int god);

}  // namespace kv_oldgods
