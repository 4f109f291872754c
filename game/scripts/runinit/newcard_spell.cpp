// newcard_spell(): stands in for the grant of a random spell until the spells
// are built. It leaves out the draw from the run's spell deck, the spell's
// inventory entry and the message-log line: it only says on the debug
// console that a random spell was due.
#include "game/kiv.h"

KIV_STANDIN(newcard_spell) {
    Line(1); Call(show_debug_message, Str("newcard_spell: the spells are not built yet; not given: a random spell"));
    return result;
}
