// mysteryboard_backs(): one mystery-card back in the look of the run's
// character at the caller's (xx, y): a mod character's own back, else the
// frame of sprite 166 that the character's portrait chooses (1 for any
// other portrait).
#include "game/kiv.h"

namespace {

constexpr int kPortraits[15][2] = {{159, 2}, {311, 2}, {307, 3}, {158, 4},  {157, 5},  {156, 6},  {152, 7}, {153, 8},
                                   {155, 9}, {301, 10}, {151, 11}, {154, 12}, {245, 13}, {150, 14}, {316, 15}};

}  // namespace

KIV_SCRIPT(mysteryboard_backs) {
    Line(1); if (Ne(G(isCharacter_custom), 99)) {
                 Call(draw_sprite, G(custom_character)[G(isCharacter_custom).get().int32()][7], 0, Self(xx), Self(y));
                 return result;
             }
    Line(2); int f = 1;
             for (const auto& p : kPortraits)
                 if (Eq(G(char_portrait), p[0])) {
                     f = p[1];
                     break;
                 }
             Call(draw_sprite, 166, f, Self(xx), Self(y));
    return result;
}
