// The festival mystery's night on a real graphics device, walked as a
// player walks it from the quest's start: the intro card's "start" opens
// the village map on its first intro page, option "A" adds a paragraph, "B"
// leaves for the first stage with the pointer on the inn; then a later
// stage with every site open, the festival's menu, its friend's offer and
// its view with nobody to offer, stage 9's night and the festival's
// closing view, and the last stage before dawn. Each picture
// is written out beside the tests and held to the visibility check.
#include "MysteryRun.h"
#include "PictureGame.h"

void kiv_Object_o_quest_parent_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_map_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class FestivalPicture : public MysteryRunOn<PictureGame> {
protected:
    FestivalPicture() : MysteryRunOn(512, 288) {}
    bool StartTheNight() {
        if (!StartARun()) return false;
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::doom, 10.0}, {&kv_global::sanity, 10.0},
                    {&kv_global::body, 10.0}, {&kv_global::funds, 3.0}, {&kv_global::language, 0.0},
                    {&kv_global::time_hour, 20.0}, {&kv_global::device, 99.0}, {&kv_global::volume_ini, 1.0},
                    {&kv_global::endless_mode, 0.0}, {&kv_global::challenge, 0.0}, {&kv_global::chosen_god, 0.0},
                    {&kv_global::timeline, 0.0}, {&kv_global::item_onyxmedallion, 0.0}, {&kv_global::allies, 0.0}});
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        SetGlobal(kv_global::ally, ArrayOf({0, 0, 0, 0, 0, 0}));
        if (!Overload()) return false;
        AllyQueue({&kv_self::ally01, &kv_self::ally05, &kv_self::ally02, &kv_self::ally01});
        MysteryLength(10);
        SetGlobal(kv_global::ally_queue, 0);
        SetGlobal(kv_global::ally_quene_max, 3);
        return OpenHub() != nullptr;
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event, kv_object::o_curtain_square,
                          kv_object::obj_clickable})
            B("instance_destroy", {o});
    }
    static void Press(QVObjectBase* m, int x, int y) {
        Mouse(x, y, true);
        kiv_Object_q010_map_Draw_0(m, m);
        Mouse(x, y, false);
        Quiet();
    }
    static void Steps(QVObjectBase* m, int n) {
        for (int i = 0; i < n; ++i) kiv_Object_q010_map_Step_0(m, m);
    }
    // The map's picture with the pointer resting at (x, y).
    std::vector<uint32_t> Picture(const std::string& name, QVObjectBase* m, int x, int y) {
        Mouse(x, y, false);
        std::vector<uint32_t> p = Capture(name, kiv_Object_q010_map_Draw_0, m);
        Quiet();
        EXPECT_FALSE(p.empty()) << name;
        if (!p.empty()) {
            ExpectEveryBoxSeen(name, p);
            ExpectNoPlaceholderLabel(name, p);
        }
        return p;
    }
    QVObjectBase* Map(double stage) {
        SetGlobal(kv_global::mystery_timer, stage);
        QVObjectBase* m = Make(kv_object::q010_map, 0, 0);
        Quiet();
        return m;
    }
    static std::string Row(int row) { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_mys)})); }
};

TEST_F(FestivalPicture, TheNightFromTheQuestsStartToTheLastStage) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheNight());
    RecordVisibility();
    // The quest's intro card and its "start": the village map at stage 1.
    QVObjectBase* quest = Make(kv_object::o_quest_010_festival, 0, 0);
    ASSERT_NE(quest, nullptr);
    Mouse(394, 248, true);
    kiv_Object_o_quest_parent_Draw_0(quest, quest);
    Mouse(394, 248, false);
    Quiet();
    QVObjectBase* m = FirstInstance(kv_object::q010_map);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 1);
    EXPECT_EQ(V(m, kv_self::intro).real(), 1);
    Steps(m, 30);
    Picture("test_festival_intro", m, 100, 268);
    // "A": the page longer, typed again; its box covered.
    Press(m, 100, 268);
    Steps(m, 40);
    Picture("test_festival_intro_a", m, 400, 268);
    // "B": the first stage, the pointer on the inn.
    Press(m, 400, 268);
    ASSERT_EQ(V(m, kv_self::intro).real(), 0);
    Picture("test_festival_stage1", m, 204, 211);
    EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(387));
    B("instance_destroy", {kv_object::q010_map});
    // Stage 5 with the staff door open: every site at once, the pointer on
    // the festival.
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(1, 1);
    SetGlobal(kv_global::ally_queue, 1);
    m = Map(5);
    Picture("test_festival_stage5", m, 315, 100);
    // The festival's menu, the pointer on "friends"; then Kazumi's offer.
    Press(m, 315, 100);
    ASSERT_EQ(V(m, kv_self::festival).real(), 1);
    Picture("test_festival_menu", m, 422, 244);
    Press(m, 422, 244);
    kiv::Var(m, kv_self::follower_test.id) = "money";
    Picture("test_festival_offer", m, 371, 244);
    B("instance_destroy", {kv_object::q010_map});
    // Nobody to offer: the queue's dog.
    SetGlobal(kv_global::ally_queue, 0);
    m = Map(2);
    ASSERT_EQ(Text(V(m, kv_self::follower_name)), "nikt");
    kiv::Var(m, kv_self::festival.id) = 1;
    kiv::Var(m, kv_self::friends.id) = 1;
    Picture("test_festival_nobody", m, 371, 244);
    B("instance_destroy", {kv_object::q010_map});
    // Stage 9's night, the festival alone, the pointer on it.
    m = Map(9);
    Picture("test_festival_stage9", m, 315, 100);
    B("instance_destroy", {kv_object::q010_map});
    // The festival's closing view at stage 9, the pointer on "continue".
    m = Map(9);
    kiv::Var(m, kv_self::festival.id) = 1;
    Picture("test_festival_closing", m, 371, 250);
    B("instance_destroy", {kv_object::q010_map});
    // The last stage: one forest trip behind, the pointer on the camp.
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(2, 1);
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(3, 1);
    m = Map(11);
    Picture("test_festival_last", m, 64, 223);
    EXPECT_EQ(Text(V(m, kv_self::text_shown)), Row(416));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
