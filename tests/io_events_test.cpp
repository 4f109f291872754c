// Order of the keyboard and mouse events raised from one frame's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/input/IO_Events.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"

namespace {

std::vector<std::string> s_log;
bool s_visible = true;

void LogAll(int type, int subtype) { s_log.push_back("all " + std::to_string(type) + "," + std::to_string(subtype)); }
void LogUnder(int subtype, int32_t x, int32_t y) {
    s_log.push_back("under " + std::to_string(subtype) + " @" + std::to_string(x) + "," + std::to_string(y));
}
void LogEnterLeave(int32_t, int32_t) { s_log.push_back("enterleave"); }
bool Visible() { return s_visible; }

class IoEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO_SetViewHost(nullptr);
        IO_ResetAll();
        IO_StartFrame();
        s_visible = true;
        host_ = InputEventHost{LogAll, LogUnder, LogEnterLeave, Visible, false};
        Input_SetEventHost(&host_);
        s_log.clear();
    }
    void TearDown() override { Input_SetEventHost(nullptr); }

    std::vector<std::string> KeyboardFrame() {
        IO_StartFrame();
        s_log.clear();
        Input_KeyboardStage();
        return s_log;
    }
    std::vector<std::string> MouseFrame() {
        IO_StartFrame();
        s_log.clear();
        Input_MouseStage();
        return s_log;
    }
    InputEventHost host_{};
};

using Log = std::vector<std::string>;

TEST_F(IoEventsTest, NoKeyEventsEveryFrameWithoutInput) {
    EXPECT_EQ(KeyboardFrame(), (Log{"all 5,0", "all 9,0", "all 10,0"}));
}

TEST_F(IoEventsTest, PressingAKeyRaisesKeyThenAnyKeyThenNoPressNextFrame) {
    IO_OnKeyDown('A', false);
    EXPECT_EQ(KeyboardFrame(), (Log{"all 5,65", "all 9,65", "all 5,1", "all 9,1", "all 10,0"}));
    EXPECT_EQ(KeyboardFrame(), (Log{"all 5,65", "all 5,1", "all 9,0", "all 10,0"}));
}

TEST_F(IoEventsTest, KeyTappedInsideOneFrameRaisesKeyboardPressAndRelease) {
    IO_OnKeyDown('B', false);
    IO_OnKeyUp('B');
    EXPECT_EQ(KeyboardFrame(), (Log{"all 5,66", "all 9,66", "all 10,66", "all 5,1", "all 9,1", "all 10,1"}));
}

TEST_F(IoEventsTest, KeysBelowEightRaiseNoEventsOfTheirOwn) {
    IO_OnKeyDown(3, false);
    EXPECT_EQ(KeyboardFrame(), (Log{"all 5,0", "all 9,0", "all 10,0"}));
}

TEST_F(IoEventsTest, LeftPressOrderDependsOnFormat) {
    IO_OnMouseMove(7, 8);
    IO_OnMouseDown(1, 7, 8);
    Log oldFormat{"under 0 @7,8", "all 6,50", "under 4 @7,8", "all 6,12", "all 6,53", "enterleave"};
    EXPECT_EQ(MouseFrame(), oldFormat);

    IO_ResetAll();
    IO_StartFrame();
    host_.newFormat = true;
    Input_SetEventHost(&host_);
    IO_OnMouseMove(7, 8);
    IO_OnMouseDown(1, 7, 8);
    Log newFormat{"under 4 @7,8", "all 6,12", "all 6,53", "under 0 @7,8", "all 6,50", "enterleave"};
    EXPECT_EQ(MouseFrame(), newFormat);
}

TEST_F(IoEventsTest, ReleaseTwoPressesAndWheel) {
    IO_OnMouseDown(1, 0, 0);
    IO_OnMouseDown(2, 0, 0);
    Log pressed = MouseFrame();
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), "all 6,12"), 2);

    IO_OnMouseUp(1, 0, 0);
    IO_OnMouseUp(2, 0, 0);
    IO_OnWheelUp();
    IO_OnWheelDown();
    EXPECT_EQ(MouseFrame(), (Log{"under 3 @0,0", "under 7 @0,0", "all 6,13", "all 6,56", "under 8 @0,0",
                                 "all 6,13", "all 6,57", "enterleave", "all 6,60", "all 6,61"}));
}

TEST_F(IoEventsTest, HiddenWindowRaisesNoMouseEvents) {
    s_visible = false;
    IO_OnMouseDown(1, 0, 0);
    EXPECT_TRUE(MouseFrame().empty());
}

}  // namespace
