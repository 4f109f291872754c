// nenm_002_rioter: enemy 2; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_002_rioter, Create_0) { kv_combat::SetUpRosterEnemy(frame, 2); }
