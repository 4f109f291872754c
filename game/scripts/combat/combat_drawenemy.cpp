// combat_drawenemy(): the enemy over the combat background. A mod enemy is
// its one art picture at the first layer's place; enemy 75 is the chosen
// character's face; every other enemy is its three layers, the first
// replaced by the special picture while a strong attack is announced and
// gone once the enemy has fallen, the second gone once a second enemy has
// fallen. A layer with its wave on ripples, out of step with the others.
#include "game/scripts/combat/Combat.h"

namespace {

// Layer `k` (1 to 3) as picture `picture` of the enemy sheet at x, either
// plain at its fly-away height or rippling at the top.
void DrawLayer(kiv::Frame& frame, int k, const kiv::Value& x, const kiv::Value& picture, double lag) {
    if (Eq(Self(wave)[k], false)) Call(draw_sprite, 105, picture, x, Self(flyy)[k]);
    else Script(draw_wavy, x, 0, 105, picture, 1, 0.05, kiv::Value(lag) - Self(sinus).get());
}

}  // namespace

KIV_SCRIPT(combat_drawenemy) {
    Line(1); if (Eq(Self(custom), true)) {
                 if (Eq(Self(enemy_strongattack), 1) && Eq(Self(wave)[1], false))
                     Call(draw_sprite, Self(custom_art), 0, Self(xx1now), 0);
                 if (Eq(Self(enemy_strongattack), 0) && Eq(Self(wave)[1], false))
                     Call(draw_sprite, Self(custom_art), 0, Self(xx1now), Self(flyy)[1]);
                 return result;
             }
    Line(2); if (IsEnemyCard(e75)) {
                 Call(draw_sprite_part, 302, Self(my_face), 0, 0, 233, 184, Self(xx1now) + 247, 0);
                 return result;
             }
    Line(3); if (Eq(Self(enemy_strongattack), 1)) {
                 kiv::Value special = Self(enemy_specialsprite)[0][3];
                 if (Eq(Self(wave)[1], false)) Call(draw_sprite, 105, special, Self(xx1now), 0);
                 else Script(draw_wavy, Self(xx1now), 0, 105, special, 1, 0.05, -Self(sinus).get().real());
             }
    Line(4); if (Eq(Self(enemy_strongattack), 0) && Gt(Self(enemy_health), 0))
                 DrawLayer(frame, 1, Self(xx1now), Self(enemy_sprite)[0][3], 0);
    Line(5); if (Eq(Self(second_enemy), false) || (Eq(Self(second_enemy), true) && Gt(Self(s_enemy_health), 0)))
                 DrawLayer(frame, 2, Self(xx2now), Self(enemy_sprite)[1][3], 0.2);
    Line(6); DrawLayer(frame, 3, Self(xx3now), Self(enemy_sprite)[2][3], 0.4);
    return result;
}
