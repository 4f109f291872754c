// Mysteries19to22 19 to 22 on the real game from a hand-made run state: what each
// start leaves for the framework and the map, mystery 19's sector search,
// the cards before the fights, mystery 20's question scene and normal
// ending, the locked apartment's map, and each closing object's pages and
// marks for every ending.
#include <string>
#include <vector>

#include "CombatGame.h"
#include "MysteryRun.h"

void kiv_Object_q019_botany_preboss_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q022_teacher_end_normal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q020_bulletin_preboss_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q020_bulletin_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_orvik_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q021_orvik_END_Destroy_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Mysteries19to22 : public MysteryRunOn<CombatGame> {
protected:
    using RealGame::V;
    void SetUp() override {
        RealGame::SetUp();
        // The run's fights are started from these screens: the run's tables
        // as its first room makes them.
        StartTheRun(true);
        FreshTables();
        if (!Overload()) Make(kv_object::overload, 0, 0);
        AsInPlay();
        PlainRunGlobals();
        SetGlobals({{&kv_global::difficulty, 1.0}, {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0},
                    {&kv_global::mystery_rested, 1.0}, {&kv_global::chosen_god, 1.0}, {&kv_global::chosen_mystery, 19.0},
                    {&kv_global::target_platform, 0.0}, {&kv_global::funds, 4.0}, {&kv_global::sidequest, 0.0},
                    {&kv_global::item_stuffedtoy, 0.0}});
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        NoAchievements();
        SetGlobal(kv_global::combat_tutorial, 1);
        EmptyDecks();
        town_ = HiddenTown();
        errors().clear();
    }
    static kiv::Value Field(const VariableRef& f) { return V(Overload(), f); }
    static std::vector<double> Numbers(const kiv::Value& array, int from, int to) {
        std::vector<double> out;
        for (int i = from; i <= to; ++i) out.push_back(array[i].real());
        return out;
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event, kv_object::o_curtain_white})
            B("instance_destroy", {o});
    }
    static void Press(QVObjectBase* o, const char* name) { kiv::Var(o, kv_self::thing_pressed.id) = name; }
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {V(o, kv_self::id)}).truth(); }
    QVObjectBase* town_ = nullptr;
};

// ---- The starts

TEST_F(Mysteries19to22, EachStartLeavesItsBookMapAndSideQuest) {
    struct Start {
        int32_t object;
        double number;
        const char* location;
        std::vector<double> book;  // mystery_array[1..]
        std::vector<double> travel;  // map_travel[0..11]
        double solution;
        double special1, special2;
        const char* kind;
        double prize;
    };
    const std::vector<double> plain(12, 0);
    const Start starts[] = {
        {kv_object::o_quest_019_botany, 19, "nothing", {1, 1, 7, 8, 8, 8, 8, 8}, {0, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0, 0},
         kv_object::q019_botany_preboss, 91, 12, "reason", 0},
        {kv_object::o_quest_020_bulletin, 20, "nothing", {2, 1, 9, 9, 3, 1, 7, 7, 7, 8}, plain, 185, 0, 0, "item", 677},
        {kv_object::o_quest_021_orvik, 20, "mystery 21", {}, plain, 185, 0, 0, "item", 677},
        {kv_object::o_quest_022_teacher, 1, "nothing", {9, 9, 7, 3, 3, 2, 2}, plain, 541, 91, 12, "nothing", 0},
    };
    for (const Start& s : starts) {
        const std::string where = "object " + std::to_string(s.object);
        SetGlobal(kv_global::gossip_mystery, "old rumour");
        QVObjectBase* start = Make(s.object, 0, 0);
        ASSERT_NE(start, nullptr) << where;
        ExpectNoScriptError();
        EXPECT_EQ(Global(kv_global::mystery_numer).real(), s.number) << where;
        EXPECT_EQ(Text(Global(kv_global::mystery_location)), s.location) << where;
        EXPECT_EQ(Numbers(Field(kv_self::mystery_array), 1, (int)s.book.size()), s.book) << where;
        EXPECT_EQ(Numbers(Global(kv_global::map_travel), 0, 11), s.travel) << where;
        EXPECT_EQ(Field(kv_self::quest_solution_card).real(), s.solution) << where;
        EXPECT_EQ(Field(kv_self::quest_progress_image).real(), 217) << where;
        EXPECT_EQ(Text(Field(kv_self::quest_short_name)), Text(V(start, kv_self::quest_name))) << where;
        EXPECT_NE(Text(V(start, kv_self::quest_name)), "") << where;
        EXPECT_EQ(Field(kv_self::special_location)[1].real(), s.special1) << where;
        EXPECT_EQ(Field(kv_self::special_location)[2].real(), s.special2) << where;
        EXPECT_EQ(Text(Global(kv_global::sidequest_complete_prizetype)), s.kind) << where;
        EXPECT_EQ(Global(kv_global::sidequest_complete_prize).real(), s.prize) << where;
        EXPECT_EQ(Global(kv_global::sidequest_completed).real(), 0) << where;
        B("instance_destroy", {V(start, kv_self::id)});
        Quiet();
    }
}

