// The festival mystery's night on the real game: its start, the village
// map's intro pages, its stages and their sites, the site actions and the
// rests, the festival screen and its friend, the last stage before dawn,
// and the student the mystery can recruit; each screen drawn and pressed as
// a player presses it.
#include <set>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"

void kiv_Object_q010_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_map_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace mystery10_test {

namespace {

using builtin_recorder::Calls;

// Where the pointer rests when it is over no site.
constexpr int kNowhereX = 100, kNowhereY = 100;

class Festival : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::doom, 30.0}, {&kv_global::sanity, 5.0},
                    {&kv_global::body, 5.0}, {&kv_global::funds, 0.0}, {&kv_global::language, 0.0},
                    {&kv_global::time_hour, 20.0}, {&kv_global::warstwa, 1.0}, {&kv_global::device, 99.0},
                    {&kv_global::volume_ini, 1.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::endless_mode, 0.0},
                    {&kv_global::challenge, 0.0}, {&kv_global::backstory, 0.0}, {&kv_global::chosen_god, 1.0},
                    {&kv_global::status_ontherun, 0.0}, {&kv_global::allies, 0.0}, {&kv_global::timeline, 0.0},
                    {&kv_global::item_onyxmedallion, 0.0}, {&kv_global::free_curse, 0.0}});
        SetGlobal(kv_global::ouioui, "");
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        SetGlobal(kv_global::ally, ArrayOf({0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::mystery_location, "mystery 10");
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0, 0, 1}));
        // The run's ally queue: Junko, the dog, Kazumi, and Junko once more.
        AllyQueue({&kv_self::ally01, &kv_self::ally05, &kv_self::ally02, &kv_self::ally01});
        MysteryLength(10);
        SetGlobal(kv_global::ally_queue, 0);
        SetGlobal(kv_global::ally_quene_max, 3);
        kiv::Value taken = B("ds_list_create", {}), looks = B("ds_list_create", {});
        for (int k = 0; k < 6; ++k) {
            B("ds_list_add", {taken, k == 4 ? 1 : 0});
            B("ds_list_add", {looks, 30 + k});
        }
        kiv::Var(Overload(), kv_self::student_taken.id) = taken;
        kiv::Var(Overload(), kv_self::student_look.id) = looks;
        hub_ = OpenHub();
        ASSERT_NE(hub_, nullptr);
        errors().clear();
    }
    // Row `row` of the mystery grid in the current language.
    static std::string Row(int row) { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_mys)})); }
    static std::string Stat(int i) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::transl_stats.id).get()[i]);
    }
    static bool Alive(double id) { return B("instance_exists", {id}).truth(); }
    static double Id(QVObjectBase* o) { return V(o, kv_self::id).real(); }

    // A fresh map at the stage, as the card draw makes one, its curtains gone.
    QVObjectBase* Map(double stage) {
        SetGlobal(kv_global::mystery_timer, stage);
        QVObjectBase* m = Make(kv_object::q010_map, 0, 0);
        EXPECT_NE(m, nullptr);
        Quiet();
        return m;
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event, kv_object::o_curtain_square})
            B("instance_destroy", {o});
    }
    // One draw of the map with the pointer at (x, y), pressed or not.
    static void Draw(QVObjectBase* m, int x = kNowhereX, int y = kNowhereY, bool press = false) {
        Mouse(x, y, press);
        kiv_Object_q010_map_Draw_0(m, m);
        Mouse(x, y, false);
    }
    static void Press(QVObjectBase* m, int x, int y) { Draw(m, x, y, true); }
    // The map the night goes on with, after a press ended this one.
    static QVObjectBase* Next() { return FirstInstance(kv_object::q010_map); }
    // The names of the buttons the last draw offered, in order.
    static std::vector<std::string> Buttons() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::obj_clickable); ++i) {
            QVObjectBase* c = Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32());
            if (c) out.push_back(Text(V(c, kv_self::strin)));
        }
        return out;
    }
    static void ClearButtons() { B("instance_destroy", {kv_object::obj_clickable}); }
    QVObjectBase* hub_ = nullptr;
};

// ---- The start

