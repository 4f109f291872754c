// Which edition of the game runs: the full game, or one of the trade-show
// demo editions. The player chooses it at start-up with the environment
// variable KELDRAVEN_DEMO: unset, empty or "0" is the full game; "1" and "2"
// are the two demo title-menu layouts; "tzo" is the edition that opens on
// its own demo menu in place of the title menu.
#pragma once

namespace kv_edition {

enum class Edition { Full, DemoLayout1, DemoLayout2, Tzo };

// Read from the environment on first use; a value that names no edition is
// reported on the console once and plays the full game.
Edition Current();

// The demo flag the title menu starts with: 1 or 2 in those demo editions,
// 0 otherwise.
double DemoFlag();

// Reads a value of KELDRAVEN_DEMO; false when it names no edition.
bool Parse(const char* text, Edition& edition);

}  // namespace kv_edition
