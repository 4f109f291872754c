// nenm_039_classof1982: enemy 39; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_039_classof1982, Create_0) { kv_combat::SetUpRosterEnemy(frame, 39); }
