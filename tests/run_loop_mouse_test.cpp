// Mouse events in a running game: the program's start-up installs the input
// host, a readable input script moves and clicks the mouse, and an
// instance's local events (pressed under the pointer, entered, left) record
// themselves frame by frame; a hidden window holds every mouse event back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Window.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/LoopGameFixture.h"

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class LoopMouse : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        g_DataFileUpcalls.registerBuiltins = [] {
            Runner_RegisterAllBuiltins();
            Run_RegisterBuiltins();
        };
        IO_ResetAll();
        Runner_InstallModules();
    }
    void TearDown() override {
        InputRecorder_Reset();
        g_WindowState.visible = 1;
        LoopGameTest::TearDown();
        g_RoomsUpcalls = RoomsUpcalls();
        g_BuiltinsUpcalls = BuiltinsUpcalls();
        g_SpritesUpcalls = SpritesUpcalls();
        GraphicsUpcalls_Reset();
        IO_ResetAll();
    }

    // A 32 x 32 card at (100, 100) in a room the window shows one to one,
    // whose events log themselves with the frame they ran in.
    bool StartCardGame() {
        DataFile f;
        SpriteRecord card;
        card.name = "spr_card";
        card.width = card.height = 32;
        card.bboxRight = card.bboxBottom = 31;
        card.bboxMode = 2;
        card.collisionKind = 0;
        card.frames.resize(1);
        f.raw.push_back(SpriteChunk({card}));
        Object o;
        o.name = "o_card";
        o.sprite = 0;
        auto logs = [&](int32_t subtype, const char* what) {
            return Event{EVENT_MOUSE, subtype,
                         On("kiv_Object_o_card_Mouse_" + std::to_string(subtype), [this, what](CInstance*, CInstance*) {
                             trace.push_back(std::to_string(Run_FrameCount()) + " " + what);
                         })};
        };
        o.events = {logs(4, "left"), logs(5, "right"), logs(10, "enter"), logs(11, "leave"), logs(53, "global left")};
        f.objects = {o};
        Room room;
        room.name = "rm_cards";
        Instance at;
        at.object = 0;
        at.id = 100001;
        at.x = at.y = 100;
        room.instances = {at};
        f.rooms = {room};
        f.header.roomOrder = {0};
        return Start(f);
    }

    // Plays a script from a file, as KV_INPUT does.
    void Play(const std::string& script) {
        const std::string path = ::testing::TempDir() + "kv_mouse_cards.txt";
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(script.c_str(), f);
        std::fclose(f);
        ASSERT_TRUE(InputPlayback_StartFromFile(path.c_str()));
        std::remove(path.c_str());
    }
};

}  // namespace

TEST_F(LoopMouse, PressesOnTheCardAndCrossingItsEdgeRaiseItsLocalEvents) {
    ASSERT_TRUE(StartCardGame());
    Play(
        "at frame 0 move 10 10       # away from the card: no leave for a card never entered\n"
        "at frame 1 move 110 110     # onto the card\n"
        "at frame 2 click 110 110\n"
        "at frame 4 click 120 120 right\n"
        "at frame 6 click 300 300    # a press elsewhere is only the global one\n"
        "at frame 8 move 300 300\n"
        "at frame 9 end\n");
    RunFrames(9);
    EXPECT_EQ(trace, (Trace{"2 enter", "3 left", "3 global left", "5 right", "7 global left", "7 leave"}));
}

TEST_F(LoopMouse, AHiddenWindowHoldsMouseEventsBackUntilItIsShown) {
    ASSERT_TRUE(StartCardGame());
    Play(
        "at frame 0 move 10 10\n"
        "at frame 1 click 110 110\n"
        "at frame 3 click 115 115 right\n"
        "at frame 6 end\n");
    g_WindowState.visible = 0;
    RunFrames(5);
    EXPECT_TRUE(trace.empty()) << trace.front();
    g_WindowState.visible = 1;
    RunFrames(1);
    // The pointer has rested on the card since it was hidden: it enters now.
    EXPECT_EQ(trace, (Trace{"6 enter"}));
}
