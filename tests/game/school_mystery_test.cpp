// The school mystery on the real game from set-up states: the quest's own
// state, the peek's drag, the rings and the ritual's three fights, the
// knocking, the run chase's judgments, the lockers, the end screen and the
// closing pages, and the storage box's return to the stage that was left.
#include "BuiltinRecorder.h"
#include "MysteryRun.h"

void kiv_Object_q007_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q007_map_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q007_map_Alarm_3(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_007_end_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_007_end_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_card_storage_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class SchoolMystery : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        AsInPlay();
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::language, 0.0}, {&kv_global::volume_ini, 0.75},
                    {&kv_global::sfxvolume_ini, 0.5}, {&kv_global::timeline, 0.0}, {&kv_global::sanity, 20.0},
                    {&kv_global::body, 20.0}, {&kv_global::doom, 20.0}, {&kv_global::experience, 0.0},
                    {&kv_global::backstory, 0.0}, {&kv_global::chosen_god, 9.0}, {&kv_global::town_burned, 0.0},
                    {&kv_global::my_timeline, 0.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::warstwa, 1.0},
                    {&kv_global::item_tinykey, 0.0}, {&kv_global::item_from_locker, 0.0}, {&kv_global::ammo, 0.0},
                    {&kv_global::upgrade_morbidinspiration, 0.0}});
        town_ = Make(kv_object::mac_town, 0, 0);
        ItemTable();
        Quest();
        errors().clear();
        Lines().clear();
    }
    void Quest() {
        QVObjectBase* quest = Make(kv_object::o_quest_007_school, 0, 0);
        ASSERT_NE(quest, nullptr);
        B("instance_destroy", {V(quest, kv_self::id)});
    }
    static QVObjectBase* Map(double stage) {
        B("instance_destroy", {kv_object::q007_map});
        SetGlobal(kv_global::mystery_timer, stage);
        return Make(kv_object::q007_map, 0, 0);
    }
    static void Draw(QVObjectBase* map) { kiv_Object_q007_map_Draw_0(map, map); }
    static void Press(QVObjectBase* map, const char* name) {
        kiv::Var(map, kv_self::thing_pressed.id) = kiv::Value(name);
        Draw(map);
    }
    static int Count(int object) { return (int)B("instance_number", {object}).real(); }
    // The pointer at a room position for the next step, the left button
    // going down (press), staying down (hold) or up.
    static void Pointer(int x, int y, bool down, bool up = false) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        if (down) IO_OnMouseDown(1, wx, wy);
        if (up) IO_OnMouseUp(1, wx, wy);
        IO_StartFrame();
    }
    QVObjectBase* town_ = nullptr;
};

// The quest's own state: the stage, the place tag, the diary's two ring
// values in their ranges, the rings as the player starts them, the locker
// record, the diary in the storage box and the hidden town.
TEST_F(SchoolMystery, QuestSetsTheMysterysOwnState) {
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 0);
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 07");
    const double d1 = Global(kv_global::mystery_diary1).real(), d2 = Global(kv_global::mystery_diary2).real();
    EXPECT_TRUE(d1 >= 1 && d1 <= 5 && d1 == (int)d1) << d1;
    EXPECT_TRUE(d2 >= 6 && d2 <= 10 && d2 == (int)d2) << d2;
    EXPECT_EQ(Global(kv_global::mystery07_myring1).real(), 1);
    EXPECT_EQ(Global(kv_global::mystery07_myring2).real(), 5);
    kiv::Value locker = Global(kv_global::q07locker);
    EXPECT_TRUE(!locker[0].isReal() && !locker[0].truth());
    EXPECT_EQ(locker[1].real(), 0);
    EXPECT_EQ(locker[2].real(), 0);
    EXPECT_FALSE(V(town_, kv_self::visible).truth());
    const std::string diary = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_friendsdiary.id).get()[0]);
    bool stored = false;
    kiv::Value box = Global(kv_global::storage);
    for (int i = 0; i < 11; ++i)
        if (Text(box[i]) == diary) stored = true;
    EXPECT_TRUE(stored) << diary;
    // A full box takes no diary, and the mystery still starts.
    for (int i = 0; i < 11; ++i) kiv::Var(g_GlobalObject, kv_global::storage.id).set(i, kiv::Value("a full slot"));
    Quest();
    box = Global(kv_global::storage);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Text(box[i]), "a full slot") << i;
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 07");
    EXPECT_TRUE(errors().messages().empty()) << errors().last();
}

