// The global builtin variables read and written through the builtin table:
// room settings and slots, score, lives and health with their events, input
// state, directories and the current event.
#include <gtest/gtest.h>

#include <time.h>

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/rooms/EventDispatch.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_loop_globals_test {

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class LoopGlobals : public LoopGameTest {
protected:
    bool StartGame(uint32_t majorVersion = 2) {
        DataFile f;
        Object a;
        a.name = "o_a";
        a.events = {{EVENT_OTHER, OTHER_NO_MORE_LIVES, Logs("kiv_Object_o_a_Other_6", "nolives")},
                    {EVENT_OTHER, OTHER_NO_MORE_HEALTH, Logs("kiv_Object_o_a_Other_9", "nohealth")}};
        f.objects = {a};
        Room r;
        r.name = "rm_a";
        r.speed = 30;
        Instance i1, i2;
        i1.id = 100001;
        i2.id = 100002;
        i2.x = 4;
        r.instances = {i1, i2};
        Room b;
        b.name = "rm_b";
        f.rooms = {r, b};
        f.header.roomOrder = {0, 1};
        f.header.majorVersion = majorVersion;
        return Start(f);
    }
    RValue Get(const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue out = RValue_Undefined();
        int32_t v = Variable_FindBuiltin(name);
        EXPECT_GE(v, 0) << name;
        EXPECT_TRUE(Variable_GetBuiltin(nullptr, v, index, &out)) << name;
        return out;
    }
    double Num(const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue out = Get(name, index);
        double d = RValue_ToReal(&out);
        RValue_Free(&out);
        return d;
    }
    std::string Str(const char* name) {
        RValue out = Get(name);
        std::string s = RValue_Text(&out);
        RValue_Free(&out);
        return s;
    }
    void Set(const char* name, RValue value, int32_t index = ARRAY_INDEX_WHOLE) {
        Variable_SetBuiltin(nullptr, Variable_FindBuiltin(name), index, &value);
        RValue_Free(&value);
    }
    void Set(const char* name, double value, int32_t index = ARRAY_INDEX_WHOLE) { Set(name, RValue_Real(value), index); }
};

}  // namespace

TEST_F(LoopGlobals, LivesAndHealthPerformTheirEventsOnlyWhenCrossingZero) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Num("lives"), -1);
    EXPECT_EQ(Num("health"), 100);
    Set("lives", 3);
    Set("lives", 0);
    EXPECT_EQ(trace, (Trace{"nolives o_a 100001", "nolives o_a 100002"}));
    Set("lives", 0);
    EXPECT_EQ(trace.size(), 2u);
    Set("lives", 3);
    Set("lives", 0.4);  // rounds to 0
    EXPECT_EQ(trace.size(), 4u);
    trace.clear();
    Set("health", 0);
    EXPECT_EQ(trace, (Trace{"nohealth o_a 100001", "nohealth o_a 100002"}));
    Set("health", -5);
    Set("health", 0);
    EXPECT_EQ(trace.size(), 2u);
    Set("score", 12.6);
    EXPECT_EQ(Num("score"), 13);
}

TEST_F(LoopGlobals, RoomSpeedRefusesValuesBelowOneAndFollowsTheGameClock) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Num("room_speed"), 60);  // the header's game speed
    Set("room_speed", 0.4);
    EXPECT_EQ(errors().last(), "Trying to set the room speed to a value <= 0.");
    EXPECT_EQ(Num("room_speed"), 60);
    Set("room_speed", 30);
    EXPECT_EQ(Num("room_speed"), 30);
    EXPECT_EQ(g_GameClock.fixedRate, 30);
}

TEST_F(LoopGlobals, OlderGamesKeepTheSpeedInTheRoomTruncated) {
    ASSERT_TRUE(StartGame(1));
    EXPECT_EQ(Num("room_speed"), 30);
    Set("room_speed", 30.7);
    EXPECT_EQ(g_RunRoom->speed, 30);
    EXPECT_EQ(Run_TimedFrame(), 30);  // the next frame's rate
}