TEST_F(Festival, TheStartSetsTheNightUpAndPicksTheTimeline) {
    SetGlobal(kv_global::mystery_trigger, ArrayOf({7, 7, 7, 7, 7, 7, 3}));
    struct Case {
        double timeline;
        std::set<double> expected;
    };
    for (const Case& c : {Case{0, {0}}, Case{1, {1}}, Case{99, {0, 1}}}) {
        SetGlobal(kv_global::timeline, c.timeline);
        Lines().clear();
        ASSERT_NE(Make(kv_object::o_quest_010_festival, 0, 0), nullptr);
        const double picked = Global(kv_global::my_timeline).real();
        EXPECT_EQ(c.expected.count(picked), 1u) << c.timeline;
        EXPECT_TRUE(HasLine("my timeline: " + std::to_string((int)picked))) << c.timeline;
        B("instance_destroy", {kv_object::o_quest_010_festival});
    }
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 10");
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 0);
    for (int k = 0; k <= 4; ++k) EXPECT_EQ(Trigger(k), 0) << k;
    EXPECT_EQ(Trigger(5), 1);
    EXPECT_EQ(Trigger(6), 3) << "a later element is kept";
    QVObjectBase* o = Overload();
    EXPECT_EQ(V(o, kv_self::special_location)[1].real(), 0);
    EXPECT_EQ(V(o, kv_self::special_location)[2].real(), 0);
    EXPECT_EQ(Global(kv_global::free_curse).real(), 0) << "no medallion, no free cure";
    // The three intro pages, picture 12 each.
    QVObjectBase* quest = Make(kv_object::o_quest_010_festival, 0, 0);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(V(quest, kv_self::maxpart).real(), 2);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(Text(V(quest, kv_self::quest_flavor)[page]), Row(372 + page)) << page;
        EXPECT_EQ(V(quest, kv_self::quest_image)[page].real(), 12) << page;
    }
    EXPECT_EQ(Text(V(quest, kv_self::quest_short)), "FAR-OUT FABLE");
    ExpectNoScriptError();
}

TEST_F(Festival, TheOnyxMedallionCostsTwoCursesAndGivesAFreeCure) {
    SetGlobal(kv_global::item_onyxmedallion, 1);
    const std::string line = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_onyxmedallion.id).get()[3]);
    ASSERT_NE(Make(kv_object::o_quest_010_festival, 0, 0), nullptr);
    EXPECT_EQ(Global(kv_global::free_curse).real(), 1);
    int logged = 0;
    for (const std::string& l : Logged()) logged += l == line;
    EXPECT_EQ(logged, 1);
}

// ---- The map's creation and its intro pages

TEST_F(Festival, EachStageOpensWithItsIntroPagesOrWithout) {
    struct Case {
        double stage;
        int first;  // the intro panel's first row, 0: none
    };
    for (const Case& c : {Case{1, 451}, Case{2, 0}, Case{4, 456}, Case{7, 461}, Case{9, 0}, Case{10, 466}, Case{11, 0}}) {
        QVObjectBase* m = Map(c.stage);
        EXPECT_EQ(V(m, kv_self::intro).real(), c.first ? 1 : 0) << c.stage;
        if (c.first) {
            EXPECT_EQ(Text(V(m, kv_self::intro_a)), Row(c.first)) << c.stage;
            EXPECT_EQ(Text(V(m, kv_self::intro_b)), Row(c.first + 1)) << c.stage;
            EXPECT_EQ(Text(V(m, kv_self::optionb)), Text(Run(kiv_Script_scrScript, {12, Global(kv_global::LOC_ui)})));
        }
        B("instance_destroy", {kv_object::q010_map});
    }
    // The last panel has no second paragraph, no added text and no option.
    QVObjectBase* last = Map(10);
    EXPECT_EQ(Text(V(last, kv_self::intro_c)), "");
    EXPECT_EQ(Text(V(last, kv_self::optiona)), "");
    ExpectNoScriptError();
}

