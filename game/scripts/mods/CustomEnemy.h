// The enemy mod file's [enemy] section as its three readers take it: the
// mods tab's preview (customenemy_init) and the two custom enemy cards, the
// one a location deck deals (nenm_xxx_custom) and the story card a custom
// event starts (nenm_xxx_custom_ext). Both cards share their create,
// set-up and destroy events; the story card opens a full path, looks for
// its pictures under the game's folder and reads `ending` as well.
#pragma once

#include "game/kiv.h"

namespace kv_custom {

// What a reader differs in.
enum class EnemyReader { Preview, Card, StoryCard };

// Reads the keys of [enemy] from `q` of self into row `row` of
// `custom_fanevent` and the variables beside it; then the two pictures
// (sprite 105 when there is none).
void ReadEnemy(kiv::Frame& frame, EnemyReader reader, const kiv::Value& folder, const kiv::Value& file, int row);

// Sets `my_background` to a frame of the combat background for the place in
// `location`, drawn with choose; `fallback` when it is none of the places.
void CombatBackground(kiv::Frame& frame, const kiv::Value& location, double fallback);

// The create event of both cards: start values, alarm 2 in one step, and
// the custom mystery's combat effects of its status cards held.
void CreateCustomEnemyCard(kiv::Frame& frame);
// Alarm 2 of both cards: reads the file named by `my_card` and starts the fight.
void SetUpCustomEnemyCard(kiv::Frame& frame, bool story);
// The destroy event of both cards: a won story fight starts the custom
// mystery's ending card; the card's document goes with it.
void DestroyCustomEnemyCard(kiv::Frame& frame);

}  // namespace kv_custom
