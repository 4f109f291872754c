// Timelines: moment order and lookups, the timeline builtins, the TMLN
// reader against corrupt records, and timelines run by the frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/values/Conversion.h"
#include "runtime/values/Code.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/datawriter/DataWriter_Timeline.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/rooms/Timeline.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/LoopGameFixture.h"
#include "support/ValueCall.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace res_timeline_test {

namespace {

using namespace DataWriter;

std::vector<int32_t> Steps(const CTimeLine& t) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < t.GetMomentCount(); ++i) out.push_back(t.GetMomentTime(i));
    return out;
}

TEST(ResTimelineMoments, InsertionKeepsStepsAscendingAndLookupsBracketPositions) {
    CTimeLine t;
    for (int32_t step : {30, 10, 20}) t.AddMomentScript(step, 100000 + step);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(t.GetEvent(1)->script, 100020);
    EXPECT_EQ(t.GetEvent(3), nullptr);
    EXPECT_EQ(t.GetMomentTime(-1), 0);

    struct Case {
        double position;
        int32_t firstAtOrAfter, lastAtOrBefore;
    } cases[] = {{-5, 0, -1}, {10, 0, 0}, {10.5, 1, 0}, {20, 1, 1}, {30, 2, 2}, {31, 3, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.FindFirstAtOrAfter(c.position), c.firstAtOrAfter) << c.position;
        EXPECT_EQ(t.FindLastAtOrBefore(c.position), c.lastAtOrBefore) << c.position;
    }
    EXPECT_EQ(t.FindMoment(20), 1);
    EXPECT_EQ(t.FindMoment(21), -1);

    t.SetMomentScript(20, 7);
    EXPECT_EQ(t.GetEvent(1)->script, 7);
    t.ClearMoment(15);  // no such step: nothing
    EXPECT_EQ(t.GetMomentCount(), 3);
    t.ClearMoment(10);
    EXPECT_EQ(Steps(t), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(t.GetEvent(0)->script, 7);  // the others keep their own code
    EXPECT_EQ(t.GetEvent(1)->script, 100030);

    CTimeLine empty;
    EXPECT_EQ(empty.FindFirstAtOrAfter(3), 0);
    EXPECT_EQ(empty.FindLastAtOrBefore(3), -1);
    empty.ClearMoment(0);
}

class ResTimelineBuiltins : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        TimeLine_Reset();
        Timeline_InstallReader();
        Timeline_RegisterBuiltins();
    }
    void TearDown() override {
        TimeLine_Reset();
        GameDataTest::TearDown();
    }
};

TEST_F(ResTimelineBuiltins, AddEditClearAndDelete) {
    ErrorCapture errors;
    int32_t a = (int32_t)Call("timeline_add").real();
    int32_t b = (int32_t)Call("timeline_add").real();
    EXPECT_EQ(Call("timeline_get_name", {Val(b)}).str(), "__newtimeline" + std::to_string(b));
    EXPECT_EQ(Call("timeline_exists", {Val(a)}).real(), 1);
    EXPECT_EQ(Call("timeline_max_moment", {Val(a)}).real(), 0);

    for (int step : {30, 10, 20}) Call("timeline_moment_add_script", {Val(a), Val(step), Val(100000 + step)});
    Call("timeline_moment_add_script", {Val(a), Val(20), Val(5)});  // replaces the code, same count
    EXPECT_EQ(Call("timeline_size", {Val(a)}).real(), 3);
    EXPECT_EQ(Call("timeline_max_moment", {Val(a)}).real(), 30);
    EXPECT_EQ(TimeLine_GetByIndex(a)->GetEvent(1)->script, 5);

    Call("timeline_moment_clear", {Val(a), Val(11)});
    EXPECT_EQ(Call("timeline_size", {Val(a)}).real(), 3);
    Call("timeline_moment_clear", {Val(a), Val(30)});
    EXPECT_EQ(Call("timeline_max_moment", {Val(a)}).real(), 20);
    Call("timeline_moment_add", {Val(a), Val(1), Val(2)});  // deprecated: no change
    EXPECT_EQ(Call("timeline_size", {Val(a)}).real(), 2);
    Call("timeline_clear", {Val(a)});
    EXPECT_EQ(Call("timeline_size", {Val(a)}).real(), 0);
    EXPECT_TRUE(errors.messages().empty());

    // Deleting moves the later timelines down a slot; the count stays.
    EXPECT_EQ(Call("timeline_delete", {Val(a)}).real(), 1);
    EXPECT_EQ(Call("timeline_get_name", {Val(a)}).str(), "__newtimeline" + std::to_string(b));
    EXPECT_EQ(Call("timeline_size", {Val(b)}).real(), -1);
    EXPECT_EQ(Call("timeline_max_moment", {Val(b)}).real(), -1);
    EXPECT_EQ(TimeLine_GetCount(), 2);
    EXPECT_EQ(TimeLine_CountExisting(), 1);
    EXPECT_EQ(Call("timeline_delete", {Val(b)}).real(), 0);
    EXPECT_EQ(errors.last(), "Trying to delete non-existing timeline.");
    EXPECT_EQ(Call("timeline_get_name", {Val(-1)}).str(), "<undefined>");
    Call("timeline_clear", {Val(9)});  // a missing timeline: nothing
    Call("timeline_moment_add_script", {Val(9), Val(1), Val(1)});
}