TEST_F(Festival, TheIntroPageTypesItsTextAndItsOptionsAddAPageAndLeave) {
    QVObjectBase* m = Map(1);
    Draw(m);
    EXPECT_EQ(Text(V(m, kv_self::message_drawb)), "") << "nothing typed yet";
    for (int i = 0; i < 3; ++i) kiv_Object_q010_map_Step_0(m, m);
    Draw(m);
    EXPECT_EQ(Text(V(m, kv_self::message_drawa)), Row(452).substr(0, 60));
    // "A": the added text after a line of two tabs, typed again from the start.
    Press(m, 100, 268);
    EXPECT_EQ(V(m, kv_self::clicked).real(), 1);
    EXPECT_EQ(V(m, kv_self::characters).real(), 0);
    EXPECT_EQ(Text(V(m, kv_self::intro_c)), Row(453) + "\r\n\t\t\r\n" + Row(454));
    // A second "A" finds no button.
    Press(m, 100, 268);
    EXPECT_EQ(Text(V(m, kv_self::intro_c)), Row(453) + "\r\n\t\t\r\n" + Row(454));
    // "B" while another layer has the input does nothing and keeps the press.
    SetGlobal(kv_global::warstwa, 0);
    Press(m, 400, 268);
    EXPECT_EQ(V(m, kv_self::intro).real(), 1);
    EXPECT_EQ(Text(V(m, kv_self::thing_pressed)), "B");
    SetGlobal(kv_global::warstwa, 1);
    Press(m, 400, 268);
    EXPECT_EQ(V(m, kv_self::intro).real(), 0);
    ExpectNoScriptError();
}

TEST_F(Festival, TheAllyQueueMovesOnAtTheFriendsStagesAndWraps) {
    struct Case {
        double stage;
        double queue;  // after the map's Create, from 0
        const char* name;
    };
    const std::string junko = Text(AllyName(kv_self::ally01)), kazumi = Text(AllyName(kv_self::ally02));
    for (const Case& c : {Case{1, 0, "junko"}, Case{2, 1, "nikt"}, Case{4, 0, "junko"}, Case{8, 1, "nikt"}, Case{9, 0, "junko"}}) {
        SetGlobal(kv_global::ally_queue, 0);
        QVObjectBase* m = Map(c.stage);
        EXPECT_EQ(Global(kv_global::ally_queue).real(), c.queue) << c.stage;
        EXPECT_EQ(Text(V(m, kv_self::follower_name)), std::string(c.name) == "junko" ? junko : c.name) << c.stage;
        B("instance_destroy", {kv_object::q010_map});
    }
    SetGlobal(kv_global::ally_queue, 1);
    QVObjectBase* kazumiMap = Map(3);
    EXPECT_EQ(Text(V(kazumiMap, kv_self::follower_name)), kazumi);
    EXPECT_EQ(Count(kv_object::fol_002_kazumi), 0) << "the probe never stays";
    // At the queue's end the list is shuffled and its first name offered.
    SetGlobal(kv_global::ally_queue, 2);
    Map(5);
    EXPECT_EQ(Global(kv_global::ally_queue).real(), 0);
    ExpectNoScriptError();
}

// ---- The night's stages

TEST_F(Festival, AQuietStageFrameTakesTwoDraws) {
    builtin_recorder::Record("choose");
    builtin_recorder::Record("random");
    builtin_recorder::Record("irandom");
    for (int stage = 1; stage <= 8; ++stage) {
        QVObjectBase* m = Map(stage);
        kiv::Var(m, kv_self::intro.id) = 0;
        B("instance_destroy", {kv_object::q010_map});
        Calls().clear();
        Draw(m);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"choose 0 1 1", "choose 0 1 1"})) << stage;
    }
    // Stage 9 and the last stage draw nothing unless pressed.
    for (int stage : {9, 10, 14}) {
        QVObjectBase* m = Map(stage);
        kiv::Var(m, kv_self::intro.id) = 0;
        Calls().clear();
        Draw(m);
        EXPECT_TRUE(Calls().empty()) << stage << ": " << (Calls().empty() ? "" : Calls().front());
        B("instance_destroy", {kv_object::q010_map});
    }
    ExpectNoScriptError();
}

