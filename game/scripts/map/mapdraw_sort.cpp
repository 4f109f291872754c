// mapdraw_sort(): the slots of the place's planned actions: the first action
// the town plan puts at the place takes the bottom slot (0), every later one
// the slot above it (1). Column 0, when planned, is always in slot 0.
#include "game/scripts/map/Map.h"

KIV_SCRIPT(mapdraw_sort) {
    Line(1); kiv::Value t = G(townaction)[Self(my_location)];
    Line(2); Self(additional).set(1, Eq(t[1], 1) && Eq(t[0], 1) ? 1 : 0);
    Line(3); Self(additional).set(2, Eq(t[2], 1) && (Eq(t[0], 1) || Eq(t[1], 1)) ? 1 : 0);
    Line(4); Self(additional).set(3, Eq(t[3], 1) && (Eq(t[0], 1) || Eq(t[1], 1) || Eq(t[2], 1)) ? 1 : 0);
    return result;
}
