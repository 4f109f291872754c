// options_difficulty(): moves the run's difficulty one step along the cycle
// 0 -> 1 -> 2 -> 0 (3 and 4 stay) and writes the caller's difficulty card
// for the difficulty that results, its dash lines "--". Any other
// difficulty changes nothing.
#include "game/scripts/charselect/CharSelect.h"

namespace {

// The card of a difficulty: title row, the number of stamina and reason it
// starts with, the two text rows and up to two extra rows (0: none).
struct Card {
    int title;
    const char* n;       // ": N#"
    const char* nAlone;  // ": N"
    int a, b, extra1, extra2;
};
const Card kCards[5] = {
    {118, ": 21#", ": 21", 109, 113, 0, 0},     {105, ": 17#", ": 17", 108, 112, 0, 0},
    {117, ": 13#", ": 13", 111, 112, 0, 0},     {119, ": 13#", ": 13", 111, 112, 114, 115},
    {120, ": 21#", ": 21", 109, 113, 116, 0},
};

}  // namespace

namespace kv_charselect {

// The card of difficulty d with `dash` as its dash lines; the difficulty
// button of the character screen writes the same card with "-".
void WriteDifficultyCard(kiv::Frame& frame, int d, const kiv::Value& dash) {
    const Card& c = kCards[d];
    auto text = [&](int row) { return Script(scrScript, row, G(LOC_ui)); };
    Self(difficulty_back) = dash + text(c.title) + dash;
    kiv::Value body = text(106) + kiv::Value(c.n) + text(107) + kiv::Value(c.nAlone) + Str("#") + dash + Str("#") +
                      text(c.a) + Str("#") + dash + Str("#") + text(c.b);
    if (c.extra1) body += Str("#") + text(c.extra1);
    if (c.extra2) body += Str("#") + text(c.extra2);
    Self(difficulty_backtext) = body;
}

}  // namespace kv_charselect

KIV_SCRIPT(options_difficulty) {
    Line(1); static const int kNext[5] = {1, 2, 0, 3, 4};
    Line(2); for (int d = 0; d <= 4; ++d) {
                 if (!Eq(G(difficulty), d)) continue;
    Line(3);     G(difficulty) = kNext[d];
    Line(4);     kv_charselect::WriteDifficultyCard(frame, kNext[d], Str("--"));
                 break;
             }
    return result;
}
