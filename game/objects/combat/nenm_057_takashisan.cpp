// nenm_057_takashisan: enemy 57; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_057_takashisan, Create_0) { kv_combat::SetUpRosterEnemy(frame, 57); }
