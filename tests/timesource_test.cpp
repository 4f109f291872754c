// Time sources: firing counts in frames and in seconds, pausing, repetitions,
// sources destroyed from their own callbacks, call_later, the builtins'
// messages, and callbacks kept alive for the collector.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/timesources/TimeSource.h"
#include "runtime/values/Method.h"
#include "support/ErrorCapture.h"
#include "support/RuntimeFixture.h"
#include "support/ValueCall.h"

namespace {

std::vector<std::vector<double>> g_Calls;  // the arguments of each call, in order
std::vector<std::function<void()>> g_Actions;  // what each callback does after recording

BUILTIN(TS_Record) {
    std::vector<double> a;
    for (int i = 0; i < argc; ++i) a.push_back(RValue_ToReal(&args[i]));
    g_Calls.push_back(a);
    for (const auto& action : g_Actions) action();
}

RValue* TS_Method(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) {
    g_Calls.push_back({-1});
    return result;
}

class TimeSourceTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        TimeSource_ResetAll();
        TimeSource_RegisterBuiltins();
        callback = BuiltinFunction("ts_record", TS_Record, -1);
        g_Calls.clear();
        g_Actions.clear();
    }
    void TearDown() override {
        TimeSource_ResetAll();
        RuntimeTest::TearDown();
    }

    // frames frames of 20 ms each: real time first, then the stage.
    static void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            TimeSource_AddRealTime(20000);
            TimeSource_ProcessStage(20000);
        }
    }
    static double Num(const char* name, std::initializer_list<Val> args) { return Call(name, args).real(); }
    static std::string Output(const std::function<void()>& body) {
        testing::internal::CaptureStdout();
        body();
        return testing::internal::GetCapturedStdout();
    }

    Val callback;
};

TEST_F(TimeSourceTest, FrameSourceFiresEveryPeriodForItsRepetitionsAndRestarts) {
    double id = Num("time_source_create", {1, 2, 1, callback, Val::Array({}), 3});
    EXPECT_EQ(id, 3);
    Frames(4);
    EXPECT_TRUE(g_Calls.empty()) << "initialised sources wait for time_source_start";
    Call("time_source_start", {id});
    std::vector<size_t> firedAfter;
    for (int f = 1; f <= 10; ++f) {
        Frames(1);
        firedAfter.push_back(g_Calls.size());
    }
    EXPECT_EQ(firedAfter, (std::vector<size_t>{0, 1, 1, 2, 2, 3, 3, 3, 3, 3}));
    EXPECT_EQ(Num("time_source_get_state", {id}), TIMESOURCE_STOPPED);
    EXPECT_EQ(Num("time_source_get_reps_remaining", {id}), 0);
    EXPECT_EQ(Num("time_source_get_reps_completed", {id}), 3);
    EXPECT_EQ(Num("time_source_get_time_remaining", {id}), 0);

    Call("time_source_start", {id});  // three repetitions again
    EXPECT_EQ(Num("time_source_get_reps_remaining", {id}), 3);
    Frames(6);
    EXPECT_EQ(g_Calls.size(), 6u);
}

TEST_F(TimeSourceTest, SecondSourceKeepsOvershootAndStandsStillWhilePaused) {
    // 50 ms on real time, fed 20 ms a frame: fires after 60, 100, 160, 200 ms.
    double id = Num("time_source_create", {0, 0.05, 0, callback, Val::Array({}), -1});
    Call("time_source_start", {id});
    Frames(10);
    EXPECT_EQ(g_Calls.size(), 4u);
    EXPECT_TRUE(Call("time_source_get_reps_remaining", {id}).kind() == VALUE_UNDEFINED) << "without end";
    EXPECT_EQ(Num("time_source_get_reps_completed", {id}), 4);

    Call("time_source_pause", {id});
    EXPECT_EQ(Num("time_source_get_state", {id}), TIMESOURCE_PAUSED);
    Frames(10);
    EXPECT_EQ(g_Calls.size(), 4u);
    EXPECT_NEAR(Num("time_source_get_time_remaining", {id}), 0.05, 1e-9);
    Call("time_source_resume", {id});
    Frames(3);
    EXPECT_EQ(g_Calls.size(), 5u);

    // Frame sources count frames, not time: pausing the frame root pauses them.
    Call("time_source_destroy", {id});
    double frames = Num("time_source_create", {1, 1, 1, callback, Val::Array({}), -1});
    Call("time_source_start", {frames});
    Call("time_source_pause", {1});
    g_Calls.clear();
    Frames(3);
    EXPECT_TRUE(g_Calls.empty());
    Call("time_source_resume", {1});
    Frames(3);
    EXPECT_EQ(g_Calls.size(), 3u);
}

