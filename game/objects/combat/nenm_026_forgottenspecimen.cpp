// nenm_026_forgottenspecimen: enemy 26; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_026_forgottenspecimen, Create_0) { kv_combat::SetUpRosterEnemy(frame, 26); }
