// The extras tab's texts: every key, piece, range label, number column,
// progress token and the credits, one constant string per distinct text.
//
// The table is built when the game's code is linked, before the first script
// runs, and released in the reverse order when the game's data is freed,
// while the string records can still be handed back (never by a static
// destructor). Each entry is a literal string: its text lives in the
// program and is never freed; copies a script keeps only count references.
// The screen uses the entries as they are: it compares `subtab` and
// `thing_pressed` with them, assigns them, and joins them into the few texts
// that change from frame to frame.
#pragma once

#include "game/kiv.h"

namespace kv_extras {

// The named entries: screen and button keys, then the text pieces.
enum Lit : int {
    kA, kCredits, kCheevo, kEvents, kEnemy, kEndings, kMystery,
    kMysteries, kReset, kPurge, kBack, kForward, kBback, kXxa,
    kTab1, kTab2, kTab3, kTab4, kTab5, kTab6, kBb, kCc,
    kOpen, kColon, kPercentClose, kPercentBreak, kSpaceSlash, kSpaceOpen, kHash, kUnknown,
    kDash, kHashDash, kBreakDash, kBang, kEmpty,
    kNamedCount
};

// The groups of the table, in the order they are built.
enum Group : int { kKeys, kPieces, kRanges, kNumbers, kTokens, kCreditsText, kGroupCount };

const kiv::Value& L(Lit which);
// The tile key "row,column" of the achievement grid (rows 1-8 with columns
// 0-8, rows 9-11 with columns 1-8).
const kiv::Value& CellKey(int row, int column);
// The page buttons of the codex pages, k from 1: the enemy codex has 5, the
// event codex 9.
const kiv::Value& EnemyPageKey(int k);
const kiv::Value& EventPageKey(int k);
// " 1 - 20" ... " 161 - 180".
const kiv::Value& RangeLabel(int k);
// The number columns beside a page's list.
const kiv::Value& EnemyNumbers(int k);
const kiv::Value& EventNumbers(int k);
// The tokens the tab compares stored progress with.
const kiv::Value& EndingToken(int k);
const kiv::Value& AchievToken(int row, int column);
const kiv::Value& CreditsText();

// Start-up and exit: see above. Building twice releases the first table.
void Build();
void Release();
bool Built();

// For the tests: the entries in building order, with their groups.
int Count();
const kiv::Value& Entry(int i);
Group GroupOf(int i);

}  // namespace kv_extras
