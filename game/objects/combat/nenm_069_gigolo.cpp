// nenm_069_gigolo: enemy 69; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_069_gigolo, Create_0) { kv_combat::SetUpRosterEnemy(frame, 69); }
