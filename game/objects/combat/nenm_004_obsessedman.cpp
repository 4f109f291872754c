// nenm_004_obsessedman: enemy 4; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_004_obsessedman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 4); }
