// The eels mystery's last stage on the real game, played with the mouse from
// the neighbour's apartment as the town map opens it: the three endings and
// what the bathroom costs on each road there, then the eye of the "stab"
// ending at both frame rates, from the click on the eye to the last worm and
// the ending card.
#include <array>
#include <set>

#include "MysteryRun.h"

void kiv_Object_q012_neighborapartment_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_eyescene_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EelsEnding : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        AsInPlay();
        PlainRunGlobals();
        MysteryNightGlobals();
        SetGlobals({{&kv_global::upgrade_morbidinspiration, 0.0}, {&kv_global::mystery_end_choice, 7.0},
                    {&kv_global::screen_fps, 0.0}, {&kv_global::music_mystery, 12.0}, {&kv_global::chosen_mystery, 12.0},
                    {&kv_global::item_onyxmedallion, 0.0}});
        Mouse(0, 0, false);
        errors().clear();
    }
    static bool Exists(int32_t object) { return B("instance_exists", {object}).truth(); }
    static int Count(int32_t object) { return (int)B("instance_number", {object}).real(); }
    // The screen's curtains gone, so the next click lands on the scene.
    void Settle(int frames) {
        RunFrames(frames);
        for (int32_t c : {kv_object::o_curtain, kv_object::o_curtain_big, kv_object::o_curtain_event, kv_object::o_curtain_white})
            B("instance_destroy", {c});
    }
    // A press of the left button at (x, y) in a frame of the scene's
    // drawing, the pointer gone after it, then one step of the game.
    void Press(QVObjectBase* scene, int x, int y, void (*draw)(QVObjectBase*, QVObjectBase*)) {
        Mouse(x, y, true);
        draw(scene, scene);
        Mouse(300, 300, false);
        RunFrames(1);
    }
    double Reason() const { return Global(kv_global::sanity).real(); }
    double Stamina() const { return Global(kv_global::body).real(); }
};

// The view buttons along the bottom left, and the bedroom's two decisions.
struct Button {
    const char* name;
    int x, y;
};
constexpr Button kFirst{"first", 16, 261}, kSecond{"second", 39, 261}, kThird{"third", 62, 261};
constexpr Button kSave{"save", 374, 179}, kStab{"stab", 489, 179};

// Each road through the apartment: the clicks, the view after each, the
// reason (and stamina) lost by then, and where it ends.
TEST_F(EelsEnding, TheApartmentsRoadsTheirBathroomCostsAndTheirEndings) {
    struct Step {
        Button button;
        int view;     // -1: the scene has ended
        double lost;  // while the scene stands (the closer may give some back)
    };
    struct Case {
        const char* road;
        std::vector<Step> steps;
        double choice;
        int32_t next;
    };
    const Case cases[] = {
        {"run from the main room", {{kThird, -1, 0}}, 2, kv_object::q012_eels_END},
        {"the bathroom costs once from the main room, every time from the bedroom",
         {{kFirst, 2, 1}, {kFirst, 0, 1}, {kFirst, 2, 1}, {kSecond, 1, 1}, {kFirst, 2, 2}, {kFirst, 0, 2}, {kFirst, 2, 2},
          {kSecond, 1, 2}, {kSecond, 0, 2}, {kSecond, 1, 2}, {kSave, -1, 2}},
         1, kv_object::q012_eels_endnormal},
        {"a visit from the bedroom does not count as the main room's first",
         {{kSecond, 1, 0}, {kFirst, 2, 1}, {kFirst, 0, 1}, {kFirst, 2, 2}, {kSecond, 1, 2}, {kStab, -1, 2}},
         0, kv_object::card_eyescene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        SetGlobal(kv_global::sanity, 10.0);
        SetGlobal(kv_global::body, 10.0);
        SetGlobal(kv_global::mystery_end_choice, 7.0);
        QVObjectBase* scene = Make(kv_object::q012_neighborapartment, 0, 0);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(Exists(kv_object::o_curtain)) << "the screen opens behind its curtains";
        EXPECT_TRUE(Exists(kv_object::o_curtain_big));
        Settle(3);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.button.name);
            Press(scene, s.button.x, s.button.y, kiv_Object_q012_neighborapartment_Draw_0);
            if (s.view >= 0) {
                ASSERT_TRUE(Exists(kv_object::q012_neighborapartment));
                EXPECT_EQ(V(scene, kv_self::trig).real(), s.view);
                EXPECT_TRUE(Exists(kv_object::o_curtain_event)) << "each move comes behind the event curtain";
                EXPECT_EQ(Reason(), 10 - s.lost);
                EXPECT_EQ(Stamina(), 10 - s.lost);
            } else {
                EXPECT_FALSE(Exists(kv_object::q012_neighborapartment));
            }
            Settle(1);
        }
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.choice);
        EXPECT_EQ(Count(c.next), 1);
        ASSERT_TRUE(Errors().empty()) << Errors().front();
        for (int32_t o : {kv_object::q012_eels_END, kv_object::q012_eels_endnormal, kv_object::card_eyescene, kv_object::q010_END})
            B("instance_destroy", {o});
        RunFrames(1);
    }
}

