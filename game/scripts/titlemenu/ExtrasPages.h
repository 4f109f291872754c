// The pages of the extras tab, each a block of `option_tab_achievements`
// that runs while `subtab` holds its key. Every page draws its background
// first, spawns its buttons every frame and handles their presses in the
// same pass; its return control sets `subtab` back to "A".
#pragma once

#include "game/kiv.h"
#include "game/scripts/titlemenu/ExtrasLiterals.h"

namespace kv_extras {

void MainPage(kiv::Frame& frame);
void EndingsGallery(kiv::Frame& frame);
void CreditsRoll(kiv::Frame& frame);
void EnemyCodex(kiv::Frame& frame);
void EventCodex(kiv::Frame& frame);
void MysteryEndings(kiv::Frame& frame);
void AchievementsPage(kiv::Frame& frame);

// The label beside the round "back" button of the credits and codex pages,
// and that button.
void BackButton(kiv::Frame& frame, const kiv::Value& label);

// The cover frame of the achievement tile at row r, column c.
int CoverFrame(int row, int column);

}  // namespace kv_extras
