// nenm_055_sotomura: enemy 55; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_055_sotomura, Create_0) { kv_combat::SetUpRosterEnemy(frame, 55); }
