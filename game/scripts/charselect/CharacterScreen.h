// The character selection screen `cardgod_character`: its draw event is one
// function whose sections live in files of their own. The prologue works
// out the unlock flags and texts of the frame; the sections read them.
//
// Line numbers of the draw event: the prologue and the choice of sections
// 1-19, the grid 100-199, the details panel 200-299, the buttons and run
// starts 300-399, the challenge page 400-499, the demo front page 500-599.
#pragma once

#include "game/Switches.h"
#include "game/Known.h"
#include "game/kiv.h"

namespace kv_charselect {

// The values the draw event's prologue works out in every frame.
struct DrawState {
    bool unlockBackground12 = false;
    bool unlockChar06 = false, unlockChar07 = false, unlockChar08 = false, unlockChar09 = false;
    bool unlockChar11 = false, unlockChar12 = false, unlockChar13 = false, unlockChar14 = false;
    kiv::Value text103, text76;  // the random card's help, the difficulty button's label
    kiv::Value textUi83{""};     // the random button's label; looked up by the grid (empty before)
};

// Achievement (row, column) recorded: its mark holds the stored token (the
// "yes" of an achievement earned in the run in progress does not count).
inline bool Recorded([[maybe_unused]] kiv::Frame& frame, int row, int column, const char* token) {
    return Eq(G(achiev)[row][column], kiv::Value(token));
}
inline bool Debug([[maybe_unused]] kiv::Frame& frame) { return Eq(G(debug), 1); }
// The developer unlock: entry 6 of `vormelin` holds its number.
inline bool DeveloperUnlock([[maybe_unused]] kiv::Frame& frame) { return Eq(G(vormelin)[6], kv_switch::kSwitch6); }

// A global that the run set-up screen leaves for this screen, read as
// `neutral` while nothing has set it yet.
using kv_known::Known;

// A start of the run: the big curtain (unless `curtain` is false), the
// screen gone and the old god selection in its place.
void HandOver(kiv::Frame& frame, bool curtain);

// The sections of the draw event.
void Grid(kiv::Frame& frame, DrawState& state);
void DetailsPanel(kiv::Frame& frame, DrawState& state);
void RunStarts(kiv::Frame& frame, DrawState& state);
void ChallengePage(kiv::Frame& frame, DrawState& state);
void NewspaperPage(kiv::Frame& frame);

}  // namespace kv_charselect
