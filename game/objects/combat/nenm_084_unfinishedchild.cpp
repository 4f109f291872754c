// nenm_084_unfinishedchild: enemy 84, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_084_unfinishedchild, Create_0) { kv_combat::SetUpRosterEnemy(frame, 84); }

KIV_EVENT(nenm_084_unfinishedchild, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 84); }
