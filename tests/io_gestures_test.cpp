// Gesture recognition from recorded touch input: frames of button-1 states
// and window positions of the mouse devices, fed at known times, and the
// gesture events (kinds and their maps) that come out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/input/Gestures.h"
#include "runtime/input/IO_Main.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"

namespace {

struct Fired {
    int kind;
    std::map<std::string, double> values;
};

std::vector<Fired>& Events() {
    static std::vector<Fired> events;
    return events;
}
int32_t& CurrentMap() {
    static int32_t map = -1;
    return map;
}
int32_t& ObjectCount() {
    static int32_t n = 1;
    return n;
}

// Calls a registered builtin by name with number arguments.
double CallNumber(const char* name, std::initializer_list<double> args = {}) {
    std::vector<RValue> values;
    for (double a : args) values.push_back(RValue_Real(a));
    std::vector<RValue*> pointers;
    for (RValue& v : values) pointers.push_back(&v);
    RValue result = RValue_Undefined();
    Function_CallBuiltin(nullptr, nullptr, &result, (int)pointers.size(), Function_Find(name), pointers.data());
    return result.real;
}

void Perform(const std::vector<int32_t>&, int subtype) {
    Fired f{subtype, {}};
    DsLock lock;
    if (CDS_Map* m = DsMap_Lookup(CurrentMap()))
        for (DsHashNode* n = m->FirstNode(); n; n = m->NextNode(n)) f.values[RValue_Text(&n->key)] = n->value.real;
    Events().push_back(f);
}

struct Finger {
    int device;
    bool down;
    int x, y;
};

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO_ResetState();
        // The reset lifts the first device's buttons only: a finger an
        // earlier test left down on another would still be touching.
        std::memset(g_IOFrame.buttonHeld, 0, sizeof g_IOFrame.buttonHeld);
        Gestures_Clear();
        Events().clear();
        ObjectCount() = 1;
        GestureHost host;
        host.newFormat = true;
        host.countGestureObjects = [] { return ObjectCount(); };
        host.perform = Perform;
        host.setEventData = [](int32_t map) { CurrentMap() = map; };
        host.dpiX = host.dpiY = [] { return 100.0f; };  // 10 pixels are 0.1 inch
        Gestures_SetHost(&host);
    }
    void TearDown() override {
        Gestures_Clear();
        Gestures_SetHost(nullptr);
        IO_ResetState();
    }

    // One frame at ms milliseconds: the fingers' states, then the stage.
    void Frame(int ms, std::initializer_list<Finger> fingers) {
        for (const Finger& f : fingers) {
            g_IOFrame.buttonHeld[f.device * IO_BUTTON_COUNT] = f.down;
            g_IOFrame.mouseX[f.device] = f.x;
            g_IOFrame.mouseY[f.device] = f.y;
        }
        Gestures_Update((int64_t)ms * 1000);
    }
    static std::vector<int> Kinds(int from = 0, int to = 12) {
        std::vector<int> k;
        for (const Fired& f : Events())
            if (f.kind >= from && f.kind <= to) k.push_back(f.kind);
        return k;
    }
    static const Fired* Last(int kind) {
        for (auto i = Events().rbegin(); i != Events().rend(); ++i)
            if (i->kind == kind) return &*i;
        return nullptr;
    }
};

TEST_F(GestureTest, QuickTapFiresOnceWhenTheFingerLifts) {
    Frame(0, {{0, true, 50, 50}});
    Frame(16, {{0, true, 51, 50}});
    EXPECT_TRUE(Events().empty());
    Frame(32, {{0, false, 51, 50}});
    ASSERT_EQ(Kinds(), std::vector<int>{GESTURE_TAP});
    EXPECT_EQ(Events()[0].values["tapcount"], 1);
    EXPECT_EQ(Events()[0].values["rawposX"], 51);
    EXPECT_EQ(Events()[0].values["rawstartposX"], 50);
    EXPECT_EQ(Events()[0].values["touch"], 0);
    for (int ms = 48; ms <= 300; ms += 16) Frame(ms, {{0, false, 51, 50}});
    EXPECT_EQ(Kinds(), std::vector<int>{GESTURE_TAP});
    EXPECT_EQ(Gestures_ActiveCount(), 0);
    EXPECT_EQ(Gestures_TrackCount(), 0);
}

