// mysteryboard_endingseen(slot, count): the slot's ending row: its count of
// endings at position 99 and true at each of the first `count` positions.
#include "game/kiv.h"

KIV_SCRIPT(mysteryboard_endingseen) {
    Line(1); Self(ending).set(Arg(0).int32(), 99, Arg(1));
    Line(2); for (kiv::Value i = 0; Lt(i, Arg(1)); i += kiv::Value(1)) Self(ending).set(Arg(0).int32(), i.int32(), true);
    return result;
}
