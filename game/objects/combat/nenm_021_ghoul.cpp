// nenm_021_ghoul: enemy 21; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_021_ghoul, Create_0) { kv_combat::SetUpRosterEnemy(frame, 21); }