TEST_F(GestureTest, SecondTapCountsAndDoubleTaps) {
    struct Case {
        bool counting;
        std::vector<int> kinds;
        double lastTapCount;
    } cases[] = {
        {true, {GESTURE_TAP, GESTURE_TAP, GESTURE_DOUBLE_TAP}, 2},
        {false, {GESTURE_DOUBLE_TAP}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counting);
        SetUp();
        Gestures_Settings().tapCounting = c.counting;
        Frame(0, {{3, true, 40, 40}});
        Frame(16, {{3, false, 40, 40}});
        Frame(48, {{3, true, 44, 42}});  // within 0.1 s and 0.1 inch
        Frame(64, {{3, false, 44, 42}});
        for (int ms = 80; ms <= 400; ms += 16) Frame(ms, {{3, false, 44, 42}});
        EXPECT_EQ(Kinds(), c.kinds);
        const Fired* tap = Last(GESTURE_TAP);
        EXPECT_EQ(tap ? tap->values.at("tapcount") : -1, c.lastTapCount);
        TearDown();
    }
}

TEST_F(GestureTest, WithoutTapCountingATapWaitsForTheDoubleTapTime) {
    Gestures_Settings().tapCounting = false;
    Frame(0, {{0, true, 50, 50}});
    Frame(16, {{0, false, 50, 50}});
    Frame(100, {{0, false, 50, 50}});
    EXPECT_TRUE(Events().empty());
    Frame(130, {{0, false, 50, 50}});  // more than 0.1 s after the lift
    EXPECT_EQ(Kinds(), std::vector<int>{GESTURE_TAP});
}

TEST_F(GestureTest, HeldTouchDragsAndFastReleaseFlicks) {
    // Held still past the drag time: a drag that ends without a flick.
    for (int ms = 0; ms <= 208; ms += 16) Frame(ms, {{0, true, 50, 50}});
    Frame(224, {{0, false, 50, 50}});
    EXPECT_EQ(Kinds(), (std::vector<int>{GESTURE_DRAG_START, GESTURE_DRAG_END}));
    EXPECT_EQ(Last(GESTURE_DRAG_END)->values.at("isflick"), 0);

    // Moved 30 pixels in a frame, then released moving 25 inches a second.
    SetUp();
    Frame(0, {{0, true, 10, 50}});
    Frame(16, {{0, true, 40, 50}});
    Frame(32, {{0, true, 80, 50}});
    Frame(48, {{0, false, 80, 50}});
    EXPECT_EQ(Kinds(), (std::vector<int>{GESTURE_DRAG_START, GESTURE_DRAGGING, GESTURE_DRAG_END, GESTURE_FLICK}));
    EXPECT_EQ(Last(GESTURE_DRAG_START)->values.at("rawposX"), 10);
    EXPECT_EQ(Last(GESTURE_DRAGGING)->values.at("rawdiffX"), 40);
    EXPECT_EQ(Last(GESTURE_DRAG_END)->values.at("isflick"), 1);
}

TEST_F(GestureTest, FingersMovingApartPinchOutAndSidewaysDoNot) {
    Frame(0, {{1, true, 100, 100}, {2, true, 200, 100}});
    Frame(16, {{1, true, 85, 100}, {2, true, 215, 100}});
    Frame(32, {{1, true, 85, 100}, {2, true, 215, 100}});
    Frame(48, {{1, true, 70, 100}, {2, true, 230, 100}});
    Frame(64, {{1, false, 70, 100}, {2, false, 230, 100}});
    Frame(80, {{1, false, 70, 100}, {2, false, 230, 100}});
    EXPECT_EQ(Kinds(GESTURE_PINCH_START, GESTURE_PINCH_END),
              (std::vector<int>{GESTURE_PINCH_START, GESTURE_PINCH_OUT, GESTURE_PINCH_END}));
    const Fired* out = Last(GESTURE_PINCH_OUT);
    EXPECT_NEAR(out->values.at("relativescale"), 160.0 / 130.0, 1e-4);
    EXPECT_NEAR(out->values.at("absolutescale"), 160.0 / 130.0, 1e-4);
    EXPECT_EQ(out->values.at("rawmidpointX"), 150);
    EXPECT_EQ(out->values.at("touch2"), 2);

    SetUp();
    Frame(0, {{1, true, 100, 100}, {2, true, 200, 100}});
    for (int step = 1; step <= 6; ++step) Frame(16 * step, {{1, true, 100, 100}, {2, true, 200, 100 + 8 * step}});
    EXPECT_TRUE(Kinds(GESTURE_PINCH_START, GESTURE_PINCH_END).empty());
}

