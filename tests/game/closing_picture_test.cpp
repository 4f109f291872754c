// The mysteries' closing card on a real graphics device: the third festival
// ending's first page with its page arrow, then its last page with the
// run's summary and the "end" button; each picture written beside the
// tests and held to the visibility check.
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
};

TEST_F(ClosingPicture, TheThirdEndingsPagesThenTheSummaryAndEnd) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::difficulty, 1.0},
                        {&kv_global::mystery_rested, 1.0}, {&kv_global::sidequest, 1.0}, {&kv_global::mystery_end_choice, 2.0},
                        {&kv_global::chosen_god, 0.0}, {&kv_global::start_bonus, 0.0}, {&kv_global::backstory, 0.0},
                        {&kv_global::char_portrait, 1.0}, {&kv_global::time_day, 1.0}, {&kv_global::challenge, 0.0}})
        SetGlobal(*g, v);
    if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);  // the log the hood's card writes to
    B("instance_destroy", {kv_object::dtb});
    Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
    QVObjectBase* card = Make(kv_object::q010_END, 0, 0);
    ASSERT_NE(card, nullptr);
    RunFrames(3);  // its alarm sets the frame straight
    B("instance_destroy", {kv_object::o_curtain});
    B("instance_destroy", {kv_object::o_curtain_big});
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
