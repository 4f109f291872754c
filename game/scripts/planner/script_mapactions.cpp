// script_mapactions(aa, bb): switches slot bb of district aa of the town
// plan. Taking an action out is always allowed; putting one in only while
// the district offers fewer actions than its limit (two, or one for
// background 10), counting all four of its slots. Every press clicks.
//
// The district's row is read cell by cell and never held: a row kept in a
// local while the plan is written through makes the write copy the row,
// and the plan must keep the row it has.
#include "game/kiv.h"

KIV_SCRIPT(script_mapactions) {
    Line(1); Self(aa) = Arg(0);
             Self(bb) = Arg(1);
    Line(2); Script(thing);
    Line(3); const int32_t district = Self(aa).get().int32(), slot = Self(bb).get().int32();
             kiv::Value v = G(townaction)[district][slot];
    Line(4); if (Eq(v, 1)) {
                 G(townaction).set(district, slot, 0);
                 return result;
             }
    Line(5); if (Eq(v, 0)) {
                 kiv::Value n = G(townaction)[district][0] + G(townaction)[district][1] + G(townaction)[district][2] +
                                G(townaction)[district][3];
                 kiv::Value limit = Eq(G(backstory), 10) ? 1 : 2;
                 if (Lt(n, limit)) G(townaction).set(district, slot, 1);
             }
    return result;
}
