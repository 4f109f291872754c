// The painting map on a real graphics device: a talk page with its page
// turn, the map after the fifth visit's pages with Eimi at the painter and
// the pointer on him, and the peek view with the pointer at its right edge
// (the layers slid by a quarter and a third of the pointer's way from 430)
// and left of the view's band (at rest). Each picture written beside the tests and held to
// the visibility check.
#include <algorithm>

#include "BuiltinRecorder.h"
#include "PictureGame.h"

void kiv_Object_q011_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Script_translation_mystery01(QVObjectBase* self, QVObjectBase* other, kiv::Value* result, int argc,
                                      kiv::Value* argv);

namespace {

class PaintingMapPicture : public PictureGame {
protected:
    PaintingMapPicture() : PictureGame(512, 288) {}
    void TearDown() override {
        builtin_recorder::StopRecording();
        PictureGame::TearDown();
    }
    std::vector<visibility_check::Box> Picture(const std::string& name, QVObjectBase* map) {
        std::vector<uint32_t> picture = Capture(name, kiv_Object_q011_map_Draw_0, map);
        if (picture.empty()) {
            ADD_FAILURE() << name << ": the screen cannot be read";
            return {};
        }
        pixels_ = picture;
        ExpectNoPlaceholderLabel(name, picture);
        return ExpectEveryBoxSeen(name, picture);
    }
    static int Texts(const std::vector<visibility_check::Box>& boxes) {
        return (int)std::count_if(boxes.begin(), boxes.end(), [](const visibility_check::Box& b) { return b.text; });
    }
    // A visit as the mystery's place makes it, at the spacer count given.
    static QVObjectBase* Visit(double visit, double spacer) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, spacer);
        SetGlobal(kv_global::mystery_timer, visit);
        return Make(kv_object::q011_map, 0, 0);
    }
    std::vector<uint32_t> pixels_;
};

TEST_F(PaintingMapPicture, TheTalkTheMapAndThePeek) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    if (!FirstInstance(kv_object::overload)) Make(kv_object::overload, 0, 0);
    for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::device, 99.0},
                        {&kv_global::warstwa, 1.0}, {&kv_global::wavy_ini, 1.0}, {&kv_global::rain_trigger, 0.0},
                        {&kv_global::debug, 0.0}, {&kv_global::timeline, 0.0}})
        SetGlobal(*g, v);
    // The map's texts: a title, pages, the place names and the captions'
    // endings, in the roles the map gives them.
    std::vector<kiv::Value> texts(48, kiv::Value("Eimi walks on, and the painted hills walk with her."));
    texts[33] = "THROUGH THE GAP";
    texts[34] = "Between the boards the valley looks painted, and something in it looks back.";
    const char* names[] = {"PAINTER", "DARK PATH", "WORK SHED", "PEEK", "FOREST", "MANSION"};
    for (int k = 0; k < 6; ++k) texts[35 + k] = names[k];
    texts[41] = "THE PAINTING";
    texts[44] = "(Eimi went here)";
    kiv::Var(FirstInstance(kv_object::_transl), kv_self::trn_mystery11.id) = ArrayOf(texts);
    ASSERT_NE(Make(kv_object::o_quest_011_painting, 0, 0), nullptr);
    B("instance_destroy", {kv_object::o_popup});
    RecordVisibility();

    // The third visit's first page, Eimi followed: scene 1 and its page turn.
    QVObjectBase* talk = Visit(3, 3);
    ASSERT_NE(talk, nullptr);
    Mouse(10, 280, false);
    std::vector<visibility_check::Box> page = Picture("test_m11_painting_talk", talk);
    EXPECT_TRUE(Holds(page, "control 474 259 495 280")) << "the page turn";
    EXPECT_GE(Texts(page), 2) << "the title and the page";
    B("instance_destroy", {kv_object::q011_map});

    // The fifth visit after its pages, Eimi at the painter, the pointer on
    // him: his marked plate, her marker and the caption.
    QVObjectBase* map = Visit(5, 7);
    ASSERT_NE(map, nullptr);
    kiv::Var(map, kv_self::ttxt_teraz.id) = 1;
    Mouse(244, 132, false);
    std::vector<visibility_check::Box> shown = Picture("test_m11_painting_map", map);
    for (const char* place : {"control 67 102 84 119", "control 274 91 291 108", "control 144 114 161 131",
                              "control 236 124 253 141"})
        EXPECT_TRUE(Holds(shown, place)) << place;
    EXPECT_FALSE(Holds(shown, "control 464 113 481 130")) << "the forest is closed at this visit";
    EXPECT_FALSE(Holds(shown, "control 474 259 495 280")) << "no page turn after the last page";
    EXPECT_GE(Texts(shown), 3) << "the title, the last page and the caption";
    // Drawn first in its frame, as it is beneath the hub in play, it still
    // shows in the run's palette.
    ExpectAlikeFirstInFrame("test_m11_painting_map_alone", kiv_Object_q011_map_Draw_0, map);

    // The peek, the pointer at its right edge and at rest.
    builtin_recorder::Record("draw_sprite");
    Mouse(282, 99, true);
    kiv_Object_q011_map_Draw_0(map, map);
    Mouse(282, 99, false);
    B("instance_destroy", {kv_object::o_curtain});
    B("instance_destroy", {kv_object::o_popup});
    ASSERT_EQ(Text(V(map, kv_self::tab)), "peek");
    builtin_recorder::Calls().clear();
    Mouse(511, 150, false);
    std::vector<visibility_check::Box> edge = Picture("test_m11_painting_peek", map);
    const std::vector<uint32_t> atEdge = pixels_;
    EXPECT_TRUE(Holds(edge, "control 488 264 509 285")) << "back";
    EXPECT_GE(Texts(edge), 2) << "the heading and the view's text";
    // The heading is drawn bold, twice a pixel apart: its letters stay
    // apart (in the body font the copy ran them into one blot).
    int heading = 0;
    for (const visibility_check::Box& b : edge) heading += b.text && b.what.find("\"THROUGH THE GAP\"") != std::string::npos;
    EXPECT_EQ(heading, 2) << "the heading and its copy";
    for (const std::string& u : visibility_check::Smeared(ScreenOf(atEdge), edge))
        ADD_FAILURE() << "the heading's letters run together: " << u;
    for (const char* call : {"draw_sprite 218 10 60.25 0", "draw_sprite 218 11 60.25 0", "draw_sprite 218 13 27 0",
                             "draw_sprite 218 14 20.25 0", "draw_sprite 218 12 0 0"})
        EXPECT_TRUE(builtin_recorder::Called(call)) << call;
    builtin_recorder::Calls().clear();
    Mouse(300, 150, false);
    Picture("test_m11_painting_peek_rest", map);
    for (const char* call : {"draw_sprite 218 10 40 0", "draw_sprite 218 13 0 0", "draw_sprite 218 14 0 0"})
        EXPECT_TRUE(builtin_recorder::Called(call)) << call;
    EXPECT_NE(pixels_, atEdge) << "the layers slide with the pointer";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The caption of a place under the pointer, in the game's own texts, on
