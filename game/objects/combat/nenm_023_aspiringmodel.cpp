// nenm_023_aspiringmodel: enemy 23; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_023_aspiringmodel, Create_0) { kv_combat::SetUpRosterEnemy(frame, 23); }