TEST_F(Festival, EachStageOffersItsSitesAndTellsTheSiteUnderThePointer) {
    const std::vector<std::string> always = {"village", "inn", "skip time"};
    struct Case {
        int stage;
        std::vector<std::string> more;
        int idleRow;
    };
    const std::vector<Case> cases = {{1, {}, 389},
                                     {2, {"festival"}, 399},
                                     {3, {"festival"}, 400},
                                     {4, {"forest"}, 405},
                                     {5, {"festival", "forest"}, 406},
                                     {6, {"festival", "forest"}, 407},
                                     {7, {"forest"}, 408},
                                     {8, {"festival", "forest"}, 409}};
    for (const Case& c : cases) {
        QVObjectBase* m = Map(c.stage);
        kiv::Var(m, kv_self::intro.id) = 0;
        ClearButtons();
        Draw(m);
        std::vector<std::string> expected = always;
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(Buttons(), expected) << c.stage;
        EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(c.idleRow)) << c.stage;
        // The inn's line; the festival's only where the stage opens it.
        Draw(m, 204, 211);
        EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(387)) << c.stage;
        Draw(m, 315, 100);
        const bool festival = c.more.size() == 2 || (c.more.size() == 1 && c.more[0] == "festival");
        EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(festival ? 392 : c.idleRow)) << c.stage;
        B("instance_destroy", {kv_object::q010_map});
    }
    // The staff door once the inn opened it; the esoteric order's box shows
    // nothing while its flag is down.
    SetTrigger(1, 1);
    QVObjectBase* m = Map(2);
    ClearButtons();
    Draw(m, 225, 200);
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"village", "inn", "skip time", "staffonly", "festival"}));
    EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(393));
    Draw(m, 462, 81);
    EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(399));
    ExpectNoScriptError();
}

TEST_F(Festival, TheSiteActions) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    struct Case {
        const char* site;
        int stage, x, y;
        int32_t opened;  // the screen that follows, -1: the map stays
    };
    const Case cases[] = {
        {"inn", 2, 204, 211, kv_object::q010_inn},
        {"village", 2, 340, 159, kv_object::o_investigating},
        {"forest", 4, 420, 240, kv_object::o_investigating},
        {"festival", 2, 315, 100, -1},
    };
    for (const Case& c : cases) {
        // The inn is made as a plain instance whether or not its screen is
        // built (in play an unbuilt one keeps the map).
        kv_pending::SetMode(c.opened == kv_object::q010_inn ? kv_pending::Mode::RaiseError : kv_pending::Mode::ReportInPlay);
        SetTrigger(2, 0);
        QVObjectBase* m = Map(c.stage);
        kiv::Var(m, kv_self::intro.id) = 0;
        const double id = Id(m);
        Press(m, c.x, c.y);
        if (c.opened < 0) {
            EXPECT_TRUE(Alive(id)) << c.site;
            EXPECT_EQ(V(m, kv_self::festival).real(), 1) << c.site;
        } else {
            EXPECT_FALSE(Alive(id)) << c.site;
            EXPECT_EQ(Count(c.opened), 1) << c.site;
            B("instance_destroy", {c.opened});
        }
        if (std::string(c.site) == "forest") {
            EXPECT_EQ(Trigger(2), 1);
            EXPECT_EQ(Global(kv_global::location).real(), 5);
            EXPECT_EQ(V(m, kv_self::thing_pressed).real(), 0) << "the forest leaves the number 0";
        }
        if (std::string(c.site) == "village") {
            EXPECT_EQ(Global(kv_global::location).real(), 7);
        }
        B("instance_destroy", {kv_object::q010_map});
    }
    // The staff quarters: one of the inn's two staff cards, a stage later.
    SetTrigger(1, 1);
    QVObjectBase* m = Map(3);
    builtin_recorder::Answer("choose", {0, 0, 1}, true);
    Calls().clear();
    Press(m, 225, 200);
    EXPECT_EQ(Trigger(1), 2);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 4);
    EXPECT_EQ(Count(kv_object::nenm_056_pervertedinnkeeper), 1);
    // Stage 4's block drew in the same frame and drew its own two rolls.
    EXPECT_EQ(builtin_recorder::CountStarting("choose 0 1 1"), 4);
}

