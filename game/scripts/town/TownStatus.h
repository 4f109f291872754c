// The fifteen town-status kinds: each kind's flag and the icon its row of
// the status table shows in the hub menu (the kind for 1 to 7, the kind plus
// one for 8 to 15, so no kind shows icon 8). The draw and the replay of a
// continued run share this table; the flag gets 20 for kind 15, else 1.
#pragma once

#include "game/kiv.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_townstatus {

struct Kind {
    const VariableRef& flag;
    int icon;
};

inline const Kind& KindOf(int kind) {
    static const Kind kinds[15] = {
        {kv_global::townstatus_dog, 1},        {kv_global::townstatus_roadsclosed, 2}, {kv_global::town_burned, 3},
        {kv_global::townstatus_riots, 4},      {kv_global::townstatus_plague, 5},      {kv_global::townstatus_mast, 6},
        {kv_global::townstatus_fumes, 7},      {kv_global::townstatus_oilywater, 9},   {kv_global::townstatus_arcane, 10},
        {kv_global::townstatus_pricehike, 11}, {kv_global::townstatus_flood, 12},      {kv_global::townstatus_heart, 13},
        {kv_global::townstatus_curfew, 14},    {kv_global::townstatus_timeskip, 15},   {kv_global::townstatus_bloodmoon, 16},
    };
    return kinds[kind - 1];
}

// The row's list text: the title, CR LF CR LF TAB, the list line.
inline kiv::Value ListText(kiv::Frame& frame, int kind) {
    return kv_town::StatusText(frame, kind, 0) + Str("\r\n\r\n\t") + kv_town::StatusText(frame, kind, 1);
}

// Sets the kind's flag and, for kind 13, closes town action 2.
inline void SetFlag(int kind) {
    GId(KindOf(kind).flag.id) = kind == 15 ? 20 : 1;
    if (kind == 13) G(townaction).set(2, 0, 0);
}

}  // namespace kv_townstatus
