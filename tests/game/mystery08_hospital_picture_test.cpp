// The hospital's floor map under each of the seven skies (the debug key
// stepping them), its storage view, the corridor, the seaside cave's two
// pages and the mortuary's two ways, on a real graphics device; each
// picture written beside the tests and held to the visibility check.
#include "PictureGame.h"

void kiv_Object_q008_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q008_map_KeyPress_68(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q008_hospitalcorridor_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q013_cave_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q014_mortuary_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class HospitalMystery8Picture : public PictureGame {
protected:
    HospitalMystery8Picture() : PictureGame(512, 288) {}
    std::vector<visibility_check::Box> Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*),
                                               QVObjectBase* screen) {
        return SeenPicture(name, draw, screen);
    }
    static void SetTrigger(int i, const kiv::Value& v) { kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(i, v); }
    void Settle() {
        RunFrames(60);
        for (int32_t curtain : {kv_object::o_curtain, kv_object::o_curtain_big, kv_object::o_curtain_square})
            B("instance_destroy", {curtain});
    }
    bool SetUpTheRun() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::seedcode, 0);
        for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::difficulty, 1.0},
                            {&kv_global::debug, 1.0}, {&kv_global::mystery_timer, 2.0}, {&kv_global::item_curiouspackage, 1.0},
                            {&kv_global::townstatus_dog, 0.0}, {&kv_global::sidequest_completed, 1.0},
                            {&kv_global::volume_ini, 0.5}, {&kv_global::music_mystery, 6.0}})
            SetGlobal(*g, v);
        SetGlobal(kv_global::mystery_trigger, ArrayOf({2, "mystery08", 0, false, 0, 0, 0}));
        kiv::Var(g_GlobalObject, kv_global::townaction.id).set(0, 0, 1);
        kiv::Var(g_GlobalObject, kv_global::townaction.id).set(1, 0, 1);
        if (!FirstInstance(kv_object::mac_town)) Make(kv_object::mac_town, 0, 0);
        kiv::Var(FirstInstance(kv_object::mac_town), kv_self::visible.id) = false;
        return true;
    }
};

TEST_F(HospitalMystery8Picture, TheFloorMapUnderEverySky) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(SetUpTheRun());
    QVObjectBase* map = Make(kv_object::q008_map, 0, 0);
    ASSERT_NE(map, nullptr);
    Settle();
    RecordVisibility();
    QVObjectBase* town = FirstInstance(kv_object::mac_town);
    kiv::Var(town, kv_self::weather.id) = 0;
    for (int sky = 0; sky <= 6; ++sky) {
        SCOPED_TRACE(sky);
        if (sky == 6) kiv::Var(town, kv_self::weather.id) = 6;  // rolled, never stepped to
        EXPECT_EQ(V(town, kv_self::weather).real(), sky);
        std::vector<visibility_check::Box> boxes = Picture("test_m8_floormap_" + std::to_string(sky), kiv_Object_q008_map_Draw_0, map);
        for (const char* button : {"control 332 266 349 283", "control 358 266 375 283", "control 384 266 401 283",
                                   "control 410 266 427 283", "control 436 266 453 283"})
            EXPECT_TRUE(Holds(boxes, button)) << button;
        kiv_Object_q008_map_KeyPress_68(map, map);
    }
    // At stage 3, the dog in the way and the case not begun, the shop, the
    // rest and the corridor are blank squares: no button is there to see or
    // to point at, and what is drawn still passes the check.
    SetGlobal(kv_global::townstatus_dog, 1);
    SetGlobal(kv_global::mystery_timer, 0);
    SetTrigger(0, 3);
    std::vector<visibility_check::Box> blank = Picture("test_m8_floormap_blank", kiv_Object_q008_map_Draw_0, map);
    EXPECT_TRUE(Holds(blank, "control 332 266 349 283"));
    EXPECT_TRUE(Holds(blank, "control 384 266 401 283"));
    for (const char* button : {"control 358 266 375 283", "control 410 266 427 283", "control 436 266 453 283"})
        EXPECT_FALSE(Holds(blank, button)) << button;
    SetGlobal(kv_global::townstatus_dog, 0);
    SetGlobal(kv_global::mystery_timer, 2);
    SetTrigger(0, 2);
    // The press frame draws the floor map under the box; the next shows the box alone.
    kiv::Var(map, kv_self::thing_pressed.id) = "bag";
    kiv_Object_q008_map_Draw_0(map, map);
    EXPECT_EQ(V(map, kv_self::tab).real(), 1);
    B("instance_destroy", {kv_object::o_curtain_square});
    std::vector<visibility_check::Box> storage = Picture("test_m8_floormap_storage", kiv_Object_q008_map_Draw_0, map);
    EXPECT_FALSE(Holds(storage, "control 332 266 349 283")) << "no floor map button under the box";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(HospitalMystery8Picture, TheCorridorTheCaveAndTheMortuary) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(SetUpTheRun());
    QVObjectBase* corridor = Make(kv_object::q008_hospitalcorridor, 0, 0);
    ASSERT_NE(corridor, nullptr);
    Settle();
    RecordVisibility();
    for (int timer : {2, 7}) {
        SetGlobal(kv_global::mystery_timer, timer);
        std::vector<visibility_check::Box> boxes =
            Picture("test_m8_corridor_" + std::to_string(timer), kiv_Object_q008_hospitalcorridor_Draw_0, corridor);
        EXPECT_FALSE(boxes.empty());
    }
    B("instance_destroy", {kv_object::q008_hospitalcorridor});

    QVObjectBase* cave = Make(kv_object::q013_cave, 0, 0);
    ASSERT_NE(cave, nullptr);
    Settle();
    std::vector<visibility_check::Box> first = Picture("test_m13_cave_0", kiv_Object_q013_cave_Draw_0, cave);
    EXPECT_TRUE(Holds(first, "control 237 247 369 273"));
    kiv::Var(cave, kv_self::teraz.id) = 1;
    kiv::Var(cave, kv_self::quest_image.id).set(1, 31);
    std::vector<visibility_check::Box> second = Picture("test_m13_cave_1", kiv_Object_q013_cave_Draw_0, cave);
    EXPECT_FALSE(Holds(second, "control 374 247 506 273")) << "one way only";
    B("instance_destroy", {kv_object::q013_cave});

    QVObjectBase* mortuary = Make(kv_object::q014_mortuary, 0, 0);
    ASSERT_NE(mortuary, nullptr);
    Settle();
    kiv::Var(mortuary, kv_self::teraz.id) = 1;
    std::vector<visibility_check::Box> ways = Picture("test_m14_mortuary_1", kiv_Object_q014_mortuary_Draw_0, mortuary);
    EXPECT_TRUE(Holds(ways, "control 237 247 369 273"));
    EXPECT_TRUE(Holds(ways, "control 374 247 506 273")) << "the side quest's second way";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
