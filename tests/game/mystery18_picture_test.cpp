// The vigil's house on a real graphics device: the hall at the first hour
// with the pointer on "explore", the uncle's room with the clap beats, the
// corridor with both members at hour 2, the study, the cellar from hour 6,
// the finale's intro card and the corridor after it, and the ending card.
// Each picture is written out beside the tests and held to the visibility
// check.
#include "PictureGame.h"

void kiv_Object_q018_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q018_ending_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class VigilPicture : public PictureGame {
protected:
    VigilPicture() : PictureGame(512, 288) {}
    bool StartTheVigil() {
        if (!StartARun()) return false;
        for (auto [g, v] : {std::pair{&kv_global::debug, 0.0}, {&kv_global::doom, 10.0}, {&kv_global::sanity, 10.0},
                            {&kv_global::body, 10.0}, {&kv_global::language, 0.0}, {&kv_global::volume_ini, 1.0},
                            {&kv_global::timeline, 0.0}, {&kv_global::item_onyxmedallion, 0.0},
                            {&kv_global::item_vigilpamphlet, 0.0}, {&kv_global::vekdemo, 0.0}})
            SetGlobal(*g, v);
        return Make(kv_object::o_quest_018_vek03, 0, 0) != nullptr;
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_quest_018_vek03, kv_object::o_curtain_white, kv_object::obj_clickable})
            B("instance_destroy", {o});
    }
    QVObjectBase* Map(double hour, double room) {
        SetGlobal(kv_global::mystery_timer, hour);
        SetGlobal(kv_global::q18starting, room);
        for (int k = 1; k <= 4; ++k) kiv::Var(g_GlobalObject, kv_global::q18location.id).set(k, true);
        QVObjectBase* m = Make(kv_object::q018_map, 0, 0);
        if (!m) return nullptr;
        kiv::Var(m, kv_self::xx.id) = 0;
        kiv::Var(m, kv_self::fade.id) = 12;
        Quiet();
        return m;
    }
    void Picture(const std::string& name, QVObjectBase* m, int x, int y) {
        Mouse(x, y, false);
        kiv_Object_q018_map_Draw_0(m, m);  // the caption of the button under the pointer
        Quiet();
        std::vector<uint32_t> p = Capture(name, kiv_Object_q018_map_Draw_0, m);
        Quiet();
        EXPECT_FALSE(p.empty()) << name;
        if (!p.empty()) {
            ExpectEveryBoxSeen(name, p);
            ExpectNoPlaceholderLabel(name, p);
        }
    }
};

TEST_F(VigilPicture, TheHouseRoomByRoomAndTheEnd) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheVigil());
    RecordVisibility();
    QVObjectBase* m = Map(0, 0);
    ASSERT_NE(m, nullptr);
    Picture("test_vigil_hall", m, 78, 254);
    B("instance_destroy", {kv_object::q018_map});
    m = Map(2, 1);
    Picture("test_vigil_uncle", m, 102, 254);
    B("instance_destroy", {kv_object::q018_map});
    m = Map(2, 2);
    Picture("test_vigil_corridor", m, 159, 254);
    B("instance_destroy", {kv_object::q018_map});
    m = Map(6, 4);
    Picture("test_vigil_study", m, 40, 254);
    B("instance_destroy", {kv_object::q018_map});
    m = Map(6, 3);
    Picture("test_vigil_cellar", m, 102, 254);
    B("instance_destroy", {kv_object::q018_map});
    m = Map(8, 2);
    ASSERT_TRUE(V(m, kv_self::intro).truth());
    Picture("test_vigil_finale_intro", m, 300, 100);
    kiv::Var(m, kv_self::intro.id) = false;
    Picture("test_vigil_finale", m, 159, 254);
    B("instance_destroy", {kv_object::q018_map});
    SetGlobal(kv_global::mystery_end_choice, 2);
    QVObjectBase* card = Make(kv_object::q018_ending, 0, 0);
    ASSERT_NE(card, nullptr);
    std::vector<uint32_t> p = Capture("test_vigil_ending", kiv_Object_q018_ending_Draw_0, card);
    if (!p.empty()) ExpectEveryBoxSeen("test_vigil_ending", p);
}

}  // namespace
