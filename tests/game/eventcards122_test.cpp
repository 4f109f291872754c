// Event cards 122 to 140 on the real game: every option forced to pass and
// to fail at a calm place and at threat 3, with its outcome, its closing
// label and what the run keeps; the lighthouse climb's stats weighed at the
// press and its memory quiz; the old gods' notices and the god deck that
// deals them; the bloody sweater's rumour and achievement; the upper
// kingdom's vessels.
#include "EventCardsFixture.h"

void kiv_Object_o_event_OtherworldPress(QVObjectBase* self, QVObjectBase* other);

namespace eventcards122_test {

namespace {

class EventCards122 : public EventCardsInARun {
protected:
    static kiv::Value Labels(const VariableRef& texts) { return kiv::Var(FirstInstance(kv_object::_transl), texts.id).get(); }
    static std::string ClimbLabel() { return Text(Labels(kv_self::evt_climb)[0]); }
    // The carried item entries of one name.
    static int Named(const std::string& name) {
        int n = 0;
        for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
            kiv::Value id = B("instance_find", {kv_object::o_item_small, i});
            n += Text(V(Instance_FindById(id.int32()), kv_self::spell_name)) == name;
        }
        return n;
    }
};

TEST_F(EventCards122, Cards131To140EachOptionLeavesItsOutcomeAndHandsOver) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const VariableRef* candle = &kv_global::item_holycandle;
    const VariableRef* goblet = &kv_global::item_goblet;
    const VariableRef* outdoors = &kv_global::upgrade_outdoorsman;
    const VariableRef* looting = &kv_global::upgrade_looting;
    const VariableRef* anatomy = &kv_global::upgrade_anatomyclass;
    // The sweater's second option is there once the rumours named its owner.
    SetGlobal(kv_global::zadazu_unlock, true);
    SetGlobal(kv_global::item_emptybottle, 0);
    const Case cases[] = {
        // The hunting party: charisma for a flashlight, dexterity for experience.
        {evt_131_huntingparty, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_131_huntingparty, {none, 0}, 5, 1, false, 0, 5, 0, 0, -2, 0, 0, 0},
        {evt_131_huntingparty, {none, 0}, 5, 1, false, 3, 5, 0, 0, -3, 0, 0, 0},
        {evt_131_huntingparty, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 8},
        {evt_131_huntingparty, {none, 0}, 5, 2, false, 3, 7, 0, 0, 0, 0, 0, 0},
        // The crime scene.
        {evt_132_crimescene, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 10},
        {evt_132_crimescene, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_132_crimescene, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 10},
        {evt_132_crimescene, {none, 0}, 5, 2, false, 0, 7, 0, 0, -1, 0, 0, 0},
        {evt_132_crimescene, {none, 0}, 5, 2, false, 3, 7, 0, 0, -2, 0, 0, 0},
        // The blood drive: a passed luck test still costs blood, then lowers doom.
        {evt_133_blooddrive, {none, 0}, 5, 1, true, 0, 4, 0, 0, -2, -3, 0, 0},
        {evt_133_blooddrive, {none, 0}, 5, 1, true, 3, 4, 0, 0, -3, -3, 0, 0},
        {evt_133_blooddrive, {none, 0}, 5, 1, false, 3, 5, 0, 0, -4, 0, 0, 0},
        {evt_133_blooddrive, {none, 0}, 5, 2, true, 0, 6, 0, -1, 0, 0, 0, 0},
        {evt_133_blooddrive, {none, 0}, 5, 2, true, 3, 6, 0, -2, 0, 0, 0, 0},
        // The lovesick corner: one reason back, less the city's penalty; the candle lays her to rest.
        {evt_134_lovesickcorner, {candle, 0}, 5, 1, true, 0, 5, 0, 1, 0, 0, 0, 0},
        {evt_134_lovesickcorner, {candle, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 0},
        {evt_134_lovesickcorner, {candle, 0}, 5, 1, false, 3, 6, 0, 0, -2, 0, 0, 0},
        {evt_134_lovesickcorner, {candle, 1}, 5, 2, true, 0, 7, 0, 0, 0, -2, 0, 0},
        {evt_134_lovesickcorner, {candle, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The upper kingdom past its cover: trades with no place to add a penalty.
        {evt_135_upperkingdom, {goblet, 0}, 5, 1, true, 3, 7, 0, -3, 3, 0, 0, 0},
        {evt_135_upperkingdom, {goblet, 0}, 5, 2, true, 3, 8, 0, 3, -3, 0, 0, 0},
        {evt_135_upperkingdom, {goblet, 1}, 5, 3, true, 0, 9, 0, 0, 0, 0, 0, 0},
        {evt_135_upperkingdom, {goblet, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The bloody sweater.
        {evt_136_bloodysweater, {outdoors, 0}, 5, 1, true, 0, 5, 0, -2, 0, 0, 0, 0},
        {evt_136_bloodysweater, {outdoors, 0}, 5, 1, true, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_136_bloodysweater, {outdoors, 1}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 10},
        {evt_136_bloodysweater, {outdoors, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The dream man: at the city's penalty of 1 the reason gained is gone.
        {evt_138_dreamman, {none, 0}, 5, 1, true, 0, 4, 0, 1, 0, 0, 0, 0},
        {evt_138_dreamman, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_138_dreamman, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_138_dreamman, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 5},
        {evt_138_dreamman, {none, 0}, 5, 2, false, 0, 7, 0, 0, -2, 0, 0, 0},
        // The final base: the looter's search pays two.
        {evt_139_finalbase, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, -2, 0, 0},
        {evt_139_finalbase, {none, 0}, 5, 1, false, 0, 4, 0, -2, 0, 0, 0, 0},
        {evt_139_finalbase, {looting, 1}, 5, 2, true, 0, 7, 0, 0, 0, 0, 2, 0},
        {evt_139_finalbase, {looting, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Casted: the anatomy student lowers doom by two.
        {evt_140_casted, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 0, 0, 10},
        {evt_140_casted, {none, 0}, 5, 1, false, 3, 4, 0, 0, -3, 0, 0, 0},
        {evt_140_casted, {anatomy, 1}, 5, 2, true, 3, 7, 0, 0, 0, -2, 0, 0},
        {evt_140_casted, {anatomy, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The gates are read once, at set-up, and show their two labels; the tested
// values are the stats as they were then. The blood drive writes its luck
// straight in, so the stars' perk leaves it the player's own.
TEST_F(EventCards122, Cards131To140SetUpTheirGatesLooksAndTestedValuesOnce) {
    using namespace kv_object;
    Rest(5, 0);
    SetGlobal(kv_global::zadazu_unlock, true);
    struct Gate { int32_t card; const VariableRef* flag; int option, open, closed, openLayout, closedLayout; };
    const Gate gates[] = {{evt_134_lovesickcorner, &kv_global::item_holycandle, 2, 3, 4, 2, 5},
                          {evt_136_bloodysweater, &kv_global::upgrade_outdoorsman, 2, 3, 4, 2, 5},
                          {evt_139_finalbase, &kv_global::upgrade_looting, 2, 5, 6, 2, 5},
                          {evt_140_casted, &kv_global::upgrade_anatomyclass, 2, 5, 6, 2, 5}};
    for (const Gate& g : gates) {
        for (double held : {1.0, 0.0}) {
            SetGlobal(*g.flag, held);
            QVObjectBase* card = Make(g.card, 0, 0);
            SetGlobal(*g.flag, 1 - held);
            EXPECT_EQ(V(card, kv_self::event_choices).real(), held ? g.openLayout : g.closedLayout) << g.card;
            EXPECT_EQ(Text(V(card, kv_self::event)[g.option][0]), Element(card, held ? g.open : g.closed)) << g.card;
            EXPECT_EQ(V(card, kv_self::event)[g.option][1].real(), 12) << g.card;
            B("instance_destroy", {V(card, kv_self::id)});
        }
    }
    SetGlobal(kv_global::upgrade_starsareright, 1);
    SetGlobal(kv_global::luck, 4);
    SetGlobal(kv_global::perception, 6);
    QVObjectBase* crime = Make(evt_132_crimescene, 0, 0);
    QVObjectBase* drive = Make(evt_133_blooddrive, 0, 0);
    SetGlobal(kv_global::perception, 12);
    EXPECT_EQ(V(crime, kv_self::event)[1][1].real(), 12) << "a luck option through the button takes the stars' 12";
    EXPECT_EQ(V(crime, kv_self::event)[2][1].real(), 6);
    EXPECT_EQ(V(drive, kv_self::event)[1][1].real(), 4) << "the blood drive keeps the player's luck";
    EXPECT_EQ(Text(V(drive, kv_self::event)[2][2]), "story");
    EXPECT_EQ(Text(V(drive, kv_self::event_name)), Element(drive, 0)) << "its own title, not the crime scene's";
    SetGlobal(kv_global::upgrade_starsareright, 0);
    EXPECT_EQ(V(Make(evt_131_huntingparty, 0, 0), kv_self::event_look).real(), 56);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The climb's cards weigh the stat as it is at the press against 7, with no
// die and no threat; every outcome closes on the climbing label, and its
// press leads on up the tower. The veil opens to a light only.
TEST_F(EventCards122, TheLighthouseCardsWeighTheirStatAtThePressAndClimbOn) {
    using namespace kv_object;
    struct Climb {
        int32_t card;
        const VariableRef* stat;
        double value;  // set after the card is dealt, before the press
        int option, text;
        double reason, stamina, experience;
    };
    const Climb climbs[] = {
        {evt_122_conspirantdeliquentgirl, &kv_global::charisma, 7, 1, 4, -2, 0, 0},
        {evt_122_conspirantdeliquentgirl, &kv_global::charisma, 8, 1, 3, 0, 0, 10},
        {evt_124_trialofbloodelectricity, &kv_global::knowledge, 7, 1, 3, 0, -3, 0},
        {evt_124_trialofbloodelectricity, &kv_global::knowledge, 8, 1, 4, 0, 0, 10},
        {evt_123_veilofdarkness, &kv_global::item_flashlight, 0, 1, 6, -3, 0, 0},
        {evt_123_veilofdarkness, &kv_global::item_flashlight, 0, 2, -1, 0, 0, 0},
        {evt_123_veilofdarkness, &kv_global::item_flashlight, 1, 2, 5, 0, 0, 10},
    };
    SetGlobal(kv_global::mystery_location, "lighthouse");
    SetGlobal(kv_global::mystery_timer, 0);
    SetGlobal(kv_global::item_torch, 0);
    SetGlobal(kv_global::item_eq_name, "");
    SetGlobal(kv_global::challenge, 0);
    for (const Climb& c : climbs) {
        const std::string at = std::to_string(c.card) + " at " + std::to_string((int)c.value);
        // Every place at threat 3: the tower is none of them.
        // (a stat read at set-up would give the other outcome).
        Rest(c.card == evt_123_veilofdarkness ? 5 : c.value > 7 ? 0 : 12, 3);
        if (c.card == evt_123_veilofdarkness) SetGlobal(*c.stat, c.value);
        QVObjectBase* card = Make(c.card, 0, 0);
        ASSERT_NE(card, nullptr) << at;
        SetGlobal(*c.stat, c.value);
        kiv::Var(card, kv_self::roll.id) = 12;
        const double layout = V(card, kv_self::event_choices).real();
        EXPECT_EQ(layout, c.card == evt_123_veilofdarkness ? (c.value ? 2 : 5) : 1) << at;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const double experience = Global(kv_global::experience).real();
        Press(card, c.option);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << at;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << at;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, c.experience) << at;
        if (c.text < 0) {
            EXPECT_EQ(V(card, kv_self::event_choices).real(), layout) << at << ": the veil stays";
            B("instance_destroy", {V(card, kv_self::id)});
            continue;
        }
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, c.text))) << at;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), ClimbLabel()) << at;
        // The climbing label's press: the card goes and the next stage comes
        // (each stage counts towards the top).
        SetGlobal(kv_global::mystery_timer, 0);
        const int stages = Count(o_investigating);
        Press(card, 1);
        EXPECT_FALSE(Exists(card)) << at;
        EXPECT_EQ(Count(o_investigating), stages + 1) << at;
        B("instance_destroy", {o_investigating});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The memory card deals the run's first four cases in a shuffled order the
// seed repeats, lets its list go, and takes the second case as the right
// answer wherever it lies; a slot not taken yet is 999, so with fewer than
// two cases begun every empty slot is right.
TEST_F(EventCards122, TheGarbledMemoriesAskForTheSecondCaseBegun) {
    using namespace kv_object;
    struct Begun { const char* what; kiv::Value slots[4]; };
    const Begun begun[] = {{"no case", {999, 999, 999, 999}},
                           {"one case", {Str("3"), 999, 999, 999}},
                           {"four cases", {Str("3"), Str("7"), Str("11"), Str("14")}}};
    for (const Begun& b : begun) {
        for (int k = 0; k < 4; ++k) kiv::Var(g_GlobalObject, kv_global::lighthouse_mystery.id).set(k + 1, b.slots[k]);
        const std::string second = Text(B("string", {b.slots[1]}));
        for (int option = 1; option <= 4; ++option) {
            Rest(5, 0);
            Random_SetSeed(11);
            QVObjectBase* card = Make(evt_125_garbledmemories, 0, 0);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(V(card, kv_self::event_choices).real(), 8) << b.what;
            EXPECT_EQ(V(card, kv_self::event_look).real(), 55) << b.what;
            std::multiset<std::string> shown, slots;
            for (int k = 0; k < 4; ++k) {
                shown.insert(Text(V(card, kv_self::event)[k + 1][0]));
                slots.insert(Text(B("string", {b.slots[k]})));
            }
            EXPECT_EQ(shown, slots) << b.what;
            EXPECT_FALSE(B("ds_exists", {V(card, kv_self::temp_deck), 2}).truth()) << b.what << ": the list is let go";
            const std::string label = Text(V(card, kv_self::event)[option][0]);
            const bool right = label == second;
            const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
            Press(card, option);
            const std::string at = std::string(b.what) + " option " + std::to_string(option);
            EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, right ? 2 : 3))) << at;
            EXPECT_EQ(Global(kv_global::experience).real() - experience, right ? 10 : 0) << at;
            EXPECT_EQ(Global(kv_global::doom).real() - doom, right ? 0 : 5) << at;
            EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), ClimbLabel()) << at;
            ExpectHandsOver(card, at);
        }
    }
    // The same seed deals the same order; the deal's draws follow the
    // curtains, the die and the look.
    kiv::Value orders[2];
    for (kiv::Value& order : orders) {
        Random_SetSeed(5);
        builtin_recorder::Calls().clear();
        for (const char* name : {"random", "irandom", "choose", "ds_list_shuffle"}) builtin_recorder::Record(name);
        QVObjectBase* card = Make(evt_125_garbledmemories, 0, 0);
        builtin_recorder::StopRecording();
        std::string o;
        for (int k = 1; k <= 4; ++k) o += Text(V(card, kv_self::event)[k][0]) + ",";
        order = kiv::Value(o.c_str());
        const std::vector<std::string>& calls = builtin_recorder::Calls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "choose 0 1 2 3 4 22 58");
        EXPECT_EQ(calls.back().rfind("ds_list_shuffle", 0), 0u) << calls.back();
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_EQ(Text(orders[0]), Text(orders[1]));
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The notices close on their one press and then take their price; a press
// beside the button does nothing. The exhibition's place at threat 3 adds
// its doom at set-up.
TEST_F(EventCards122, TheNoticesEndOnTheirPressThenTakeTheirPrice) {
    using namespace kv_object;
    struct Notice { int32_t card; double threat, setUpDoom, doom, stamina, experience, dexterity, charisma; };
    const Notice notices[] = {{evt_126_upcomingexhibition, 0, 0, 3, 0, 10, 0, 0},
                              {evt_126_upcomingexhibition, 3, 1, 3, 0, 10, 0, 0},
                              {evt_129_towardstheperfectformc, 3, 0, 0, -2, 0, 3, 0},
                              {evt_130_towardstheperfectformd, 3, 0, 0, -1, 0, 0, 3},
                              {evt_137_hunted, 3, 0, 2, 0, 0, 0, 0}};
    const std::string resolve = Text(Labels(kv_self::evt_resolve)[0]);
    for (const Notice& n : notices) {
        const std::string at = std::to_string(n.card) + " at threat " + std::to_string((int)n.threat);
        Rest(5, n.threat);
        double doom = Global(kv_global::doom).real();
        QVObjectBase* card = Make(n.card, 0, 0);
        EXPECT_EQ(Global(kv_global::doom).real() - doom, n.setUpDoom) << at;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), resolve) << at;
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 1)) << at;
        Press(card, 0);
        EXPECT_TRUE(Exists(card)) << at << ": a press beside the button";
        doom = Global(kv_global::doom).real();
        const double stamina = Global(kv_global::body).real(), experience = Global(kv_global::experience).real();
        ExpectHandsOver(card, at);
        EXPECT_EQ(Global(kv_global::doom).real() - doom, n.doom) << at;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, n.stamina) << at;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, n.experience) << at;
        EXPECT_EQ(Global(kv_global::dexterity).real() - 5, n.dexterity) << at;
        EXPECT_EQ(Global(kv_global::charisma).real() - 5, n.charisma) << at;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The perfect form's deck, as the deck builder makes it for the run, deals
// its four cards in its shuffled order when the god's roll comes up, then
// reshuffles; a run of the fans' events alone keeps only theirs.
TEST_F(EventCards122, ThePerfectFormsDeckDealsItsFourCardsThenReshuffles) {
    using namespace kv_object;
    QVObjectBase* over = FirstInstance(overload);
    SetGlobal(kv_global::justmods, false);
    Run(kiv_Script_roguelite_deck, {}, over);
    kiv::Value deck = kiv::Var(over, kv_self::diruzodi_deck.id).get();
    ASSERT_EQ(B("ds_list_size", {deck}).real(), 4);
    std::multiset<double> dealt, four = {(double)evt_127_towardstheperfectforma, (double)evt_128_towardstheperfectformb,
                                         (double)evt_129_towardstheperfectformc, (double)evt_130_towardstheperfectformd};
    std::vector<double> order;
    for (int k = 0; k < 4; ++k) order.push_back(B("ds_list_find_value", {deck, k}).real());
    SetGlobal(kv_global::chosen_god, 1);
    SetGlobal(kv_global::vekdemo, 0);
    SetGlobal(kv_global::item_tinykey, 0);
    SetGlobal(kv_global::item_goblet, 0);
    SetGlobal(kv_global::status_meme, 0);
    SetGlobal(kv_global::funds, 5);
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::ending_ufo, 0);
    // A seed whose first draw is the god's hit (irandom(13) = 0).
    uint32_t seed = 1;
    for (;; ++seed) {
        Random_SetSeed(seed);
        if (B("irandom", {13}).real() == 0) break;
    }
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    for (int draw = 0; draw < 5; ++draw) {
        Random_SetSeed(seed);
        QVObjectBase* caller = Make(o_event, 0, 0);
        kiv::Var(caller, kv_self::deck.id) = 1;
        Run(kiv_Script_deck_additional_cards, {}, caller);
        EXPECT_EQ(V(caller, kv_self::card_roll).real(), 0);
        EXPECT_EQ(V(caller, kv_self::additional_card).real(), 1);
        QVObjectBase* made = Instance_FindById(V(caller, kv_self::aa).int32());
        ASSERT_NE(made, nullptr) << "draw " << draw;
        const double object = V(made, kv_self::object_index).real();
        if (draw < 4) {
            EXPECT_EQ(object, order[draw]) << "draw " << draw;
            dealt.insert(object);
        } else {
            EXPECT_EQ(object, B("ds_list_find_value", {deck, 0}).real()) << "the reshuffled deck's first";
            EXPECT_EQ(kiv::Var(over, kv_self::currentcard_diruzodi.id).get().real(), 1);
        }
        B("instance_destroy", {V(made, kv_self::id)});
        B("instance_destroy", {V(caller, kv_self::id)});
    }
    EXPECT_EQ(dealt, four);
    errors().clear();

    // The fans' events alone: the god's own four stay out.
    SetGlobal(kv_global::justmods, true);
    kiv::Value fans = B("ds_list_create", {});
    B("ds_list_add", {fans, Str("fan_event.txt")});
    SetGlobal(kv_global::diruzodi_fanlist, fans);
    Run(kiv_Script_roguelite_deck, {}, over);
    deck = kiv::Var(over, kv_self::diruzodi_deck.id).get();
    ASSERT_EQ(B("ds_list_size", {deck}).real(), 1);
    EXPECT_EQ(Text(B("ds_list_find_value", {deck, 0})), "fan_event.txt");
    EXPECT_EQ(kiv::Var(over, kv_self::maxcard_diruzodi.id).get().real(), 0);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The bloody sweater before the rumours: one button that answers, then
// closes; with the outdoorsman's reading the tracker's achievement comes
// once.
TEST_F(EventCards122, TheBloodySweaterWaitsForTheRumoursAndGivesItsAchievementOnce) {
    using namespace kv_object;
    Rest(5, 0);
    SetGlobal(kv_global::zadazu_unlock, false);
    SetGlobal(kv_global::upgrade_outdoorsman, 1);
    QVObjectBase* card = Make(evt_136_bloodysweater, 0, 0);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Element(card, 2));
    double reason = Global(kv_global::sanity).real();
    Press(card, 1);
    EXPECT_TRUE(Exists(card));
    EXPECT_EQ(Global(kv_global::sanity).real() - reason, -2);
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 5)));
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(Labels(kv_self::evt_resolve)[0]));
    reason = Global(kv_global::sanity).real();
    ExpectHandsOver(card);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason);

    SetGlobal(kv_global::zadazu_unlock, true);
    for (const char* before : {"", "kept"}) {
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(10, 3, kiv::Value(before));
        QVObjectBase* tracked = Make(evt_136_bloodysweater, 0, 0);
        EXPECT_EQ(V(tracked, kv_self::event_choices).real(), 2);
        Press(tracked, 2);
        EXPECT_EQ(Text(Global(kv_global::achiev)[10][3]), *before ? "kept" : "yes") << before;
        B("instance_destroy", {V(tracked, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The upper kingdom's third option: no vessel shows it closed; a goblet or
// a bottle is filled, a goblet first when both are along, and only one of
// two goblets.
TEST_F(EventCards122, TheUpperKingdomFillsOneVesselAGobletFirst) {
    using namespace kv_object;
    struct Vessels { const char* what; int goblets, bottles; int label; double layout; int gobletsLeft, bottlesLeft; };
    const Vessels cases[] = {{"no vessel", 0, 0, 4, 7, 0, 0},  {"a goblet", 1, 0, 5, 3, 0, 0},
                             {"a bottle", 0, 1, 6, 3, 0, 0},   {"both", 1, 1, 6, 3, 0, 1},
                             {"two goblets", 2, 0, 5, 3, 1, 0}};
    QVObjectBase* texts = FirstInstance(_transl);
    const std::string goblet = Text(kiv::Var(texts, kv_self::trnsl_goblet.id).get()[0]);
    const std::string bottle = Text(kiv::Var(texts, kv_self::trnsl_emptybottle.id).get()[0]);
    for (const Vessels& v : cases) {
        Rest(5, 0);
        B("instance_destroy", {o_item_small});
        for (int k = 0; k < v.goblets; ++k) Run(kiv_Script_newcard_item, {itm_073_goblet});
        for (int k = 0; k < v.bottles; ++k) Run(kiv_Script_newcard_item, {itm_035_emptybottle});
        SetGlobal(kv_global::item_goblet, v.goblets);
        SetGlobal(kv_global::item_emptybottle, v.bottles);
        ASSERT_EQ(Named(goblet), v.goblets) << v.what;
        ASSERT_EQ(Named(bottle), v.bottles) << v.what;
        QVObjectBase* card = Make(evt_135_upperkingdom, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), v.layout) << v.what;
        EXPECT_EQ(Text(V(card, kv_self::event)[3][0]), Element(card, v.label)) << v.what;
        EXPECT_FALSE(V(card, kv_self::was_filled).truth()) << v.what;
        Mouse(0, 0, true);
        kiv_Object_o_event_OtherworldPress(card, card);
        const int items = Count(o_item_small);
        Press(card, 3);
        EXPECT_EQ(Named(goblet), v.gobletsLeft) << v.what;
        EXPECT_EQ(Named(bottle), v.bottlesLeft) << v.what;
        const bool filled = v.goblets + v.bottles > 0;
        EXPECT_EQ(Count(o_item_small), items) << v.what << ": the filled card in the emptied one's place";
        EXPECT_EQ(V(card, kv_self::was_filled).truth(), filled) << v.what;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), filled ? 1 : 7) << v.what;
        if (filled) {
            EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 9))) << v.what;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards122_test