TEST_F(TimeSourceTest, PeriodsAreClippedAndTruncatedWithTheirWarnings) {
    struct Case {
        double period;
        int32_t units;
        size_t firesIn6;
        const char* warning;
    } cases[] = {
        {2.5, 1, 3, "Non-integral period"},
        {0.5, 1, 6, "Frame-based time source period was too low"},
        {0, 0, 6, "Second-based time source period was too low"},
        {3, 1, 2, nullptr},
    };
    for (const Case& c : cases) {
        TimeSource_ResetAll();
        g_Calls.clear();
        double id = 0;
        std::string out =
            Output([&] { id = Num("time_source_create", {1, c.period, c.units, callback, Val::Array({}), -1}); });
        if (c.warning) EXPECT_NE(out.find(c.warning), std::string::npos) << c.period;
        else EXPECT_EQ(out, "");
        Call("time_source_start", {id});
        Frames(6);
        EXPECT_EQ(g_Calls.size(), c.firesIn6) << c.period << " units " << c.units;
    }
}

TEST_F(TimeSourceTest, ArgumentsArePassedFromTheSourcesOwnCopy) {
    Val args = Val::Array({7, 8});
    double id = Num("time_source_create", {1, 1, 1, callback, args, 2});
    args.at(0) = RValue_Real(99);  // the source keeps what it was given
    Call("time_source_start", {id});
    Frames(2);
    ASSERT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0], (std::vector<double>{7, 8}));
    Call("time_source_reconfigure", {id, 1, 1, callback});
    EXPECT_EQ(Num("time_source_get_state", {id}), TIMESOURCE_INITIALISED);
    Call("time_source_start", {id});
    Frames(1);
    EXPECT_EQ(g_Calls.back(), std::vector<double>{}) << "reconfigured without arguments";
}

TEST_F(TimeSourceTest, SourceDestroyedByItsOwnCallbackGoesOnceTheCallbackReturns) {
    double id = Num("time_source_create", {1, 1, 1, callback, Val::Array({}), -1});
    double sibling = Num("time_source_create", {1, 1, 1, callback, Val::Array({}), -1});
    Call("time_source_start", {id});
    Call("time_source_start", {sibling});
    // The first callback destroys its own source and its sibling, which has
    // not fired yet this frame: the sibling goes at once, unfired.
    g_Actions = {[&] { Call("time_source_destroy", {id}); }, [&] { Call("time_source_destroy", {sibling}); }};
    Frames(1);
    EXPECT_EQ(g_Calls.size(), 1u);
    EXPECT_FALSE(Call("time_source_exists", {id}).real());
    EXPECT_FALSE(Call("time_source_exists", {sibling}).real());
    EXPECT_EQ(TimeSource_CountAll(), 0);

    // A tree destroyed from a callback below it goes once the callback returns.
    g_Calls.clear();
    double parent = Num("time_source_create", {1, 5, 1, callback});
    double child = Num("time_source_create", {parent, 1, 1, callback});
    std::string out = Output([&] { Call("time_source_destroy", {parent}); });
    EXPECT_NE(out.find("until its children have been destroyed"), std::string::npos);
    Call("time_source_start", {parent});
    g_Actions = {[&] {
        Call("time_source_destroy", {parent, Val::Bool(true)});
        EXPECT_FALSE(Call("time_source_exists", {parent}).real()) << "marked sources are out of sight";
    }};
    Frames(1);
    EXPECT_EQ(g_Calls.size(), 1u) << "the child fired";
    EXPECT_EQ(TimeSource_CountAll(), 0);
    EXPECT_FALSE(Call("time_source_exists", {child}).real());
}

