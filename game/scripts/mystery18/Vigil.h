// The vigil mystery (mystery 18): a house of rooms watched over eight hours.
//
// Its state lives in globals so that every fresh house map picks it up:
// `mystery_timer` is the hour (0 to 8); `q18family_member`[k] (k = 1, 2, 3)
// holds a member's identity [0] (0 the heiress, 1 Hawado, 2 the eye), the
// presence flag [1] and the picture [3]; `q18location`[1..6] are the rooms
// known so far; `q18starting` the room the next map opens in.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_vigil {

// `_transl.trn_mystery18`[i], row 645 + i of the mystery grid; the grid row
// is read while the mysteries' text table has not filled the array.
inline kiv::Value Text(kiv::Frame& frame, int i) {
    return kv_town::Transl(frame, kv_self::trn_mystery18, i, 645 + i, G(LOC_mys));
}
// The mystery's name, its three intro pages and its twelve ending texts.
inline kiv::Value Name(kiv::Frame& frame) { return kv_town::Transl(frame, kv_self::trn_mystery18_name, 0, 641, G(LOC_mys)); }
inline kiv::Value Intro(kiv::Frame& frame, int i) {
    return kv_town::Transl(frame, kv_self::trn_mystery18_intro, i, 642 + i, G(LOC_mys));
}
inline kiv::Value EndText(kiv::Frame& frame, int i) {
    return kv_town::Transl(frame, kv_self::trn_mystery18_end, i, 748 + i, G(LOC_mys));
}
// `trnsl_vigilpamphlet`[i], the pamphlet card's texts (its steps, triggers
// and name).
inline kiv::Value Pamphlet(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::trnsl_vigilpamphlet.id, i); }

// Member row k's presence flag.
inline bool Present(int k) { return G(q18family_member)[k][1].truth(); }

// Slot k of an action menu: its icon (a frame of sprite 0) and caption.
inline void SetSlot(kiv::Var menu, int k, const kiv::Value& icon, const kiv::Value& caption) {
    menu.set(k, 1, icon);
    menu.set(k, 2, caption);
}

}  // namespace kv_vigil
