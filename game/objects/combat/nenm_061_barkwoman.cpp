// nenm_061_barkwoman: enemy 61; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_061_barkwoman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 61); }
