// nenm_066_anatomyhorror: enemy 66; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_066_anatomyhorror, Create_0) { kv_combat::SetUpRosterEnemy(frame, 66); }
