// nenm_008_leechgirl: enemy 8; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_008_leechgirl, Create_0) { kv_combat::SetUpRosterEnemy(frame, 8); }
