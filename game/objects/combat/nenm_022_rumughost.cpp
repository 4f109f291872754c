// nenm_022_rumughost: enemy 22; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_022_rumughost, Create_0) { kv_combat::SetUpRosterEnemy(frame, 22); }
