// scr_checkcurse(): the curse of the third background, which keeps no ally:
// the ally whose entry calls it as it joins is taken again at once. Blood
// splashes, the entry is destroyed (its Destroy takes the ally's effects and
// portrait back before this returns) and the log names the ally with one of
// six lines. Any other background: nothing.
#include "game/scripts/cards/Cards.h"

KIV_SCRIPT(scr_checkcurse) {
    Line(1); if (!Eq(G(backstory), 3)) return result;
    Line(2); Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Line(3); Call(instance_destroy);
    // The entry is gone, but its name stays readable to the end of the event.
    Line(4); kiv::Value lines[6];
             for (int i = 0; i < 6; ++i) lines[i] = Self(spell_name).get() + Str(" ") + Script(scrScript, 29 + i, G(LOC_san));
    Line(5); Script(log, Call(choose, lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]));
    return result;
}
