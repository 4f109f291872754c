// An event card's set-up on the real game: the threat a card takes from its
// place, the town map's threat check, the option rows with the luck perk,
// and the discovery record, during a run and from the title menu.
#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/core/Random.h"
#include "support/GameManifest.h"

void kiv_Object_o_event_Mouse_5(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_KeyPress_86(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_Alarm_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Events : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::status_ontherun, 0);
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static kiv::Value Array(std::vector<double> values) {
        kiv::Value a = B("array_create", {(int)values.size(), 0});
        for (size_t i = 0; i < values.size(); ++i) B("array_set", {a, (int)i, values[i]});
        return a;
    }
    // A card to set up: the parent of every event card, which has no set-up
    // of its own.
    static QVObjectBase* Card() { return Make(kv_object::o_event, 0, 0); }
};

TEST_F(Events, ACardTakesItsPlacesThreatOnceAndTheHighestLevelsCostDoom) {
    struct Case { double level; double penalty, skill, doom; };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 1, 0}, {3, 1, 2, 1}, {5, 1, 2, 1}};
    SetGlobal(kv_global::mechanics_threat, true);
    SetGlobal(kv_global::spell_shroud, 0);
    for (const Case& c : cases) {
        SetGlobal(kv_global::map_threat, Array({0, 0, 0, c.level, 0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::doom, 10);
        QVObjectBase* card = Card();
        Run(kiv_Script_event_threat_ini, {3}, card);
        EXPECT_EQ(V(card, kv_self::threat_penalty_mod).real(), c.penalty) << c.level;
        EXPECT_EQ(V(card, kv_self::threat_skill_mod).real(), c.skill) << c.level;
        EXPECT_EQ(Global(kv_global::doom).real(), 10 + c.doom) << c.level;
        EXPECT_EQ(V(card, kv_self::my_location).real(), 3);
        EXPECT_EQ(Text(V(card, kv_self::text_up)), "");
    }
    // The shroud suspends the rules, yet the card knows its place.
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::spell_shroud, 1);
    QVObjectBase* card = Card();
    Run(kiv_Script_event_threat_ini, {5}, card);
    EXPECT_EQ(V(card, kv_self::threat_skill_mod).real(), 0);
    EXPECT_EQ(V(card, kv_self::my_location).real(), 5);
    EXPECT_EQ(Global(kv_global::doom).real(), 10);
}

TEST_F(Events, TheTownMapLowersThreatAboveThreeForLocationsOneToSix) {
    SetGlobal(kv_global::map_threat, Array({9, 5, 3, 4, 0, 7, 2, 8}));
    Run(kiv_Script_check_threat, {});
    kiv::Value t = Global(kv_global::map_threat);
    const double expect[] = {9, 4, 3, 3, 0, 6, 2, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i].real(), expect[i]) << i;
}

TEST_F(Events, OptionRowsAndTheLuckPerkAndTheDiscoveryRecord) {
    QVObjectBase* card = Card();
    SetGlobal(kv_global::upgrade_starsareright, 1);
    Run(kiv_Script_event_button, {1, "Run", 12, "story"}, card);
    Run(kiv_Script_event_button, {2, "Trust luck", 4, "luck"}, card);
    kiv::Value rows = V(card, kv_self::event);
    EXPECT_EQ(Text(rows[1][0]), "Run");
    EXPECT_EQ(rows[1][1].real(), 12);
    EXPECT_EQ(Text(rows[2][2]), "luck");
    EXPECT_EQ(rows[2][1].real(), 12) << "the perk lets luck pass on any roll";
    // From the title menu the perk does not apply.
    Make(kv_object::omenu_front, 0, 0);
    Run(kiv_Script_event_button, {2, "Trust luck", 4, "luck"}, card);
    EXPECT_EQ(V(card, kv_self::event)[2][1].real(), 4);
    // The discovery record: numbers 1 to 180, once each; the card view
    // records also from the title menu.
    kiv::Value check = B("array_create", {0});
    for (int i = 0; i <= 200; ++i) B("array_set", {check, i, B("array_create", {1, ""})});
    SetGlobal(kv_global::check_event, check);
    for (double n : {0.0, 999.0, 181.0, 180.0, 180.0, 7.0}) Run(kiv_Script_event_cardview_ini, {n}, card);
    kiv::Value after = Global(kv_global::check_event);
    EXPECT_EQ(Text(after[180][0]), "yes");
    EXPECT_EQ(Text(after[7][0]), "yes");
    EXPECT_EQ(Text(after[181][0]), "");
    EXPECT_EQ(Text(after[0][0]), "");
    int messages = 0;
    for (const std::string& l : Lines()) messages += l.find("New event discovered: 180!") != std::string::npos;
    EXPECT_EQ(messages, 1);
}

