// nenm_096_cyclopsneighbor: enemy 96; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_096_cyclopsneighbor, Create_0) { kv_combat::SetUpRosterEnemy(frame, 96); }
