// nenm_001_ribcagewoman: enemy 1; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_001_ribcagewoman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 1); }