TEST_F(Events, TheStatusSetUpShowsTheCardWithItsCurtainsAndNoPlace) {
    QVObjectBase* card = Card();
    kiv::Var(card, kv_self::my_location.id) = 6;
    int curtains = Count(kv_object::o_curtain), big = Count(kv_object::o_curtain_big);
    SetGlobal(kv_global::item_casssetteplayer, 1);
    SetGlobal(kv_global::playing_cassette, Array({1, 10, 3}));
    Run(kiv_Script_event_status_ini, {}, card);
    EXPECT_EQ(Count(kv_object::o_curtain), curtains + 1);
    EXPECT_EQ(Count(kv_object::o_curtain_big), big + 1);
    EXPECT_EQ(V(card, kv_self::alfa).real(), 1);
    EXPECT_EQ(V(card, kv_self::my_font).real(), 2);
    EXPECT_EQ(V(card, kv_self::my_location).real(), 0);
    EXPECT_EQ(Alarm(card, 1), 1);
    EXPECT_EQ(Global(kv_global::playing_cassette)[1].real(), 13);
    double roll = V(card, kv_self::roll).real();
    EXPECT_TRUE(roll >= 1 && roll <= 12);
}

TEST_F(Events, APressSelectsTheOptionStrictlyInsideItsBoxAndTheLowerOptionWhereTheyOverlap) {
    struct Case { double layout; int x, y; double pressed; };
    const Case cases[] = {
        {1, 100, 240, 1}, {1, 5, 240, 0}, {1, 506, 240, 0}, {1, 100, 223, 0}, {1, 100, 274, 0}, {1, 6, 273, 1},
        {2, 255, 240, 0}, {2, 253, 240, 1}, {5, 258, 240, 2}, {3, 171, 240, 0}, {3, 200, 240, 2}, {7, 400, 240, 3},
        {8, 100, 260, 3}, {9, 100, 235, 1}, {8, 100, 290, 3}, {9, 300, 260, 4}, {8, 300, 248, 2}, {4, 100, 240, 0}};
    for (const Case& c : cases) {
        QVObjectBase* card = Card();
        kiv::Var(card, kv_self::event_choices.id) = c.layout;
        kiv::Var(card, kv_self::button_pressed.id) = 0;
        Mouse(c.x, c.y, false);
        Run(kiv_Script_event_choice, {}, card);
        EXPECT_EQ(V(card, kv_self::button_pressed).real(), c.pressed) << c.layout << " at " << c.x << "," << c.y;
        EXPECT_EQ(Alarm(card, 1) == 1, c.pressed != 0) << c.layout << " at " << c.x << "," << c.y;
        B("instance_destroy", {kiv::Var(card, kv_self::id.id).get()});
    }
    // A custom card's locked option takes no press; the card's position
    // moves its boxes.
    QVObjectBase* card = Card();
    kiv::Var(card, kv_self::event_choices.id) = 2;
    kiv::Var(card, kv_self::allowA.id) = true;
    kiv::Var(card, kv_self::allowB.id) = false;
    kiv::Var(card, kv_self::button_pressed.id) = 0;
    Mouse(300, 240, false);
    Run(kiv_Script_event_choice_ext, {}, card);
    EXPECT_EQ(V(card, kv_self::button_pressed).real(), 0);
    kiv::Var(card, kv_self::x.id) = 10;
    Mouse(14, 240, false);
    Run(kiv_Script_event_choice_ext, {}, card);
    EXPECT_EQ(V(card, kv_self::button_pressed).real(), 0);
    Mouse(17, 240, false);
    Run(kiv_Script_event_choice_ext, {}, card);
    EXPECT_EQ(V(card, kv_self::button_pressed).real(), 1);
}

