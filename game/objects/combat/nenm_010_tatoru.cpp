// nenm_010_tatoru: enemy 10; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_010_tatoru, Create_0) { kv_combat::SetUpRosterEnemy(frame, 10); }