// Every rest costs one doom more: skip time at stages 2 and 3, then the
// camp of the last stage; its lines in English, French and Japanese.
TEST_F(Festival, EveryRestCostsOneDoomMoreAndLogsItsGains) {
    struct Case {
        double language;
        const char* ouioui;
    };
    for (const Case& c : {Case{0, ""}, Case{5, " "}, Case{1, ""}}) {
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::ouioui, c.ouioui);
        SetGlobal(kv_global::doom, 30);
        SetTrigger(5, 1);
        SetTrigger(3, 0);
        const std::string rest = Row(397), darker = Row(398), stamina = Stat(0), reason = Stat(1), doomWord = Stat(2);
        const std::string japaneseDoom = Text(Run(kiv_Script_scrScript, {91, Global(kv_global::LOC_add)}));
        struct Rest {
            int stage, x, y;
        };
        int d = 1;
        double doom = 30;
        for (const Rest& r : {Rest{2, 13, 273}, Rest{3, 13, 273}, Rest{10, 64, 223}}) {
            QVObjectBase* m = Map(r.stage);
            kiv::Var(m, kv_self::intro.id) = 0;
            // The stamina roll gives 0, the reason roll 1.
            builtin_recorder::Answer("choose", {0, 1}, true);
            const double before = Logged().size();
            Press(m, r.x, r.y);
            B("instance_destroy", {kv_object::q010_map});
            Quiet();
            doom += d;
            EXPECT_EQ(Global(kv_global::doom).real(), doom) << c.language << " stage " << r.stage;
            EXPECT_EQ(Trigger(5), d + 1);
            EXPECT_EQ(Global(kv_global::mystery_rested).real(), 1);
            std::vector<std::string> log = Logged();
            ASSERT_GE(log.size(), before + 2);
            const std::string got = log[log.size() - 2] + "\n" + log[log.size() - 1];
            std::string want;
            if (c.language == 1)
                want = rest + " (" + stamina + "+0 / " + reason + "+1)\n" + darker + " (" + japaneseDoom + "+" + std::to_string(d) + "%)";
            else
                want = rest + " (+0 " + stamina + " / +1 " + reason + ")\n" + darker + " (+" + std::to_string(d) + c.ouioui + "% " +
                       doomWord + ")";
            EXPECT_EQ(got, want) << c.language << " stage " << r.stage;
            ++d;
        }
        EXPECT_EQ(Trigger(3), 0) << "the camp uses up no action";
    }
    ExpectNoScriptError();
}

// ---- The festival screen

TEST_F(Festival, TheFriendsPrices) {
    const std::string junko = Text(AllyName(kv_self::ally01));
    struct Case {
        const char* price;
        double funds;
        bool joins;
        double fundsAfter, doomAfter, bodyAfter, sanityAfter;
    };
    const Case cases[] = {
        {"money", 0, false, 0, 30, 5, 5}, {"money", 1, true, -1, 30, 5, 5}, {"money", 3, true, 1, 30, 5, 5},
        {"time", 0, true, 0, 34, 5, 5},   {"stamina", 0, true, 0, 30, 2, 5}, {"reason", 0, true, 0, 30, 5, 2},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::doom, 30);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::ally_queue, 0);
        B("instance_destroy", {kv_object::o_perk_small});
        QVObjectBase* m = Map(1);
        kiv::Var(m, kv_self::intro.id) = 0;
        kiv::Var(m, kv_self::festival.id) = 1;
        kiv::Var(m, kv_self::follower_test.id) = c.price;
        Press(m, 420, 244);  // "friends"
        ASSERT_EQ(V(m, kv_self::friends).real(), 1) << c.price;
        Draw(m);
        const double stage = Global(kv_global::mystery_timer).real();
        Press(m, 370, 244);  // "yes"
        EXPECT_EQ(Count(kv_object::o_perk_small), c.joins ? 1 : 0) << c.price << " " << c.funds;
        EXPECT_EQ(Global(kv_global::funds).real(), c.fundsAfter) << c.price << " " << c.funds;
        EXPECT_EQ(Global(kv_global::doom).real(), c.doomAfter) << c.price;
        EXPECT_EQ(Global(kv_global::body).real(), c.bodyAfter) << c.price;
        EXPECT_EQ(Global(kv_global::sanity).real(), c.sanityAfter) << c.price;
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), stage + 1) << "the visit ends either way";
        if (c.joins) {
            EXPECT_EQ(Text(V(FirstInstance(kv_object::o_perk_small), kv_self::spell_name)), junko);
        }
        B("instance_destroy", {kv_object::q010_map});
        Quiet();
    }
    ExpectNoScriptError();
}

