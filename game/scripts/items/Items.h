// What the item scripts share: the three equipment slots' bookkeeping of the
// item list when a card moves into a slot, the emptying of a slot, the texts
// of the text object, and the endings of an item's use.
#pragma once

#include <cstdint>

#include "game/kiv.h"

namespace kv_items {

// One equipment slot as the equip scripts see it.
struct Slot {
    const VariableRef& card;    // the list entry whose card is in the slot
    const VariableRef& name;    // the slot's item name
    const char* empty;          // the name of the empty slot
    const VariableRef& taken;   // where the open card was opened from
    const VariableRef& hidden;  // the list entry hidden while its card is in the slot
    int hideBy;                 // how far up a hidden entry moves
    bool backAtTop;             // an entry brought back starts at y 0, else 500 lower
    bool weapon;                // the combat tutorial's step 3 moves on
    bool clearsPress;           // the card's press is forgotten after the log line
};

// The equip script of a slot, on the card being equipped (self): the card
// that was in the slot shows again in the list, the new card's entry hides,
// the carried count drops only for an empty slot, and a card opened from the
// hub's display writes the log line instead.
void EquipInto(kiv::Frame& frame, const Slot& slot);

// The three equipment slots.
enum class SlotKind { Weapon, Accessory, Small };
// How a slot is emptied. By its clear script (Clear): each step at its
// line, stamina and reason taken back as the event flow takes a loss, doom
// through doom_add, and the crestfallen mask's faceless status given when
// the mask is swapped out from the item list. Quietly (Quiet), for the run
// save: each recorded change taken straight off its value, with nothing
// said, shown or given, so equipping the item again gives the same values
// as before; stamina and reason are not taken below 1 (a save does not end
// the run).
enum class Emptying { Clear, Quiet };
// Everything the slot's clear does to the run: the slot's name, terms,
// factors and maximum additions back to their empty values, and every
// change the item made when equipped taken back, its record set to 0. The
// calling card's closing and the weapon slot's mark are the scripts' own.
void Empty(kiv::Frame& frame, SlotKind kind, Emptying how);
// The run save's take-off: all three slots emptied quietly, and the two
// maxima lowered or raised by what the slots' items took or added, as the
// hub will derive them without the items.
void TakeOffEverything(kiv::Frame& frame);

// Element `index` of the text object's array `arrayId`.
kiv::Value Text(kiv::Frame& frame, int32_t arrayId, int32_t index);

// The endings and shared steps of an item's use, on the open card (self).
// Destroys every instance the origin `taken` names; nothing when it names none.
void DestroyEntry(kiv::Frame& frame, const kiv::Value& taken);
// The card itself goes; its item stays in the list.
void Close(kiv::Frame& frame);
// Both: the list entry (`item_taken`), then the card.
void Consume(kiv::Frame& frame);
// The card's use sound, read from the card even when it is gone.
void UseSound(kiv::Frame& frame, const kiv::Value& sound);

}  // namespace kv_items