TEST_F(ResTimelineBuiltins, ChunkLoadsSlotsNamesAndMoments) {
    Compiled({"kiv_Timeline_a_0", "kiv_Timeline_a_5"});
    DataFile f;
    f.raw.push_back(TimelineChunk({MakeTimelineRecord(std::string("tl_a"), {{0, 0}, {5, 1}, {9, -1}}),
                                   EmptyTimelineSlot(), MakeTimelineRecord(std::nullopt, {}),
                                   MakeTimelineRecord(std::string("tl_a"), {})}));
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(TimeLine_GetCount(), 4);
    EXPECT_EQ(TimeLine_CountExisting(), 3);
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_STREQ(TimeLine_GetName(2), "<undefined>");
    EXPECT_EQ(TimeLine_FindByName("tl_a"), 0);  // the first of equal names
    EXPECT_EQ(TimeLine_FindByName("TL_A"), -1);
    CTimeLine* t = TimeLine_GetByIndex(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(Steps(*t), (std::vector<int32_t>{0, 5, 9}));
    ASSERT_TRUE(t->GetEvent(1)->event && t->GetEvent(1)->event->code);
    EXPECT_EQ(t->GetEvent(1)->event->code->index, 1);
    EXPECT_EQ(t->GetEvent(2)->event->code, nullptr);  // no action: no code
    EXPECT_EQ(TimeLine_Add(), 4);
    EXPECT_TRUE(TimeLine_Prepare());
}

TEST_F(ResTimelineBuiltins, CorruptChunksFailTheLoadWithAMessage) {
    Compiled({"kiv_Timeline_a_0"});
    struct Case {
        const char* what;
        std::vector<uint8_t> (*build)();
    } cases[] = {
        {"moment count past the file",
         [] {
             DataFile f;
             TimelineRecord r = MakeTimelineRecord(std::string("t"), {{0, 0}});
             r.momentCountWord = 0x10000000;
             f.raw.push_back(TimelineChunk({r}));
             return Build(f);
         }},
        {"negative moment count",
         [] {
             DataFile f;
             TimelineRecord r = MakeTimelineRecord(std::string("t"), {});
             r.momentCountWord = -1;
             f.raw.push_back(TimelineChunk({r}));
             return Build(f);
         }},
        {"unknown code",
         [] {
             DataFile f;
             f.raw.push_back(TimelineChunk({MakeTimelineRecord(std::string("t"), {{0, 7}})}));
             return Build(f);
         }},
        {"record offset outside the file",
         [] {
             DataFile f;
             ChunkBuilder c("TMLN");
             c.U32(1);
             c.U32(0xFFFFFFF0u);
             f.raw.push_back(c.Finish());
             return Build(f);
         }},
        {"event record outside the file",
         [] {
             DataFile f;
             ChunkBuilder c("TMLN");
             c.U32(1);
             int rec = c.NewLabel();
             c.Ref(rec);
             c.Place(rec);
             c.Text("t");
             c.I32(1);
             c.I32(0);
             c.U32(0xFFFFFF00u);
             f.raw.push_back(c.Finish());
             return Build(f);
         }},
        {"slot list past the chunk",
         [] {
             DataFile f;
             ChunkBuilder c("TMLN");
             c.U32(1000);
             f.raw.push_back(c.Finish());
             return Build(f);
         }},
    };
    for (const Case& c : cases) {
        size_t before = errors().messages().size();
        std::vector<uint8_t> bytes = c.build();
        EXPECT_FALSE(LoadBytes(bytes)) << c.what;
        EXPECT_GT(errors().messages().size(), before) << c.what;
        EXPECT_NE(std::string(GameData_LastError()), "") << c.what;
        EXPECT_EQ(TimeLine_CountExisting(), 0) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Timelines run by the frame loop

std::vector<std::string>* g_ResTimelineTrace = nullptr;

RValue* ResTickScript(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) {
    if (g_ResTimelineTrace) g_ResTimelineTrace->push_back("script");
    return result;
}

class ResTimelineLoop : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        TimeLine_Reset();
        Timeline_InstallReader();
        g_ResTimelineTrace = &trace;
    }
    void TearDown() override {
        g_ResTimelineTrace = nullptr;
        LoopGameTest::TearDown();
        TimeLine_Reset();
    }

    // Timeline 0 has moments at 0, 1 and 3 that log "m<step>"; one instance
    // of o_runner starts it with the given position, speed and loop flag.
    bool StartRunner(float position, float speed, bool loop,
                     std::function<void(CInstance*)> atStep1 = nullptr) {
        int32_t m0 = On("kiv_Timeline_t_0", [this](CInstance*, CInstance*) { trace.push_back("m0"); });
        int32_t m1 = On("kiv_Timeline_t_1", [this, atStep1](CInstance* self, CInstance*) {
            trace.push_back("m1");
            if (atStep1) atStep1(self);
        });
        int32_t m3 = On("kiv_Timeline_t_3", [this](CInstance*, CInstance*) { trace.push_back("m3"); });
        scriptEntry_ = On("kiv_Script_tick", nullptr);
        int32_t create = On("kiv_Object_o_runner_Create_0", [=](CInstance* self, CInstance*) {
            PathState* st = Instance_GetPathState(self);
            st->timelineIndex = 0;
            st->timelinePosition = position;
            st->timelineSpeed = speed;
            self->instanceFlags |= INSTANCE_TIMELINE_RUNNING | (loop ? INSTANCE_TIMELINE_LOOP : 0);
        });
        DataFile f;
        Object o;
        o.name = "o_runner";
        o.events = {{EVENT_CREATE, 0, create}};
        f.objects = {o};
        Room r;
        r.name = "rm";
        Instance i;
        i.object = 0;
        i.id = 100001;
        r.instances = {i};
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.scripts = {{"kiv_Script_tick", scriptEntry_}};
        f.raw.push_back(TimelineChunk({MakeTimelineRecord(std::string("t"), {{0, m0}, {1, m1}, {3, m3}})}));
        if (!Start(f)) return false;
        SetRoutine((size_t)scriptEntry_, (void*)&ResTickScript);
        Timeline_RegisterBuiltins();
        return true;
    }

    CInstance* Runner() { return g_RunRoom ? g_RunRoom->active.head : nullptr; }
    int32_t scriptEntry_ = -1;
};

}  // namespace

