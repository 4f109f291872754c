// nenm_040_lumpyofficer: enemy 40; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_040_lumpyofficer, Create_0) { kv_combat::SetUpRosterEnemy(frame, 40); }
