// nenm_090_tapewormsalaryman: enemy 90; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_090_tapewormsalaryman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 90); }
