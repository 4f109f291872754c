// gameinit_storage(): no item cards carried, room for four, and the storage
// box's eleven slots empty.
#include "game/kiv.h"

KIV_SCRIPT(gameinit_storage) {
    Line(1); G(items) = 0;
    Line(2); G(maxitems) = 4;
    Line(3); G(storage).set(0, Str(""));
    Line(4); G(storage).set(1, Str(""));
    Line(5); G(storage).set(2, Str(""));
    Line(6); G(storage).set(3, Str(""));
    Line(7); G(storage).set(4, Str(""));
    Line(8); G(storage).set(5, Str(""));
    Line(9); G(storage).set(6, Str(""));
    Line(10); G(storage).set(7, Str(""));
    Line(11); G(storage).set(8, Str(""));
    Line(12); G(storage).set(9, Str(""));
    Line(13); G(storage).set(10, Str(""));
    return result;
}
