// newcard_spell_fromname(name): gives the player a spell known only by its
// display name: a spell list entry with that name, and its log line. The
// name is not checked against the spells there are; no card is made.
#include "game/scripts/cards/Cards.h"
#include "game/scripts/spells/Spells.h"

KIV_SCRIPT(newcard_spell_fromname) {
    Line(1); kiv::Value mark = kv_cards::ClosingMark(frame);
    Line(2); Self(a) = Script(instance_create, 519, 0, kv_object::o_spell_small);
    Line(3); Of(Self(a).get(), spell_name) = Arg(0);
    Line(4); Script(log, kv_spells::NewSpellCaption(frame) + Of(Self(a).get(), spell_name).get() + mark);
    return result;
}
