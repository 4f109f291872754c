// The mods tab of the title menu: one script, option_tab_mods, drawn and
// handled in one pass every frame while the menu's `tab` is 4. Its blocks
// live in the files beside it and run on the title menu (self):
//
// - the list of the folder's mod files: entry 0 by a block of its own, the
//   entries 1 to n - 2 by the loop, each an enemy row or an event row, and
//   the right click that opens a row's preview (ModsTabList.cpp);
// - the row details under the pointer, the footer and the list's "back"
//   (ModsTabList.cpp);
// - the enemy preview and the event preview with its test buttons and the
//   six outcome tests (ModsTabPreview.cpp).
//
// A preview only shows: nothing of a run and no saved value changes, and the
// tab writes no file. A mod file is the player's: a value the preview reads
// as a number that is no finite number is converted once, when the preview
// opens, to its key's default (one console line), so no frame raises; where
// its files lie is looked up then too, once, not every frame.
#pragma once

#include "game/kiv.h"

namespace kv_modstab {

// The list rows of Parts of the list: entry 0, then the loop.
void List(kiv::Frame& frame);
// Hover details or the mod count in `shown` (inside the "bye" block).
void Details(kiv::Frame& frame);
// The status line or the empty-folder text, and the list's "back".
void Footer(kiv::Frame& frame);

// The most characters of one text a preview draws: more than any of its
// boxes holds. A longer text is drawn cut there (one console line when the
// preview opens).
inline constexpr int kPreviewTextCap = 2000;

// The preview of an enemy mod (mod_preview 2).
void EnemyPreview(kiv::Frame& frame);
// The preview of an event mod (mod_preview 1) and its outcome tests.
void EventPreview(kiv::Frame& frame);

// The text of a file line for a path a loader built: where that file
// really lies (the save area's copy first, then the one beside the game),
// or the path itself when it opens none.
kiv::Value WhereFound(kiv::Frame& frame, const kiv::Value& path);

// The stream the event preview's loader opened for its file's sound
// (`sound_added` on the menu), -1 when it never opened one.
kiv::Value PreviewSound(kiv::Frame& frame);
// Frees a stream a preview opened, unless something still plays it; a
// value that is no stream is left alone. True when it freed the stream.
bool FreeSound(kiv::Frame& frame, const kiv::Value& sound);

// The number a mod file's text holds; false for a text that is not a finite
// number (the empty text included). A number is itself.
bool NumberOf(const kiv::Value& value, double* out);

// The options the event loader set up for an "options" text: "1" one,
// "3" three, any other text two.
int LoadedOptions(const kiv::Value& options);

}  // namespace kv_modstab
