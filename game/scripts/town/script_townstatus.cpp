// script_townstatus(title, text, icon): the card that announces a town
// status over the town, kept in the caller's bbb, and the icon of the row
// being drawn.
#include "game/kiv.h"

KIV_SCRIPT(script_townstatus) {
    Line(1); Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combatmessage_big);
    Line(2); Of(Self(bbb).get(), my_text) = Arg(1);
    Line(3); Of(Self(bbb).get(), my_textbig) = Arg(0);
    Line(4); Of(Self(bbb).get(), depth) = -9999;
    Line(5); G(townstatus).set(G(townstatus_count).get().int32(), 1, Arg(2));
    return result;
}