// The peek: a pull of 82 pixels stays free, one of 83 snaps in that frame
// (shake, achievement once) and the slide can no longer be pulled; a hold
// begun off the slide and moved onto it starts where the pointer is.
TEST_F(SchoolMystery, PeekSnapsOnlyPastEightyTwoPixels) {
    for (int pull : {82, 83}) {
        QVObjectBase* map = Map(3);
        kiv::Var(map, kv_self::peek.id) = 1;
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(3, 3, kiv::Value(""));
        // The slide follows the pointer, a pixel a frame.
        Pointer(430, 150, true);
        Draw(map);
        for (int x = 429; x >= 430 - pull; --x) {
            Pointer(x, 150, false);
            Draw(map);
        }
        Pointer(430 - pull, 150, false, true);
        EXPECT_EQ(V(map, kv_self::view_lock).real(), pull > 82 ? 1 : 0) << pull;
        EXPECT_EQ(Text(Global(kv_global::achiev)[3][3]).empty(), pull == 82) << pull;
        EXPECT_EQ(V(map, kv_self::shake_x).real() > 0, pull > 82) << pull;
        Draw(map);
    }
    // A hold that began off the slide.
    QVObjectBase* map = Map(3);
    kiv::Var(map, kv_self::peek.id) = 1;
    Pointer(300, 150, true);
    Draw(map);
    Pointer(430, 150, false);
    Draw(map);
    EXPECT_EQ(V(map, kv_self::hold).real(), 1);
    EXPECT_EQ(V(map, kv_self::xxmouse)[0].real(), 0);
    for (int x = 429; x >= 410; --x) {
        Pointer(x, 150, false);
        Draw(map);
    }
    EXPECT_EQ(V(map, kv_self::xxmouse)[0].real(), 20);
    Pointer(410, 150, false, true);
    EXPECT_TRUE(errors().messages().empty()) << errors().last();
}

// The rings wrap at the top of their ranges; the outcome's fight is the
// whole scissor woman after a right ritual, the half one after a wrong one
// (with one burst of 20 glitches), the burned one whenever the town burned.
TEST_F(SchoolMystery, RingsWrapAndTheRitualChoosesItsFight) {
    QVObjectBase* map = Map(4);
    SetGlobal(kv_global::mystery07_myring1, 5);
    SetGlobal(kv_global::mystery07_myring2, 10);
    Press(map, "sigil1");
    Press(map, "sigil2");
    EXPECT_EQ(Global(kv_global::mystery07_myring1).real(), 1);
    EXPECT_EQ(Global(kv_global::mystery07_myring2).real(), 6);
    Press(map, "sigil2");
    EXPECT_EQ(Global(kv_global::mystery07_myring2).real(), 7);
    Press(map, "ritual");
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 4);

    struct Case { bool right; double burned; int enemy; int glitches; };
    const Case cases[] = {{true, 0, kv_object::nenm_009_scissorwoman, 0},
                          {false, 0, kv_object::nenm_029_scissorwomanhalf, 20},
                          {true, 1, kv_object::nenm_044_scissorwomanburn, 0},
                          {false, 1, kv_object::nenm_044_scissorwomanburn, 20}};
    for (const Case& c : cases) {
        for (int o : {kv_object::o_glitch, kv_object::nenm_009_scissorwoman, kv_object::nenm_029_scissorwomanhalf,
                      kv_object::nenm_044_scissorwomanburn})
            B("instance_destroy", {o});
        SetGlobal(kv_global::town_burned, c.burned);
        SetGlobal(kv_global::mystery07_myring1, Global(kv_global::mystery_diary1));
        SetGlobal(kv_global::mystery07_myring2, c.right ? Global(kv_global::mystery_diary2) : kiv::Value(5));
        QVObjectBase* stage8 = Map(8);
        Draw(stage8);
        Draw(stage8);
        EXPECT_EQ(Count(kv_object::o_glitch), c.glitches) << c.right << c.burned;
        Press(stage8, "scissorwoman");
        EXPECT_EQ(Count(c.enemy), 1) << c.right << c.burned;
        EXPECT_EQ(Count(kv_object::q007_map), 0);
    }
}