TEST_F(TimeSourceTest, CallLaterFiresAndCancelsItselfOnlyThroughCallCancel) {
    double once = Num("call_later", {2, 1, callback});
    double repeating = Num("call_later", {1, 1, callback, Val::Bool(true)});
    EXPECT_FALSE(Call("time_source_exists", {once}).real()) << "hidden from the time_source builtins";
    std::string out = Output([&] { Call("time_source_get_state", {once}); });
    EXPECT_NE(out.find("does not correspond to an existing time source"), std::string::npos);
    Frames(4);
    EXPECT_EQ(g_Calls.size(), 5u) << "once at frame 2, the repeating one every frame";
    EXPECT_EQ(TimeSource_CountAll(), 1) << "the one-shot source is gone";

    g_Actions = {[&] { Call("call_cancel", {repeating}); }};
    Frames(3);
    EXPECT_EQ(g_Calls.size(), 6u);
    EXPECT_EQ(TimeSource_CountAll(), 0);
}

TEST_F(TimeSourceTest, BuiltinsRefuseRootsAndBadArgumentsWithTheirMessages) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {"time_source_destroy", {0}, "Error: Cannot destroy a built-in time source\n"},
        {"time_source_pause", {0}, "Error: Cannot change the state of a stateless built-in time source\n"},
        {"time_source_stop", {1}, "Error: Cannot stop a built-in time source\n"},
        {"time_source_reset", {1}, "Error: Cannot reset a built-in time source\n"},
        {"time_source_start", {2}, "Error: Index 2 does not correspond to an existing time source\n"},
        {"call_cancel", {2}, "Error: Cannot destroy a built-in time source\n"},
    };
    for (const Case& c : cases) {
        std::string out = Output([&] {
            int32_t index = Function_Find(c.name);
            std::vector<RValue*> p;
            for (const Val& a : c.args) p.push_back(const_cast<RValue*>(&a.v));
            Val result;
            Function_CallBuiltin(nullptr, nullptr, &result.v, (int)p.size(), index, p.data());
        });
        EXPECT_EQ(out, c.message) << c.name;
    }
    EXPECT_TRUE(Call("time_source_get_state", {0}).kind() == VALUE_UNDEFINED);
    EXPECT_TRUE(Call("time_source_get_period", {1}).kind() == VALUE_UNDEFINED);
    EXPECT_EQ(Num("time_bpm_to_seconds", {120}), 0.5);
    EXPECT_TRUE(std::isinf(Num("time_seconds_to_bpm", {-1})));

    ErrorCapture errors;  // captured: the builtins carry on after each error
    EXPECT_EQ(Num("time_source_create", {1, 1, 1}), -1);
    EXPECT_EQ(errors.last(), "time_source_create: 4-7 arguments are required");
    EXPECT_EQ(Num("time_source_create", {1, 1, 1, 12345.0}), 3);
    EXPECT_EQ(errors.last(), "Time source callback must be a method or function");
    Num("time_source_create", {1, 1, 1, callback, Val::Array({}), 0});
    EXPECT_EQ(errors.last(), "Illegal time source repetition value: 0");
    Num("time_source_create", {1, 1, 7, callback});
    EXPECT_EQ(errors.last(), "Illegal time source unit type: 7");
}

TEST_F(TimeSourceTest, MethodCallbackSurvivesCollectionsWhileASourceHoldsIt) {
    double id = 0;
    {
        Val method;
        Method_Create(&method.v, TS_Method, nullptr);
        id = Num("time_source_create", {1, 1, 1, method, Val::Array({}), -1});
    }
    GC_CollectAll();
    Call("time_source_start", {id});
    Frames(2);
    EXPECT_EQ(g_Calls, (std::vector<std::vector<double>>{{-1}, {-1}}));
    Call("time_source_destroy", {id});
    GC_CollectAll();
    EXPECT_EQ(TimeSource_CountAll(), 0);
}

}  // namespace
