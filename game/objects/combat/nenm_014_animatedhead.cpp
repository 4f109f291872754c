// nenm_014_animatedhead: enemy 14; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_014_animatedhead, Create_0) { kv_combat::SetUpRosterEnemy(frame, 14); }
