// Pictures of the school mystery's screens on a real graphics device, each
// written out as a PNG beside the tests and held to the visibility check:
// the first three stages (the third with its peek scene), the ritual room,
// the knocking, the ritual's outcome, the run chase, the locker view, the
// end screen and the good ending.
#include "PictureGame.h"

void kiv_Object_q007_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_007_end_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q007_goodending_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kW = 683, kH = 336;

class School7Picture : public PictureGame {
protected:
    School7Picture() : PictureGame(kW, kH) {}
    bool StartASchoolRun() {
        if (!StartARun()) return false;
        SetADowntownCardsRun();
        for (auto [g, v] : {std::pair{&kv_global::townaction_selected, 1.0}, {&kv_global::start_bonus, 0.0},
                            {&kv_global::chosen_god, 3.0}, {&kv_global::char_portrait, 152.0}, {&kv_global::townstatus_plague, 0.0},
                            {&kv_global::item_hospitalpass, 0.0}, {&kv_global::item_curiouspackage, 0.0}, {&kv_global::policeCar, 2.0}})
            SetGlobal(*g, v);
        kiv::Var(FirstInstance(kv_object::overload), kv_self::mystery_array.id) = B("array_create", {8, 0});
        for (auto [g, v] : {std::pair{&kv_global::doom, 10.0}, {&kv_global::sanity, 10.0}, {&kv_global::body, 10.0},
                            {&kv_global::town_burned, 0.0}, {&kv_global::my_timeline, 0.0}, {&kv_global::warstwa, 1.0},
                            {&kv_global::language, 0.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::debug, 0.0}, {&kv_global::seedcode, 0.0},
                            {&kv_global::timeline, 0.0}, {&kv_global::challenge, 0.0}})
            SetGlobal(*g, v);
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        SetGlobal(kv_global::ritual, ArrayOf({ArrayOf({0, 1, 0, 1, 1, 0})}));
        Make(kv_object::mac_town, 0, 0);
        Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
        // The hub beside the screens, its own start held back.
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        if (!hub) return false;
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        QVObjectBase* quest = Make(kv_object::o_quest_007_school, 0, 0);
        if (!quest) return false;
        B("instance_destroy", {V(quest, kv_self::id)});
        return true;
    }
    QVObjectBase* Map(double stage) {
        B("instance_destroy", {kv_object::q007_map});
        SetGlobal(kv_global::mystery_timer, stage);
        return Make(kv_object::q007_map, 0, 0);
    }
    void Shot(const std::string& name, QVObjectBase* s, void (*draw)(QVObjectBase*, QVObjectBase*), int hx, int hy) {
        Mouse(hx, hy, false);
        std::vector<uint32_t> p = Capture(name, draw, s);
        ASSERT_FALSE(p.empty()) << name;
        ExpectEveryBoxSeen(name, p);
    }
};

TEST_F(School7Picture, TheSchoolMapsScreens) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartASchoolRun());
    RecordVisibility();
    struct Screen {
        const char* name;
        double stage;
        int hx, hy;  // the pointer, on an icon so its help line shows
        std::function<void(QVObjectBase*)> setUp;
    };
    const Screen screens[] = {
        {"test_school_stage1", 1, 195, 232, nullptr},
        {"test_school_stage2", 2, 217, 232, nullptr},
        {"test_school_stage3", 3, 172, 232, nullptr},
        {"test_school_stage3_peek", 3, 150, 232, [](QVObjectBase* m) { kiv::Var(m, kv_self::peek.id) = 1; }},
        {"test_school_stage4", 4, 216, 209, nullptr},
        {"test_school_stage5", 5, 238, 232, nullptr},
        {"test_school_stage6", 6, 238, 232, nullptr},
        {"test_school_stage7", 7, 100, 100, [](QVObjectBase* m) { kiv::Var(m, kv_self::knocked.id) = 1; }},
        {"test_school_stage8", 8, 100, 100, nullptr},
        {"test_school_chase", 8, 100, 100, [](QVObjectBase*) { SetGlobal(kv_global::my_timeline, 1); }},
        {"test_school_lockers", 2, 100, 100, [](QVObjectBase*) { kiv::Var(g_GlobalObject, kv_global::q07locker.id).set(0, true); }},
    };
    for (const Screen& sc : screens) {
        SetGlobal(kv_global::my_timeline, 0);
        kiv::Var(g_GlobalObject, kv_global::q07locker.id).set(0, false);
        QVObjectBase* map = Map(sc.stage);
        ASSERT_NE(map, nullptr) << sc.name;
        if (sc.setUp) sc.setUp(map);
        RunFrames(40);  // the curtains open
        Shot(sc.name, map, kiv_Object_q007_map_Draw_0, sc.hx, sc.hy);
    }
    B("instance_destroy", {kv_object::q007_map});
    QVObjectBase* end = Make(kv_object::o_quest_007_end, 0, 0);
    kiv::Var(end, kv_self::characters.id) = V(end, kv_self::length);
    Shot("test_school_end", end, kiv_Object_o_quest_007_end_Draw_0, 100, 100);
    B("instance_destroy", {kv_object::o_quest_007_end});
    QVObjectBase* good = Make(kv_object::q007_goodending, 0, 0);
    RunFrames(40);
    Shot("test_school_goodending", good, kiv_Object_q007_goodending_Draw_0, 100, 100);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace
