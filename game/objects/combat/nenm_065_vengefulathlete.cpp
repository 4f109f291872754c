// nenm_065_vengefulathlete: enemy 65; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_065_vengefulathlete, Create_0) { kv_combat::SetUpRosterEnemy(frame, 65); }
