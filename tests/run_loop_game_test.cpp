// The frame loop running a small compiled game: event order at room start
// and in a frame, stamps, alarms, room changes at the end of the frame,
// persistence, game end, restart, and two whole passes in one process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/GC.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_loop_game_test {

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

Object Obj(const std::string& name, std::vector<Event> events, bool persistent = false, int32_t depth = 0) {
    Object o;
    o.name = name;
    o.events = std::move(events);
    o.persistent = persistent;
    o.depth = depth;
    return o;
}

Room MakeRoom(const std::string& name, std::vector<Instance> instances, bool persistent = false) {
    Room r;
    r.name = name;
    r.instances = std::move(instances);
    r.persistent = persistent;
    return r;
}

Instance At(int32_t object, int32_t id, int32_t x = 0) {
    Instance i;
    i.object = object;
    i.id = id;
    i.x = x;
    return i;
}

class LoopGame : public LoopGameTest {};

}  // namespace

TEST_F(LoopGame, RoomStartRunsCreationThenGameStartThenRoomStartAndFramesStepInStageOrder) {
    DataFile f;
    f.objects = {Obj("o_a", {{EVENT_CREATE, 0, Logs("kiv_Object_o_a_Create_0", "create")},
                              {EVENT_OTHER, OTHER_GAME_START, Logs("kiv_Object_o_a_Other_2", "gamestart")},
                              {EVENT_OTHER, OTHER_ROOM_START, Logs("kiv_Object_o_a_Other_4", "roomstart")},
                              {EVENT_STEP, STEP_BEGIN, Logs("kiv_Object_o_a_Step_1", "begin")},
                              {EVENT_STEP, STEP_NORMAL, Logs("kiv_Object_o_a_Step_0", "step")},
                              {EVENT_STEP, STEP_END, Logs("kiv_Object_o_a_Step_2", "end")}})};
    f.rooms = {MakeRoom("rm_first", {At(0, 100001), At(0, 100002)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(trace, (Trace{"create o_a 100001", "create o_a 100002", "gamestart o_a 100001", "gamestart o_a 100002",
                            "roomstart o_a 100001", "roomstart o_a 100002"}));
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"begin o_a 100001", "begin o_a 100002", "step o_a 100001", "step o_a 100002",
                            "end o_a 100001", "end o_a 100002"}));
    EXPECT_EQ(Run_FrameCount(), 1);
    ASSERT_NE(g_RunRoom, nullptr);
    EXPECT_EQ(g_RunRoom->active.count, 2);
}

TEST_F(LoopGame, InstanceMadeDuringStepGetsEndStepButNotThatStep) {
    DataFile f;
    int frame = 0;
    int32_t spawn = On("kiv_Object_o_spawner_Step_0", [&](CInstance* self, CInstance*) {
        Log("step", self);
        if (frame++ == 0) Call("instance_create_depth", {RValue_Real(5), RValue_Real(5), RValue_Real(0), RValue_Real(1)}, self);
    });
    f.objects = {Obj("o_spawner", {{EVENT_STEP, 0, spawn}}),
                 Obj("o_child", {{EVENT_CREATE, 0, Logs("kiv_Object_o_child_Create_0", "create")},
                                 {EVENT_STEP, 0, Logs("kiv_Object_o_child_Step_0", "step")},
                                 {EVENT_STEP, 2, Logs("kiv_Object_o_child_Step_2", "end")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001)})};
    f.header.roomOrder = {0};
    f.header.lastInstanceId = 100010;
    ASSERT_TRUE(Start(f));
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"step o_spawner 100001", "create o_child 100011", "end o_child 100011",
                            "step o_spawner 100001", "step o_child 100011", "end o_child 100011"}));
}

