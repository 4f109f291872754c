// nenm_087_fertilitygoddess: enemy 87, the fertility goddess, the closing
// fight of mystery 16, fought with a second enemy beside her (weaker in
// the trade-show demo). The ending is chosen as the fight starts: 1 when
// any of the mystery's three trigger flags is raised, else 0. Brought
// down, she ends the mystery.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/Pairs.h"

namespace {

void Own087(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    using kv_combat::SetUpStage;
    if (stage == SetUpStage::AfterReward) {
        kv_combat::SecondEnemy(frame, kv_self::e87_setup, 17, 10, 1);
        Line(19); if (Eq(G(vekdemo), 1)) Self(s_enemy_health) = 13;
    }
    if (stage == SetUpStage::AfterMoves) {
        Line(20); G(mystery_end_choice) = 0;
                  for (int k = 1; k <= 3; ++k)
                      if (Ge(G(mystery_trigger)[k], 1)) {
                          G(mystery_end_choice) = 1;
                          break;
                      }
    }
    if (stage == SetUpStage::Last) {
        Line(21); Call(show_debug_message, Str("[FERTILITY]: attack 0: ") + Call(string, Self(enemy_penalty)[0][0]) +
                                               Str(" / attack 1: ") + Call(string, Self(enemy_penalty)[1][0]));
    }
}

}  // namespace

KIV_EVENT(nenm_087_fertilitygoddess, Create_0) { kv_combat::SetUpRosterEnemy(frame, 87, Own087); }

KIV_EVENT(nenm_087_fertilitygoddess, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 87); }
