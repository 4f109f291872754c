// nenm_049_culthunterb: enemy 49; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_049_culthunterb, Create_0) { kv_combat::SetUpRosterEnemy(frame, 49); }