TEST_F(LoopGame, NewIdsFollowThePlacedOnesWhenTheFilesLastIdFallsShort) {
    // A damaged file: its last id lies below ids its rooms place, in the
    // first room and in one not yet entered.
    DataFile f;
    int frame = 0;
    int32_t spawn = On("kiv_Object_o_spawner_Step_0", [&](CInstance* self, CInstance*) {
        if (frame++ == 0)
            Call("instance_create_depth", {RValue_Real(5), RValue_Real(5), RValue_Real(0), RValue_Real(1)}, self);
    });
    f.objects = {Obj("o_spawner", {{EVENT_STEP, 0, spawn}}),
                 Obj("o_child", {{EVENT_CREATE, 0, Logs("kiv_Object_o_child_Create_0", "create")}})};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001), At(1, 100004)}), MakeRoom("rm_b", {At(1, 100009)})};
    f.header.roomOrder = {0, 1};
    f.header.lastInstanceId = 100003;  // the next id would be a placed one's
    ASSERT_TRUE(Start(f));
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"create o_child 100004", "create o_child 100010"}));
    Room_RequestGoto(1);
    RunFrames(1);
    EXPECT_EQ(trace.back(), "create o_child 100009");
    CInstance* placed = static_cast<CInstance*>(Instance_FindById(100009));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->objectIndex, 1);
}

TEST_F(LoopGame, AlarmsCountDownOnlyForObjectsWithTheEventAndRestAtMinusOne) {
    DataFile f;
    int32_t create = On("kiv_Object_o_a_Create_0", [](CInstance* self, CInstance*) {
        Instance_SetAlarm(self, 0, 2);
        Instance_SetAlarm(self, 1, 0);
        Instance_SetAlarm(self, 3, 5);  // no Alarm 3 event: never counts
    });
    f.objects = {Obj("o_a", {{EVENT_CREATE, 0, create},
                              {EVENT_ALARM, 0, Logs("kiv_Object_o_a_Alarm_0", "alarm0")},
                              {EVENT_ALARM, 1, Logs("kiv_Object_o_a_Alarm_1", "alarm1")},
                              {EVENT_STEP, 0, Logs("kiv_Object_o_a_Step_0", "step")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    RunFrames(3);
    EXPECT_EQ(trace, (Trace{"step o_a 100001", "alarm0 o_a 100001", "step o_a 100001", "step o_a 100001"}));
    CInstance* a = static_cast<CInstance*>(Instance_FindById(100001));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Instance_GetAlarm(a, 0), -1);  // fired at 0, then rests at -1
    EXPECT_EQ(Instance_GetAlarm(a, 1), -1);  // set to 0: down to -1, never fired
    EXPECT_EQ(Instance_GetAlarm(a, 3), 5);
}

TEST_F(LoopGame, RoomGotoActsAtTheEndOfTheFrameAfterRoomEnd) {
    DataFile f;
    int32_t step = On("kiv_Object_o_a_Step_0", [&](CInstance* self, CInstance*) {
        Log("step", self);
        Call("room_goto", {RValue_Real(1)}, self);
        Log("after goto", self);
    });
    f.objects = {Obj("o_a", {{EVENT_STEP, 0, step},
                              {EVENT_STEP, 2, Logs("kiv_Object_o_a_Step_2", "end")},
                              {EVENT_OTHER, OTHER_ROOM_END, Logs("kiv_Object_o_a_Other_5", "roomend")}}),
                 Obj("o_b", {{EVENT_CREATE, 0, Logs("kiv_Object_o_b_Create_0", "create")},
                              {EVENT_OTHER, OTHER_ROOM_START, Logs("kiv_Object_o_b_Other_4", "roomstart")}})};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001), At(0, 100002)}), MakeRoom("rm_b", {At(1, 100003)})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(g_RoomIndex, 0);
    RunFrames(1);
    // The second instance's Step is refused once the change is pending; no End Step runs.
    EXPECT_EQ(trace, (Trace{"step o_a 100001", "after goto o_a 100001", "roomend o_a 100001", "roomend o_a 100002",
                            "create o_b 100003", "roomstart o_b 100003"}));
    EXPECT_EQ(g_RoomIndex, 1);
    EXPECT_EQ(PendingRoom, PENDING_NONE);
    EXPECT_EQ(Instance_FindById(100001), nullptr);
}

