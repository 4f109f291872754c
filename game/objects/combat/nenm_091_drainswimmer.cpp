// nenm_091_drainswimmer: enemy 91; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_091_drainswimmer, Create_0) { kv_combat::SetUpRosterEnemy(frame, 91); }
