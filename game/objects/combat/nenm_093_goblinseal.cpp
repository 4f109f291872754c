// nenm_093_goblinseal: enemy 93; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_093_goblinseal, Create_0) { kv_combat::SetUpRosterEnemy(frame, 93); }