TEST_F(Events, TheStatTestForcesTheRollInOrderAndWritesItsArithmetic) {
    struct Case {
        double roll, mod, target, wingingit, dodo, backstory, instinct, sanity, language;
        bool passed;
        const char* text;
    };
    const Case cases[] = {
        {7, 1, 8, 0, 0, 0, 0, 10, 0, true, "[rolled: 7(+1)/8]#"},
        {7, 2, 8, 0, 0, 0, 0, 10, 0, false, "[rolled: 7(+2)/8]#"},
        {7, 0, 7, 1, 0, 0, 0, 10, 0, false, "[rolled: 7(+1)/7]#"},
        {3, 0, 10, 0, 1, 0, 0, 10, 8, false, "[rolled: 99(+0)/10]#"},
        {3, 0, 10, 0, 0, 4, 1, 2, 0, true, "[rolled: 0(+0)/10]#"},
        {3, 0, 10, 0, 0, 4, 1, 3, 0, false, "[rolled: 99(+0)/10]#"},
        {12, 0, 10, 0, 0, 0, 0, 10, 6, false, "[Würfelwurf: 12(+0)/10]#"},
        {2, -1, 1, 0, 0, 0, 0, 10, 5, true, "[lancer de dés: 2(+-1)/1]#"},
    };
    SetGlobal(kv_global::display_math_event, 1);
    SetGlobal(kv_global::achiev, B("array_create", {6, B("array_create", {4, "yes"})}));
    for (const Case& c : cases) {
        QVObjectBase* card = Card();
        Run(kiv_Script_event_button, {1, "Go", c.target, "story"}, card);
        kiv::Var(card, kv_self::roll.id) = c.roll;
        kiv::Var(card, kv_self::threat_skill_mod.id) = c.mod;
        SetGlobal(kv_global::upgrade_wingingit, c.wingingit);
        SetGlobal(kv_global::dodo_effect, B("array_create", {3, c.dodo}));
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::upgrade_survivalinstinct, c.instinct);
        SetGlobal(kv_global::sanity, c.sanity);
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::experience, 0);
        Run(kiv_Script_event_test, {1}, card);
        EXPECT_EQ(V(card, kv_self::passed).truth(), c.passed) << c.text;
        EXPECT_EQ(Text(V(card, kv_self::text_up)), c.text);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Events, AnOutcomeHeadsItsTextWithTheResultAndStatLinesThenLeavesOneClosingButton) {
    QVObjectBase* texts = FirstInstance(kv_object::_transl);
    kiv::Var(texts, kv_self::evt_luck.id) = B("array_create", {2, 0});
    B("array_set", {kiv::Var(texts, kv_self::evt_luck.id).get(), 0, "Luck held."});
    kiv::Value luck = B("array_create", {2, 0});
    B("array_set", {luck, 0, "Luck held."});
    B("array_set", {luck, 1, "Luck ran out."});
    kiv::Var(texts, kv_self::evt_luck.id) = luck;
    kiv::Value resolve = B("array_create", {7, "same"});
    B("array_set", {resolve, 3, "FIGHT"});
    kiv::Var(texts, kv_self::evt_resolve.id) = resolve;
    struct Case { const char* kind; bool success; const char* flavor; };
    const Case cases[] = {{"luck", true, "[r]#Luck held.\r\n\tYou win."},
                          {"luck", false, "[r]#Luck ran out.\r\n\tYou lose."},
                          {"story", true, "[r]#You win."},
                          {"funds", false, "[r]#You lose."}};
    for (const Case& c : cases) {
        QVObjectBase* card = Card();
        Run(kiv_Script_event_button, {1, "A", 12, "story"}, card);
        Run(kiv_Script_event_button, {2, "B", 6, c.kind}, card);
        kiv::Var(card, kv_self::flavor_success.id) = B("array_create", {3, "You win."});
        kiv::Var(card, kv_self::flavor_failure.id) = B("array_create", {3, "You lose."});
        kiv::Var(card, kv_self::event_choices.id) = 3;
        kiv::Var(card, kv_self::text_up.id) = "[r]#";
        int marks = Count(kv_object::o_mark);
        Run(c.success ? kiv_Script_event_success : kiv_Script_event_failure, {2, "combat"}, card);
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), c.flavor);
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), "FIGHT");
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
        EXPECT_EQ(Count(kv_object::o_mark), marks + 1);
        // The stamp at the pointer: the pass's frame or the failure's, one
        // its sprite has (a frame past it wraps round to the other).
        QVObjectBase* stamp = Instance_FindById(V(card, kv_self::bb).int32());
        ASSERT_NE(stamp, nullptr) << c.kind;
        EXPECT_EQ(V(stamp, kv_self::image_index).real(), c.success ? 0 : 1) << c.kind;
        EXPECT_EQ(PastItsSprite(V(stamp, kv_self::sprite_index).int32(), V(stamp, kv_self::image_index).real()), "")
            << c.kind << (c.success ? " passed" : " failed");
    }
    // A key outside the table is the label itself.
    QVObjectBase* card = Card();
    Run(kiv_Script_event_end, {"go home"}, card);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), "go home");
    // The closing option: two labels worded alike act once.
    Run(kiv_Script_event_end, {"resolve"}, card);
    SetGlobal(kv_global::mystery_location, "nothing");
    kiv::Var(FirstInstance(kv_object::overload), kv_self::event_teraz.id) = 0;
    kiv::Var(FirstInstance(kv_object::overload), kv_self::event_max.id) = 5;
    int maps = Count(kv_object::o_card_map);
    SetGlobal(kv_global::time_hour, 8);
    Run(kiv_Script_event_generic, {}, card);
    EXPECT_EQ(Count(kv_object::o_card_map), maps + 1);
}

