// __view_set(what, view, value): writes the property and reads it back.
#include "game/kiv.h"

KIV_SCRIPT(__view_set) {
    Line(1); Script(__view_set_internal, Arg(0), Arg(1), Arg(2));
    Line(2); Return(Script(__view_get, Arg(0), Arg(1)));
}
