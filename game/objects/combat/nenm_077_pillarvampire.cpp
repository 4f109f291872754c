// nenm_077_pillarvampire: enemy 77; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_077_pillarvampire, Create_0) { kv_combat::SetUpRosterEnemy(frame, 77); }
