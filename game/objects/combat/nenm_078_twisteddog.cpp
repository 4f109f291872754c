// nenm_078_twisteddog: enemy 78; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_078_twisteddog, Create_0) { kv_combat::SetUpRosterEnemy(frame, 78); }
