// nenm_027_akamantotrueform: enemy 27, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_027_akamantotrueform, Create_0) { kv_combat::SetUpRosterEnemy(frame, 27); }

KIV_EVENT(nenm_027_akamantotrueform, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 27); }