TEST_F(Mysteries19to22, TheGreenhouseStartsWithEightSectorsToSearch) {
    QVObjectBase* start = Make(kv_object::o_quest_019_botany, 0, 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), 8);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_TRUE(B("is_bool", {Global(kv_global::mystery_map)[r][c]}).truth()) << r << "," << c;
    const std::string place = Tr(kv_self::trn_mystery19_location, 0);
    EXPECT_EQ(Text(Field(kv_self::quest_solution_place)), place);
    EXPECT_EQ(Text(Field(kv_self::special_location)[0]), place);
    EXPECT_EQ(Text(Field(kv_self::special_location)[3]), "#" + place);
    EXPECT_EQ(Text(Field(kv_self::quest_flavora)[0]), "");
    EXPECT_EQ(Text(Field(kv_self::quest_flavorb)[7]), "");
    EXPECT_EQ(Text(Field(kv_self::quest_flavora)[1]), Tr(kv_self::trn_mystery19_book, 1));
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Tr(kv_self::trn_mystery19_gossip, 0));
    EXPECT_NE(Tr(kv_self::trn_mystery19_gossip, 0), "");
}

TEST_F(Mysteries19to22, TheOtherStartsTellTheirOwnRumourOrNone) {
    Make(kv_object::o_quest_020_bulletin, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Tr(kv_self::trn_mystery20_gossip, 0));
    EXPECT_EQ(Numbers(Global(kv_global::mystery_trigger), 0, 1), (std::vector<double>{8, 0}));
    EXPECT_EQ(Field(kv_self::s_back)[6].real(), 11);
    EXPECT_EQ(Field(kv_self::s_book)[8].real(), 24);
    Quiet();
    Make(kv_object::o_quest_022_teacher, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Tr(kv_self::trn_mystery01_gossip, 0));
    EXPECT_EQ(Text(Field(kv_self::mystery_array)[8]), "end");
    EXPECT_EQ(Text(Field(kv_self::special_location)[0]), "");
    EXPECT_EQ(Text(Field(kv_self::special_location)[3]), "#");
    Quiet();
    // The locked apartment: no rumour, its stage at 0, a clue of 6, 7 or 8.
    std::vector<int> clues(9, 0);
    for (int seed = 1; seed <= 30; ++seed) {
        B("random_set_seed", {seed});
        QVObjectBase* start = Make(kv_object::o_quest_021_orvik, 0, 0);
        EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), "");
        EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), 0);
        EXPECT_TRUE(B("is_bool", {Global(kv_global::mystery_trigger)[2]}).truth());
        EXPECT_FALSE(Global(kv_global::mystery_trigger)[2].truth());
        const int clue = (int)Global(kv_global::mystery_trigger)[1].real();
        ASSERT_TRUE(clue >= 6 && clue <= 8) << clue;
        ++clues[clue];
        EXPECT_EQ(Field(kv_self::maxcard_special).real(), 7);
        EXPECT_EQ(V(start, kv_self::quest_image)[2].real(), 36);
        B("instance_destroy", {V(start, kv_self::id)});
        Quiet();
    }
    EXPECT_GT(clues[6] * clues[7] * clues[8], 0) << "every clue turns up";
}

// ---- Mystery 19's sector search

