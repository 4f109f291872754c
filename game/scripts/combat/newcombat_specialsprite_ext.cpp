// newcombat_specialsprite_ext(a0, a1, a2, b0, b1, b2, c0, c1, c2): the three
// rows of the special picture drawn while a strong attack is announced; only
// the first is ever shown.
#include "game/scripts/combat/Layers.h"

KIV_SCRIPT(newcombat_specialsprite_ext) {
    Line(1); kv_combat::SetLayers(frame, kv_self::enemy_specialsprite, kv_self::specialsprite_timer, 3);
    return result;
}
