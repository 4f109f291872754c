// newcard_item_fronname(card): stands in for the grant of an item card by its name until the player's card
// lists are built. It leaves out the card, its sliding entry, the count the
// card keeps and the message-log line: it only names on the debug console
// what the player would have been given.
#include "game/kiv.h"

KIV_STANDIN(newcard_item_fronname) {
    Line(1); Call(show_debug_message, Str("newcard_item_fronname: the card grants are not built yet; not given: ") + Call(string, Arg(0)));
    return result;
}
