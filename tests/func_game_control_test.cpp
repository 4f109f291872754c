// Game and room control builtins on a running fixture game: the exit code
// game_end remembers, room requests and their errors, the room order
// queries, the scheduler period, and script-queued asynchronous events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins/Function_Game.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/Support_Various.h"
#include "support/LoopGameFixture.h"

namespace {

using namespace DataWriter;

struct FuncGameDelivered {
    int32_t kind;
    AsyncPayload payload;
};

std::vector<FuncGameDelivered>& FuncGameDeliveries() {
    static std::vector<FuncGameDelivered> d;
    return d;
}

class FuncGameTest : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        Scheduler_Reset();
        FuncGameDeliveries().clear();
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(
            [](int32_t kind, const AsyncPayload& p, void*) { FuncGameDeliveries().push_back({kind, p}); }, nullptr);
    }
    void TearDown() override {
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        Scheduler_Reset();
        LoopGameTest::TearDown();
    }
    // Three rooms played in the order 2, 0, 1.
    bool StartRooms() {
        DataFile f;
        Object o;
        o.name = "o_a";
        f.objects = {o};
        for (const char* name : {"rm_a", "rm_b", "rm_c"}) {
            Room r;
            r.name = name;
            f.rooms.push_back(r);
        }
        f.header.roomOrder = {2, 0, 1};
        if (!Start(f)) return false;
        FunctionGame_RegisterBuiltins();
        FunctionGame_RegisterMovedBuiltins();
        return true;
    }
    // The latest registration of a name.
    RValue CallLatest(const char* name, std::vector<RValue> args) {
        BuiltinRoutine routine = nullptr;
        int32_t reads = 0;
        for (int32_t i = Function_Count() - 1; i >= 0 && !routine; --i) {
            const char* n = nullptr;
            BuiltinRoutine r = nullptr;
            Function_GetInfo(i, &n, &r, nullptr, &reads);
            if (std::string(n) == name) routine = r;
        }
        EXPECT_NE(routine, nullptr) << name;
        RValue result = RValue_Undefined();
        if (routine) Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)args.size(), args.data());
        return result;
    }
    static RValue N(double d) { return RValue_Real(d); }
};

}  // namespace

TEST_F(FuncGameTest, GameEndRemembersItsCodeAndBlocksLaterRoomChanges) {
    ASSERT_TRUE(StartRooms());
    testing::internal::CaptureStdout();
    CallLatest("game_end", {N(3)});
    EXPECT_EQ(PendingRoom, PENDING_END_GAME);
    EXPECT_EQ(g_ExitCode, 3);
    CallLatest("room_goto", {N(0)});
    EXPECT_EQ(PendingRoom, PENDING_END_GAME);
    PendingRoom = PENDING_NONE;
    g_ExitCode = 0;
    CallLatest("game_end", {});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_ExitCode, 3);
    EXPECT_EQ(Game_RememberedExitCode(), 3);
    EXPECT_NE(out.find("###game_end###3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Unable to change room when exiting the game\n"), std::string::npos) << out;
}

TEST_F(FuncGameTest, RoomRequestsReportMissingRoomsAndTheEndsOfTheOrder) {
    ASSERT_TRUE(StartRooms());
    ASSERT_EQ(g_RoomIndex, 2);
    CallLatest("room_goto_previous", {});
    EXPECT_EQ(errors().last(), "Moving to previous room before the first room.");
    EXPECT_EQ(PendingRoom, PENDING_QUIT);
    PendingRoom = PENDING_NONE;
    CallLatest("room_goto", {N(9999)});
    EXPECT_EQ(errors().last(), "Unexisting room number: 9999");
    EXPECT_EQ(PendingRoom, PENDING_QUIT);
    PendingRoom = PENDING_NONE;
    CallLatest("room_goto", {N(1)});
    CallLatest("room_goto", {N(0)});  // the last request of a stage wins
    EXPECT_EQ(PendingRoom, 0);
    PendingRoom = PENDING_NONE;
    Direct_room_goto_next();
    EXPECT_EQ(PendingRoom, 0);
}

TEST_F(FuncGameTest, RoomOrderQueries) {
    ASSERT_TRUE(StartRooms());
    struct Case {
        const char* builtin;
        double room, expected;
    } cases[] = {
        {"room_next", 2, 0},     {"room_next", 0, 1},      {"room_next", 1, -1},      {"room_next", -5, -1},
        {"room_next", 7, -1},    {"room_previous", 1, 0},  {"room_previous", 0, 2},   {"room_previous", 2, -1},
        {"room_previous", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallLatest(c.builtin, {N(c.room)}).real, c.expected) << c.builtin << "(" << c.room << ")";
    EXPECT_EQ(CallLatest("transition_exists", {N(4)}).real, -1);
    EXPECT_EQ(CallLatest("transition_define", {N(4), N(5)}).real, -1);
}

TEST_F(FuncGameTest, SchedulerPeriodLowersTheSleepMarginUntilReleased) {
    ASSERT_TRUE(StartRooms());
    int32_t margin = Timing_GetSleepMargin();
    Timing_SetSleepMargin(10);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CallLatest("scheduler_resolution_get", {}).real, -1);
    CallLatest("scheduler_resolution_set", {N(2)});
    EXPECT_EQ(CallLatest("scheduler_resolution_get", {}).real, 2);
    EXPECT_EQ(Timing_GetSleepMargin(), 2);
    CallLatest("scheduler_resolution_set", {N(0)});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CallLatest("scheduler_resolution_get", {}).real, -1);
    EXPECT_EQ(Timing_GetSleepMargin(), 10);
    EXPECT_NE(out.find("Setting scheduler resolution to 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Unsetting previous scheduler resolution of 2\n"), std::string::npos) << out;
    Timing_SetSleepMargin(margin);
}

TEST_F(FuncGameTest, PerformAsyncDeliversTheMapOnceAndDestroysIt) {
    ASSERT_TRUE(StartRooms());
    int32_t map = DsMap_CreateIndex(0);
    DsMap_AddNumber(map, "n", 4);
    DsMap_AddString(map, "s", "%s text");
    CallLatest("event_perform_async", {N(70), N(map)});
    EXPECT_NE(DsMap_Lookup(map), nullptr);  // still the caller's until the event
    AsyncRequest_ProcessPending();
    ASSERT_EQ(FuncGameDeliveries().size(), 1u);
    EXPECT_EQ(FuncGameDeliveries()[0].kind, 70);
    const AsyncPayload& p = FuncGameDeliveries()[0].payload;
    ASSERT_NE(p.Find("n"), nullptr);
    EXPECT_EQ(p.Find("n")->number, 4);
    ASSERT_NE(p.Find("s"), nullptr);
    EXPECT_EQ(p.Find("s")->text, "%s text");
    EXPECT_EQ(DsMap_Lookup(map), nullptr);

    // Below the asynchronous range nothing is dispatched, but the map goes.
    int32_t quiet = DsMap_CreateIndex(0);
    CallLatest("event_perform_async", {N(10), N(quiet)});
    AsyncRequest_ProcessPending();
    EXPECT_EQ(FuncGameDeliveries().size(), 1u);
    EXPECT_EQ(DsMap_Lookup(quiet), nullptr);
    // A map that does not exist queues nothing.
    EXPECT_EQ(Game_PerformAsync(70, 12345), -1);
    EXPECT_EQ(AsyncRequest_Count(), 0);
}
