// nenm_060_maneatingplant: enemy 60; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_060_maneatingplant, Create_0) { kv_combat::SetUpRosterEnemy(frame, 60); }
