// newcombat_sprite(a0, a1, a2, b0, b1, b2, c0, c1, c2): the enemy's three
// picture layers, each [picture A, picture B, interval], showing A first.
#include "game/scripts/combat/Layers.h"

KIV_SCRIPT(newcombat_sprite) {
    Line(1); kv_combat::SetLayers(frame, kv_self::enemy_sprite, kv_self::sprite_timer, 3);
    return result;
}
