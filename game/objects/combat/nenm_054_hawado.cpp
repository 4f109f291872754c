// nenm_054_hawado: enemy 54; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_054_hawado, Create_0) { kv_combat::SetUpRosterEnemy(frame, 54); }
