// An event card's set-up on the real game: the threat a card takes from its
// place, the town map's threat check, the option rows with the luck perk,
// and the discovery record, during a run and from the title menu.
#include "RealGame.h"
#include "game/PendingReport.h"

namespace {

class Events : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        RunFrames(1);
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
    static kiv::Value V(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id).get(); }
    static kiv::Value Array(std::vector<double> values) {
        kiv::Value a = B("array_create", {(int)values.size(), 0});
        for (size_t i = 0; i < values.size(); ++i) B("array_set", {a, (int)i, values[i]});
        return a;
    }
    // A card to set up: an event card whose own events are not built.
    static QVObjectBase* Card() { return Make(kv_object::evt_078_loanman, 0, 0); }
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

}  // namespace
