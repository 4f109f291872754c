// nenm_019_stalkergirl: enemy 19; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_019_stalkergirl, Create_0) { kv_combat::SetUpRosterEnemy(frame, 19); }
