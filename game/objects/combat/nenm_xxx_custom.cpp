// nenm_xxx_custom: the enemy card a location deck deals for an enemy mod;
// its set-up reads the mod file named by `my_card` in the mods folder.
#include "game/scripts/mods/CustomEnemy.h"

KIV_EVENT(nenm_xxx_custom, Create_0) { kv_custom::CreateCustomEnemyCard(frame); }
KIV_EVENT(nenm_xxx_custom, Alarm_2) { kv_custom::SetUpCustomEnemyCard(frame, false); }
KIV_EVENT(nenm_xxx_custom, Destroy_0) { kv_custom::DestroyCustomEnemyCard(frame); }