// Stage 7 knocks first 120 frames after the map is made; a knock holds
// for 5 frames, and a knock due while one holds does not knock again.
TEST_F(SchoolMystery, KnocksAtStageSeven) {
    QVObjectBase* map = Map(7);
    EXPECT_EQ(Alarm(map, 2), 120);
    EXPECT_EQ(V(map, kv_self::knocked).real(), 0);
    Draw(map);
    EXPECT_EQ(Count(kv_object::q007_map), 1);
    kiv_Object_q007_map_Alarm_2(map, map);
    EXPECT_EQ(V(map, kv_self::hit).real(), 1);
    EXPECT_EQ(V(map, kv_self::knocked).real(), 1);
    EXPECT_EQ(V(map, kv_self::imm).real(), 4);
    EXPECT_EQ(Alarm(map, 3), 5);
    const double a2 = Alarm(map, 2);
    EXPECT_TRUE(a2 == 10 || a2 == 15 || a2 == 20 || a2 == 30 || a2 == 40 || a2 == 50) << a2;
    const double shake = V(map, kv_self::shake_x).real();
    kiv::Var(map, kv_self::shake_x.id) = 0;
    kiv_Object_q007_map_Alarm_2(map, map);
    EXPECT_EQ(V(map, kv_self::shake_x).real(), 0) << shake;
    kiv_Object_q007_map_Alarm_3(map, map);
    EXPECT_EQ(V(map, kv_self::hit).real(), 0);
    EXPECT_EQ(V(map, kv_self::imm).real(), 3);
    Press(map, "continue");
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 8);
    EXPECT_EQ(Count(kv_object::q007_map), 1);
    EXPECT_TRUE(errors().messages().empty()) << errors().last();
}

// The run chase with a pinned pattern: judgments in the 91st frame
// counting the press and every 61 after; five right give 25 experience,
// five wrong cost 7 stamina and 7 reason; the 396th frame closes the
// mystery with the chase's two pages.
TEST_F(SchoolMystery, RunChaseJudgesOnItsFrames) {
    SetGlobal(kv_global::my_timeline, 1);
    kiv::Value pattern = ArrayOf({0, 1, 0, 1, 1, 0});
    kiv::Value ritual = ArrayOf({pattern});
    SetGlobal(kv_global::ritual, ritual);
    const double expected[5] = {1, 0, 1, 1, 0};
    double body = 0, reason = 0;  // after the right run (a level may come with its experience)
    for (bool right : {true, false}) {
        B("instance_destroy", {kv_object::q007_school_END});
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::body, 20);
        SetGlobal(kv_global::sanity, 20);
        SetGlobal(kv_global::school_d, "");
        QVObjectBase* map = Map(8);
        const VariableRef* icons[5] = {&kv_self::icona, &kv_self::iconb, &kv_self::iconc, &kv_self::icond, &kv_self::icone};
        for (int i = 0; i < 5; ++i) kiv::Var(map, icons[i]->id) = right ? expected[i] : 1 - expected[i];
        Draw(map);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 3);
        Press(map, "run");  // frame 1
        std::vector<int> judged;
        for (int f = 2; f <= 400 && Count(kv_object::q007_map) > 0; ++f) {
            const double phase = V(map, kv_self::icon_phase).real();
            Draw(map);
            if (Count(kv_object::q007_map) == 0 || V(map, kv_self::icon_phase).real() != phase) judged.push_back(f);
        }
        EXPECT_EQ(judged, (std::vector<int>{91, 152, 213, 274, 335, 396})) << right;
        EXPECT_EQ(Global(kv_global::experience).real(), right ? 25 : 0);
        if (right) {
            body = Global(kv_global::body).real();
            reason = Global(kv_global::sanity).real();
        } else {
            EXPECT_EQ(Global(kv_global::body).real(), body - 7);
            EXPECT_EQ(Global(kv_global::sanity).real(), reason - 7);
        }
        EXPECT_EQ(Text(Global(kv_global::school_d)), "yes");
        QVObjectBase* closing = FirstInstance(kv_object::q007_school_END);
        ASSERT_NE(closing, nullptr);
        EXPECT_EQ(V(closing, kv_self::flavormax)[3].real(), 1);
        EXPECT_EQ(Text(V(closing, kv_self::flavor)[3][1]), Text(Run(kiv_Script_scrScript, {280, Global(kv_global::LOC_mys)})));
    }
}

