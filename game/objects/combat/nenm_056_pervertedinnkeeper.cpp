// nenm_056_pervertedinnkeeper: enemy 56; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_056_pervertedinnkeeper, Create_0) { kv_combat::SetUpRosterEnemy(frame, 56); }