TEST_F(LoopGame, RoomChangeAskedForInRoomEndIsDiscarded) {
    DataFile f;
    int32_t end = On("kiv_Object_o_a_Other_5", [&](CInstance* self, CInstance*) {
        Log("roomend", self);
        Call("room_goto", {RValue_Real(2)}, self);
    });
    int32_t step = On("kiv_Object_o_a_Step_0", [&](CInstance* self, CInstance*) { Call("room_goto", {RValue_Real(1)}, self); });
    f.objects = {Obj("o_a", {{EVENT_STEP, 0, step}, {EVENT_OTHER, OTHER_ROOM_END, end}})};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001)}), MakeRoom("rm_b", {}), MakeRoom("rm_c", {})};
    f.header.roomOrder = {0, 1, 2};
    ASSERT_TRUE(Start(f));
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"roomend o_a 100001"}));
    EXPECT_EQ(g_RoomIndex, 1);
}

TEST_F(LoopGame, PersistentInstancesTravelAndPersistentRoomsKeepTheirInstances) {
    DataFile f;
    int32_t create = On("kiv_Object_o_keep_Create_0", [&](CInstance* self, CInstance*) { Log("create", self); });
    f.objects = {Obj("o_keep", {{EVENT_CREATE, 0, create},
                                 {EVENT_OTHER, OTHER_ROOM_START, Logs("kiv_Object_o_keep_Other_4", "roomstart")}},
                     true),
                 Obj("o_local", {{EVENT_CREATE, 0, Logs("kiv_Object_o_local_Create_0", "create")},
                                  {EVENT_OTHER, OTHER_ROOM_START, Logs("kiv_Object_o_local_Other_4", "roomstart")}})};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001), At(1, 100002)}, true), MakeRoom("rm_b", {At(1, 100003)})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    CInstance* local = static_cast<CInstance*>(Instance_FindById(100002));
    ASSERT_NE(local, nullptr);
    local->x = 77;
    trace.clear();

    Room_RequestGoto(1);
    RunFrames(1);
    // The carried instance joins behind the new room's instances of equal depth.
    EXPECT_EQ(trace, (Trace{"create o_local 100003", "roomstart o_local 100003", "roomstart o_keep 100001"}));
    EXPECT_EQ(Instance_FindById(100002), nullptr);  // kept by the stored room, out of the id map
    ASSERT_NE(Instance_FindById(100001), nullptr);
    EXPECT_TRUE(static_cast<CInstance*>(Instance_FindById(100001))->instanceFlags & INSTANCE_CARRIED);
    trace.clear();

    Room_RequestGoto(0);
    RunFrames(1);
    // The stored room runs no Create and no creation code again; Room Start runs.
    EXPECT_EQ(trace, (Trace{"roomstart o_local 100002", "roomstart o_keep 100001"}));
    CInstance* again = static_cast<CInstance*>(Instance_FindById(100002));
    ASSERT_EQ(again, local);
    EXPECT_EQ(again->x, 77);
    EXPECT_EQ(g_RunRoom->active.count, 2);
    EXPECT_NE(Room_Live(0), nullptr);
    EXPECT_EQ(Room_Live(1), nullptr);  // not persistent: its copy is gone
}

TEST_F(LoopGame, PersistentInstanceReturningToAFreshRoomIsNotDuplicated) {
    DataFile f;
    f.objects = {Obj("o_keep", {{EVENT_CREATE, 0, Logs("kiv_Object_o_keep_Create_0", "create")}}, true)};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001)}), MakeRoom("rm_b", {})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    Room_RequestGoto(1);
    RunFrames(1);
    Room_RequestGoto(0);
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"create o_keep 100001"}));
    EXPECT_EQ(g_RunRoom->active.count, 1);
}