TEST_F(Events, LossesTakeThePenaltyAndFeedOldGodSevenHalfTheReason) {
    SetGlobal(kv_global::chosen_god, 7);
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::upgrade_morbidinspiration, 0);
    const double shares[][2] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}};
    for (const auto& s : shares) {
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::kturufu_reason, 0);
        Run(kiv_Script_event_reason_loss, {s[0]});
        EXPECT_EQ(Global(kv_global::sanity).real(), 10 - s[0]);
        EXPECT_EQ(Global(kv_global::doom).real(), 10 + s[1]) << s[0];
        EXPECT_EQ(Global(kv_global::kturufu_reason).real(), s[1]);
    }
    // The extended pair takes the card's penalty; background 6 forbids a gain.
    QVObjectBase* card = Card();
    kiv::Var(card, kv_self::threat_penalty_mod.id) = 1;
    struct Case { double n, backstory, body; };
    for (const Case& c : {Case{-1, 0, 10}, Case{-1, 6, 9}, Case{2, 0, 7}, Case{0, 0, 9}}) {
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::backstory, c.backstory);
        Run(kiv_Script_event_stamina_loss_ext, {c.n}, card);
        EXPECT_EQ(Global(kv_global::body).real(), c.body) << c.n << " " << c.backstory;
    }
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::sanity, 10);
    Run(kiv_Script_event_reason_loss_ext, {0}, card);
    EXPECT_EQ(Global(kv_global::sanity).real(), 9);
    EXPECT_EQ(Global(kv_global::doom).real(), 10) << "the penalty feeds no old god";
}

