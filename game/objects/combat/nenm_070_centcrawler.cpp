// nenm_070_centcrawler: enemy 70, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_070_centcrawler, Create_0) { kv_combat::SetUpRosterEnemy(frame, 70); }

KIV_EVENT(nenm_070_centcrawler, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 70); }
