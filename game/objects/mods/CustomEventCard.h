// The custom event cards: the card that plays an event mod file from a deck
// (`evt_xxx_custom`) and the card a custom event hands over to
// (`evt_xxx_custom_trigger`) share their drawing and the outcome of an
// option press. Both read their event from row 999 of their own
// `custom_fanevent`, one text a column, as the event mod reader leaves it.
//
// The outcome of an option is one routine over tables: the option's effect,
// the event flow's success or failure, the funds test's cost, the main prize
// and the extra prize (each found by its kind in the table of its slot) and
// the result line, which the prizes write into four texts of the press
// (`Press`) and which stands after the outcome text only behind a main
// prize's fragment.
//
// What a mod file says is checked where it would otherwise stop the game: a
// prize amount that does not read as a finite number refuses that prize, a
// hand-over file name that leaves its folder refuses the hand-over, a
// custom mystery card with no mystery row shows no fragment, a side-panel
// card without the hub menu is not given, and each refusal writes one line
// to the debug console.
#pragma once

#include "game/kiv.h"

namespace kv_custom_event {

// The event's row in `custom_fanevent`.
inline constexpr int kRow = 999;

// Columns of the event's row.
enum Column : int {
    kAuthor = 2,
    kBig = 5,
    kWavyArt = 38,
    kWavySpeed = 39,
    kDrawUi = 60,
    kBoxX1 = 61,
    kBoxY1 = 62,
    kBoxX2 = 63,
    kBoxY2 = 64,
    kEnding = 72,
};

// One press's texts: the prize kinds and numbers copied from the row, the
// result line's fragments and signs, and the eleven prize words (rows 1 to
// 11 of the mod text grid; word[0] is unused).
struct Press {
    kiv::Value winKind[3], winNumber[3], failKind[3], failNumber[3];
    kiv::Value extraWinKind[3], extraWinNumber[3], extraFailKind[3], extraFailNumber[3];
    kiv::Value resultText, resultSign, extraText, extraSign;
    kiv::Value word[12];
    // The triggered card's extra "card_remove" opens a bracket of its own
    // ("#(-") where the dealt card's continues the line (" / -").
    bool extraRemoveOpens = false;
};

// Column `column` of the calling card's event row; the empty text when the
// row does not hold it.
kiv::Value Cell(kiv::Frame& frame, int column);

// Copies the prize slots of the row, empties the result line and looks up
// the prize words.
void Prepare(kiv::Frame& frame, Press& press);

// The outcome of option `option` (1 to 3) for a passed (`success`) or failed
// test. `extraCards` is false where the "_ex" card kinds are not offered as
// the main prize (the failure of a one-option event).
void Outcome(kiv::Frame& frame, Press& press, int option, bool success, bool extraCards);

// Runs option `option`'s test (its test variable: a stat value, "funds1",
// "funds2" or "story") and then its outcome.
void OptionTest(kiv::Frame& frame, Press& press, int option, bool oneOption);

// Element `k` of the closing labels `_transl.evt_resolve`.
kiv::Value Resolve(kiv::Frame& frame, int k);

// The text on option `n`'s button (`event[n][0]`); undefined when the card
// has no such button.
kiv::Value Caption(kiv::Frame& frame, int n);

// The card's create event: unread (`active` 0), the fallback picture's
// subimage drawn, alarm 5 set to read the event one step later, every
// option allowed.
void Create(kiv::Frame& frame);

// The card's step: animates it once the event is read and, while button 1
// carries the "resolve", "trigger_event" or "trigger_combat" label, keeps
// option a pressable.
void Step(kiv::Frame& frame);

// The closing presses that hand over: to the triggered event card, and to
// the fight against the custom enemy that the last trigger prize named.
void ToTriggeredEvent(kiv::Frame& frame);
void ToFight(kiv::Frame& frame);

// The card's press (its global left press): while the event is read and the
// card takes presses, the hit button closes the card by its label or plays
// its option. `triggered` is the triggered card, whose extra "card_remove"
// opens its own bracket.
void OptionPress(kiv::Frame& frame, bool triggered);

// The card's end: its sound stream and its INI document freed.
void Release(kiv::Frame& frame);

// The card's draw event: the picture by the layout, the option panel, the
// title and text (or the file's own text box), the threat marker, the
// option buttons (locked ones on their marks), the author line and the
// badges.
void Draw(kiv::Frame& frame);

}  // namespace kv_custom_event