TEST_F(ResTimelineLoop, MomentsRunOnceEachInStepOrder) {
    ASSERT_TRUE(StartRunner(0, 1, false));
    RunFrames(6);
    EXPECT_EQ(trace, (std::vector<std::string>{"m0", "m1", "m3"}));
    EXPECT_FLOAT_EQ(Runner()->pathState->timelinePosition, 6);
}

TEST_F(ResTimelineLoop, SpeedCoversSeveralStepsAndLoopingStartsAgain) {
    ASSERT_TRUE(StartRunner(0, 2, true));
    RunFrames(3);
    // [0,2) [2,4) then past the last moment: back to 0, [0,2) again.
    EXPECT_EQ(trace, (std::vector<std::string>{"m0", "m1", "m3", "m0", "m1"}));
}

TEST_F(ResTimelineLoop, BackwardsRunsLatestFirstWithoutSkippingMoments) {
    ASSERT_TRUE(StartRunner(3.5f, -0.5f, false));
    RunFrames(9);
    EXPECT_EQ(trace, (std::vector<std::string>{"m3", "m1", "m0"}));
}

TEST_F(ResTimelineLoop, ScriptMomentsAddedAtRunTimeRunInPlace) {
    ASSERT_TRUE(StartRunner(0, 1, false));
    // A script moment at step 2, between the file's moments.
    Call("timeline_moment_add_script", {RValue_Real(0), RValue_Real(2), RValue_Real(100000)});
    RunFrames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"m0", "m1", "script", "m3"}));
}

TEST_F(ResTimelineLoop, AMomentThatDeletesItsTimelineEndsItSafely) {
    ASSERT_TRUE(StartRunner(0, 2, false, [this](CInstance*) {
        RValue r = Call("timeline_delete", {RValue_Real(0)});
        EXPECT_EQ(r.real, 1);
    }));
    RunFrames(3);
    // m1 deleted the timeline: nothing after it runs, and nothing breaks.
    EXPECT_EQ(trace, (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(TimeLine_CountExisting(), 0);
}

TEST_F(ResTimelineLoop, APositionMovedByAMomentIsKept) {
    ASSERT_TRUE(StartRunner(0, 1, false, [](CInstance* self) { self->pathState->timelinePosition = 0; }));
    RunFrames(4);
    // m1 sends the timeline back to 0 each time it runs.
    EXPECT_EQ(trace, (std::vector<std::string>{"m0", "m1", "m0", "m1"}));
}

}  // namespace res_timeline_test