TEST_F(LoopGame, GameEndStopsTheLoopWithItsCodeAndRunsGameEnd) {
    DataFile f;
    int frame = 0;
    int32_t step = On("kiv_Object_o_a_Step_0", [&](CInstance* self, CInstance*) {
        if (++frame == 2) Call("game_end", {RValue_Real(3)}, self);
    });
    f.objects = {Obj("o_a", {{EVENT_STEP, 0, step},
                              {EVENT_OTHER, OTHER_GAME_END, Logs("kiv_Object_o_a_Other_3", "gameend")},
                              {EVENT_OTHER, OTHER_ROOM_END, Logs("kiv_Object_o_a_Other_5", "roomend")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    RunFrames(10);
    EXPECT_FALSE(g_Running);
    EXPECT_EQ(Run_FrameCount(), 2);
    EXPECT_EQ(g_ExitCode, 3);
    // After game_end a room change is refused and the game still ends.
    Room_RequestGoto(0);
    EXPECT_EQ(PendingRoom, PENDING_END_GAME);
    Run_EndGame();
    EXPECT_EQ(trace, (Trace{"roomend o_a 100001", "gameend o_a 100001"}));
    EXPECT_EQ(g_RunRoom, nullptr);
}

TEST_F(LoopGame, EndingTheGameFromTheFirstCreateRunsOneEmptyFrame) {
    DataFile f;
    int32_t create = On("kiv_Object_o_a_Create_0", [&](CInstance* self, CInstance*) { Call("game_end", {}, self); });
    f.objects = {Obj("o_a", {{EVENT_CREATE, 0, create}, {EVENT_STEP, 0, Logs("kiv_Object_o_a_Step_0", "step")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    EXPECT_TRUE(g_Running);
    RunFrames(5);
    EXPECT_FALSE(g_Running);
    EXPECT_EQ(Run_FrameCount(), 1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(LoopGame, RoomAskedForDuringTheFirstRoomStartIsEnteredBeforeTheFirstFrame) {
    DataFile f;
    int32_t start = On("kiv_Object_o_a_Other_4", [&](CInstance* self, CInstance*) {
        Log("roomstart", self);
        Call("room_goto_next", {}, self);
    });
    f.objects = {Obj("o_a", {{EVENT_OTHER, OTHER_ROOM_START, start}}),
                 Obj("o_b", {{EVENT_CREATE, 0, Logs("kiv_Object_o_b_Create_0", "create")}})};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001)}), MakeRoom("rm_b", {At(1, 100002)})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(g_RoomIndex, 1);
    EXPECT_EQ(trace, (Trace{"roomstart o_a 100001", "create o_b 100002"}));
    EXPECT_EQ(Run_FrameCount(), 0);
}

TEST_F(LoopGame, RestartEndsTheGameAndStartsTheFirstRoomInsideTheLoop) {
    DataFile f;
    int frame = 0;
    int32_t step = On("kiv_Object_o_a_Step_0", [&](CInstance* self, CInstance*) {
        if (++frame == 1) Call("game_restart", {}, self);
    });
    f.objects = {Obj("o_a", {{EVENT_CREATE, 0, Logs("kiv_Object_o_a_Create_0", "create")},
                              {EVENT_STEP, 0, step},
                              {EVENT_OTHER, OTHER_GAME_START, Logs("kiv_Object_o_a_Other_2", "gamestart")},
                              {EVENT_OTHER, OTHER_GAME_END, Logs("kiv_Object_o_a_Other_3", "gameend")}}),
                 Obj("o_keep", {{EVENT_CREATE, 0, Logs("kiv_Object_o_keep_Create_0", "create")}}, true)};
    f.rooms = {MakeRoom("rm_a", {At(0, 100001), At(1, 100002)}), MakeRoom("rm_b", {})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    trace.clear();
    RunFrames(1);
    EXPECT_TRUE(g_Running);
    EXPECT_EQ(trace, (Trace{"gameend o_a 100001", "create o_a 100001", "create o_keep 100002",
                            "gamestart o_a 100001"}));
    // The persistent instance of the first pass did not survive: one of each.
    EXPECT_EQ(g_RunRoom->active.count, 2);
    EXPECT_EQ(Run_PersistentCarryCount(), 0);
}

TEST_F(LoopGame, WritingThroughADestroyedOrUnknownIdIsAnErrorNotACrash) {
    DataFile f;
    VariableRef* hp = AddVariable("hp");
    globalCount_ = 0;
    f.objects = {Obj("o_a", {{EVENT_DESTROY, 0, Logs("kiv_Object_o_a_Destroy_0", "destroy")},
                              {EVENT_CLEANUP, 0, Logs("kiv_Object_o_a_CleanUp_0", "cleanup")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001), At(0, 100002)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    CInstance* a = static_cast<CInstance*>(Instance_FindById(100001));
    ASSERT_NE(a, nullptr);
    Call("instance_destroy", {}, a);
    Call("instance_destroy", {}, a);  // once only
    EXPECT_EQ(trace, (Trace{"destroy o_a 100001", "cleanup o_a 100001"}));
    RValue five = RValue_Real(5);
    // Marked but not yet swept: the write is refused quietly.
    EXPECT_FALSE(Variable_SetOnTarget(100001, hp->id, ARRAY_INDEX_WHOLE, &five));
    RunFrames(1);  // the draw stage sweeps it
    EXPECT_EQ(Instance_FindById(100001), nullptr);
    EXPECT_EQ(g_RunRoom->active.count, 1);
    size_t before = errors().messages().size();
    EXPECT_FALSE(Variable_SetOnTarget(100001, hp->id, ARRAY_INDEX_WHOLE, &five));
    EXPECT_FALSE(Variable_SetOnTarget(123456, hp->id, ARRAY_INDEX_WHOLE, &five));
    ASSERT_EQ(errors().messages().size(), before + 2);
    EXPECT_EQ(errors().messages()[before], "Unable to find any instance for object index '100001'");
    EXPECT_EQ(errors().last(), "Unable to find any instance for object index '123456'");
    EXPECT_TRUE(Variable_SetOnTarget(100002, hp->id, ARRAY_INDEX_WHOLE, &five));
}

// A quiet write through a target (each instance of an object, or one id)
// sets a built-in variable through its setter, as a plain write does; with
// no instance there it does nothing and raises nothing.
TEST_F(LoopGame, AQuietWriteThroughATargetSetsBuiltInVariablesOfEachInstance) {
    DataFile f;
    VariableRef* hp = AddVariable("hp");
    globalCount_ = 0;
    f.objects = {Obj("o_a", {}), Obj("o_b", {})};
    f.rooms = {MakeRoom("rm", {At(0, 100001), At(0, 100002)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    for (int32_t id : {100001, 100002}) static_cast<CInstance*>(Instance_FindById(id))->instanceFlags |= INSTANCE_VISIBLE;
    RValue no = RValue_Real(0), half = RValue_Real(0.5), five = RValue_Real(5);
    EXPECT_TRUE(Variable_SetOnTargetQuiet(0, Variable_FindBuiltin("visible"), ARRAY_INDEX_WHOLE, &no));
    EXPECT_TRUE(Variable_SetOnTargetQuiet(100002, Variable_FindBuiltin("image_speed"), ARRAY_INDEX_WHOLE, &half));
    EXPECT_TRUE(Variable_SetOnTargetQuiet(0, hp->id, ARRAY_INDEX_WHOLE, &five));
    for (int32_t id : {100001, 100002}) {
        CInstance* inst = static_cast<CInstance*>(Instance_FindById(id));
        ASSERT_NE(inst, nullptr);
        EXPECT_FALSE(inst->instanceFlags & INSTANCE_VISIBLE) << id;
        EXPECT_EQ(inst->image_speed, id == 100002 ? 0.5f : 1.0f) << id;
        RValue out = RValue_Undefined();
        EXPECT_TRUE(Variable_GetFromObject(inst, hp->id, ARRAY_INDEX_WHOLE, &out, false, false));
        EXPECT_EQ(RValue_ToReal(&out), 5) << id;
    }
    size_t before = errors().messages().size();
    EXPECT_TRUE(Variable_SetOnTargetQuiet(1, hp->id, ARRAY_INDEX_WHOLE, &five));
    EXPECT_EQ(errors().messages().size(), before);
}

TEST_F(LoopGame, BadRequestsEndTheGameWithTheirMessages) {
    DataFile f;
    f.objects = {Obj("o_a", {})};
    f.rooms = {MakeRoom("rm_a", {}), MakeRoom("rm_b", {})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    struct Case {
        const char* builtin;
        std::vector<RValue> args;
        const char* message;
    };
    const Case cases[] = {{"room_goto", {RValue_Real(7)}, "Unexisting room number: 7"},
                          {"room_goto_previous", {}, "Moving to previous room before the first room."},
                          {"instance_create_depth", {RValue_Real(0), RValue_Real(0), RValue_Real(0), RValue_Real(9)},
                           "Creating instance for non-existing object: 9"}};
    for (const Case& c : cases) {
        PendingRoom = PENDING_NONE;
        Call(c.builtin, c.args);
        EXPECT_EQ(errors().last(), c.message) << c.builtin;
    }
    EXPECT_EQ(g_RunRoom->active.count, 0);
    PendingRoom = PENDING_NONE;
    Call("room_goto", {RValue_Real(7)});
    EXPECT_EQ(PendingRoom, PENDING_QUIT);
    RunFrames(1);
    EXPECT_FALSE(g_Running);
}

TEST_F(LoopGame, TwoWholePassesInOneProcessLeaveNothingBehind) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        DataFile f;
        int32_t step = On("kiv_Object_o_a_Step_" + std::to_string(pass), [&](CInstance* self, CInstance*) {
            Call("instance_create_depth", {RValue_Real(1), RValue_Real(1), RValue_Real(-1), RValue_Real(2)}, self);
        });
        f.objects = {Obj("o_a", {{EVENT_STEP, 0, step}}), Obj("o_keep", {}, true), Obj("o_plain", {})};
        f.header.lastInstanceId = 100010;
        f.rooms = {MakeRoom("rm_a", {At(0, 100001), At(1, 100002)}), MakeRoom("rm_b", {})};
        f.header.roomOrder = {0, 1};
        if (pass == 1) {
            // A fresh start of the whole runner in the same process.
            GameDataTest::SetUp();
            Variable_InitBuiltins();
            g_DataFileUpcalls.registerBuiltins = Run_RegisterBuiltins;
        }
        ASSERT_TRUE(Start(f));
        RunFrames(3);
        EXPECT_EQ(g_RunRoom->active.count, 5);
        Room_RequestGoto(1);
        RunFrames(1);
        EXPECT_EQ(g_RunRoom->active.count, 1);  // the persistent one
        Run_EndGame();
        Runner_ShutdownGame();
        EXPECT_EQ(Registry_Count(), 0);
        EXPECT_EQ(InstanceMap_Count(), 0);
        EXPECT_EQ(Run_PersistentCarryCount(), 0);
        EXPECT_EQ(g_RunRoom, nullptr);
    }
}

TEST_F(LoopGame, AsynchronousEventsReachInstancesEvenWhileARoomChangeIsPending) {
    DataFile f;
    f.objects = {Obj("o_a", {{EVENT_OTHER, 62, Logs("kiv_Object_o_a_Other_62", "http")},
                              {EVENT_OTHER, 65, Logs("kiv_Object_o_a_Other_65", "never")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001)}), MakeRoom("rm_b", {})};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    PendingRoom = 1;
    Event_DispatchAsync(62);
    Event_DispatchAsync(65);
    Event_DispatchAsync(76);
    EXPECT_EQ(trace, (Trace{"http o_a 100001"}));
    PendingRoom = PENDING_NONE;
}

TEST_F(LoopGame, AGameFileThatCannotBeReadFailsTheStartCleanly) {
    EXPECT_FALSE(Runner_Startup("/nowhere/at/all/data.win"));
    EXPECT_FALSE(g_Running);
    std::vector<uint8_t> garbage = {'F', 'O', 'R', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 'G', 'E', 'N', '8'};
    GameData_UseImage(garbage.data(), (uint32_t)garbage.size(), "/nowhere/data.win");
    EXPECT_FALSE(GameData_LoadAll());
    EXPECT_FALSE(g_Running);
    EXPECT_EQ(g_RunRoom, nullptr);
}

// The image update before the begin step: a version-2 game plays a sprite at
// its own speed (frames per game frame, or frames per second at the game's
// rate) times image_speed; an older game adds image_speed alone. Passing the
// last frame wraps once and raises Animation End.
struct AnimationCase {
    const char* name;
    uint32_t major;
    int32_t speedType;
    float playbackSpeed;
    float imageSpeed;
    float after[3];  // image_index after one, two and three frames
    int ends;        // Animation End events over the three frames
};

class LoopAnimation : public LoopGameTest, public ::testing::WithParamInterface<AnimationCase> {
protected:
    // The test's sprite joins the game's table, which deletes it at game end
    // as the sprite module's destroyer would.
    void SetUp() override {
        LoopGameTest::SetUp();
        Sprite_SetRecordReader(nullptr, [](CSprite* sprite) { delete sprite; });
    }
    void TearDown() override {
        LoopGameTest::TearDown();
        Sprite_SetRecordReader(nullptr, nullptr);
    }
};

TEST_P(LoopAnimation, FollowsTheSpritesOwnSpeed) {
    const AnimationCase& c = GetParam();
    DataFile f;
    f.objects = {Obj("o_anim", {{EVENT_OTHER, OTHER_ANIMATION_END, Logs("kiv_Object_o_anim_Other_7", "end")}})};
    f.rooms = {MakeRoom("rm", {At(0, 100001)})};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    auto* sprite = new CSprite();
    sprite->frameCount = 4;
    sprite->speedType = c.speedType;
    sprite->playbackSpeed = c.playbackSpeed;
    int32_t index = Sprite_Append(sprite);
    sprite->spriteIndex = index;
    g_GameHeader.majorVersion = c.major;
    g_GameClock.fixedRate = 60;
    auto* inst = static_cast<CInstance*>(Instance_FindById(100001));
    ASSERT_NE(inst, nullptr);
    inst->spriteIndex = index;
    inst->image_index = 0;
    inst->image_speed = c.imageSpeed;
    trace.clear();
    for (int frame = 0; frame < 3; ++frame) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(inst->image_index, c.after[frame]) << "frame " << frame;
    }
    EXPECT_EQ((int)trace.size(), c.ends);
    g_GameClock.fixedRate = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopAnimation,
    ::testing::Values(AnimationCase{"PerGameFrame", 2, 1, 2, 0.5f, {1, 2, 3}, 0},
                      AnimationCase{"PerSecondAtSixty", 2, 0, 30, 1, {0.5f, 1, 1.5f}, 0},
                      AnimationCase{"FastWrapsOnce", 2, 1, 3, 1, {3, 2, 1}, 2},
                      AnimationCase{"Backwards", 2, 1, 1, -1, {3, 2, 1}, 1},
                      AnimationCase{"OlderGame", 1, 0, 30, 1.5f, {1.5f, 3, 0.5f}, 1}),
    [](const ::testing::TestParamInfo<AnimationCase>& info) { return std::string(info.param.name); });

}  // namespace run_loop_game_test