// the plate that carries it: the painter's house, the longest name, marked
// and with Eimi in it, the longest ending. The row just above the letters
// is the plate's, one colour from the caption's first letter to its last.
TEST_F(PaintingMapPicture, ALongCaptionStaysOnItsPlate) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    if (!FirstInstance(kv_object::overload)) Make(kv_object::overload, 0, 0);
    for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::device, 99.0},
                        {&kv_global::warstwa, 1.0}, {&kv_global::wavy_ini, 0.0}, {&kv_global::rain_trigger, 0.0},
                        {&kv_global::debug, 0.0}, {&kv_global::timeline, 0.0}})
        SetGlobal(*g, v);
    Run(kiv_Script_translation_mystery01, {}, FirstInstance(kv_object::_transl));
    ASSERT_NE(Make(kv_object::o_quest_011_painting, 0, 0), nullptr);
    B("instance_destroy", {kv_object::o_popup});
    RecordVisibility();
    QVObjectBase* map = Visit(5, 7);
    ASSERT_NE(map, nullptr);
    kiv::Var(map, kv_self::ttxt_teraz.id) = 1;
    Mouse(244, 132, false);
    const std::vector<visibility_check::Box> shown = Picture("test_m11_painting_caption", map);
    const visibility_check::Box* caption = nullptr;
    for (const visibility_check::Box& b : shown)
        if (b.text && b.what.find("Painter") != std::string::npos && b.what.find("Eimi") != std::string::npos) caption = &b;
    ASSERT_NE(caption, nullptr) << "the painter's caption with Eimi in it";
    ASSERT_FALSE(pixels_.empty());
    EXPECT_GE(caption->x1, 0) << caption->what << " starts left of the screen";
    const int y = caption->y1 - 1;
    const uint32_t plate = pixels_[(size_t)y * 512 + (size_t)std::max(caption->x1, 0)];
    for (int x = std::max(caption->x1, 0); x < std::min(caption->x2, 512); ++x)
        if (pixels_[(size_t)y * 512 + (size_t)x] != plate) {
            ADD_FAILURE() << caption->what << " runs off its plate at x " << x;
            break;
        }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
