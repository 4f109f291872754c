// nenm_095_humanlantern: enemy 95; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_095_humanlantern, Create_0) { kv_combat::SetUpRosterEnemy(frame, 95); }
