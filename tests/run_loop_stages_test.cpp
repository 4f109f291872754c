// The frame's stages as a running game meets them: freezing while the window
// is inactive, finished asynchronous requests reaching their events with
// their data map, gesture events reading their map through event_data, and
// Outside View firing while an instance is outside a view; the collector's
// thread running from the game's load to its shut-down.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/Display.h"
#include "runtime/input/Gestures.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RunnerModules.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_loop_stages_test {

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

Object Obj(const std::string& name, std::vector<Event> events) {
    Object o;
    o.name = name;
    o.events = std::move(events);
    return o;
}

Room OneInstanceRoom(int32_t x = 0, int32_t y = 0) {
    Room r;
    r.name = "rm";
    Instance i;
    i.object = 0;
    i.id = 100001;
    i.x = x;
    i.y = y;
    r.instances = {i};
    return r;
}

// Whether a thread of this process has the name given.
bool ThreadNamed(const std::string& name) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    bool found = false;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string text;
        std::getline(comm, text);
        found = found || text == name;
    }
    closedir(tasks);
    return found;
}

// Whether no thread has the name given within a second. A thread joined may
// still be listed for a moment: the join returns before the system has
// finished its exit, longer so when other threads have the cores.
bool NoThreadNamed(const std::string& name) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (ThreadNamed(name)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

RValue Text(const char* text) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, text);
    return v;
}

class LoopStages : public LoopGameTest {
protected:
    void TearDown() override {
        g_DisplayShared.focus = 1;
        AsyncRequest_Clear();
        LoopGameTest::TearDown();
    }
};

}  // namespace

// The game's load starts the "GC Thread"; frames that drop structs hand
// their freeing to it; shut-down waits for it and ends it.
TEST_F(LoopStages, TheCollectorThreadRunsFromTheGameLoadToItsShutDown) {
    GC_StopThread();
    ASSERT_TRUE(NoThreadNamed("GC Thread"));
    DataFile f;
    int32_t step = On("kiv_Object_o_a_Step_0", [&](CInstance*, CInstance*) {
        for (int i = 0; i < 50; ++i) ObjectBase_SetMemberReal(Struct_New(), "hp", i);
    });
    f.objects = {Obj("o_a", {{EVENT_STEP, STEP_NORMAL, step}})};
    f.rooms = {OneInstanceRoom()};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    EXPECT_TRUE(GC_ThreadRunning());
    EXPECT_TRUE(ThreadNamed("GC Thread"));
    GC_Enable(true);
    GC_SetMultithreaded(true);
    int32_t before = Registry_Count();
    RunFrames(5);
    GC_Collect(4);  // a whole collection, every generation: what is left of the 250 structs goes to the thread
    GC_WaitForThread();
    EXPECT_LT(Registry_Count(), before + 50);
    Runner_ShutdownGame();
    EXPECT_FALSE(GC_ThreadRunning());
    EXPECT_TRUE(NoThreadNamed("GC Thread"));
    EXPECT_FALSE(GC_BatchPending());
}

TEST_F(LoopStages, AFreezingGameRunsNothingWhileItsWindowIsInactiveAndResumesAfter) {
    struct Case {
        bool freeze;
        int stepsWhileInactive;
    };
    for (const Case c : {Case{true, 0}, Case{false, 2}}) {
        SCOPED_TRACE(c.freeze ? "freezes" : "keeps running");
        DataFile f;
        f.options.freezeWhenInactive = c.freeze;
        f.objects = {Obj("o_a", {{EVENT_STEP, STEP_NORMAL, Logs("kiv_Object_o_a_Step_0", "step")}})};
        f.rooms = {OneInstanceRoom()};
        f.header.roomOrder = {0};
        ASSERT_TRUE(Start(f));
        trace.clear();
        g_DisplayShared.focus = 0;
        RunFrames(2);
        EXPECT_EQ((int)trace.size(), c.stepsWhileInactive);
        g_DisplayShared.focus = 1;
        trace.clear();
        RunFrames(1);
        EXPECT_EQ(trace, (Trace{"step o_a 100001"}));
        Runner_ShutdownGame();
    }
}