TEST_F(Festival, TheOfferShowsItsPriceAndNobodyToOfferStillLeaves) {
    SetGlobal(kv_global::ally_queue, 0);
    QVObjectBase* m = Map(2);  // the queue moves on to the dog: nobody
    ASSERT_EQ(Text(V(m, kv_self::follower_name)), "nikt");
    kiv::Var(m, kv_self::festival.id) = 1;
    Draw(m, 420, 244);
    EXPECT_EQ(Text(V(m, kv_self::shown)), Row(422));
    Press(m, 420, 244);
    Draw(m, 371, 244);
    EXPECT_EQ(Text(V(m, kv_self::shown)), Row(428));
    // "no" with nobody to offer leaves as "leave" does.
    const double id = Id(m);
    Press(m, 396, 244);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 3);
    ExpectNoScriptError();
}

TEST_F(Festival, TheFestivalsMenuButtonsAndItsClosingView) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    struct Case {
        int x;
        int32_t opened;
    };
    // "back" makes a fresh map at the same stage; "doggo" the village shop.
    for (const Case& c : {Case{448, kv_object::q010_map}, Case{396, kv_object::card_action_villageshop}}) {
        QVObjectBase* m = Map(5);
        kiv::Var(m, kv_self::festival.id) = 1;
        const double id = Id(m), queue = Global(kv_global::ally_queue).real();
        Press(m, c.x, 244);
        EXPECT_FALSE(Alive(id)) << c.x;
        EXPECT_EQ(Count(c.opened), 1) << c.x;
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), 5) << "no stage passes";
        if (c.opened == kv_object::q010_map) {
            EXPECT_EQ(V(Next(), kv_self::festival).real(), 0);
            EXPECT_EQ(Global(kv_global::ally_queue).real(), queue + 1) << "the fresh map moves the queue on";
        }
        B("instance_destroy", {c.opened});
        Quiet();
    }
    // Stage 9: one "continue", its line only over the button's lower part.
    QVObjectBase* m = Map(9);
    kiv::Var(m, kv_self::festival.id) = 1;
    Draw(m, 371, 240);
    EXPECT_EQ(Text(V(m, kv_self::shown)), "");
    Draw(m, 371, 250);
    EXPECT_EQ(Text(V(m, kv_self::shown)), Text(Run(kiv_Script_scrScript, {12, Global(kv_global::LOC_ui)})));
    Press(m, 371, 240);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 10);
    EXPECT_EQ(V(Next(), kv_self::intro).real(), 1) << "the last stage opens with its page";
}

// ---- The last stage

TEST_F(Festival, TheLastStageCountsTheActionsLeftBeforeDawn) {
    struct Case {
        double taken;
        double language;
        std::string line;
    };
    const std::string several = Row(412), one = Row(413);
    const std::vector<Case> cases = {
        {0, 0, "[4 " + several + "]"},
        {3, 0, "[1 " + one + "]"},
        {2, 1, "[日の出までに実行可能なアクション：残り2回]"},
        {4, 0, "[" + Row(414) + "]"},
        {4, 1, "[" + Row(414) + "]"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        SetTrigger(2, 1);
        SetTrigger(3, c.taken);
        QVObjectBase* m = Map(11);
        ClearButtons();
        Draw(m);
        EXPECT_EQ(Text(V(m, kv_self::zz)), c.line) << c.taken << " " << c.language;
        EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(c.taken >= 4 ? 418 : 420)) << c.taken;
        if (c.taken >= 4) {
            EXPECT_EQ(Trigger(2), 5) << "dawn brings the factory";
            EXPECT_TRUE(Buttons().empty()) << "the forest's icon stays a frame, without its button";
        } else {
            EXPECT_EQ(Buttons(), (std::vector<std::string>{"camp", "forest"}));
        }
        B("instance_destroy", {kv_object::q010_map});
    }
    ExpectNoScriptError();
}

