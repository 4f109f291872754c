// The run set-up screen o_loading, shared by its event files: the texts its
// draw event reads once per frame for every page, and the four pages, each a
// stretch of the draw event (o_loading_display.cpp, o_loading_newspaper.cpp,
// o_loading_packs.cpp, o_loading_suitcase.cpp).
#pragma once

#include "game/kiv.h"

namespace kv_setup {

// Interface rows the pages share, read at the head of every frame.
struct SharedTexts {
    kiv::Value next;           // row 12: "continue" and "next"
    kiv::Value packs;          // row 6: the pack heading's first part
    kiv::Value packsEnd;       // row 80: its second part
    kiv::Value displayTitle;   // row 79
    kiv::Value rememberOff;    // row 81
    kiv::Value rememberOn;     // row 82
    kiv::Value randomCaption;  // row 83
};

// Values of `state`: the page on show.
enum Page { kPacks = 0, kSuitcase = 1, kLeaving = 2, kDisplay = 3, kNewspaper = 4 };

void DisplayPage(kiv::Frame& frame, const SharedTexts& texts);
void NewspaperPage(kiv::Frame& frame, const SharedTexts& texts);
void PackPage(kiv::Frame& frame, const SharedTexts& texts);
void SuitcasePage(kiv::Frame& frame, const SharedTexts& texts);

// A row of the interface grid in the chosen language.
inline kiv::Value Ui(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_ui)); }

// An achievement mark holds its stored token: what it unlocks is open.
inline bool Earned([[maybe_unused]] kiv::Frame& frame, int row, int column, const char* token) {
    return Eq(G(achiev)[row][column], kiv::Value(token));
}

// The run begins: the generator follows the seed word's number and the
// run-state object builds the run at its next step.
void StartRun(kiv::Frame& frame);

// The four corner blocks of the curtain that opens a page.
void CornerCurtains(kiv::Frame& frame);

}  // namespace kv_setup