TEST_F(Mysteries19to22, TheSectorSearchFindsTheGardenerOnlyBelowFive) {
    Make(kv_object::o_quest_019_botany, 0, 0);
    Quiet();
    for (int counter : {8, 5, 4, 0})
        for (int seed = 1; seed <= 12; ++seed) {
            const std::string where = "counter " + std::to_string(counter) + " seed " + std::to_string(seed);
            B("random_set_seed", {seed});
            kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, counter);
            kiv::Var(g_GlobalObject, kv_global::mystery_map.id).set(2, 3, true);
            QVObjectBase* map = Make(kv_object::object191, 0, 0);
            Press(map, "2,3");
            Run(kiv_Script_script_q19_travel, {"2,3", 2, 3}, map);
            const bool found = Count(kv_object::o_investigating_ext) > 0;
            if (counter >= 5) {
                EXPECT_FALSE(found) << where;
            }
            if (counter == 0) {
                EXPECT_TRUE(found) << where;
            }
            if (!found) {
                EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), counter - 1) << where;
                EXPECT_FALSE(Global(kv_global::mystery_map)[2][3].truth()) << where;
                const double stage = Field(kv_self::event_teraz).real();
                EXPECT_TRUE(stage >= 4 && stage <= 6) << where;
            } else {
                EXPECT_EQ(Global(kv_global::investigation)[0].real(), kv_object::q019_botany_preboss) << where;
            }
            for (int32_t o : {kv_object::o_investigating, kv_object::o_investigating_ext, kv_object::q019_botany_preboss, kv_object::o_card})
                B("instance_destroy", {o});
            Quiet();
        }
}

// ---- The two-page cards before the fights

TEST_F(Mysteries19to22, TheCardsBeforeTheFightsTurnOnePageAPress) {
    struct Card {
        int32_t object;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        int32_t fight;
        int images[2];
    };
    const Card cards[] = {
        {kv_object::q019_botany_preboss, kiv_Object_q019_botany_preboss_Draw_0, kv_object::nenm_062_shirothegardener, {48, 49}},
        {kv_object::q022_teacher_end_normal, kiv_Object_q022_teacher_end_normal_Draw_0, kv_object::nenm_089_gorystudent, {59, 58}},
    };
    for (const Card& c : cards) {
        const std::string where = "object " + std::to_string(c.object);
        SetGlobal(kv_global::mystery_end_choice, -1);
        QVObjectBase* card = Make(c.object, 0, 0);
        ASSERT_NE(card, nullptr) << where;
        Quiet();
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(V(card, kv_self::quest_image)[p].real(), c.images[p]) << where;
            EXPECT_EQ(Text(V(card, kv_self::quest_button)[p][2]), "") << where;
        }
        c.draw(card, card);
        Press(card, "option1");
        c.draw(card, card);
        EXPECT_EQ(V(card, kv_self::teraz).real(), 1) << where;
        EXPECT_EQ(Count(c.fight), 0) << where << ": one press, one page";
        Press(card, "option1");
        c.draw(card, card);
        EXPECT_FALSE(Alive(card)) << where;
        EXPECT_EQ(Count(c.fight), 1) << where;
        if (c.object == kv_object::q022_teacher_end_normal) {
            EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
        }
        ExpectNoScriptError();
        for (int32_t o : {kv_object::nenm_062_shirothegardener, kv_object::nenm_089_gorystudent, kv_object::nenm_088_rodovezoschool})
            B("instance_destroy", {o});
        Quiet();
    }
}

// ---- From the card to each ending through the fights

// The gardener's fight ends as it was fought: unfled with its way out cut
// (ending 0), unfled otherwise (1), chopped through (2, set by the move,
// which leaves the fight fled), or killed in its first phase (3); the
// closing object books that ending.
TEST_F(Mysteries19to22, TheGreenhouseCardLeadsThroughTheFightToEachEnding) {
    struct Outcome { double run, special, background, set_choice; const VariableRef* flag; };
    const Outcome outcomes[] = {
        {0, 0, 30, -1, &kv_global::botany_a}, {0, 0, 12, -1, &kv_global::botany_b},
        {1, 0, 12, 2, &kv_global::botany_c},  {0, 5, 12, -1, &kv_global::botany_d},
    };
    for (size_t k = 0; k < 4; ++k) {
        const Outcome& o = outcomes[k];
        const std::string where = "outcome " + std::to_string(k);
        for (const VariableRef* f : {&kv_global::botany_a, &kv_global::botany_b, &kv_global::botany_c, &kv_global::botany_d})
            SetGlobal(*f, "");
        SetGlobal(kv_global::mystery_end_choice, o.set_choice);
        QVObjectBase* card = Make(kv_object::q019_botany_preboss, 0, 0);
        Quiet();
        for (int press = 0; press < 2; ++press) {
            Press(card, "option1");
            kiv_Object_q019_botany_preboss_Draw_0(card, card);
        }
        QVObjectBase* fight = FirstInstance(kv_object::nenm_062_shirothegardener);
        ASSERT_NE(fight, nullptr) << where;
        kiv::Var(fight, kv_self::enemy_run.id) = o.run;
        kiv::Var(fight, kv_self::combat_specialmoves.id).set(0, o.special);
        kiv::Var(fight, kv_self::my_background.id) = o.background;
        kiv::Var(fight, kv_self::enemy_health.id) = 0;
        B("instance_destroy", {V(fight, kv_self::id)});
        ASSERT_EQ(Count(kv_object::q019_botany_END), 1) << where;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), (double)k) << where;
        EXPECT_EQ(Text(Global(*o.flag)), "yes") << where;
        B("instance_destroy", {kv_object::q019_botany_END});
        B("instance_destroy", {kv_object::o_card});
        Quiet();
    }
    ExpectNoScriptError();
}

