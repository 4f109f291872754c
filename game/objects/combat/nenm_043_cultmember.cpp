// nenm_043_cultmember: enemy 43; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_043_cultmember, Create_0) { kv_combat::SetUpRosterEnemy(frame, 43); }
