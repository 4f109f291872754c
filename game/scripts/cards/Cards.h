// The player's cards: the grants that give a card its side-panel entry and
// its log line, and the name tests of the effect scripts.
//
// A card is known by its display name in the current language: its entry
// (o_item_small, o_status_small, o_perk_small) carries it in `spell_name`,
// and every effect row compares that name with a name the text object
// `_transl` holds at the time of the call. Until a text table fills its
// array on `_transl`, the names of that table match no entry; a grant whose
// card object gives no name (its initialiser not built yet) names the entry
// after the card object, so the line and the list still show what was given.
#pragma once

#include <cstdint>

#include "game/kiv.h"

namespace kv_cards {

// Element `index` of the text object's array `arrayId`, or undefined while
// that array is not filled.
kiv::Value NameOf(kiv::Frame& frame, int32_t arrayId, int32_t index);
// Whether the calling entry's `spell_name` is that display name; a name not
// loaded yet matches nothing.
bool Named(kiv::Frame& frame, int32_t arrayId, int32_t index);
// The same for a name built elsewhere (a student's, from the character grid).
bool NamedAs(kiv::Frame& frame, const kiv::Value& name);

// The grants' pieces, each a statement of the scripts.
// The closing mark of a grant's log line: "!", nothing in Japanese.
kiv::Value ClosingMark(kiv::Frame& frame);
// A caption of the text object (popup_newcard, popup_newinjury), "" while
// the interface table is not filled.
kiv::Value Caption(kiv::Frame& frame, int32_t arrayId, int32_t index);
// The card object's display name, read from `target` (the temporary card,
// or the card object's first instance); the card object's own name while
// its initialiser gives none.
kiv::Value CardName(kiv::Frame& frame, const kiv::Value& target, int32_t nameId, const kiv::Value& card);
// A new status entry in the status column beside the hub: made at its
// object's own depth, or at depth -10 given explicitly.
kiv::Value NewStatusEntry(kiv::Frame& frame, bool explicitDepth);
// A new item entry at the item column.
kiv::Value NewItemEntry(kiv::Frame& frame);
// The grant's last step: the temporary card in `zz`, when it still exists,
// destroys itself.
void DestroyTemporary(kiv::Frame& frame);

// The by-object grant of a status entry marked as an injury (newcard_injury
// and newcard_curse, which differ in their caption): the temporary card at
// depth -2, the entry at depth -10, the name, the mark, the line, the
// temporary card gone; steps 1 to 7 of the calling script.
void GiveMarked(kiv::Frame& frame, const kiv::Value& card, int32_t captionId, int32_t captionElement);

// The custom mystery row that `cusMys_id` selects, or undefined when it
// selects none that reaches the status cards' cells.
kiv::Value CustomMysteryRow(kiv::Frame& frame);

// A portrait number taken out of the ally row (slots 1 to 5, later
// portraits moving up, the last slot emptied), slot by slot.
void RemovePortrait(kiv::Frame& frame, const kiv::Value& portrait);

}  // namespace kv_cards
