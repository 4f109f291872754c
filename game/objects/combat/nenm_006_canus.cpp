// nenm_006_canus: enemy 6; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_006_canus, Create_0) { kv_combat::SetUpRosterEnemy(frame, 6); }
