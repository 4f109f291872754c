// nenm_016_cultdeliquent: enemy 16; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_016_cultdeliquent, Create_0) { kv_combat::SetUpRosterEnemy(frame, 16); }