// The teacher's card leads to the student, the student to the school, and
// the side quest to the ending: done, ending a; not done, ending b.
TEST_F(Mysteries19to22, TheTeachersCardLeadsThroughBothFightsToTheSideQuestsEnding) {
    for (double done : {0.0, 1.0}) {
        const std::string where = done ? "side quest done" : "side quest not done";
        SetGlobal(kv_global::teacher_a, "");
        SetGlobal(kv_global::teacher_b, "");
        SetGlobal(kv_global::sidequest_completed, done);
        QVObjectBase* card = Make(kv_object::q022_teacher_end_normal, 0, 0);
        Quiet();
        for (int press = 0; press < 2; ++press) {
            Press(card, "option1");
            kiv_Object_q022_teacher_end_normal_Draw_0(card, card);
        }
        for (int32_t enemy : {kv_object::nenm_089_gorystudent, kv_object::nenm_088_rodovezoschool}) {
            QVObjectBase* fight = FirstInstance(enemy);
            ASSERT_NE(fight, nullptr) << where << " " << enemy;
            kiv::Var(fight, kv_self::enemy_run.id) = 0;
            kiv::Var(fight, kv_self::enemy_health.id) = 0;
            B("instance_destroy", {V(fight, kv_self::id)});
            Quiet();
        }
        ASSERT_EQ(Count(kv_object::q022_teacher_END), 1) << where;
        EXPECT_EQ(Text(Global(kv_global::teacher_a)), done ? "yes" : "") << where;
        EXPECT_EQ(Text(Global(kv_global::teacher_b)), done ? "" : "yes") << where;
        B("instance_destroy", {kv_object::q022_teacher_END});
        B("instance_destroy", {kv_object::o_card});
    }
    ExpectNoScriptError();
}

// ---- The closing objects

TEST_F(Mysteries19to22, EachCloserBooksItsEndingForEveryChoice) {
    struct Ending {
        std::vector<std::string> pages;
        const VariableRef* flag;
        std::string extra;
        double doom;
    };
    struct Closer {
        int32_t object;
        std::vector<Ending> endings;  // by choice 0, 1, ...
    };
    auto m19 = [&](int i) { return Tr(kv_self::trn_mystery19, i); };
    auto m20 = [&](int i) { return Tr(kv_self::trn_mystery20_end_normal, i); };
    auto m22 = [&](int i) { return Tr(kv_self::trnsl_mystery22, i); };
    auto yon = [&](int r) { return Row(r, kv_global::LOC_yon); };
    const Closer closers[] = {
        {kv_object::q019_botany_END,
         {{{m19(0), m19(1)}, &kv_global::botany_a, "", 0},
          {{m19(2), m19(3)}, &kv_global::botany_b, "", 0},
          {{m19(4), m19(5)}, &kv_global::botany_c, "", 0},
          {{m19(6)}, &kv_global::botany_d, m19(11), 3}}},
        {kv_object::q020_bulletin_END,
         {{{m20(23), m20(24), m20(25), m20(26)}, &kv_global::bulletin_a, "", 0},
          {{m20(27), m20(28), m20(29)}, &kv_global::bulletin_b, "", 0},
          {{m20(30), m20(31)}, &kv_global::bulletin_c, "", 0}}},
        {kv_object::q021_orvik_END,
         {{{yon(86), yon(87), yon(88)}, &kv_global::orvik_a, "", 0},
          {{yon(89), yon(90), yon(91), yon(92)}, &kv_global::orvik_b, "", 0}}},
        {kv_object::q022_teacher_END,
         {{{m22(11), m22(12)}, &kv_global::teacher_a, "", 0}, {{m22(13), m22(14)}, &kv_global::teacher_b, "", 0}}},
    };
    for (const Closer& c : closers) {
        double plain = 0;  // the doom the completion leaves, with no ending's cost
        for (int choice = -1; choice <= 4; ++choice) {
            const std::string where = "object " + std::to_string(c.object) + " choice " + std::to_string(choice);
            for (const Ending& e : c.endings) SetGlobal(*e.flag, "");
            SetGlobal(kv_global::mystery_end_choice, choice);
            SetGlobal(kv_global::doom, 20);
            B("instance_destroy", {kv_object::o_item_small});
            kiv::Var(Overload(), kv_self::special_location.id).set(1, 1408);
            QVObjectBase* closer = Make(c.object, 0, 0);
            ASSERT_NE(closer, nullptr) << where;
            ExpectNoScriptError();
            const bool known = choice >= 0 && choice < (int)c.endings.size();
            for (size_t k = 0; k < c.endings.size(); ++k) {
                const Ending& e = c.endings[k];
                EXPECT_EQ(Text(Global(*e.flag)), known && (int)k == choice ? "yes" : "") << where << " flag " << k;
                EXPECT_EQ(V(closer, kv_self::flavormax)[(int)k].real(), (double)e.pages.size() - 1) << where;
                for (size_t p = 0; p < e.pages.size(); ++p) {
                    EXPECT_EQ(Text(V(closer, kv_self::flavor)[(int)k][(int)p]), e.pages[p]) << where;
                    EXPECT_NE(e.pages[p], "") << where;
                }
            }
            EXPECT_EQ(Text(V(closer, kv_self::additional_flavor)), known ? c.endings[choice].extra : "") << where;
            if (choice == -1) plain = Global(kv_global::doom).real();
            EXPECT_EQ(Global(kv_global::doom).real(), plain + (known ? c.endings[choice].doom : 0)) << where;
            EXPECT_EQ(V(closer, kv_self::teraz).real(), 0) << where;
            EXPECT_EQ(Alarm(closer, 0), 2) << where << ": the card is dealt";
            if (c.object == kv_object::q021_orvik_END) {
                EXPECT_EQ(Count(kv_object::o_item_small), choice == 1 ? 1 : 0) << where << ": the fleshy toy";
                EXPECT_EQ(Field(kv_self::special_location)[1].real(), 0) << where;
                // Without the developer unlock "end" leaves the run going.
                SetGlobal(kv_global::death_screen, 0);
                kiv_Object_q021_orvik_END_Destroy_0(closer, closer);
                EXPECT_EQ(Global(kv_global::death_screen).real(), 0) << where;
            }
            B("instance_destroy", {V(closer, kv_self::id)});
            Quiet();
        }
    }
}

