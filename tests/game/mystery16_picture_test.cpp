// The rainy village and the train route on a real graphics device: the
// village map at stages 1, 4 and 10 with the rain falling, its inn and
// rock scenes, the school; the route map at its first stages and the
// curious building's barrels. Each picture is written out beside the tests
// and held to the visibility check.
#include "MysteryRun.h"
#include "PictureGame.h"

void kiv_Object_o_vek_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_vek_school_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q017_vek02_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_q17_barrel_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class RainyPicture : public MysteryRunOn<PictureGame> {
protected:
    RainyPicture() : MysteryRunOn(512, 288) {}
    bool Start() {
        if (!StartARun()) return false;
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::language, 0.0}, {&kv_global::device, 99.0},
                    {&kv_global::volume_ini, 1.0}, {&kv_global::vekdemo, 0.0}});
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        if (!OpenHub()) return false;
        SetGlobal(kv_global::rain_trigger, true);
        return true;
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event,
                          kv_object::o_curtain_square, kv_object::o_curtain_white, kv_object::o_effect_bloodsplat,
                          kv_object::o_combat_message, kv_object::obj_clickable})
            B("instance_destroy", {o});
    }
    // `checked`: held to the visibility check. The map's scenes are drawn
    // over its banner and goal line, which stay beneath them.
    void Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self, int x, int y,
                 bool checked = true) {
        Mouse(x, y, false);
        std::vector<uint32_t> p = Capture(name, draw, self);
        Quiet();
        ASSERT_FALSE(p.empty()) << name;
        if (checked) ExpectEveryBoxSeen(name, p);
        ExpectNoPlaceholderLabel(name, p);
    }
    static void Press(void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self, int x, int y) {
        Mouse(x, y, true);
        draw(self, self);
        Mouse(x, y, false);
        Quiet();
    }
    // A village map at the stage, its rain on and falling for a while.
    QVObjectBase* Village(double timer) {
        SetGlobal(kv_global::mystery_timer, timer);
        QVObjectBase* m = Make(kv_object::o_vek_map, 0, 0);
        Quiet();
        kiv::Var(m, kv_self::rain.id) = true;
        for (int i = 0; i < 8; ++i) kiv_Object_o_vek_map_Draw_0(m, m);
        Quiet();
        return m;
    }
};

TEST_F(RainyPicture, TheRainyVillageItsScenesAndTheTrainRoute) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    RecordVisibility();
    // The rain falls where the generator puts it: seeded, each picture is
    // the same on every run (unseeded, a storm's drops have once lined up
    // into the shape the placeholder check looks for).
    B("random_set_seed", {1});
    SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 2, 2, 3, 0, 1, 2}));
    QVObjectBase* m = Village(1);
    Picture("test_village_stage1", kiv_Object_o_vek_map_Draw_0, m, 390, 243);
    ExpectAlikeFirstInFrame("test_village_stage1", kiv_Object_o_vek_map_Draw_0, m);
    Quiet();
    // The bus's scene.
    Press(kiv_Object_o_vek_map_Draw_0, m, 390, 243);
    Picture("test_village_bus", kiv_Object_o_vek_map_Draw_0, m, 100, 100, false);
    B("instance_destroy", {kv_object::o_vek_map});
    // Stage 4 with its goals' banner, the pointer on the forest.
    SetGlobal(kv_global::mystery_trigger, ArrayOf({4, 1, 2, 3, 0, 1, 2}));
    m = Village(4);
    Picture("test_village_stage4", kiv_Object_o_vek_map_Draw_0, m, 61, 150);
    // The rock's scene, then the inn's fifth page with the pointer on "rest".
    Press(kiv_Object_o_vek_map_Draw_0, m, 382, 183);
    Picture("test_village_rock", kiv_Object_o_vek_map_Draw_0, m, 100, 100, false);
    kiv::Var(m, kv_self::specjal.id) = 3;
    Picture("test_village_inn", kiv_Object_o_vek_map_Draw_0, m, 12, 275, false);
    B("instance_destroy", {kv_object::o_vek_map});
    // The inn's first page.
    SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 2, 2, 3, 0, 1, 2}));
    m = Village(2);
    kiv::Var(m, kv_self::specjal.id) = 3;
    Picture("test_village_inn_first", kiv_Object_o_vek_map_Draw_0, m, 100, 100, false);
    B("instance_destroy", {kv_object::o_vek_map});
    // Stage 10: the storm, the inn alone.
    SetGlobal(kv_global::mystery_trigger, ArrayOf({6, 1, 0, 2, 0, 99, 2}));
    m = Village(10);
    Picture("test_village_stage10", kiv_Object_o_vek_map_Draw_0, m, 470, 40);
    B("instance_destroy", {kv_object::o_vek_map});
    // The school's picture.
    QVObjectBase* school = Make(kv_object::o_vek_school, 0, 0);
    Picture("test_village_school", kiv_Object_o_vek_school_Draw_0, school, 20, 20);
    ExpectAlikeFirstInFrame("test_village_school", kiv_Object_o_vek_school_Draw_0, school);
    B("instance_destroy", {kv_object::o_vek_school});
    // The train route at stages 1 and 2, and the barrels.
    for (double stage : {0.0, 1.0, 2.0, 8.0}) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, stage);
        QVObjectBase* r = Make(kv_object::q017_vek02_map, 0, 0);
        // The route's places are marked over the map book's page, the
        // train's on the page's light goal panel among them.
        Picture("test_route_stage" + std::to_string((int)stage), kiv_Object_q017_vek02_map_Draw_0, r, 369, 208);
        if (stage == 0) ExpectAlikeFirstInFrame("test_route_stage0", kiv_Object_q017_vek02_map_Draw_0, r);
        B("instance_destroy", {kv_object::q017_vek02_map});
    }
    QVObjectBase* b = Make(kv_object::o_q17_barrel, 0, 0);
    Quiet();
    Picture("test_route_barrels", kiv_Object_o_q17_barrel_Draw_0, b, 20, 20);
    ExpectAlikeFirstInFrame("test_route_barrels", kiv_Object_o_q17_barrel_Draw_0, b);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
