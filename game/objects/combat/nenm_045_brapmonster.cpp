// nenm_045_brapmonster: enemy 45; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_045_brapmonster, Create_0) { kv_combat::SetUpRosterEnemy(frame, 45); }
