// The start values of a fight that both set-ups of an enemy give it: the
// combat set-up (newcombat_init) and the mods tab's enemy preview
// (customenemy_init). Each run below stands in both scripts, value for value
// and in this order; each script sets its runs at its own lines, with the
// values it alone has between them.
#pragma once

#include "game/kiv.h"

namespace kv_combat_start {

// One value: the calling enemy's variable (element `index` of it, or the
// whole variable for -1) set to a number, a truth value or a text.
struct StartValue {
    const VariableRef* variable;
    int index;
    enum Kind { kNumber, kTruth, kText } kind;
    double number;
    const char* text;
};

struct StartRun {
    const StartValue* values;
    int count;
};

// The enemy's clock and moves: attack timer, desperate move, boosts, braces,
// the unique move, the event name, the tick and the phases.
extern const StartRun kPacing;
// The tutorial fight's marks and the player's death.
extern const StartRun kTutorial;
// The buttons' corners, the story fight, the waves, the damage factor and
// the special moves.
extern const StartRun kStage;
// The first turn's marks.
extern const StartRun kFirstTurn;
// The fade and the end of the fight: not won, not run from.
extern const StartRun kFade;
// The screen's press, hover texts, eye, strong attack, layout and preparation.
extern const StartRun kScreen;
// The action slots' position and the turn display.
extern const StartRun kTurns;

// Sets the run's values on self, in order.
void Set(kiv::Frame& frame, const StartRun& run);

}  // namespace kv_combat_start
