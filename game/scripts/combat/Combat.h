// What the combat set-up scripts share: the text object's arrays read by
// name, and the test that the running enemy is a given enemy, which holds
// when its `my_card` is that very array of the text object (assignment keeps
// the array's reference, so a copy made by the enemy card still matches).
#pragma once

#include "game/kiv.h"
#include "runtime/values/Array.h"

// An array of the text object, whole: TranslArray(e87), TranslArray(trnsl_camera)[0].
#define TranslArray(array) (Of(kv_object::_transl, array).get())

// An item's display name, element 0 of its text array: undefined while the
// table that fills the array has not (a text table still to come), so no
// equipped name matches it and the fight starts all the same.
#define ItemName(array) (kv_combat::FirstText(TranslArray(array)))

// Whether the calling enemy is the one whose text array is `array`.
#define IsEnemyCard(array) (Eq(Self(my_card).get(), TranslArray(array)))

namespace kv_combat {

inline kiv::Value FirstText(const kiv::Value& texts) {
    if (RValue_Kind(texts.v) != VALUE_ARRAY || Array_Length(texts.v.arr) < 1)
        return kiv::Value();
    return texts[0];
}

// The enemy's bonuses from the mysteries solved in the run: `temp_health`
// and `temp_attack` by the table 0 -> 0/0, 1 -> 1/0, 2 -> 2/0, 3 -> 4/1,
// 4 and 5 -> 6/1. A run past five mysteries keeps the bonuses of five; any
// other value (which no run reaches) gives none, so the set-up that adds
// them never reads them unset.
inline void MysteryBonus(kiv::Frame& frame) {
    struct Row { int mysteries, health, attack; };
    static const Row rows[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 4, 1}, {4, 6, 1}, {5, 6, 1}};
    kiv::Value solved = G(mysteries);
    if (Gt(solved, 5)) solved = 5;
    Self(temp_health) = 0;
    Self(temp_attack) = 0;
    for (const Row& r : rows)
        if (Eq(solved, r.mysteries)) {
            Self(temp_health) = r.health;
            Self(temp_attack) = r.attack;
        }
}

// The five hit texts (elements 1 to 5 of `my_card`; element 0 is none of
// them) and the two warning lines of a strong attack.
inline void HitTexts(kiv::Frame& frame) {
    Self(monster_hit01) = Self(my_card)[1];
    Self(monster_hit02) = Self(my_card)[2];
    Self(monster_hit03) = Self(my_card)[3];
    Self(monster_hit04) = Self(my_card)[4];
    Self(monster_hit05) = Self(my_card)[5];
    Self(enemy_telegraph) = Self(my_card_telegraph)[0];
    Self(enemy_telegraph_fake) = Self(my_card_telegraph)[1];
}

}  // namespace kv_combat
