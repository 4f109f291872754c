// nenm_036_twistedcorpse: enemy 36; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_036_twistedcorpse, Create_0) { kv_combat::SetUpRosterEnemy(frame, 36); }