TEST_F(LoopStages, AFinishedRequestReachesItsEventWithItsDataInAsyncLoadAndTheMapIsFreedAfter) {
    DataFile f;
    double seenId = -1;
    std::string seenStatus;
    int32_t seenMap = -1;
    int32_t handler = On("kiv_Object_o_a_Other_72", [&](CInstance* self, CInstance*) {
        Log("saveload", self);
        RValue map = RValue_Undefined();
        ASSERT_TRUE(Variable_GetBuiltin(self, Variable_FindBuiltin("async_load"), ARRAY_INDEX_WHOLE, &map));
        seenMap = (int32_t)RValue_ToReal(&map);
        CDS_Map* data = DsMap_Lookup(seenMap);
        ASSERT_NE(data, nullptr);
        RValue key = Text("id");
        if (DsHashNode* n = data->Find(&key)) seenId = RValue_ToReal(&n->value);
        RValue_Free(&key);
        key = Text("status");
        if (DsHashNode* n = data->Find(&key)) seenStatus = RValue_ToText(&n->value);
        RValue_Free(&key);
    });
    f.objects = {Obj("o_a", {{EVENT_OTHER, 72, handler}})};
    f.rooms = {OneInstanceRoom()};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    Runner_InstallAsyncDelivery();
    trace.clear();

    AsyncPayload payload;
    payload.AddNumber("id", 7);
    payload.AddString("status", "saved");
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_SAVE_LOAD);
    RunFrames(1);

    EXPECT_EQ(trace, (Trace{"saveload o_a 100001"}));
    EXPECT_EQ(seenId, 7);
    EXPECT_EQ(seenStatus, "saved");
    ASSERT_GE(seenMap, 0);
    EXPECT_EQ(DsMap_Lookup(seenMap), nullptr);
    RValue after = RValue_Undefined();
    ASSERT_TRUE(Variable_GetBuiltin(nullptr, Variable_FindBuiltin("async_load"), ARRAY_INDEX_WHOLE, &after));
    EXPECT_EQ(RValue_ToReal(&after), -1);
    RunFrames(1);
    EXPECT_EQ(trace.size(), 1u);  // delivered once
}

TEST_F(LoopStages, OutsideViewFiresEveryStepWhileTheInstanceIsOutsideTheView) {
    DataFile f;
    f.objects = {Obj("o_a", {{EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + 1, Logs("kiv_Object_o_a_Other_41", "outside1")}})};
    Room r = OneInstanceRoom(50, 50);
    r.flags |= 1;  // views on
    r.views.resize(2);
    r.views[1].enabled = true;
    r.views[1].viewW = 100;
    r.views[1].viewH = 100;
    f.rooms = {r};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    trace.clear();
    RunFrames(1);
    EXPECT_TRUE(trace.empty());
    CInstance* inst = g_RunRoom->active.head;
    ASSERT_NE(inst, nullptr);
    Instance_SetPosition(inst, 150, 50);
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"outside1 o_a 100001", "outside1 o_a 100001"}));
    trace.clear();
    Instance_SetPosition(inst, 20, 50);
    RunFrames(1);
    EXPECT_TRUE(trace.empty());
}

// A tap in a running game: the global tap event (13, 64) sees the gesture's
// map through event_data while it runs, and -1 once it is over.
TEST_F(LoopStages, AGestureEventReadsItsMapThroughEventData) {
    DataFile f;
    std::map<std::string, double> seen;
    int32_t seenMap = -1;
    int32_t handler = On("kiv_Object_o_a_Gesture_64", [&](CInstance* self, CInstance*) {
        Log("tap", self);
        RValue map = RValue_Undefined();
        ASSERT_TRUE(Variable_GetBuiltin(self, Variable_FindBuiltin("event_data"), ARRAY_INDEX_WHOLE, &map));
        seenMap = (int32_t)RValue_ToReal(&map);
        CDS_Map* data = DsMap_Lookup(seenMap);
        ASSERT_NE(data, nullptr);
        for (const char* k : {"tapcount", "rawposX", "rawposY", "touch", "rawstartposX"}) {
            RValue key = Text(k);
            if (DsHashNode* n = data->Find(&key)) seen[k] = RValue_ToReal(&n->value);
            RValue_Free(&key);
        }
    });
    f.objects = {Obj("o_a", {{EVENT_GESTURE, 64, handler}})};
    f.rooms = {OneInstanceRoom()};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    trace.clear();

    const auto touch = [](bool down, int x, int y, int64_t ms) {
        g_IOFrame.buttonHeld[0] = down;
        g_IOFrame.mouseX[0] = x;
        g_IOFrame.mouseY[0] = y;
        Gestures_Update(ms * 1000);
    };
    touch(true, 40, 30, 1000);
    touch(true, 41, 30, 1016);
    touch(false, 41, 30, 1032);

    EXPECT_EQ(trace, (Trace{"tap o_a 100001"}));
    EXPECT_EQ(seen, (std::map<std::string, double>{
                        {"rawposX", 41}, {"rawposY", 30}, {"rawstartposX", 40}, {"tapcount", 1}, {"touch", 0}}));
    RValue after = RValue_Undefined();
    ASSERT_TRUE(Variable_GetBuiltin(nullptr, Variable_FindBuiltin("event_data"), ARRAY_INDEX_WHOLE, &after));
    EXPECT_EQ(RValue_ToReal(&after), -1);
    Gestures_Clear();
    IO_ResetState();
}

}  // namespace run_loop_stages_test
