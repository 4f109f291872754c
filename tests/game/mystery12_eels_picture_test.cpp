// The eels mystery's last scenes on a real graphics device: the neighbour's
// apartment in its three views with every caption up, and the eye before
// the click, bleeding with its worms out, and its closing picture; each
// picture written beside the tests and held to the visibility check.
#include "PictureGame.h"

void kiv_Object_q012_neighborapartment_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_eyescene_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_eyecard_worm_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EelsEndingPicture : public PictureGame {
protected:
    EelsEndingPicture() : PictureGame(512, 288) {}
    void SetUp() override {
        PictureGame::SetUp();
        if (!started_) return;
        ASSERT_TRUE(StartARun());
        for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::sanity, 10.0},
                            {&kv_global::body, 10.0}, {&kv_global::chosen_god, 0.0}, {&kv_global::backstory, 0.0},
                            {&kv_global::screen_fps, 0.0}, {&kv_global::music_mystery, 12.0}})
            SetGlobal(*g, v);
        // The apartment's texts, each long enough to wrap where the scene wraps it.
        std::vector<kiv::Value> house;
        for (int i = 0; i < 13; ++i) house.push_back(kiv::Value(("THE TEXT OF THE HOUSE " + std::to_string(i)).c_str()));
        // The captions and titles are short words, as the grid's are.
        const std::pair<int, const char*> words[] = {{0, "BATHROOM"}, {1, "BEDROOM"}, {2, "RUN"}, {3, "BATHROOM"}, {4, "LIVING ROOM"},
                                                     {6, "BACK"},     {8, "BEDROOM"}, {10, "STAB"}, {11, "SAVE"}};
        for (auto [i, word] : words) house[i] = word;
        house[5] = "Wet footprints cross the carpet to the bedroom. Something moves inside the walls.";
        kiv::Var(FirstInstance(kv_object::_transl), kv_self::trn_mystery12_house.id) = ArrayOf(house);
        RecordVisibility();
    }
    std::vector<visibility_check::Box> Picture(const std::string& name, const std::function<void()>& draw) {
        return SeenPicture(name, draw);
    }
    void Settle(int frames) {
        RunFrames(frames);
        for (int32_t c : {kv_object::o_curtain, kv_object::o_curtain_big, kv_object::o_curtain_event, kv_object::o_curtain_white,
                          kv_object::o_glitch, kv_object::o_splatter, kv_object::o_effect_bloodsplat})
            B("instance_destroy", {c});
    }
};

TEST_F(EelsEndingPicture, TheNeighboursApartment) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* scene = Make(kv_object::q012_neighborapartment, 0, 0);
    ASSERT_NE(scene, nullptr);
    Settle(20);
    struct View {
        int trig, x, y;
        const char* name;
        std::vector<const char*> controls;
    };
    const View views[] = {
        {0, 62, 261, "test_m12_apartment_main", {"control 8 253 25 270", "control 31 253 48 270", "control 54 253 71 270"}},
        {1, 374, 179, "test_m12_apartment_bedroom", {"control 8 253 25 270", "control 361 166 387 192", "control 476 166 502 192"}},
        {2, 16, 261, "test_m12_apartment_bathroom", {"control 8 253 25 270", "control 31 253 48 270"}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        kiv::Var(scene, kv_self::trig.id) = v.trig;
        Mouse(v.x, v.y, false);
        RunFrames(1);
        std::vector<visibility_check::Box> boxes = Picture(v.name, [&] { kiv_Object_q012_neighborapartment_Draw_0(scene, scene); });
        for (const char* c : v.controls) EXPECT_TRUE(Holds(boxes, c)) << c;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(EelsEndingPicture, TheEyeBeforeAndAfterTheClick) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* eye = Make(kv_object::card_eyescene, 0, 0);
    ASSERT_NE(eye, nullptr);
    Settle(20);
    Mouse(330, 170, false);
    RunFrames(1);
    const std::vector<uint32_t> before = Capture("test_m12_eye", kiv_Object_card_eyescene_Draw_0, eye);
    ASSERT_FALSE(before.empty());
    ExpectNoPlaceholderLabel("test_m12_eye", before);
    EXPECT_TRUE(Holds(ExpectEveryBoxSeen("test_m12_eye", before), "control 247 113 374 200")) << "the eye";

    Click(300, 150);
    ASSERT_EQ(V(eye, kv_self::blood).real(), 1);
    Settle(90 + 60);
    Mouse(330, 170, false);
    RunFrames(1);
    ASSERT_GT(B("instance_number", {kv_object::o_eyecard_worm}).real(), 5) << "the worms are out";
    const std::vector<uint32_t> after = Capture("test_m12_eye_bleeding", [&] {
        kiv_Object_card_eyescene_Draw_0(eye, eye);
        for (int i = 0, n = (int)B("instance_number", {kv_object::o_eyecard_blood}).real(); i < n; ++i) {
            QVObjectBase* m = Instance_FindById((int32_t)B("instance_find", {kv_object::o_eyecard_blood, i}).real());
            B("draw_sprite_ext", {V(m, kv_self::sprite_index), V(m, kv_self::image_index), V(m, kv_self::x), V(m, kv_self::y), 1, 1,
                                  V(m, kv_self::image_angle), 16777215, 1});
        }
        for (int i = 0, n = (int)B("instance_number", {kv_object::o_eyecard_worm}).real(); i < n; ++i) {
            QVObjectBase* w = Instance_FindById((int32_t)B("instance_find", {kv_object::o_eyecard_worm, i}).real());
            kiv_Object_o_eyecard_worm_Draw_0(w, w);
        }
    });
    ASSERT_FALSE(after.empty());
    ExpectNoPlaceholderLabel("test_m12_eye_bleeding", after);
    ExpectEveryBoxSeen("test_m12_eye_bleeding", after);
    // Counted over the eye itself: the drops and worms fall where the dice
    // put them, the eye bleeds the same each time (about a quarter of it).
    size_t changed = 0, area = 0;
    for (int y = 113; y < 200; ++y)
        for (int x = 247; x < 374; ++x, ++area) changed += before[(size_t)y * 512 + x] != after[(size_t)y * 512 + x];
    EXPECT_GT(changed, area / 8) << "the bleeding eye looks otherwise";

    for (int i = 0; i < 2000 && V(eye, kv_self::tab).real() == 0; ++i) RunFrames(1);
    ASSERT_EQ(V(eye, kv_self::tab).real(), 1);
    Settle(1);
    std::vector<visibility_check::Box> closing = Picture("test_m12_eye_closing", [&] { kiv_Object_card_eyescene_Draw_0(eye, eye); });
    EXPECT_TRUE(Holds(closing, "text")) << "its two lines";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
