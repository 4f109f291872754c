// newcard_spell(): gives the player a random spell of the run's spell deck:
// the deck is shuffled (and keeps its new order), its head is made once as a
// temporary card to learn its name, the spell list gains an entry with that
// name and the log says so. The deck keeps the spell. A deck that is missing
// or empty gives nothing and draws nothing: one console line says so.
#include "game/scripts/cards/Cards.h"
#include "game/scripts/spells/Spells.h"

KIV_SCRIPT(newcard_spell) {
    Line(1); kiv::Value mark = kv_cards::ClosingMark(frame);
    Line(2); kiv::Value deck = Of(kv_object::overload, spell_deck).get();
             if (!deck.isReal() || !Call(ds_exists, deck, 2).truth() || Lt(Call(ds_list_size, deck), 1)) {
                 Call(show_debug_message, Str("newcard_spell: the spell deck holds no spell; nothing is given"));
                 return result;
             }
             Call(ds_list_shuffle, deck);
    Line(3); Self(uu) = Call(ds_list_find_value, deck, Call(choose, 0));
    Line(4); Self(zz) = Script(instance_create, 500, 500, Self(uu));
    kv_spells::GiveFromTemporary(frame, mark);
    return result;
}
