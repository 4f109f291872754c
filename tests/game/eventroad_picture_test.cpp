// From an investigation to the next screen, as a player meets it, on a real
// graphics device and the game's own frame loop: a run stands downtown with
// a card at the top of the place's deck; the walk into the place plays its
// 75 steps and deals the card; the card slides in, option 1 is pressed, the
// die decides and the outcome shows with the roll's arithmetic; the closing
// press moves on to the next place's walk. The card is the event card
// object itself, set up and pressed as a card's own set-up and press
// handling do it (the numbered cards are built elsewhere). Pictures of the
// walk at step 30, of the open card and of its outcome, in the one-bit and
// the two-bit look, are written beside the tests to be looked at, and each
// is held to the visibility check.
#include <initializer_list>
#include <map>

#include "EventCardPicture.h"

void kiv_Object_o_investigating_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventRoad : public EventCardPicture {
protected:
    // A frame pictured in both looks a run can be given (the two-bit and
    // the one-bit palette), each with its visibility record held to the
    // check: every control and text stands out. The one-bit picture, NAME,
    // is returned, and each record must hold the boxes `shown` names (words
    // of a text, or a control's box as "control X1 Y1 X2 Y2").
    std::vector<uint32_t> Picture(const std::string& name, void (*event)(QVObjectBase*, QVObjectBase*), QVObjectBase* self,
                                  std::initializer_list<const char*> shown) {
        std::vector<uint32_t> picture;
        for (double bits : {2, 1}) {
            SetGlobal(kv_global::bit_ini, bits);
            const std::string look = bits == 2 ? name + "_2bit" : name;
            picture = Capture(look, event, self);
            if (picture.empty()) return picture;
            std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(look, picture);
            ExpectNoPlaceholderLabel(look, picture);
            for (const char* what : shown) EXPECT_TRUE(visibility_check::Holds(boxes, what)) << look << " records no " << what;
        }
        return picture;
    }
    // A press of the left button at a room position, handled as a card's
    // global press is: the press gate, the option under the pointer, then
    // the closing press or the option's test and outcome.
    void Press(QVObjectBase* card, int x, int y) {
        Mouse(x, y, true);
        Run(kiv_Script_event_canpress, {}, card);
        if (!V(card, kv_self::canpress).truth()) return;
        Run(kiv_Script_event_choice, {}, card);
        if (V(card, kv_self::event_choices).real() == 1 && V(card, kv_self::button_pressed).real() == 1) {
            Run(kiv_Script_event_generic, {}, card);
            return;
        }
        if (V(card, kv_self::event_choices).real() > 1 && V(card, kv_self::button_pressed).real() == 1) {
            Run(kiv_Script_event_test, {1}, card);
            if (V(card, kv_self::passed).truth()) Run(kiv_Script_event_success, {1, "resolve"}, card);
            else Run(kiv_Script_event_failure, {1, "resolve"}, card);
        }
    }
};

