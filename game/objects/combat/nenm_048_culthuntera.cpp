// nenm_048_culthuntera: enemy 48; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_048_culthuntera, Create_0) { kv_combat::SetUpRosterEnemy(frame, 48); }
