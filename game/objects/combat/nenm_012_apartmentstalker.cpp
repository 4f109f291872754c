// nenm_012_apartmentstalker: enemy 12; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_012_apartmentstalker, Create_0) { kv_combat::SetUpRosterEnemy(frame, 12); }
