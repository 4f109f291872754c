// nenm_042_burningman: enemy 42; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_042_burningman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 42); }
