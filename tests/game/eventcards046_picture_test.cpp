// Cards 46 to 64 as a player meets them, on a real graphics device: the
// forest's walk deals the strange lights, whose first press shows the
// lights and their second picture and whose second press ends the run on
// the dog's ending; and the cards whose faces differ from the common one
// (four options with a closed one in white, an old god's badge, the hungry
// dinner's one button, the mortuary's fight label). Each picture is written
// beside the tests and held to the visibility check.
#include <cstdio>
#include <fstream>

#include "EventCardPicture.h"
#include "game/objects/event_flow/EventCards.h"

namespace {

class EventCard046Picture : public EventCardPicture {
protected:
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
};

TEST_F(EventCard046Picture, TheForestDealsTheStrangeLightsWhichShowThemselvesAndEndTheRun) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::location, 5);
    SetGlobal(kv_global::ending_ufo, 3);
    Make(kv_object::o_newgod, 512, 0);
    QVObjectBase* over = FirstInstance(kv_object::overload);
    ASSERT_NE(over, nullptr);
    kiv::Value deck = B("ds_list_create", {});
    B("ds_list_add", {deck, kv_object::evt_057_strangelights});
    Set(over, kv_self::forest_deck, deck);
    Set(over, kv_self::currentcard_forest, 0);
    Set(over, kv_self::maxcard_forest, 0);
    Set(over, kv_self::howoften_forest_enemies, 100);
    Set(over, kv_self::event_teraz, 0);
    Set(over, kv_self::event_max, 5);
    Set(over, kv_self::enemies_howoften, 4);

    // The walk into the forest deals the lights: one button with their own label.
    ASSERT_NE(Make(kv_object::o_investigating, 0, 0), nullptr);
    RunFrames(75);
    ASSERT_EQ(Count(kv_object::evt_057_strangelights), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_057_strangelights);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(40);
    std::vector<uint32_t> open =
        Picture("test_eventcard046_lights", card, {Element(card, 0), Element(card, 2), "control 5 223 506 274"});
    ASSERT_FALSE(open.empty());
    EXPECT_GT(Light(open, 7, 225, 504, 272), 5000) << "the light button";

    // The first press: the outcome and the second picture, revealed anew,
    // under the closing label.
    Press(card, 256, 250);
    EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 30);
    RunFrames(40);
    std::vector<uint32_t> shown = Picture("test_eventcard046_lights_outcome", card, {Resolve(0)});
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown, open) << "a new picture and a new text";

    // The second press ends the run: the dog's ending takes over, no card follows.
    Press(card, 256, 250);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::evt_057_strangelights), 0);
    ASSERT_EQ(Count(kv_object::ending_dog), 1);
    EXPECT_EQ(Count(kv_object::o_event), 0);
    QVObjectBase* ending = FirstInstance(kv_object::ending_dog);
    kiv::Value endings = kiv::Var(FirstInstance(kv_object::_transl), kv_self::transl_endingtext.id).get();
    EXPECT_EQ(Text(V(ending, kv_self::text_top)), Text(endings[10]));
    EXPECT_EQ(Global(kv_global::death_screen).real(), 6);
}

// The faces that depart from the common card: the club's four options with
// the closed one's label alone in white, an old god's badge on the
// reflection, the hungry dinner's single button and the mortuary's fight.
TEST_F(EventCard046Picture, TheClubTheGodsReflectionTheHungryDinnerAndTheMortuarysFightShowWhatTheyOffer) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    Make(kv_object::o_newgod, 512, 0);
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);

    // Each of the club's four labels on one line of its box, closed or open.
    for (double quick : {0, 1}) {
        SetGlobal(kv_global::upgrade_quickthinking, quick);
        QVObjectBase* club = Make(kv_object::evt_063_worldofdarkness, 0, 0);
        ASSERT_NE(club, nullptr);
        EXPECT_EQ(V(club, kv_self::event_choices).real(), quick ? 8 : 9);
        RunFrames(40);
        const std::string name = quick ? "test_eventcard046_club_open" : "test_eventcard046_club";
        std::vector<uint32_t> four = Picture(name, club, {Element(club, 2), Element(club, 3), Element(club, 4),
                                                          Element(club, quick ? 6 : 5)});
        ASSERT_FALSE(four.empty());
        EXPECT_GT(Light(four, 7, 251, 252, 272), 3000) << "the third option's light button";
        std::ifstream record(test_output::Path(name + ".vis"));
        int lines = 0;
        for (std::string line; std::getline(record, line);) {
            if (line.rfind("text ", 0) != 0) continue;
            int x1, y1, x2, y2;
            std::sscanf(line.c_str(), "text %d %d %d %d", &x1, &y1, &x2, &y2);
            lines += y1 >= 223 && y2 <= 274 && x1 < 440;
        }
        EXPECT_EQ(lines, 4) << name << ": one line a label";
        B("instance_destroy", {V(club, kv_self::id)});
    }

    QVObjectBase* reflection = Make(kv_object::evt_058_treacherousreflection, 0, 0);
    ASSERT_NE(reflection, nullptr);
    RunFrames(40);
    Picture("test_eventcard046_reflection", reflection, {Element(reflection, 0), Resolve(0)});
    B("instance_destroy", {V(reflection, kv_self::id)});

    SetGlobal(kv_global::status_hunger, 1);
    QVObjectBase* dinner = Make(kv_object::evt_046_lavishdinner, 0, 0);
    ASSERT_NE(dinner, nullptr);
    SetGlobal(kv_global::status_hunger, 0);
    RunFrames(40);
    Picture("test_eventcard046_hungry", dinner, {Element(dinner, 0), Resolve(0)});
    B("instance_destroy", {V(dinner, kv_self::id)});

    QVObjectBase* mortuary = Make(kv_object::evt_050_mortuaryblues, 0, 0);
    ASSERT_NE(mortuary, nullptr);
    RunFrames(2);
    Press(mortuary, 420, 250);
    EXPECT_EQ(Text(V(mortuary, kv_self::event)[1][0]), Resolve(3));
    RunFrames(40);
    Picture("test_eventcard046_mortuary_fight", mortuary, {Resolve(3)});
}

// Every card of 46 to 64 opens with its title and every option's label
// drawn where a player can read it.
TEST_F(EventCard046Picture, EachCardOpensWithItsTitleAndLabelsInView) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    Make(kv_object::o_newgod, 512, 0);
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    EachCardOpens(kv_eventcards::Cards046(), {.range = "046", .frames = 12});
}

}  // namespace
