// The hospital's closing card on a page that more follow and the crimson
// cape's ending card, on a real graphics device; each picture written beside
// the tests and held to the visibility check.
#include "PictureGame.h"

void kiv_Object_q010_END_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q009_crimson_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q015_ramen_endnormal_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Mysteries8to15Picture : public PictureGame {
protected:
    Mysteries8to15Picture() : PictureGame(512, 288) {}
    std::vector<visibility_check::Box> Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*),
                                               QVObjectBase* card) {
        return SeenPicture(name, draw, card);
    }
    void Settle() {
        RunFrames(60);  // the wave settles, the alarm sets the frame straight
        B("instance_destroy", {kv_object::o_curtain});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
};

TEST_F(Mysteries8to15Picture, TheHospitalsCloserAndTheCrimsonCard) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::difficulty, 1.0},
                        {&kv_global::mystery_rested, 1.0}, {&kv_global::sidequest, 0.0}, {&kv_global::mystery_end_choice, 1.0},
                        {&kv_global::chosen_god, 0.0}, {&kv_global::start_bonus, 0.0}, {&kv_global::backstory, 0.0},
                        {&kv_global::char_portrait, 1.0}, {&kv_global::time_day, 1.0}, {&kv_global::challenge, 0.0}})
        SetGlobal(*g, v);
    QVObjectBase* closer = Make(kv_object::q008_hospital_END, 0, 0);
    ASSERT_NE(closer, nullptr);
    Settle();
    RecordVisibility();
    std::vector<visibility_check::Box> page = Picture("test_m8_hospital_end", kiv_Object_q010_END_Draw_0, closer);
    EXPECT_TRUE(Holds(page, "control 258 258 273 274")) << "the page arrow";
    EXPECT_TRUE(Holds(page, "control 287 225 502 271")) << "the end button";
    B("instance_destroy", {kv_object::q008_hospital_END});

    QVObjectBase* crimson = Make(kv_object::q009_crimson_endnormal, 0, 0);
    ASSERT_NE(crimson, nullptr);
    Settle();
    std::vector<visibility_check::Box> card = Picture("test_m9_crimson_card", kiv_Object_q009_crimson_endnormal_Draw_0, crimson);
    EXPECT_TRUE(Holds(card, "control 237 247 369 273")) << "its one button";
    EXPECT_FALSE(Holds(card, "control 374 247 506 273")) << "no second button";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The ramen card's first page offers a second button to a player who
// carries smelly meat: that page's title, text and both captions are read on
// the card's back with two button plates, as the one-button page is.
TEST_F(Mysteries8to15Picture, TheRamenCardShowsBothOfItsChoicesWithTheSmellyMeat) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    for (auto [g, v] : {std::pair{&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::volume_ini, 1.0},
                        {&kv_global::item_smellymeat, 1.0}})
        SetGlobal(*g, v);
    QVObjectBase* meat = Make(kv_object::q015_ramen_endnormal, 0, 0);
    ASSERT_NE(meat, nullptr);
    Settle();
    RecordVisibility();
    std::vector<visibility_check::Box> two = Picture("test_m15_ramen_card_meat", kiv_Object_q015_ramen_endnormal_Draw_0, meat);
    EXPECT_TRUE(Holds(two, "control 237 247 369 273")) << "the bowl's button";
    EXPECT_TRUE(Holds(two, "control 374 247 506 273")) << "the meat's button";
    B("instance_destroy", {kv_object::q015_ramen_endnormal});

    SetGlobal(kv_global::item_smellymeat, 0);
    QVObjectBase* bowl = Make(kv_object::q015_ramen_endnormal, 0, 0);
    ASSERT_NE(bowl, nullptr);
    Settle();
    std::vector<visibility_check::Box> one = Picture("test_m15_ramen_card", kiv_Object_q015_ramen_endnormal_Draw_0, bowl);
    EXPECT_TRUE(Holds(one, "control 237 247 369 273")) << "the bowl's button";
    EXPECT_FALSE(Holds(one, "control 374 247 506 273")) << "no second button";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
