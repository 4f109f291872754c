// newcombat_steptimer(layer): one step of a picture layer's countdown. A
// mod enemy has no layers: while it lives, each call counts its art down
// instead (the combat step calls this three times, so by 3 a step) and at 0
// swaps its two art pictures and starts again from the mod's interval.
#include "game/scripts/combat/Layers.h"

KIV_SCRIPT(newcombat_steptimer) {
    Line(1); if (Eq(Self(custom), false))
                 kv_combat::StepLayer(frame, kv_self::enemy_sprite, kv_self::sprite_timer, Arg(0));
    Line(2); if (Eq(Self(custom), true) && Gt(Self(enemy_health), 0)) {
                 int32_t numb = Self(numb).get().int32();
                 Self(custom_fanevent).set(numb, 17, Self(custom_fanevent)[numb][17] - 1);
                 if (Eq(Self(custom_fanevent)[numb][17], 0)) {
                     Self(custom_art) = Eq(Self(custom_art), Self(my_art01).get()) ? Self(my_art02).get() : Self(my_art01).get();
                     Self(custom_fanevent).set(numb, 17, Self(freq_saved));
                 }
             }
    return result;
}