// ---- Mystery 20's question scene and its normal ending

class BulletinScene : public Mysteries19to22 {
protected:
    QVObjectBase* Scene() {
        SetGlobal(kv_global::music_mystery, 22);
        QVObjectBase* scene = Make(kv_object::q020_bulletin_preboss, 0, 0);
        EXPECT_NE(scene, nullptr);
        Quiet();
        return scene;
    }
    static void Draw(QVObjectBase* scene, int times = 1) {
        for (int i = 0; i < times; ++i) kiv_Object_q020_bulletin_preboss_Draw_0(scene, scene);
    }
    static void PressDraw(QVObjectBase* scene, const char* name) {
        Press(scene, name);
        Draw(scene);
    }
    static double Frame(QVObjectBase* scene) { return V(scene, kv_self::frame).real(); }
    static double Chars(QVObjectBase* scene, int k) { return V(scene, kv_self::characters)[k].real(); }
    // The names of the buttons offered since the last clear.
    static std::vector<std::string> Buttons() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::obj_clickable); ++i) {
            QVObjectBase* c = Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32());
            if (c) out.push_back(Text(V(c, kv_self::strin)));
        }
        return out;
    }
    static void ClearButtons() { B("instance_destroy", {kv_object::obj_clickable}); }
    static void Clean() {
        for (int32_t o : {kv_object::nenm_063_together, kv_object::q020_bulletin_END, kv_object::q020_bulletin_endnormal,
                          kv_object::q020_bulletin_preboss, kv_object::o_item_small})
            B("instance_destroy", {o});
        Quiet();
    }
};

