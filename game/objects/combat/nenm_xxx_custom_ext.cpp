// nenm_xxx_custom_ext: the enemy card a custom event starts; `my_card` is
// the mod file's full path below the game's folder, and an enemy whose
// `ending` is 1 fights a story combat, whose win starts the custom
// mystery's ending card.
#include "game/scripts/mods/CustomEnemy.h"

KIV_EVENT(nenm_xxx_custom_ext, Create_0) { kv_custom::CreateCustomEnemyCard(frame); }
KIV_EVENT(nenm_xxx_custom_ext, Alarm_2) { kv_custom::SetUpCustomEnemyCard(frame, true); }
KIV_EVENT(nenm_xxx_custom_ext, Destroy_0) { kv_custom::DestroyCustomEnemyCard(frame); }
