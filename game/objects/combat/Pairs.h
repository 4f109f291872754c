// The enemy cards fought as a pair on one screen: after the shared set-up
// the card fills the second enemy's record on its own instance, its name
// element 6 of the card's set-up texts, its health and power fixed numbers
// (no bonus of the run applies to it) and its hits costing reason.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

inline void SecondEnemy(kiv::Frame& frame, const VariableRef& setup, double health, double power, double damage) {
    Line(15); Self(s_enemy_name) = kiv::TargetVar(kv_object::_transl, setup.id, false).get()[6];
    Line(16); Self(second_enemy) = true;
    Line(17); Self(s_enemy_health) = health;
              Self(s_enemy_power) = power;
    Line(18); Self(enemy_penalty).set(1, 0, damage);
              Self(enemy_penalty).set(1, 1, Str("REA"));
}

}  // namespace kv_combat
