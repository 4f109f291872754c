// small_card_description(): the card's "inspect" action: a message box with
// one of its two descriptions, drawn at random, and the reason it costs to
// read when the card says so. Only one box is open at a time; a press while
// one is open does nothing and costs nothing.
#include "game/kiv.h"

KIV_SCRIPT(small_card_description) {
    Line(1); if (Call(instance_exists, kv_object::o_combat_message).truth()) return result;
    Line(2); Self(desc) = Call(choose, 0, 1);
    Line(3); Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
    Line(4); Of(Self(bbb).get(), my_text) = Self(spell_description)[Self(desc).get()];
    Line(5); if (Eq(Self(description_sanity), true)) Script(sanity_cost, 1);
    return result;
}
