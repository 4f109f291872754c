// nenm_067_koiwoman: enemy 67; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_067_koiwoman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 67); }
