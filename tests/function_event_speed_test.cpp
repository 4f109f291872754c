// Alarm and game-speed builtins.
#include <gtest/gtest.h>

#include "runtime/loop/Function_Event.h"
#include "runtime/rooms/Instance.h"
#include "runtime/loop/RunLoop.h"
#include "support/ErrorCapture.h"
#include "support/RuntimeFixture.h"
#include "support/ValueCall.h"

namespace {

class EventSpeedTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        EventSpeed_RegisterBuiltins();
        saved_ = g_GameClock;
    }
    void TearDown() override {
        g_GameClock = saved_;
        Instance_ResetSharedPrototype();
        RuntimeTest::TearDown();
    }
    FrameClock saved_;
};

TEST_F(EventSpeedTest, GameSpeedConversions) {
    Call("game_set_speed", {Val(60), Val(0)});
    EXPECT_EQ(Call("game_get_speed", {Val(0)}).real(), 60);
    EXPECT_NEAR(Call("game_get_speed", {Val(1)}).real(), 16666.6667, 1e-3);
    Call("game_set_speed", {Val(16666), Val(1)});
    EXPECT_NEAR(Call("game_get_speed", {Val(0)}).real(), 60.0024, 1e-4);
    Call("game_set_speed", {Val(30), Val(2)});  // unknown kind: nothing changes
    EXPECT_NEAR(Call("game_get_speed", {Val(0)}).real(), 60.0024, 1e-4);
    Call("game_set_speed", {Val(0), Val(0)});
    EXPECT_EQ(Call("game_get_speed", {Val(0)}).real(), 0);
    EXPECT_EQ(Call("game_get_speed", {Val(1)}).real(), 0);
    ErrorCapture errors;
    Call("game_set_speed", {Val(-1), Val(0)});
    EXPECT_EQ(errors.last(), "game_set_speed() - game time can't run backwards");
}

TEST_F(EventSpeedTest, AlarmsOfTheCallingInstance) {
    CInstance* inst = new CInstance(0, 0, 100001, -1, false);
    CallWith(inst, "alarm_set", {Val(3), Val(25)});
    EXPECT_EQ(CallWith(inst, "alarm_get", {Val(3)}).real(), 25);
    CallWith(inst, "alarm_set", {Val(12), Val(5)});  // ignored
    EXPECT_EQ(CallWith(inst, "alarm_get", {Val(12)}).real(), -1);
    EXPECT_EQ(CallWith(inst, "alarm_get", {Val(-1)}).real(), -1);
    delete inst;
}

}  // namespace