// Frames run back to back (a test run's) last their period at the room's
// speed in delta_time, however long the machine took over them: a loaded
// machine's run of a script times what the game times as an idle one's.
TEST_F(LoopGlobals, DeltaTimeOfFramesRunBackToBackIsTheRoomSpeedsPeriod) {
    ASSERT_TRUE(StartGame(1));
    const bool sleepless = g_Pacing.sleepless;
    g_Pacing.sleepless = true;
    struct Case {
        double speed;
        double delta;
    };
    const Case cases[] = {{30, 33333}, {60, 16666}, {7, 142857}};
    for (const Case& c : cases) {
        Set("room_speed", c.speed);
        RunFrames(1);
        // A frame the machine was slow over, far longer than its period.
        struct timespec pause = {0, 200'000'000};
        nanosleep(&pause, nullptr);
        RunFrames(1);
        EXPECT_EQ(Num("delta_time"), c.delta) << "room speed " << c.speed;
    }
    g_Pacing.sleepless = sleepless;
}

TEST_F(LoopGlobals, RoomAndInstanceListReads) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Num("room"), 0);
    EXPECT_EQ(Num("room_first"), 0);
    EXPECT_EQ(Num("room_last"), 1);
    EXPECT_EQ(Num("instance_count"), 2);
    RValue second = Get("instance_id", 1);
    EXPECT_EQ(RValue_ToInt32(&second), 100002);
    EXPECT_EQ(Num("instance_id", 2), -4);  // instance_id[instance_count]
    EXPECT_EQ(Num("instance_id", -1), -4);
    EXPECT_EQ(Num("room_width"), 640);
    Set("room_width", 321.6);
    EXPECT_EQ(g_RunRoom->width, 322);
    Set("room_caption", 5);
    EXPECT_EQ(Str("room_caption"), "");
    RValue caption;
    RValue_InitStringCopy(&caption, "Town");
    Set("room_caption", caption);
    EXPECT_EQ(Str("room_caption"), "Town");
    Set("room", 1);  // acts at the end of the frame
    EXPECT_EQ(Num("room"), 0);
    RunFrames(1);
    EXPECT_EQ(Num("room"), 1);
    Run_EndGame();
    EXPECT_EQ(Num("room_width"), -1);
    EXPECT_EQ(Num("instance_count"), -1);
    EXPECT_EQ(Num("view_xview", 3), -1);
    EXPECT_EQ(Num("view_camera", 3), 0);
    EXPECT_EQ(Str("room_caption"), "");
}

TEST_F(LoopGlobals, BackgroundAndViewSlotsTakeTheArrayIndex) {
    ASSERT_TRUE(StartGame());
    Set("view_xview", 10, 3);
    Set("view_xport", 10.6, 3);
    Set("background_hspeed", 2.5, 7);
    Set("background_visible", 0.7, 1);
    EXPECT_EQ(g_RunRoom->views[3].xview, 10);
    EXPECT_EQ(g_RunRoom->views[3].xport, 11);
    EXPECT_EQ(g_RunRoom->views[0].xview, 0);
    EXPECT_EQ(Num("view_xport", 3), 11);
    EXPECT_EQ(Num("background_hspeed", 7), 2.5);
    EXPECT_EQ(Num("background_visible", 1), 1);
    RunFrames(1);  // backgrounds scroll by their speeds once a frame
    EXPECT_EQ(g_RunRoom->backgrounds[7].x, 2.5);
}

TEST_F(LoopGlobals, TransitionKindInputAndDirectoryReads) {
    ASSERT_TRUE(StartGame());
    Set("transition_kind", 5);
    EXPECT_EQ(Num("transition_kind"), 0);
    Set("mouse_button", 2);
    Set("mouse_button", 6);  // ignored
    EXPECT_EQ(Num("mouse_button"), 2);
    Set("keyboard_key", 65);
    Set("keyboard_key", 300);  // keeps the old key
    EXPECT_EQ(Num("keyboard_key"), 65);
    RValue typed;
    RValue_InitStringCopy(&typed, "abc");
    Set("keyboard_string", typed);
    EXPECT_EQ(Str("keyboard_string"), "abc");
    Set("keyboard_string", 12);
    EXPECT_EQ(Str("keyboard_string"), "");
    for (const char* dir : {"working_directory", "temp_directory", "program_directory", "game_save_id"}) {
        std::string d = Str(dir);
        ASSERT_FALSE(d.empty()) << dir;
        EXPECT_TRUE(d.back() == '/' || d.back() == '\\') << dir << ": " << d;
    }
    EXPECT_EQ(Str("game_display_name"), "KELDRAVEN");
    EXPECT_EQ(Str("caption_score"), "Score: ");
    EXPECT_EQ(Num("event_type"), 0);
    EXPECT_EQ(Num("event_object"), -1);
    EXPECT_EQ(Num("async_load"), -1);
}

}  // namespace run_loop_globals_test
