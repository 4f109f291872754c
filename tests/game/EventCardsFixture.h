// The fixture of the numbered event card tests: the real game booted to an
// empty title room, a fixture mystery on the town map, and a run state at
// rest; and the table runner that presses one option of a dealt card, forced
// to pass or fail, and checks what the press and the closing press leave.
// The fixture is file-local: each file of card tests names a suite of its
// own over it (class EventCardsNNN : public EventCards {}), since one suite
// name over two files' fixture classes fails every test of the suite.
#pragma once

#include <span>

#include "BuiltinRecorder.h"
#include "MapMystery.h"
#include "game/PendingReport.h"
#include "game/objects/event_flow/EventCards.h"
#include "runtime/core/Random.h"

void kiv_Object_o_event_CardPress(QVObjectBase* self, QVObjectBase* other);

namespace {

struct Gates {
    const VariableRef* flag;  // set to `value` before the card is dealt
    double value;
};

// One option press: the card, the run state it is dealt in, the option, the
// forced outcome and the threat level; then what the press leaves: the
// outcome text's element, the closing label (element of the closing labels),
// and the changes of reason, stamina, doom, funds and experience.
struct Case {
    int32_t card;
    Gates gate;
    double funds;
    int option;
    bool pass;
    double threat;
    int text;  // -1: the press does nothing (a closed option)
    int closing;
    double reason, stamina, doom, funds_change, experience;
};

class EventCards : public MapMystery<RealGame> {
protected:
    void SetUp() override {
        MapMystery<RealGame>::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        if (!FirstInstance(kv_object::overload)) Make(kv_object::overload, 0, 0);
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::vekdemo, 1);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::debug_events, 0);
        SetGlobal(kv_global::char_portrait, 1);
        SetGlobal(kv_global::endless_mode, 0);
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::mechanics_threat, 1);
        SetGlobal(kv_global::spell_shroud, 0);
        SetGlobal(kv_global::status_ontherun, 0);
        SetGlobal(kv_global::ygothaeg_gaze, 0);
        SetGlobal(kv_global::timeline, 1);
        SetGlobal(kv_global::mystery_tip, false);
        StartFixtureMystery();
        // The otherworld's deck: one card, the next card an otherworld closing deals.
        QVObjectBase* over = FirstInstance(kv_object::overload);
        kiv::Value otherworld = B("ds_list_create", {});
        B("ds_list_add", {otherworld, kv_object::evt_078_loanman});
        kiv::Var(over, kv_self::otherworld_deck.id) = otherworld;
        kiv::Var(over, kv_self::currentcard_otherworld.id) = 0;
        kiv::Var(over, kv_self::maxcard_otherworld.id) = 0;
        kiv::Var(over, kv_self::howoften_otherworld_enemies.id) = 100;
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        MapMystery<RealGame>::TearDown();
    }
    // A run state at rest, every stat at `stat`, the card's place at `threat`.
    static void Rest(double stat, double threat) {
        for (const VariableRef* s : {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                     &kv_global::knowledge, &kv_global::charisma, &kv_global::luck})
            SetGlobal(*s, stat);
        kiv::Value map = B("array_create", {12, threat});
        SetGlobal(kv_global::map_threat, map);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::funds, 5);
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::time_hour, 8);
    }
    // A press on option i: the pointer off every box, so the option is the
    // one the card last took, as event_choice leaves it.
    static void Press(QVObjectBase* card, int i) {
        Mouse(0, 0, false);
        kiv::Var(card, kv_self::button_pressed.id) = i;
        kiv_Object_o_event_CardPress(card, card);
    }
    static bool Exists(QVObjectBase* card) {
        return B("instance_exists", {kiv::Var(card, kv_self::id.id).get()}).truth();
    }
    // A deck (a new list) of one card.
    static kiv::Value DeckOf(int32_t entry) {
        kiv::Value list = B("ds_list_create", {});
        B("ds_list_add", {list, entry});
        return list;
    }
    // The popups of log lines, leaving out a pending script's notice, which
    // shows once per process at whichever card first calls it.
    static int LogLines() {
        int n = 0;
        for (int k = 0; k < Count(kv_object::o_popup); ++k) {
            QVObjectBase* popup = Instance_FindById(B("instance_find", {kv_object::o_popup, k}).int32());
            if (Text(V(popup, kv_self::my_text)).rfind("Not built yet: ", 0) != 0) ++n;
        }
        return n;
    }
    static std::string Element(QVObjectBase* card, int k) { return Text(V(card, kv_self::card)[k]); }
    // The closing press hands over: the card goes, an hour passes and the
    // mystery's place, the town map, is back.
    static void ExpectHandsOver(QVObjectBase* card, const std::string& at = "") {
        const double hour = Global(kv_global::time_hour).real();
        B("instance_destroy", {kv_object::o_card_map});
        Press(card, 1);
        EXPECT_FALSE(Exists(card)) << at;
        EXPECT_EQ(Count(kv_object::o_card_map), 1) << at;
        EXPECT_EQ(Global(kv_global::time_hour).real(), hour + 1) << at << ": one hand-over";
    }
    static bool EndsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    // Each case: the card dealt in its run state, the option pressed with
    // the roll forced, then the closing press.
    void CheckOptionPresses(std::span<const Case> cases) {
        using namespace kv_object;
        for (const Case& c : cases) {
            const std::string at = std::to_string(c.card) + " option " + std::to_string(c.option) +
                                   (c.pass ? " pass" : " fail") + " threat " + std::to_string((int)c.threat);
            Rest(c.pass ? 12 : 0, c.threat);
            SetGlobal(kv_global::funds, c.funds);
            SetGlobal(*c.gate.flag, c.gate.value);
            Random_SetSeed(3);
            QVObjectBase* card = Make(c.card, 0, 0);
            ASSERT_NE(card, nullptr) << at;
            EXPECT_EQ(Text(V(card, kv_self::card_pack)), "zovar") << at;
            EXPECT_EQ(Text(V(card, kv_self::event_name)), Element(card, 0)) << at;
            kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
            const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
            const double doom = Global(kv_global::doom).real(), funds = Global(kv_global::funds).real();
            const double experience = Global(kv_global::experience).real();
            const double layout = V(card, kv_self::event_choices).real();
            const std::string opening = Text(V(card, kv_self::event_flavor));
            Press(card, c.option);
            EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << at;
            EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << at;
            EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << at;
            EXPECT_EQ(Global(kv_global::funds).real() - funds, c.funds_change) << at;
            EXPECT_EQ(Global(kv_global::experience).real() - experience, c.experience) << at;
            if (c.text < 0) {
                // A closed option takes no press: the card stays open as it was.
                EXPECT_EQ(V(card, kv_self::event_choices).real(), layout) << at;
                EXPECT_EQ(Text(V(card, kv_self::event_flavor)), opening) << at;
                EXPECT_TRUE(ScriptErrors().empty()) << at << ": " << ScriptErrors().front();
                continue;
            }
            const std::string outcome = c.card == evt_023_friend && c.text == 8 ? Element(card, 8) + Element(card, 9)
                                                                                 : Element(card, c.text);
            EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), outcome)) << at;
            EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
            kiv::Value resolve = kiv::Var(FirstInstance(_transl), kv_self::evt_resolve.id).get();
            EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[c.closing])) << at;
            // The closing press hands over: an hour passes, the card goes and
            // the mystery's place, the town map, is back; or the otherworld
            // deals its next card.
            const double hour = Global(kv_global::time_hour).real();
            B("instance_destroy", {kv_object::o_card_map});
            const int beyond = Count(evt_078_loanman);
            Press(card, 1);
            EXPECT_FALSE(Exists(card)) << at;
            if (c.closing == 4) {
                EXPECT_EQ(Count(evt_078_loanman), beyond + 1) << at;
                EXPECT_EQ(Count(kv_object::o_card_map), 0) << at;
                continue;
            }
            EXPECT_EQ(Count(kv_object::o_card_map), 1) << at;
            EXPECT_EQ(Global(kv_global::time_hour).real(), hour + 1) << at;
            EXPECT_TRUE(ScriptErrors().empty()) << at << ": " << ScriptErrors().front();
            errors().clear();
        }
    }
};

// A card dealt in a run: the side menu, the item table and the run's small
// decks as a run has them (grants place their entries by the menu, read the
// item table and draw from the decks).
class EventCardsInARun : public EventCards {
protected:
    void SetUp() override {
        EventCards::SetUp();
        Make(kv_object::o_newgod, 512, 0);
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        Run(kiv_Script_roguelite_minordecks, {}, FirstInstance(kv_object::overload));
        SetGlobal(kv_global::warstwa, 1);
        errors().clear();
    }
};

}  // namespace