TEST_F(EventRoad, AWalkDealsTheDowntownCardAnOptionIsTestedAndTheClosingPressMovesOn) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    // The run: downtown, the card on top of the place's deck, the
    // lighthouse's mystery under way (its walk is the next screen).
    SetADowntownCardsRun();
    SetGlobal(kv_global::display_math_event, 1);
    SetGlobal(kv_global::perception, 6);
    // The closing labels the test reads back, set over the event texts'
    // table's own.
    kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id) =
        ArrayOf({"CONTINUE", "CONTINUE AND LEARN A SPELL", "", "FIGHT", "DEEPER IN", "GO ON", "FIGHT ON"});
    PutOnDowntownsDeck(kv_object::o_event);

    // The walk into downtown: at step 30 the place's picture with its name
    // above it and the party in front of it.
    QVObjectBase* walk = Make(kv_object::o_investigating, 0, 0);
    ASSERT_NE(walk, nullptr);
    RunFrames(30);
    std::vector<uint32_t> scene = Picture("test_eventroad_walk", kiv_Object_o_investigating_Draw_0, walk, {"INVESTIGATING"});
    ASSERT_FALSE(scene.empty());
    EXPECT_GT(Pixels(scene, 105, 71, 405, 80, true), 100) << "the place's name in white";
    EXPECT_GT(Pixels(scene, 246, 154, 278, 194, false), 150) << "the player's figure, dark";
    EXPECT_GT(Pixels(scene, 211, 154, 243, 194, false), 150) << "the ally in the first place";
    EXPECT_GT(Pixels(scene, 107, 150, 300, 196, true), 5000) << "the place's picture, light behind the party";
    EXPECT_GT(Pixels(scene, 107, 85, 405, 145, false), 3000) << "the street above it, dark under its lit shops";
    EXPECT_TRUE(kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay);
    const std::string title = Text(V(walk, kv_self::my_loc));
    EXPECT_EQ(title.rfind("DOWNTOWN", 0), 0u) << title;
    EXPECT_EQ(Count(kv_object::o_event), 0);

    // Step 75: the card is dealt for an hour and a doom.
    RunFrames(45);
    EXPECT_EQ(Count(kv_object::o_investigating), 0);
    ASSERT_EQ(Count(kv_object::o_event), 1);
    EXPECT_EQ(Global(kv_global::time_hour).real(), 9);
    EXPECT_EQ(Global(kv_global::doom).real(), 11);
    QVObjectBase* card = FirstInstance(kv_object::o_event);
    // The card's own set-up.
    SetUpTheDrownedBell(card);
    Set(card, kv_self::flavor_success, ArrayOf({"", "The bell's voice tells you where it lies.", "You leave."}));
    Set(card, kv_self::flavor_failure, ArrayOf({"", "The ringing follows you for hours.", ""}));
    Set(card, kv_self::hh, 64);
    RunFrames(8);
    EXPECT_EQ(V(card, kv_self::hh).real(), 0) << "slid in";
    EXPECT_TRUE(V(card, kv_self::can_click).truth());
    std::vector<uint32_t> open = Picture("test_eventroad_card", kiv_Object_o_event_Draw_0, card,
                                           {"THE DROWNED BELL", "LISTEN CLOSELY", "WALK AWAY", "control 5 223 254 274",
                                            "control 257 223 506 274"});
    ASSERT_FALSE(open.empty());
    EXPECT_GT(Pixels(open, 7, 225, 252, 272, true), 5000) << "option 1's light button";
    EXPECT_GT(Pixels(open, 7, 225, 252, 272, false), 15) << "its dark text";
    EXPECT_GT(Pixels(open, 230, 100, 500, 180, true), 40) << "the flavour text";
    // The walk is gone: the card is the deepest thing on screen.
    std::vector<uint32_t> first = ExpectAlikeFirstInFrame("test_eventroad_card_alone", kiv_Object_o_event_Draw_0, card);
    ASSERT_FALSE(first.empty());
    EXPECT_GT(Pixels(first, 7, 225, 252, 272, false), 15) << "option 1's dark text, first in its frame";

    // Option 1: the die against perception 6, the outcome shown with its
    // arithmetic, one closing button.
    double roll = V(card, kv_self::roll).real();
    Press(card, 100, 240);
    bool passed = V(card, kv_self::passed).truth();
    EXPECT_EQ(passed, roll <= 6) << roll;
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    const std::string flavour = Text(V(card, kv_self::event_flavor));
    EXPECT_EQ(flavour.rfind("[rolled: " + std::to_string((int)roll) + "(+0)/6]#", 0), 0u) << flavour;
    EXPECT_NE(flavour.find(passed ? "The bell's voice" : "The ringing follows"), std::string::npos) << flavour;
    EXPECT_EQ(Count(kv_object::o_mark), 1) << "the stamp at the pointer";
    RunFrames(8);
    std::vector<uint32_t> outcome = Picture("test_eventroad_outcome", kiv_Object_o_event_Draw_0, card,
                                              {"CONTINUE", "control 5 223 506 274"});
    ASSERT_FALSE(outcome.empty());
    EXPECT_GT(Pixels(outcome, 7, 225, 505, 272, true), 10000) << "the wide closing button";
    EXPECT_GT(Pixels(outcome, 7, 225, 505, 272, false), 15) << "its label";
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), "CONTINUE");
    EXPECT_GT(Pixels(outcome, 230, 85, 500, 200, true), 60) << "the outcome text";

    // The closing press: the next card of the place, the lighthouse's walk.
    kiv::Value id = V(card, kv_self::id);
    Press(card, 100, 240);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
    EXPECT_EQ(Global(kv_global::location).real(), 20);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 1);
}