// "yes", then the fight; "no", then the normal ending and its price.
TEST_F(BulletinScene, YesLeadsToTheFightAndNoToTheNormalEnding) {
    QVObjectBase* scene = Scene();
    PressDraw(scene, "yes");
    EXPECT_EQ(Frame(scene), 1);
    EXPECT_EQ(V(scene, kv_self::timer)[0].real(), 1) << "page 1 is drawn in the frame of the press";
    ClearButtons();
    Draw(scene, 239);
    EXPECT_TRUE(Buttons().empty()) << "no button before the 241st draw";
    Draw(scene);
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"b_yes", "b_lock"}));
    PressDraw(scene, "b_lock");
    EXPECT_TRUE(Alive(scene)) << "the lock does nothing";
    PressDraw(scene, "b_yes");
    EXPECT_FALSE(Alive(scene));
    EXPECT_EQ(Count(kv_object::nenm_063_together), 1);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
    ExpectNoScriptError();
    Clean();

    SetGlobal(kv_global::mystery_end_choice, -1);
    SetGlobal(kv_global::bulletin_c, "");
    scene = Scene();
    PressDraw(scene, "no");
    Draw(scene, 239);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), -1);
    Draw(scene);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 2) << "set on the 241st draw, before the press";
    PressDraw(scene, "b_end");
    EXPECT_FALSE(Alive(scene));
    QVObjectBase* normal = FirstInstance(kv_object::q020_bulletin_endnormal);
    ASSERT_NE(normal, nullptr);
    Quiet();
    const double doom = Global(kv_global::doom).real(), sanity = Global(kv_global::sanity).real(), funds = Global(kv_global::funds).real();
    Press(normal, "option1");
    kiv_Object_q020_bulletin_endnormal_Draw_0(normal, normal);
    EXPECT_EQ(V(normal, kv_self::teraz).real(), 1);
    EXPECT_EQ(Global(kv_global::doom).real(), doom + 5);
    EXPECT_LT(Global(kv_global::sanity).real(), sanity);
    EXPECT_EQ(Global(kv_global::funds).real(), funds + 3);
    EXPECT_EQ(Count(kv_object::q020_bulletin_END), 0) << "one press, one page";
    const double sanity_after = Global(kv_global::sanity).real();
    Press(normal, "option1");
    kiv_Object_q020_bulletin_endnormal_Draw_0(normal, normal);
    EXPECT_FALSE(Alive(normal));
    EXPECT_EQ(Count(kv_object::q020_bulletin_END), 1);
    EXPECT_EQ(Global(kv_global::sanity).real(), sanity_after) << "the price is paid once";
    EXPECT_EQ(Text(Global(kv_global::bulletin_c)), "yes");
    ExpectNoScriptError();
    Clean();
}

// With the side quest done: the question, and each answer's way out.
TEST_F(BulletinScene, TheQuestionsAnswersCloseOrFightAtTheirPrice) {
    SetGlobal(kv_global::sidequest, 1);
    struct Case { const char* answer; double page; };
    for (const Case& c : {Case{"c_answera", 5}, Case{"c_answerb", 6}, Case{"c_answerc", 7}}) {
        const std::string where = c.answer;
        SetGlobal(kv_global::stamina_multiplier, 1);
        SetGlobal(kv_global::reason_multiplier, 1);
        SetGlobal(kv_global::bulletin_a, "");
        SetGlobal(kv_global::mystery_end_choice, -1);
        QVObjectBase* scene = Scene();
        PressDraw(scene, "yes");
        Draw(scene, 240);
        ClearButtons();
        Draw(scene);
        EXPECT_EQ(Buttons(), (std::vector<std::string>{"b_yes", "b_no"})) << where;
        PressDraw(scene, "b_no");
        ASSERT_EQ(Frame(scene), 3) << where;
        PressDraw(scene, "c_continue");
        EXPECT_EQ(Frame(scene), 3) << where << ": the first press completes the text";
        PressDraw(scene, "c_continue");
        ASSERT_EQ(Frame(scene), 4) << where;
        Draw(scene);
        EXPECT_LT(Chars(scene, 0), V(scene, kv_self::length)[0].real()) << where << ": the question still types";
        PressDraw(scene, "c_continue");
        ClearButtons();
        Draw(scene);
        EXPECT_EQ(Buttons(), (std::vector<std::string>{"c_answera", "c_answerb", "c_answerc"})) << where;
        PressDraw(scene, c.answer);
        ASSERT_EQ(Frame(scene), c.page) << where;
        EXPECT_EQ(Chars(scene, 0), 2) << where << ": the answer's page is drawn in the frame of the press";
        const double stamina = Global(kv_global::body).real(), sanity = Global(kv_global::sanity).real();
        PressDraw(scene, "c_continue");
        PressDraw(scene, "c_continue");
        EXPECT_TRUE(Alive(scene)) << where << ": two presses complete the two texts";
        PressDraw(scene, "c_continue");
        EXPECT_FALSE(Alive(scene)) << where;
        const bool a = c.page == 5, b = c.page == 6, cc = c.page == 7;
        EXPECT_EQ(Count(kv_object::q020_bulletin_END), a ? 1 : 0) << where;
        EXPECT_EQ(Count(kv_object::nenm_063_together), a ? 0 : 1) << where;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), a ? 0 : 1) << where;
        if (a) {
            EXPECT_EQ(Text(Global(kv_global::bulletin_a)), "yes");
        }
        EXPECT_NEAR(Global(kv_global::stamina_multiplier).real(), b ? 1.15 : 1, 1e-9) << where;
        EXPECT_NEAR(Global(kv_global::reason_multiplier).real(), cc ? 1.15 : 1, 1e-9) << where;
        EXPECT_EQ(Global(kv_global::body).real() < stamina, b) << where;
        EXPECT_EQ(Global(kv_global::sanity).real() < sanity, cc) << where;
        ExpectNoScriptError();
        Clean();
    }
}