// Captions follow the pointer and never linger; the bedroom's eyes open and
// close every 30 steps, starting closed.
TEST_F(EelsEnding, TheApartmentsCaptionsAndTheSleepersBlink) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    std::vector<kiv::Value> house;
    for (int i = 0; i < 13; ++i) house.push_back(kiv::Value(("house " + std::to_string(i)).c_str()));
    kiv::Var(transl, kv_self::trn_mystery12_house.id) = ArrayOf(house);
    QVObjectBase* scene = Make(kv_object::q012_neighborapartment, 0, 0);
    ASSERT_NE(scene, nullptr);
    Settle(1);
    struct Hover {
        int view, x, y;
        const char *shown, *choice;
    };
    const Hover hovers[] = {
        {0, 16, 261, "house 0", ""}, {0, 39, 261, "house 1", ""}, {0, 62, 261, "house 2", ""}, {0, 200, 100, "", ""},
        {1, 16, 261, "house 0", ""}, {1, 39, 261, "house 6", ""}, {1, 62, 261, "", ""},       {1, 374, 179, "", "house 11"},
        {1, 489, 179, "", "house 10"}, {1, 430, 179, "", ""},     {2, 16, 261, "house 6", ""}, {2, 39, 261, "house 1", ""},
    };
    for (const Hover& h : hovers) {
        SCOPED_TRACE(std::to_string(h.view) + " at " + std::to_string(h.x) + "," + std::to_string(h.y));
        kiv::Var(scene, kv_self::trig.id) = h.view;
        Mouse(h.x, h.y, false);
        kiv_Object_q012_neighborapartment_Draw_0(scene, scene);
        RunFrames(1);
        EXPECT_EQ(Text(V(scene, kv_self::shown)), h.shown);
        if (h.view == 1) {
            EXPECT_EQ(Text(V(scene, kv_self::shown_choice)), h.choice);
        }
    }
    // A move to a view drawn later in the frame (main room to bedroom or
    // bathroom, bedroom to bathroom) shows it in the same frame, its caption
    // the one under the pointer there; any other move shows from the next.
    struct Move {
        int from, x, y, to;
        const char* shown;
    };
    const Move moves[] = {
        {0, 39, 261, 1, "house 6"}, {0, 16, 261, 2, "house 6"}, {1, 16, 261, 2, "house 6"},
        {1, 39, 261, 0, "house 6"}, {2, 16, 261, 0, "house 6"}, {2, 39, 261, 1, "house 1"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.from) + " at " + std::to_string(m.x));
        kiv::Var(scene, kv_self::trig.id) = m.from;
        kiv::Var(scene, kv_self::checked_bathroom.id) = true;
        Mouse(m.x, m.y, true);
        kiv_Object_q012_neighborapartment_Draw_0(scene, scene);
        EXPECT_EQ(V(scene, kv_self::trig).real(), m.to);
        EXPECT_EQ(Text(V(scene, kv_self::shown)), m.shown);
    }
    Mouse(300, 300, false);
    B("instance_destroy", {kv_object::o_curtain_event});
    SetGlobal(kv_global::sanity, 10.0);
    SetGlobal(kv_global::body, 10.0);

    // 13 frames have passed since Create; the blink turns at 30 and 60.
    const double now = V(scene, kv_self::timer).real();
    EXPECT_EQ(now, 30 - 13);
    EXPECT_EQ(V(scene, kv_self::time_trigger).real(), 0);
    RunFrames(17);
    EXPECT_EQ(V(scene, kv_self::time_trigger).real(), 1);
    EXPECT_EQ(V(scene, kv_self::timer).real(), 30);
    RunFrames(30);
    EXPECT_EQ(V(scene, kv_self::time_trigger).real(), 0);
    EXPECT_NEAR(V(scene, kv_self::xx).real(), 60 * 0.3, 1e-9);
    ASSERT_TRUE(Errors().empty()) << Errors().front();
}