// Every place's walk shows that place's own picture, in both looks: a
// light ground where the party walks (so the dark figures read over it)
// and the place's shapes above it and to the right, each picture unlike
// every other place's. The school and the mansion have two pictures each,
// the lighthouse and the otherworld one of their own.
// Pixels of the light pair (indices 2-3) or of the dark pair in a box, in
// either look.
int Pair(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) n += ((p[(size_t)y * 512 + x] & 0xFF) >= 0xAA) == light;
    return n;
}

TEST_F(EventRoad, EveryPlacesWalkShowsItsOwnPictureBehindTheParty) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    struct Walk {
        int location;
        int picture;  // the frame the walk shows (school_img / mansion_img for 2 and 6)
        const char* name;
    };
    const Walk walks[] = {{1, 1, "downtown"},       {2, 2, "school"},      {2, 10, "school_hall"}, {3, 3, "hospital"},
                          {4, 4, "seaside"},        {5, 5, "forest"},      {6, 6, "mansion"},      {6, 11, "mansion_hall"},
                          {7, 7, "village"},        {8, 8, "somewhere"},   {9, 9, "apartments"},   {20, 12, "lighthouse"},
                          {30, 13, "otherworld"}};
    std::map<std::vector<uint32_t>, std::string> seen[2];
    for (const Walk& w : walks) {
        SetGlobal(kv_global::location, w.location);
        QVObjectBase* walk = Make(kv_object::o_investigating, 0, 0);
        ASSERT_NE(walk, nullptr);
        if (w.location == 2) Set(walk, kv_self::school_img, w.picture);
        if (w.location == 6) Set(walk, kv_self::mansion_img, w.picture);
        RunFrames(10);
        for (int bits : {2, 1}) {
            SetGlobal(kv_global::bit_ini, bits);
            const std::string name = std::string("test_walk_") + w.name + (bits == 2 ? "_2bit" : "");
            std::vector<uint32_t> scene = Capture(name, kiv_Object_o_investigating_Draw_0, walk);
            ASSERT_FALSE(scene.empty()) << name;
            ExpectEveryBoxSeen(name, scene);
            ExpectNoPlaceholderLabel(name, scene);
            EXPECT_GT(Pair(scene, 107, 150, 300, 196, true), 5000) << name << ": the light ground behind the party";
            EXPECT_GT(Pair(scene, 246, 154, 278, 194, false), 150) << name << ": the player's figure, dark over it";
            EXPECT_GT(Pair(scene, 107, 85, 405, 145, false), 1500) << name << ": the place's shapes above the party";
            EXPECT_GT(Pair(scene, 107, 85, 405, 145, true), 300) << name << ": and its light";
            // The picture alone (the frame's inside, right of the party's
            // walk and above it), to tell the places apart.
            std::vector<uint32_t> picture;
            for (int y = 86; y < 198; ++y)
                for (int x = 108; x < 404; ++x)
                    if (y < 150 || x > 300) picture.push_back(scene[(size_t)y * 512 + x] & 0xFFFFFF);
            auto [it, fresh] = seen[bits - 1].emplace(picture, name);
            EXPECT_TRUE(fresh) << name << " shows the same picture as " << it->second;
        }
        B("instance_destroy", {V(walk, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