TEST_F(GestureTest, RotationNeedsTheAngleOverTheRotateTime) {
    // Finger 2 turns about finger 1, straight below it, through the 0/2pi direction.
    struct Case {
        double degrees;  // the whole turn over 12 frames (192 ms)
        bool rotates;
    } cases[] = {{4, false}, {9, true}, {-9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        SetUp();
        for (int f = 0; f <= 12; ++f) {
            double a = (-c.degrees / 2 + c.degrees * f / 12) * M_PI / 180;
            int x = 100 + (int)std::lround(1000 * std::sin(a)), y = 100 + (int)std::lround(1000 * std::cos(a));
            Frame(16 * f, {{1, true, 100, 100}, {2, true, x, y}});
        }
        Frame(16 * 13, {{1, false, 100, 100}, {2, false, 0, 0}});
        Frame(16 * 14, {{1, false, 100, 100}, {2, false, 0, 0}});
        std::vector<int> kinds = Kinds(GESTURE_ROTATE_START, GESTURE_ROTATE_END);
        ASSERT_EQ(!kinds.empty(), c.rotates);
        if (!c.rotates) continue;
        EXPECT_EQ(kinds.front(), GESTURE_ROTATE_START);
        EXPECT_EQ(kinds.back(), GESTURE_ROTATE_END);
        for (const Fired& e : Events())
            if (e.kind == GESTURE_ROTATING) {
                EXPECT_LT(std::fabs(e.values.at("relativeangle")), 2.0);
            }
        double total = Last(GESTURE_ROTATE_END)->values.at("absoluteangle");
        EXPECT_GT(std::fabs(total), 0.1);
        EXPECT_LT(std::fabs(total), 5.0);
        EXPECT_EQ(total > 0, c.degrees > 0);
    }
}

TEST_F(GestureTest, NothingRunsWithoutGestureObjectsOrInOldFormatGames) {
    ObjectCount() = 0;
    Gestures_SetHost(nullptr);
    GestureHost host;
    host.newFormat = true;
    host.countGestureObjects = [] { return ObjectCount(); };
    host.perform = Perform;
    Gestures_SetHost(&host);
    Frame(0, {{0, true, 5, 5}});
    Frame(16, {{0, false, 5, 5}});
    EXPECT_EQ(Gestures_TrackCount(), 0);
    EXPECT_TRUE(Events().empty());

    ObjectCount() = 1;
    host.newFormat = false;
    Gestures_SetHost(&host);
    Frame(32, {{0, true, 5, 5}});
    Frame(48, {{0, false, 5, 5}});
    EXPECT_EQ(Gestures_TrackCount(), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(GestureTest, SettingsBuiltins) {
    Function_Reset();
    Gestures_RegisterBuiltins();
    struct Case {
        const char* set;
        const char* get;
        double value;
    } cases[] = {
        {"gesture_drag_time", "gesture_get_drag_time", 0.25},
        {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.5},
        {"gesture_rotate_time", "gesture_get_rotate_time", 1.5},
        {"gesture_drag_distance", "gesture_get_drag_distance", 0.25},
        {"gesture_flick_speed", "gesture_get_flick_speed", 3.5},
        {"gesture_double_tap_distance", "gesture_get_double_tap_distance", 0.5},
        {"gesture_pinch_distance", "gesture_get_pinch_distance", 0.75},
        {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", 30},
        {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 20},
        {"gesture_rotate_angle", "gesture_get_rotate_angle", 12},
        {"gesture_tap_count", "gesture_get_tap_count", 0},
    };
    EXPECT_EQ(CallNumber("gesture_get_drag_time"), 0.16);
    EXPECT_EQ(CallNumber("gesture_get_tap_count"), 1);
    for (const Case& c : cases) {
        CallNumber(c.set, {c.value});
        EXPECT_EQ(CallNumber(c.get), c.value) << c.set;
    }
    EXPECT_EQ(Gestures_Settings().dragTime, 250000);
    Function_Reset();
}

}  // namespace
