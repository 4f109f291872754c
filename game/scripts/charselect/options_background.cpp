// options_background(n): background n (1 to 12, or 16 for a background left
// to chance) becomes the caller's chosen one: the run's background code, the
// card's title and text on the caller, and both kept for later screens.
// Any other number changes neither the code nor the card.
#include "game/kiv.h"

namespace {

// Background number, the code the run keeps in `backstory`, and the first
// of its three rows (title, first text, second text).
struct Background {
    int number, code, row;
};
// 16 is tested first; its rows are in the second character grid.
const Background kBackgrounds[] = {
    {16, 16, 175}, {1, 0, 2},   {2, 1, 5},   {3, 2, 8},   {4, 3, 11},  {5, 4, 14},  {6, 7, 17},
    {7, 8, 20},    {8, 5, 23},  {9, 6, 26},  {10, 10, 82}, {11, 11, 29}, {12, 12, 95},
};

}  // namespace

KIV_SCRIPT(options_background) {
    Line(1); Script(audio_play_sound_ext, 65, 1, 0);
    Line(2); Self(progress_background) = Arg(0);
    Line(3); for (const Background& b : kBackgrounds) {
                 if (!Eq(Self(progress_background), b.number)) continue;
                 kiv::Value grid = b.number == 16 ? G(LOC_ni).get() : G(LOC_cha).get();
    Line(4);     Self(char_back) = Script(scrScript, b.row, grid);
    Line(5);     G(back_name) = Self(char_back);
    Line(6);     G(backstory) = b.code;
    Line(7);     Self(char_backtext) = Call(string_hash_to_newline, Script(scrScript, b.row + 1, grid) + Str("# #") +
                                                                Script(scrScript, b.row + 2, grid));
                 break;
             }
    Line(8); Self(thing_pressed) = Str("");
    Line(9); G(backstory_saved).set(0, Self(char_back));
    Line(10); G(backstory_saved).set(1, Self(char_backtext));
    return result;
}