// Pages 1 and 2 type by fractions of a character a draw; the shown part is
// the count truncated (the fifths add up a hair short of whole numbers
// after the first), so the first text's first character shows on the 35th
// draw, the second's on the 122nd.
TEST_F(BulletinScene, TheBranchesTypeByFractionsTruncated) {
    QVObjectBase* scene = Scene();
    PressDraw(scene, "no");
    struct Row { int draws; int first, second; };
    int drawn = 1;
    for (const Row& r : {Row{30, 0, 0}, Row{34, 0, 0}, Row{35, 1, 0}, Row{40, 1, 0}, Row{41, 2, 0}, Row{121, 18, 0}, Row{122, 18, 1}, Row{125, 18, 2}}) {
        Draw(scene, r.draws - drawn);
        drawn = r.draws;
        for (int k = 0; k < 2; ++k) {
            const std::string shown = Text(B("string_copy", {V(scene, kv_self::text)[2 + k], 0, Chars(scene, k)}));
            EXPECT_EQ((int)shown.size(), k == 0 ? r.first : r.second) << "draw " << r.draws << " text " << k;
        }
    }
    Clean();
}

// While a card view or the level-up screen is open the scene offers no
// button; its texts go on.
TEST_F(BulletinScene, NothingIsOfferedWhileTheLevelUpScreenIsOpen) {
    QVObjectBase* scene = Scene();
    ClearButtons();
    Draw(scene);
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"yes", "no"}));
    QVObjectBase* upgrade = Make(kv_object::o_cardupgrade, 0, 0);
    ASSERT_NE(upgrade, nullptr);
    ClearButtons();
    Draw(scene);
    EXPECT_TRUE(Buttons().empty());
    B("instance_destroy", {kv_object::o_cardupgrade});
    SetGlobal(kv_global::debug, 0);
    Clean();
}

// ---- The locked apartment's map

class ApartmentMap : public Mysteries19to22 {
protected:
    void SetUp() override {
        Mysteries19to22::SetUp();
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 6, false, 0, 0, 0, 0}));
        SetGlobal(kv_global::music_mystery, 22);
    }
    QVObjectBase* Map(double stage, double clue = 6) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, stage);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(1, clue);
        kiv::Var(Overload(), kv_self::special_location.id).set(1, 0);
        QVObjectBase* m = Make(kv_object::o_orvik_map, 0, 0);
        EXPECT_NE(m, nullptr);
        Quiet();
        return m;
    }
    static void Draw(QVObjectBase* m) { kiv_Object_o_orvik_map_Draw_0(m, m); }
    static void PressDraw(QVObjectBase* m, const char* name) {
        Press(m, name);
        Draw(m);
    }
    static std::string Trnsl(QVObjectBase* m, int i) { return Text(V(m, kv_self::orvik_trnsl)[i]); }
    static void Clean() {
        for (int32_t o : {kv_object::o_orvik_map, kv_object::o_item_small, kv_object::nenm_097_roomate, kv_object::o_investigating,
                          kv_object::o_card})
            B("instance_destroy", {o});
        Quiet();
    }
};

