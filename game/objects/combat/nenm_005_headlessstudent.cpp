// nenm_005_headlessstudent: enemy 5; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_005_headlessstudent, Create_0) { kv_combat::SetUpRosterEnemy(frame, 5); }
