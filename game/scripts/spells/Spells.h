// The spells: the grants that put a spell in the side panel, the list entry
// that shows it, the card that opens from it and the casting that spends it.
//
// A held spell is an o_spell_small entry known only by its display name;
// its full card is an instance of its spell card object (a child of
// o_spell), which carries its number, texts and art. The current enemy is
// the first instance of parent_newcombat: a spell reads an enemy value from
// that instance and writes the result to every instance.
#pragma once

#include <cstdint>

#include "game/kiv.h"

namespace kv_spells {

// The grants' last part, from the entry on: the entry at (519, 0) takes the
// temporary card's name, the caller takes it too, the temporary card goes
// and the log line is posted.
void GiveFromTemporary(kiv::Frame& frame, const kiv::Value& mark);
// The caption of the grants' log line ("" while the interface table is not
// filled) followed by one blank.
kiv::Value NewSpellCaption(kiv::Frame& frame);

// Element `index` of the spell text array `arrayId` on the text object, or
// undefined while the array is not filled (or is too short).
kiv::Value SpellText(kiv::Frame& frame, int32_t arrayId, int32_t index);

}  // namespace kv_spells

namespace kv_spells {

// One spell card: its number, card object, text array on the text object,
// kind for the card's action menu and art frame.
struct Spell {
    int number;
    int32_t object;
    const VariableRef& texts;
    const char* kind;
    int art;
};
// The 35 numbered spells and Time Warp (number 101), in the order of the
// spell list's rows.
extern const Spell kSpells[36];
const Spell* SpellOf(int32_t object);
// Whether the developer unlock is set (the start-up's constant in element 4
// of `vormelin`).
bool DeveloperUnlock(kiv::Frame& frame);
// Element `index` of a spell's texts: the holiday spell's texts are rows by
// language, read in English (column 0); "" for a text not filled.
kiv::Value TextOfSpell(kiv::Frame& frame, const Spell& s, int32_t index);

}  // namespace kv_spells
