// nenm_085_gossipjunkie: enemy 85; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_085_gossipjunkie, Create_0) { kv_combat::SetUpRosterEnemy(frame, 85); }
