// nenm_089_gorystudent: enemy 89, the gory student, the first of the
// teacher mystery's two closing fights: however it ends (won or fled), the
// fight against the school itself follows at once.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_089_gorystudent, Create_0) { kv_combat::SetUpRosterEnemy(frame, 89); }

KIV_EVENT(nenm_089_gorystudent, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 89); }
