// nenm_064_stalkchan: enemy 64; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_064_stalkchan, Create_0) { kv_combat::SetUpRosterEnemy(frame, 64); }
