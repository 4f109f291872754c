// What the combat screen's events share: the test that the running enemy is
// enemy NN by its display name, and the time budget of a turn.
#pragma once

#include "game/scripts/combat/Combat.h"

// Whether the fight's enemy is the one whose set-up texts are `setup`: its
// display name is element 0 of that array of the text object.
#define IsEnemyNamed(setup) (Eq(Self(enemy_name), kv_combat::FirstText(TranslArray(setup))))

namespace kv_fight {

// A turn's budget: 200, less 20 for each weird lump and each collapsed lung.
inline kiv::Value TurnBudget() {
    return kiv::Value(200) - 20 * G(status_weirdlump).get() - 20 * G(status_collapsedlung).get();
}

// A fight lost: a burst of glitches, the fight gone (the step that decided
// it still runs to its end) and the ending `ending` in its place.
inline void LoseInto(kiv::Frame& frame, int32_t ending) {
    Script(create_glitch, 20);
    Call(instance_destroy);
    Script(instance_create, 0, 0, ending);
}

}  // namespace kv_fight
