// nenm_007_holeriddenthing: enemy 7; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_007_holeriddenthing, Create_0) { kv_combat::SetUpRosterEnemy(frame, 7); }