// The animation of an open card, step by step, and the gates of its clicks
// and presses, which follow the active input layer.
TEST_F(Events, ACardSlidesInTypesAndTakesClicksOnlyOnTheEventLayer) {
    QVObjectBase* card = Card();
    auto set = [&](const VariableRef& r, const kiv::Value& v) { kiv::Var(card, r.id) = v; };
    for (auto [r, v] : {std::pair{&kv_self::hh, 64.0}, {&kv_self::mov, 0.0}, {&kv_self::sinus, 0.0}, {&kv_self::characters, 0.0},
                        {&kv_self::freq, 0.05}, {&kv_self::amp_mix, 0.0}, {&kv_self::death, 0.0}, {&kv_self::alfa, 1.0}})
        set(*r, v);
    SetGlobal(kv_global::warstwa, 1);
    struct Step { double hh, characters, freq, amp_mix; bool can_click; };
    const Step steps[] = {{32, 64, 0.03, 0.02, false}, {0, 128, 0.01, 0.04, true}, {0, 192, -0.01, 0.06, true}, {0, 256, -0.01, 0.06, true}};
    for (const Step& st : steps) {
        Run(kiv_Script_event_step, {}, card);
        EXPECT_EQ(V(card, kv_self::hh).real(), st.hh);
        EXPECT_EQ(V(card, kv_self::characters).real(), st.characters);
        EXPECT_NEAR(V(card, kv_self::freq).real(), st.freq, 1e-9);
        EXPECT_NEAR(V(card, kv_self::amp_mix).real(), st.amp_mix, 1e-9);
        EXPECT_EQ(V(card, kv_self::can_click).truth(), st.can_click) << st.characters;
    }
    EXPECT_NEAR(V(card, kv_self::sinus).real(), 0.04, 1e-9);
    // A card held in place keeps its offset; a dying card, one not fully
    // shown or another input layer takes no click.
    set(kv_self::hh, 40);
    set(kv_self::mov, 1);
    Run(kiv_Script_event_step, {}, card);
    EXPECT_EQ(V(card, kv_self::hh).real(), 40);
    set(kv_self::hh, 0);
    struct Gate { double death, alfa, layer; bool can_click; };
    for (const Gate& g : {Gate{0, 1, 1, true}, Gate{1, 1, 1, false}, Gate{0, 0.5, 1, false}, Gate{0, 1, 0, false}, Gate{0, 1, 2, false}}) {
        set(kv_self::death, g.death);
        set(kv_self::alfa, g.alfa);
        SetGlobal(kv_global::warstwa, g.layer);
        Run(kiv_Script_event_step, {}, card);
        EXPECT_EQ(V(card, kv_self::can_click).truth(), g.can_click) << g.death << " " << g.alfa << " " << g.layer;
        Run(kiv_Script_event_canpress, {}, card);
        EXPECT_EQ(V(card, kv_self::canpress).truth(), g.layer == 1) << g.layer;
    }
}

// The debug removal: a right click or V throws a card away only in the
// developer's debug mode; the entry shake settles on alarm 0.
TEST_F(Events, DebugKeysThrowACardAwayOnlyInDebugModeAndTheShakeSettles) {
    struct Case { void (*event)(QVObjectBase*, QVObjectBase*); double debug; bool gone; };
    const Case cases[] = {{kiv_Object_o_event_Mouse_5, 0, false}, {kiv_Object_o_event_KeyPress_86, 2, false},
                          {kiv_Object_o_event_Mouse_5, 1, true}, {kiv_Object_o_event_KeyPress_86, 1, true}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::debug, c.debug);
        QVObjectBase* card = Card();
        kiv::Value id = kiv::Var(card, kv_self::id.id).get();
        c.event(card, card);
        EXPECT_EQ(B("instance_exists", {id}).truth(), !c.gone) << c.debug;
    }
    SetGlobal(kv_global::debug, 0);
    QVObjectBase* card = Card();
    kiv::Var(card, kv_self::xx.id) = 1.5;
    kiv::Var(card, kv_self::yy.id) = -0.5;
    kiv_Object_o_event_Alarm_0(card, card);
    EXPECT_EQ(V(card, kv_self::xx).real(), 0);
    EXPECT_EQ(V(card, kv_self::yy).real(), 0);
}

