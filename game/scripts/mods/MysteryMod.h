// The mystery mods: the reading of one mystery mod file into its row of
// custom_mystery, and the start of a listed custom mystery that the home
// card's and the board's lists share.
#pragma once

#include "game/kiv.h"

namespace kv_mods {

// The two reads of a file: the first file's, and the later files' (other
// key order, no intro-picture line).
enum class MysteryOrder { kFirst, kLater };
// The current loader reads every section; the earlier one leaves out the
// status cards and the three further final texts.
enum class MysteryKeys { kAll, kNoCards };

// The mystery folder: working_directory + "mystery" + "\".
kiv::Value MysteryFolder(kiv::Frame& frame);

// Reads the file named by slot `row` of custom_mysteries into row `row` of
// custom_mystery, appends the name to mystery_Fanlist and logs the reading's
// lines, from the open to the close of the file.
void ReadMystery(kiv::Frame& frame, int row, MysteryOrder order, MysteryKeys keys);

// The board slot (1 to 5) of a position code "1" ... "5", "11" ... "15";
// 0 for any other value.
int BoardSlot(const kiv::Value& code);
// The position code of custom mystery `entry` (undefined past the list's end).
kiv::Value PositionCode(kiv::Frame& frame, int entry);
// The custom mystery's board slot has been solved: its entries are hidden.
bool MysteryHidden(kiv::Frame& frame, const kiv::Value& code);

// Starts custom mystery `entry` from the screen that is self: the press
// acknowledged, cusMys_active and cusMys_id set, the quest object made, the
// screen destroyed, chosen_mystery taken from the position code and the
// name written into the first free lighthouse slot.
void StartCustomMystery(kiv::Frame& frame, int entry, const kiv::Value& code);

}  // namespace kv_mods