// The bedroom at stage 4: for each clue the upper button carries its
// search; the right one gives the stuffed toy, the wrong one two doom, and
// the first press decides.
TEST_F(ApartmentMap, TheBedroomSearchMatchesTheClue) {
    for (int clue : {6, 7, 8})
        for (bool right : {true, false}) {
            const std::string where = "clue " + std::to_string(clue) + (right ? " right" : " wrong");
            SetGlobal(kv_global::doom, 20);
            QVObjectBase* m = Map(4, clue);
            EXPECT_EQ(Field(kv_self::special_location)[1].real(), 1408) << where;
            PressDraw(m, "butBedroom");
            ASSERT_EQ(V(m, kv_self::orvik_local).real(), 5) << where;
            Quiet();
            B("instance_destroy", {kv_object::obj_clickable});
            Draw(m);
            std::vector<std::string> captions;
            for (int i = 0; i < Count(kv_object::obj_clickable); ++i) {
                QVObjectBase* c = Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32());
                if (c && Text(V(c, kv_self::strin)) == "butTop") captions.push_back("top");
            }
            EXPECT_EQ(captions.size(), 1u) << where;
            PressDraw(m, right ? "butTop" : "butBtm");
            EXPECT_EQ(Count(kv_object::o_item_small), right ? 1 : 0) << where;
            EXPECT_EQ(Global(kv_global::doom).real(), right ? 20 : 22) << where;
            EXPECT_EQ(Text(V(m, kv_self::opis)[5]), Trnsl(m, right ? 15 : 20)) << where;
            PressDraw(m, right ? "butBtm" : "butTop");
            EXPECT_EQ(Count(kv_object::o_item_small), right ? 1 : 0) << where << ": decided once";
            EXPECT_EQ(Global(kv_global::doom).real(), right ? 20 : 22) << where;
            ExpectNoScriptError();
            Clean();
            // The peephole shows the clue at stage 2.
            QVObjectBase* peep = Map(2, clue);
            EXPECT_EQ(V(peep, kv_self::orvik_peep).real(), clue) << where;
            Clean();
        }
}

// The closet at stage 5 and its note; an investigation raises the stage.
TEST_F(ApartmentMap, TheClosetNoteAndTheInvestigation) {
    QVObjectBase* m = Map(5);
    PressDraw(m, "butCloset");
    PressDraw(m, "butTop");
    EXPECT_EQ(Text(V(m, kv_self::opis)[3]), Trnsl(m, 15));
    EXPECT_TRUE(V(m, kv_self::clicked).truth());
    PressDraw(m, "butTop");
    EXPECT_EQ(Text(V(m, kv_self::opis)[7]), "");
    PressDraw(m, "butBtm");
    EXPECT_EQ(Text(V(m, kv_self::opis)[7]), Trnsl(m, 17));
    PressDraw(m, "butInvestigate");
    EXPECT_FALSE(Alive(m));
    EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), 6);
    EXPECT_EQ(Global(kv_global::location).real(), 10);
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
    Clean();
    // A new map at the same stage starts afresh.
    m = Map(5);
    EXPECT_FALSE(V(m, kv_self::clicked).truth());
    EXPECT_EQ(Text(V(m, kv_self::opis)[7]), "");
    Clean();
}

// The final scene, with and without the toy, to the fight and the closing.
TEST_F(ApartmentMap, TheFinalChoiceLeadsToTheFightAndTheClosing) {
    for (bool toy : {false, true}) {
        const std::string where = toy ? "with the toy" : "without the toy";
        SetGlobal(kv_global::orvik_a, "");
        SetGlobal(kv_global::orvik_b, "");
        SetGlobal(kv_global::item_stuffedtoy, toy ? 1 : 0);
        QVObjectBase* m = Map(6);
        PressDraw(m, "butBedroom");
        PressDraw(m, "butInvestigate");
        ASSERT_EQ(V(m, kv_self::orvik_local).real(), 6) << where;
        EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), 6) << where;
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(V(m, kv_self::orvik_allow)[i].truth()) << where;
        if (toy) {
            QVObjectBase* entry = Make(kv_object::o_item_small, 0, 0);
            kiv::Var(entry, kv_self::spell_name.id) = V(FirstInstance(kv_object::_transl), kv_self::trnsl_stuffedtoy)[0];
        }
        Quiet();
        PressDraw(m, toy ? "butBtm" : "butTop");
        EXPECT_FALSE(Alive(m)) << where;
        EXPECT_EQ(Count(kv_object::nenm_097_roomate), 1) << where;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), toy ? 1 : 0) << where;
        EXPECT_EQ(Count(kv_object::o_item_small), 0) << where << ": the toy is given up";
        B("instance_destroy", {kv_object::nenm_097_roomate});
        QVObjectBase* closer = Make(kv_object::q021_orvik_END, 0, 0);
        ASSERT_NE(closer, nullptr);
        EXPECT_EQ(Text(Global(toy ? kv_global::orvik_b : kv_global::orvik_a)), "yes") << where;
        EXPECT_EQ(Text(Global(toy ? kv_global::orvik_a : kv_global::orvik_b)), "") << where;
        EXPECT_EQ(Count(kv_object::o_item_small), toy ? 1 : 0) << where << ": the fleshy toy";
        EXPECT_EQ(Field(kv_self::special_location)[1].real(), 0) << where;
        ExpectNoScriptError();
        B("instance_destroy", {V(closer, kv_self::id)});
        Clean();
    }
}

}  // namespace