TEST_F(Festival, TheForestUsesAnActionAndTheFactoryEndsTheNight) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetTrigger(2, 4);
    QVObjectBase* m = Map(12);
    Press(m, 292, 151);
    EXPECT_EQ(Trigger(2), 5);
    EXPECT_EQ(Trigger(3), 1);
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
    B("instance_destroy", {kv_object::o_investigating});
    struct Case {
        double taken;
        int32_t next;
    };
    // The night's two ends are made as plain instances whether or not their
    // screens are built.
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    for (const Case& c : {Case{3, kv_object::q010_endcaptured}, Case{4, kv_object::q010_factorymorning}}) {
        SetTrigger(3, c.taken);
        m = Map(13);
        ClearButtons();
        Draw(m, 458, 187);
        EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(417)) << c.taken;
        const double id = Id(m);
        Press(m, 458, 187);
        EXPECT_FALSE(Alive(id));
        EXPECT_EQ(Count(c.next), 1) << c.taken;
        B("instance_destroy", {c.next});
    }
}

TEST_F(Festival, TheCountersJapaneseLinesAreInTheFont) {
    B("draw_set_font", {2});
    // A character no text of the game holds has no glyph.
    ASSERT_EQ(B("string_width", {"龘"}).real(), 0);
    const std::string line = "日の出までに実行可能なアクション：残り1234回";
    for (size_t i = 0; i < line.size();) {
        size_t n = (unsigned char)line[i] >= 0xF0 ? 4 : (unsigned char)line[i] >= 0xE0 ? 3 : (unsigned char)line[i] >= 0xC0 ? 2 : 1;
        const std::string ch = line.substr(i, n);
        EXPECT_GT(B("string_width", {ch.c_str()}).real(), 0) << ch;
        i += n;
    }
}

// ---- The student

TEST_F(Festival, AFreeStudentJoinsOnceAndATakenOneNever) {
    QVObjectBase* self = Make(kv_object::o_perk_small, -100, -100);
    ASSERT_NE(self, nullptr);
    const double allies = Global(kv_global::allies).real();
    kiv::Var(self, kv_self::chosen.id) = 2;
    Run(kiv_Script_mystery_mini, {}, self);
    QVObjectBase* o = Overload();
    EXPECT_EQ(B("ds_list_find_value", {V(o, kv_self::student_taken), 2}).real(), 1);
    EXPECT_EQ(Global(kv_global::allies).real(), allies + 1);
    EXPECT_EQ(Global(kv_global::ally)[(int)allies + 1].real(), 32 - 20);
    EXPECT_EQ(Logged().back(), Row(449));
    const std::string name = Text(V(Instance_FindById(V(self, kv_self::a).int32()), kv_self::spell_name));
    EXPECT_EQ(name.substr(name.size() - 2), " C");
    // Again, a taken student (4) and a number that is no student: nobody.
    for (double chosen : {2.0, 4.0, 6.0, -1.0}) {
        kiv::Var(self, kv_self::chosen.id) = chosen;
        Run(kiv_Script_sq010_ally, {}, self);
        EXPECT_EQ(Logged().back(), Row(450)) << chosen;
        EXPECT_EQ(Global(kv_global::allies).real(), allies + 1) << chosen;
    }
    EXPECT_EQ(Count(kv_object::o_status_small), 1);
    // Nothing calls the pair; they are reached by name, as every script is.
    for (const VariableRef* bound : {&kv_global::mystery_mini, &kv_global::sq010_ally, &kv_global::sq10_actions, &kv_global::sq10_clicks})
        EXPECT_TRUE(B("is_method", {Global(*bound)}).truth()) << bound->name;
    ExpectNoScriptError();
}

}  // namespace

}  // namespace mystery10_test
