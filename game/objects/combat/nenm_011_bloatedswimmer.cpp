// nenm_011_bloatedswimmer: enemy 11; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_011_bloatedswimmer, Create_0) { kv_combat::SetUpRosterEnemy(frame, 11); }
