// nenm_047_sweatyassailant: enemy 47; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_047_sweatyassailant, Create_0) { kv_combat::SetUpRosterEnemy(frame, 47); }
