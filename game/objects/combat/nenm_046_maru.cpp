// nenm_046_maru: enemy 46; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_046_maru, Create_0) { kv_combat::SetUpRosterEnemy(frame, 46); }