// The lasting conditions as a card opens: each row on its own roll, its line
// before its change, the last roll kept; the map only at the village or the
// forest; the cut artery always; the custom mystery's modifiers every time.
TEST_F(Events, LastingConditionsTakeTheirTollRowByRowAsACardOpens) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Var(transl, kv_self::trnsl_map.id) = ArrayOf({"OLD MAP", "", "", "", "The map shows a shortcut.", "The map shows a hidden path."});
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::chosen_god, 1);
    auto clear = [&] {
        for (const VariableRef* g : {&kv_global::status_branded, &kv_global::status_leeches, &kv_global::ally_masako,
                                     &kv_global::status_badlybleeding, &kv_global::status_cutartery, &kv_global::custMys_invdoom,
                                     &kv_global::custMys_invexp, &kv_global::custMys_invsta, &kv_global::custMys_invrea})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::item_sml_name, "");
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::experience, 0);
        B("instance_destroy", {kv_object::o_popup});
    };
    // Nothing held: nothing happens and no roll is made.
    clear();
    QVObjectBase* card = Card();
    Run(kiv_Script_miniscript_event_start, {}, card);
    EXPECT_TRUE(V(card, kv_self::mini_roll).isUndefined());
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(Global(kv_global::doom).real(), 10);
    // The brand and leeches together: two rolls, the second kept.
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        clear();
        SetGlobal(kv_global::status_branded, 1);
        SetGlobal(kv_global::status_leeches, 1);
        card = Card();
        Random_SetSeed(seed);
        Run(kiv_Script_miniscript_event_start, {}, card);
        kiv::Value after = B("irandom", {1000000});
        std::vector<std::string> logged = Logged();
        B("instance_destroy", {kv_object::o_popup});
        Random_SetSeed(seed);
        std::vector<std::string> expect;
        double doom = 10, body = 5, last = 0;
        if ((last = B("choose", {0, 0, 0, 1}).real()) == 1) {
            expect.push_back(Text(V(transl, kv_self::trnsl_branded)[4]));
            Run(kiv_Script_log, {"line"});
            doom += 1;
        }
        if ((last = B("choose", {0, 0, 0, 1}).real()) == 1) {
            expect.push_back(Text(V(transl, kv_self::trnsl_leeches)[4]));
            Run(kiv_Script_log, {"line"});
            body -= 1;
        }
        EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << seed;
        EXPECT_EQ(V(card, kv_self::mini_roll).real(), last) << seed;
        EXPECT_EQ(Global(kv_global::doom).real(), doom) << seed;
        EXPECT_EQ(Global(kv_global::body).real(), body) << seed;
        ASSERT_EQ(logged.size(), expect.size()) << seed;
        for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(logged[i], expect[i]) << seed;
    }
    // The map rolls anywhere but takes doom off only at the village and
    // the forest.
    struct MapCase { const char* location; bool counts; };
    for (const MapCase& m : {MapCase{"village", true}, MapCase{"forest", true}, MapCase{"downtown", false}}) {
        bool lowered = false, kept = false;
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            clear();
            SetGlobal(kv_global::item_sml_name, "OLD MAP");
            card = Card();
            kiv::Var(card, kv_self::event_location.id) = m.location;
            Random_SetSeed(seed);
            Run(kiv_Script_miniscript_event_start, {}, card);
            double roll = V(card, kv_self::mini_roll).real();
            EXPECT_EQ(Global(kv_global::doom).real(), roll == 1 && m.counts ? 8 : 10) << m.location << " " << seed;
            EXPECT_EQ(Logged().size(), roll == 1 && m.counts ? 1u : 0u) << m.location << " " << seed;
            lowered = lowered || Global(kv_global::doom).real() == 8;
            kept = kept || roll == 0;
        }
        EXPECT_EQ(lowered, m.counts) << m.location;
        EXPECT_TRUE(kept);
    }
    // The cut artery and the custom mystery's modifiers apply every time;
    // a positive stamina modifier gives stamina back.
    clear();
    SetGlobal(kv_global::status_cutartery, 1);
    SetGlobal(kv_global::custMys_invdoom, 2);
    SetGlobal(kv_global::custMys_invexp, 3);
    SetGlobal(kv_global::custMys_invsta, 2);
    SetGlobal(kv_global::custMys_invrea, -1);
    card = Card();
    Run(kiv_Script_miniscript_event_start, {}, card);
    EXPECT_EQ(Global(kv_global::doom).real(), 12);
    EXPECT_EQ(Global(kv_global::experience).real(), 3);
    EXPECT_EQ(Global(kv_global::body).real(), 5 - 1 + 2);
    EXPECT_EQ(Global(kv_global::sanity).real(), 4);
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged()[0], Text(V(transl, kv_self::trnsl_stat_cutartery)[4]));
    // With the status texts not filled, the rows act and log nothing.
    clear();
    kiv::Var(transl, kv_self::trnsl_stat_cutartery.id) = kiv::Value();
    SetGlobal(kv_global::status_cutartery, 1);
    errors().clear();
    Run(kiv_Script_miniscript_event_start, {}, Card());
    EXPECT_EQ(ScriptErrors(), std::vector<std::string>{});
    EXPECT_EQ(Global(kv_global::body).real(), 4);
    EXPECT_TRUE(Logged().empty());
}

