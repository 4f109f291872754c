// itm_h03_lostwallet: the holiday lost wallet. Its card only marks itself as
// an item card: it names no item, no texts, picture or slot, and nothing in
// the game creates it.
#include "game/kiv.h"

KIV_EVENT(itm_h03_lostwallet, Create_0) {
    Line(1); Self(typ) = Str("I");
}
