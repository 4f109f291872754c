// nenm_003_bloodsucker: enemy 3; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_003_bloodsucker, Create_0) { kv_combat::SetUpRosterEnemy(frame, 3); }