// The spell request resets the calling card behind a popup; the debug
// opening creates the card and logs its title.
TEST_F(Events, TheSpellRequestAndTheDebugOpeningOfACard) {
    for (kiv::Value kind : {kiv::Value("Needed"), kiv::Value("other"), kiv::Value()}) {
        B("instance_destroy", {kv_object::o_popup});
        QVObjectBase* card = Card();
        kiv::Var(card, kv_self::hh.id) = 40;
        if (kind.isUndefined()) Run(kiv_Script_spell_event, {}, card);
        else Run(kiv_Script_spell_event, {kind}, card);
        EXPECT_EQ(Count(kv_object::o_popup), 0) << Text(kind);
        EXPECT_EQ(V(card, kv_self::hh).real(), 40);
    }
    QVObjectBase* card = Card();
    kiv::Var(card, kv_self::hh.id) = 40;
    Run(kiv_Script_spell_event, {"needed"}, card);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], "You need an event card.");
    EXPECT_EQ(V(card, kv_self::hh).real(), 0) << "the card's presentation starts over";
    EXPECT_EQ(Alarm(card, 0), 2);
    // The debug opening: each call opens a card and logs its title (the
    // parent card, with no set-up of its own, has none).
    B("instance_destroy", {kv_object::o_popup});
    QVObjectBase* host = Card();
    int before = Count(kv_object::o_event);
    Run(kiv_Script_debug_evt, {kv_object::o_event}, host);
    EXPECT_EQ(Count(kv_object::o_event), before + 1);
    Run(kiv_Script_debug_evt, {kv_object::o_event}, host);
    EXPECT_EQ(Count(kv_object::o_event), before + 2);
    EXPECT_NE(Instance_FindById(V(host, kv_self::aa).int32()), nullptr) << "aa holds the newest card";
    std::vector<std::string> logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "new event: ");
}

}  // namespace
