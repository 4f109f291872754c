// nenm_050_ootarutheinnercoil: enemy 50, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_050_ootarutheinnercoil, Create_0) { kv_combat::SetUpRosterEnemy(frame, 50); }

KIV_EVENT(nenm_050_ootarutheinnercoil, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 50); }
