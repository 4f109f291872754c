// nenm_017_magician: enemy 17; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_017_magician, Create_0) { kv_combat::SetUpRosterEnemy(frame, 17); }
