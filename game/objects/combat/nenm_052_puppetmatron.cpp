// nenm_052_puppetmatron: enemy 52; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_052_puppetmatron, Create_0) { kv_combat::SetUpRosterEnemy(frame, 52); }
