// script_storage_delete(name): every copy of the name leaves the box.
#include "game/kiv.h"

KIV_SCRIPT(script_storage_delete) {
    Line(1); for (int i = 0; i <= 10; ++i)
                 if (Eq(G(storage).get()[i], Arg(0))) G(storage).set(i, Str(""));
    return result;
}
