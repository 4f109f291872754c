// nenm_037_painelemental: enemy 37; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_037_painelemental, Create_0) { kv_combat::SetUpRosterEnemy(frame, 37); }
