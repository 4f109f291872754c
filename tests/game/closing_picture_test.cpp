// The mysteries' closing card on a real graphics device: the third festival
// ending's first page with its page arrow, then its last page with the
// run's summary and the "end" button; each picture written beside the
// tests and held to the visibility check.
#include <algorithm>
#include <map>

#include "PictureGame.h"

void kiv_Object_q010_END_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

// The hotspots as the record writes them.
const char* const kNext = "control 258 258 273 274";
const char* const kEnd = "control 287 225 502 271";

class ClosingPicture : public PictureGame {
protected:
    ClosingPicture() : PictureGame(512, 288) {}
    // The picture's recorded boxes, each held to the visibility check.
    std::vector<visibility_check::Box> Picture(const std::string& name, QVObjectBase* card) {
        return SeenPicture(name, kiv_Object_q010_END_Draw_0, card);
    }
    // The third festival ending's closing card, opened over a started run
    // and settled; null when it cannot be made.
    QVObjectBase* ThirdEndingCard() {
        for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::difficulty, 1.0},
                            {&kv_global::mystery_rested, 1.0}, {&kv_global::sidequest, 1.0}, {&kv_global::mystery_end_choice, 2.0},
                            {&kv_global::chosen_god, 0.0}, {&kv_global::start_bonus, 0.0}, {&kv_global::backstory, 0.0},
                            {&kv_global::char_portrait, 1.0}, {&kv_global::time_day, 1.0}, {&kv_global::challenge, 0.0}})
            SetGlobal(*g, v);
        if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);  // the log the hood's card writes to
        B("instance_destroy", {kv_object::dtb});
        Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
        QVObjectBase* card = Make(kv_object::q010_END, 0, 0);
        if (!card) return nullptr;
        RunFrames(3);  // its alarm sets the frame straight
        B("instance_destroy", {kv_object::o_curtain});
        B("instance_destroy", {kv_object::o_curtain_big});
        return card;
    }
};

TEST_F(ClosingPicture, TheThirdEndingsPagesThenTheSummaryAndEnd) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* card = ThirdEndingCard();
    ASSERT_NE(card, nullptr);
    RecordVisibility();

    std::vector<visibility_check::Box> first = Picture("test_closing_page0", card);
    EXPECT_TRUE(Holds(first, kNext)) << "the page arrow";
    EXPECT_TRUE(Holds(first, kEnd)) << "the end button";
    kiv::Var(card, kv_self::thing_pressed.id) = "next";
    kiv_Object_q010_END_Draw_0(card, card);
    ASSERT_EQ(V(card, kv_self::teraz).real(), 1);

    std::vector<visibility_check::Box> last = Picture("test_closing_page1", card);
    EXPECT_FALSE(Holds(last, kNext)) << "no arrow on the last page";
    EXPECT_TRUE(Holds(last, kEnd)) << "the end button";
    EXPECT_TRUE(Holds(last, "CASE")) << "the summary's heading";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

namespace closing_long_page {

// A page that more follow, its lines as wide as the wrap: their right ends,
// up to x 279, are still drawn on a ground the white text shows on, and the
// page arrow and the end plate are seen.
TEST_F(ClosingPicture, AWidePageBeforeTheLastReadsToItsRightEnd) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* card = ThirdEndingCard();
    ASSERT_NE(card, nullptr);
    kiv::Var(card, kv_self::flavor.id).set(2, 0, "WORDS THAT RUN ACROSS THE WHOLE WIDTH OF THE PAGE AND THEN SOME MORE WORDS "
                                                 "THAT RUN ACROSS IT AGAIN SO THE LINES REACH THE FAR EDGE OF THE WRAP");
    RecordVisibility();
    std::vector<visibility_check::Box> boxes = Picture("test_closing_widepage", card);
    std::vector<uint32_t> pixels = Capture("test_closing_widepage_again", kiv_Object_q010_END_Draw_0, card);
    ASSERT_FALSE(pixels.empty());
    const visibility_check::Screen screen = ScreenOf(pixels);
    EXPECT_TRUE(Holds(boxes, kNext)) << "the page arrow";
    EXPECT_TRUE(Holds(boxes, kEnd)) << "the end button";
    const visibility_check::Box* page = nullptr;
    for (const visibility_check::Box& b : boxes)
        if (b.text && b.what.find("WIDTH") != std::string::npos) page = &b;
    ASSERT_NE(page, nullptr) << "the page text is recorded";
    ASSERT_GT(page->x2, 250) << "the lines run wide";
    // The strip of the lines' right ends: the text's strokes and the ground
    // under them, two colours each on a fair share of it.
    std::map<uint32_t, int> colours;
    int area = 0;
    for (int y = page->y1; y < page->y2; ++y)
        for (int x = 220; x < std::min(page->x2, 280); ++x, ++area) ++colours[screen.At(x, y)];
    int shown = 0;
    for (auto& [c, n] : colours)
        if (n * 20 >= area) ++shown;
    EXPECT_GE(shown, 2) << "the lines' right ends read on their ground (" << colours.size() << " colours)";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace closing_long_page
