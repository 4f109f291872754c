// nenm_032_janedoe: enemy 32; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_032_janedoe, Create_0) { kv_combat::SetUpRosterEnemy(frame, 32); }
