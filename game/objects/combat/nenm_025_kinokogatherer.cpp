// nenm_025_kinokogatherer: enemy 25; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_025_kinokogatherer, Create_0) { kv_combat::SetUpRosterEnemy(frame, 25); }
