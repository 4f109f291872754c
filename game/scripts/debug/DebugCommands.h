// The debug console's numbered commands: "001" to "183" each open the event
// card of that number, the object named "evt_" + the three digits + "_" + a
// word. The table is read from the data file's object names the first time
// it is needed (and again when another data file is loaded).
#pragma once

#include <string>

namespace kv_debug {

inline constexpr int kLastNumberedCard = 183;

// The object of card `number` (1 to 183), or -1 when the data file has none.
// Where two objects carry one number, the numbered card is the one that
// defines events of its own (the other is a name without a card behind it);
// between two such, the later index.
int NumberedCard(int number);

// The number a console command names, or 0: exactly three digits, "001" to
// "183", nothing before or after.
int CommandNumber(const std::string& command);

}  // namespace kv_debug
