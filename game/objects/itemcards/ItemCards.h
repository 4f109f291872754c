// What the item cards set up with the older initialiser share.
#pragma once

#include "game/scripts/cardfaces/ItemRow.h"

namespace kv_itemcards {

// The older initialiser gives a card no look, no copy of its row of the item
// table and no tag line, yet the face, the shop shelves and the actions read
// them (selling takes half the price, a throw the weight, the face tests the
// kind and prints the tags): a card set up that way takes them as the current
// initialiser gives them, from its own row, the yakuza card clearing the
// contraband mark as there. Its row is its `numer`.
inline void OlderCardRecord(kiv::Frame& frame) {
    Self(card_look) = Str("standard");
    kv_cardfaces::CopyItemRow(frame, Of(kv_object::dtb, idb)[Self(numer).get().int32()]);
    if (Gt(G(upgrade_yakuzacard), 0)) Self(illicit) = false;
    Self(item_tags) = Str("");
}

}  // namespace kv_itemcards
