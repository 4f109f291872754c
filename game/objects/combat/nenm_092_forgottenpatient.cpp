// nenm_092_forgottenpatient: enemy 92; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_092_forgottenpatient, Create_0) { kv_combat::SetUpRosterEnemy(frame, 92); }
