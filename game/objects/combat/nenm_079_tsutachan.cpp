// nenm_079_tsutachan: enemy 79; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_079_tsutachan, Create_0) { kv_combat::SetUpRosterEnemy(frame, 79); }