// The eye at both frame rates: the click bleeds it for 3 reason, 90 steps
// later the worms come out, every one but the last seen, each dropping its
// marks; the last release shows the closing picture, which takes every worm
// and mark away; a click anywhere then brings the ending card with ending 0.
TEST_F(EelsEnding, TheEyeBleedsAndLetsItsWormsOut) {
    struct Case {
        double fps;
        int worms;
        double interval_max, mark_min, mark_max;
    };
    for (const Case& c : {Case{0, 80, 3, 5, 20}, Case{1, 40, 13, 20, 35}}) {
        SCOPED_TRACE(c.fps);
        SetGlobal(kv_global::screen_fps, c.fps);
        SetGlobal(kv_global::sanity, 10.0);
        SetGlobal(kv_global::mystery_end_choice, 5.0);
        QVObjectBase* eye = Make(kv_object::card_eyescene, 0, 0);
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(V(eye, kv_self::worms).real(), c.worms);
        EXPECT_TRUE(Exists(kv_object::o_curtain_event));
        EXPECT_TRUE(B("audio_is_playing", {6}).truth() && B("audio_is_playing", {5}).truth()) << "both ambience loops play";
        Settle(2);
        // The pupil follows the pointer to the right and bottom edges, and
        // stops at 185 and 140 on the left and at the top.
        for (auto [x, y, xx, yy] : {std::array<int, 4>{10, 10, 185, 140}, {500, 280, 500, 280}, {200, 100, 200, 140}, {100, 200, 185, 200}}) {
            Mouse(x, y, false);
            kiv_Object_card_eyescene_Draw_0(eye, eye);
            EXPECT_NEAR(V(eye, kv_self::xx).real(), xx, 1) << x;  // the window maps to the room to a pixel
            EXPECT_NEAR(V(eye, kv_self::yy).real(), yy, 1) << y;
        }
        // Nothing happens for a click beside the eye, nor without a click.
        Press(eye, 240, 150, kiv_Object_card_eyescene_Draw_0);
        Press(eye, 300, 205, kiv_Object_card_eyescene_Draw_0);
        RunFrames(100);
        EXPECT_EQ(V(eye, kv_self::blood).real(), 0);
        EXPECT_EQ(Count(kv_object::o_eyecard_worm), 0);
        EXPECT_EQ(Reason(), 10);
        // A full card opened over the scene closes in the next step.
        for (int32_t card : {kv_object::o_item, kv_object::o_spell, kv_object::o_status_card}) {
            SCOPED_TRACE(card);
            Make(card, 0, 0);
            RunFrames(1);
            EXPECT_FALSE(Exists(card));
        }

        Press(eye, 300, 150, kiv_Object_card_eyescene_Draw_0);
        EXPECT_EQ(V(eye, kv_self::blood).real(), 1);
        EXPECT_EQ(Reason(), 7) << "the click costs 3 reason";
        EXPECT_GT(Alarm(eye, 0), 80);
        EXPECT_GE(Count(kv_object::o_glitch) + Count(kv_object::o_splatter) + Count(kv_object::o_effect_bloodsplat), 1);
        Press(eye, 300, 150, kiv_Object_card_eyescene_Draw_0);
        EXPECT_EQ(Reason(), 7) << "a second click does nothing";

        // The release: every worm seen by its id, each frame, until the cut.
        std::set<double> seen;
        int frames = 0, most_marks = 0;
        while (V(eye, kv_self::tab).real() == 0 && frames < 2000) {
            RunFrames(1);
            ++frames;
            B("instance_destroy", {kv_object::o_glitch});
            for (int i = 0, n = Count(kv_object::o_eyecard_worm); i < n; ++i)
                seen.insert(B("instance_find", {kv_object::o_eyecard_worm, i}).real());
            most_marks = std::max(most_marks, Count(kv_object::o_eyecard_blood));
            if (Count(kv_object::o_eyecard_worm) > 0) {
                QVObjectBase* w = FirstInstance(kv_object::o_eyecard_worm);
                const double speed = V(w, kv_self::speed).real();
                EXPECT_TRUE(speed >= 2 && speed < 3) << speed;
                EXPECT_LE(Alarm(w, 0), c.mark_max);
            }
        }
        ASSERT_EQ(V(eye, kv_self::tab).real(), 1) << "the closing picture after " << frames << " frames";
        EXPECT_EQ(seen.size(), (size_t)c.worms - 1) << "the last worm goes in the frame of its release";
        EXPECT_GT(most_marks, 0);
        EXPECT_LE(frames, 90 + 2 + c.worms * c.interval_max);
        EXPECT_GE(frames, 80 + c.worms * (c.interval_max - 2));
        EXPECT_EQ(V(eye, kv_self::worms).real(), 0);
        EXPECT_EQ(V(eye, kv_self::blood).real(), 0);
        EXPECT_EQ(Count(kv_object::o_eyecard_worm), 0);
        EXPECT_EQ(Count(kv_object::o_eyecard_blood), 0);

        Settle(1);
        Press(eye, 20, 20, kiv_Object_card_eyescene_Draw_0);
        EXPECT_FALSE(Exists(kv_object::card_eyescene));
        EXPECT_EQ(Count(kv_object::q012_eels_endnormal), 1);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
        EXPECT_FALSE(B("audio_is_playing", {6}).truth() || B("audio_is_playing", {5}).truth());
        ASSERT_TRUE(Errors().empty()) << Errors().front();
        B("instance_destroy", {kv_object::q012_eels_endnormal});
        RunFrames(1);
    }
}

}  // namespace
