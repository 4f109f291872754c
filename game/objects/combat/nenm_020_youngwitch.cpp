// nenm_020_youngwitch: enemy 20; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_020_youngwitch, Create_0) { kv_combat::SetUpRosterEnemy(frame, 20); }
