// nenm_028_bloatedteacher: enemy 28; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_028_bloatedteacher, Create_0) { kv_combat::SetUpRosterEnemy(frame, 28); }
