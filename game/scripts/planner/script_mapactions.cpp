// script_mapactions(aa, bb): switches slot bb of district aa of the town
// plan. Taking an action out is always allowed; putting one in only while
// the district offers fewer actions than its limit (two, or one for
// background 10), counting all four of its slots. Every press clicks.
#include "game/kiv.h"

KIV_SCRIPT(script_mapactions) {
    Line(1); Self(aa) = Arg(0);
             Self(bb) = Arg(1);
    Line(2); Script(thing);
    Line(3); kiv::Value row = G(townaction)[Self(aa).get()];
             kiv::Value v = row[Self(bb).get().int32()];
    Line(4); if (Eq(v, 1)) {
                 G(townaction).set(Self(aa).get().int32(), Self(bb).get().int32(), 0);
                 return result;
             }
    Line(5); if (Eq(v, 0)) {
                 kiv::Value n = row[0] + row[1] + row[2] + row[3];
                 kiv::Value limit = Eq(G(backstory), 10) ? 1 : 2;
                 if (Lt(n, limit)) G(townaction).set(Self(aa).get().int32(), Self(bb).get().int32(), 1);
             }
    return result;
}
