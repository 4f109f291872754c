// newcombat_specialsprite(a0, a1, a2): the first row of the special picture
// alone; rows 1 and 2 stay as they were.
#include "game/scripts/combat/Layers.h"

KIV_SCRIPT(newcombat_specialsprite) {
    Line(1); kv_combat::SetLayers(frame, kv_self::enemy_specialsprite, kv_self::specialsprite_timer, 1);
    return result;
}
