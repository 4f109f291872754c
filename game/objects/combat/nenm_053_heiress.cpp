// nenm_053_heiress: enemy 53; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_053_heiress, Create_0) { kv_combat::SetUpRosterEnemy(frame, 53); }
