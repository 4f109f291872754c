// newcombat_specialsteptimer(layer): one step of the special picture's
// countdown; nothing for a mod enemy.
#include "game/scripts/combat/Layers.h"

KIV_SCRIPT(newcombat_specialsteptimer) {
    Line(1); if (Eq(Self(custom), false))
                 kv_combat::StepLayer(frame, kv_self::enemy_specialsprite, kv_self::specialsprite_timer, Arg(0));
    return result;
}
