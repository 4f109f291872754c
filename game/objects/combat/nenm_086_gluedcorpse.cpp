// nenm_086_gluedcorpse: enemy 86; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_086_gluedcorpse, Create_0) { kv_combat::SetUpRosterEnemy(frame, 86); }
