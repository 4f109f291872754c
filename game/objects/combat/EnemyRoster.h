// The enemy roster: one record for every enemy card (001 to 097), the shared
// set-up each card's Create runs from its record, and the Destroy variants
// that hand a finished story fight on to what follows it.
//
// The set-up, in order (each numbered line is a line of its frame):
//   1 my_number   2 my_card, my_card_setup, my_card_telegraph
//   3 newcombat_myinit (all four arguments)   4 newcombat_init
//   5 newcombat_init_skills   6 subtitle (unless the record keeps init's)
//   7 newcombat_rewardsystem   8 waves   9 newcombat_background
//   10 newcombat_sprite   11 newcombat_specialsprite_ext
//   12 newcombat_move   13 newcombat_move_layer2   14 story_combat = 1
// A card's own statements run from its record's `extra` (or from the hook a
// caller passes) at the stages below; whatever newcombat_init resets
// (subtitle, wave, story_combat, combat_specialmoves, the second enemy) must
// be set at AfterReward or later.
#pragma once

#include "game/kiv.h"
#include "game/objects/combat/EnemyCard.h"

namespace kv_combat {

// Where a card's own statements run in the shared set-up.
enum class SetUpStage {
    BeforeTexts,  // before line 1 (a story global the sequence reads or keeps)
    AfterTexts,   // between the texts and newcombat_myinit
    AfterReward,  // after newcombat_rewardsystem, before the waves
    AfterMoves,   // after newcombat_move_layer2, before story_combat
    Last,         // after story_combat: the last statement
};

// A card's own statements: called once at each stage, in the order above.
using SetUpHook = void (*)(kiv::Frame& frame, SetUpStage stage);

// The subtitle line of the set-up.
enum class SubtitleForm {
    Kept,      // no subtitle statement: newcombat_init's empty string stays
    Empty,     // subtitle = ""
    Setup4,    // element 4 of the card's set-up texts
    Setup2,    // element 2 of the card's set-up texts (its skill name)
    Own,       // element 0 of `subtitle_texts` (the card's eNN_subtitle)
};

// What the card's Destroy event does with `follow_up`.
enum class DefeatForm {
    None,                // no Destroy event
    Beaten,              // follow_up only while enemy_health < 1
    BeatenClearInput,    // io_clear, then as Beaten
    Always,              // follow_up however the fight ended
    AlwaysClearInput,    // io_clear, then as Always
    ByEndingChoice,      // io_clear, then follow_up when mystery_end_choice is 2, else follow_up2
    Own,                 // the card's own Destroy event
};

struct RosterEnemy {
    int card;       // the number in the object's name
    int object;     // the object's index
    int number;     // my_number: its row of the enemy table
    const VariableRef *hits, *setup, *telegraph;
    bool can_run, special;
    int dealt;               // the status card's object index, -1 for none ("")
    const char* dealt_kind;  // "injury", "nothing" or ""
    Reward reward, reward2;  // reward2 with the dog ally or the pickpocket perk
    int background;
    int layers[9], special_layers[9];
    int move[3], move2[3];
    bool wave[4];            // wave[1..3] set true after the reward
    bool story;              // story_combat = 1 after the slides
    SubtitleForm subtitle;
    const VariableRef* subtitle_texts;  // for SubtitleForm::Own
    DefeatForm defeat;
    int follow_up, follow_up2;
    bool old_style;          // set up by the older record scripts: its own Create, values only here
    bool own_special_sprite; // no line 11: the card sets its special pictures itself
    SetUpHook extra;         // the card's own statements, or nullptr
    // A second form of the record (texts, reward and art) that the card
    // uses when `use_alt` holds, tested where the card tests it: at its
    // texts, at its reward and at its pictures. nullptr for none.
    bool (*use_alt)(kiv::Frame& frame);
    const RosterEnemy* alt;
};

// The record of enemy card `card` (1 to 97), nullptr when there is none.
const RosterEnemy* FindRosterEnemy(int card);
// Every record, in card order.
const RosterEnemy* RosterBegin();
const RosterEnemy* RosterEnd();

// The shared set-up of enemy card `number` from its roster record, with its
// record's own statements. The self is the card's new instance.
void SetUpRosterEnemy(kiv::Frame& frame, int number);
// The same with `hook` in place of the record's own statements (a card
// whose statements live in its own file passes them here).
void SetUpRosterEnemy(kiv::Frame& frame, int number, SetUpHook hook);

// The Destroy variants. Each creates its follow-up at (0, 0); while the
// player's death ends the fight (character_dead true) only a follow-up
// that is a further fight, since a mystery's ending or closing card would
// stand live under the death ending (or, by its completion, undo the
// death). In play a follow-up not built yet is reported and not made; a
// story fight then takes the player back to the town.
void DestroyBeaten(kiv::Frame& frame, int follow_up);
void DestroyBeatenClearInput(kiv::Frame& frame, int follow_up);
void DestroyAlways(kiv::Frame& frame, int follow_up);
void DestroyAlwaysClearInput(kiv::Frame& frame, int follow_up);
void DestroyByEndingChoice(kiv::Frame& frame, int on_choice_two, int otherwise);
// The Destroy event of card `number` as its record gives it (nothing for
// DefeatForm::None and DefeatForm::Own).
void DestroyRosterEnemy(kiv::Frame& frame, int number);

}  // namespace kv_combat
