// tab_stat_attributes(): the six attribute values under the portrait,
// strength, dexterity and perception left-aligned on the left, knowledge,
// charisma and funds right-aligned on the right. They do not shake.
#include "game/kiv.h"

KIV_SCRIPT(tab_stat_attributes) {
    Line(1); Script(text_init, 4, 0, 0, 0);
    Line(2); Script(draw_text_zel, Self(x) + kiv::Value(22), 224, Call(string, G(strength)), 0, -1, 1);
             Script(draw_text_zel, Self(x) + kiv::Value(22), 235, Call(string, G(dexterity)), 0, -1, 1);
             Script(draw_text_zel, Self(x) + kiv::Value(22), 246, Call(string, G(perception)), 0, -1, 1);
    Line(3); Call(draw_set_halign, 2);
    Line(4); Script(draw_text_zel, Self(x) + kiv::Value(133), 224, Call(string, G(knowledge)), 0, -1, 1);
             Script(draw_text_zel, Self(x) + kiv::Value(133), 235, Call(string, G(charisma)), 0, -1, 1);
             Script(draw_text_zel, Self(x) + kiv::Value(133), 246, Call(string, G(funds)), 0, -1, 1);
    return result;
}
