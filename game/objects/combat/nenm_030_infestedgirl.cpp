// nenm_030_infestedgirl: enemy 30; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_030_infestedgirl, Create_0) { kv_combat::SetUpRosterEnemy(frame, 30); }