// The lockers: locker 3 without a key only says so; with two key cards it
// takes both for one rifle and two rounds; locker 2 gives the bat (torch
// after the fire) once; nothing acts off the first input layer.
TEST_F(SchoolMystery, LockersGiveTheirItems) {
    QVObjectBase* map = Map(2);
    kiv::Var(g_GlobalObject, kv_global::q07locker.id).set(0, true);
    Press(map, "locker3");
    EXPECT_EQ(Global(kv_global::ammo).real(), 0);
    const kiv::Value key = kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_tinykey.id).get()[0];
    for (int i = 0; i < 2; ++i) kiv::Var(Make(kv_object::o_item_small, 0, 0), kv_self::spell_name.id) = key;
    SetGlobal(kv_global::item_tinykey, 2);
    SetGlobal(kv_global::warstwa, 2);
    Press(map, "locker3");
    EXPECT_EQ(Global(kv_global::ammo).real(), 0);
    SetGlobal(kv_global::warstwa, 1);
    const int items = Count(kv_object::o_item_small);
    Press(map, "locker3");
    EXPECT_EQ(Global(kv_global::ammo).real(), 2);
    EXPECT_EQ(Count(kv_object::o_item_small), items - 2 + 1);
    int keys = 0;
    for (int i = 0; i < Count(kv_object::o_item_small); ++i)
        if (Text(V(Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32()), kv_self::spell_name)) == Text(key)) ++keys;
    EXPECT_EQ(keys, 0);
    Press(map, "locker2");
    EXPECT_EQ(Count(kv_object::o_item_small), items);
    EXPECT_EQ(Global(kv_global::item_from_locker).real(), 1);
    EXPECT_EQ(Global(kv_global::q07locker)[2].real(), 1);
    const double reason = Global(kv_global::sanity).real();
    Press(map, "locker1");
    EXPECT_EQ(Global(kv_global::sanity).real(), reason - 1);
    Press(map, "exit");
    EXPECT_FALSE(Global(kv_global::q07locker)[0].truth());
    EXPECT_TRUE(errors().messages().empty()) << errors().last();
}

// The end screen: the first press completes the typing, the second opens
// the closing card with one page; the scissors and the mark come at once.
// The demo edition's first press ends the run instead.
TEST_F(SchoolMystery, EndScreenTypesThenCloses) {
    for (double demo : {0.0, 1.0}) {
        SetGlobal(kv_global::vekdemo, demo);
        SetGlobal(kv_global::school_b, "");
        B("instance_destroy", {kv_object::q007_school_END});
        const int items = Count(kv_object::o_item_small);
        QVObjectBase* end = Make(kv_object::o_quest_007_end, 0, 0);
        EXPECT_EQ(Text(Global(kv_global::school_b)), "yes");
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
        EXPECT_EQ(Count(kv_object::o_item_small), items + 1);
        kiv_Object_o_quest_007_end_Step_0(end, end);
        EXPECT_EQ(V(end, kv_self::characters).real(), 2);
        kiv_Object_o_quest_007_end_Mouse_53(end, end);
        if (demo == 1) {
            EXPECT_EQ(Global(kv_global::death_screen).real(), 8);
            EXPECT_EQ(Count(kv_object::o_quest_007_end), 0);
            continue;
        }
        EXPECT_EQ(V(end, kv_self::characters).real(), V(end, kv_self::length).real());
        EXPECT_EQ(Count(kv_object::q007_school_END), 0);
        kiv_Object_o_quest_007_end_Mouse_53(end, end);
        QVObjectBase* closing = FirstInstance(kv_object::q007_school_END);
        ASSERT_NE(closing, nullptr);
        EXPECT_EQ(V(closing, kv_self::flavormax)[1].real(), 0);
        EXPECT_EQ(Text(V(closing, kv_self::flavor)[1][0]), Text(Run(kiv_Script_scrScript, {281, Global(kv_global::LOC_mys)})));
    }
}

// Storage from stage 2 and back: the new map stands at stage 2 again.
TEST_F(SchoolMystery, StorageReturnKeepsTheStage) {
    QVObjectBase* map = Map(2);
    Press(map, "storage");
    EXPECT_EQ(Count(kv_object::q007_map), 0);
    QVObjectBase* storage = FirstInstance(kv_object::o_card_storage);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(Text(V(storage, kv_self::back)), "die7");
    kiv::Var(storage, kv_self::thing_pressed.id) = kiv::Value("back");
    kiv_Object_o_card_storage_Draw_0(storage, storage);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 2);
    EXPECT_EQ(Count(kv_object::q007_map), 1);
}

// The draws in their order: the quest's two diary values last, the map's
// five icons, the creeping face and the stage-3 place before anything the
// map makes draws.
TEST_F(SchoolMystery, DrawsComeInTheirOrder) {
    builtin_recorder::Record("choose");
    Quest();
    std::vector<std::string> quest = builtin_recorder::Calls();
    ASSERT_GE(quest.size(), 2u);
    EXPECT_EQ(quest[quest.size() - 2], "choose 1 2 3 4 5");
    EXPECT_EQ(quest[quest.size() - 1], "choose 6 7 8 9 10");
    builtin_recorder::Calls().clear();
    Map(1);
    std::vector<std::string> map = builtin_recorder::Calls();
    ASSERT_GE(map.size(), 7u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(map[i], "choose 0 1") << i;
    EXPECT_EQ(map[5], "choose 13 15 16 17");
    EXPECT_EQ(map[6], "choose roof pool");
}

}  // namespace
