// nenm_076_whitedeath: enemy 76; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_076_whitedeath, Create_0) { kv_combat::SetUpRosterEnemy(frame, 76); }
