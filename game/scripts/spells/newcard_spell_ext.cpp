// newcard_spell_ext(spell): gives the player the spell of a spell card
// object: the card is made once to learn its name, the spell list gains an
// entry with that name and the log says so. No random number is drawn.
#include "game/scripts/cards/Cards.h"
#include "game/scripts/spells/Spells.h"

KIV_SCRIPT(newcard_spell_ext) {
    Line(1); kiv::Value mark = kv_cards::ClosingMark(frame);
    Line(4); if (!Arg(0).isReal() || !Call(object_exists, Arg(0)).truth()) {
                 Call(show_debug_message, Str("newcard_spell_ext: no spell card object ") + Call(string, Arg(0)) +
                                              Str("; nothing is given"));
                 return result;
             }
             Self(zz) = Script(instance_create, 500, 500, Arg(0));
    kv_spells::GiveFromTemporary(frame, mark);
    return result;
}
