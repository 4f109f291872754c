// Instance events in a running game that depend on where things are on the
// screen. Mouse events: the program's start-up installs the input host, a
// readable input script moves and clicks the mouse, and an instance's local
// events (pressed under the pointer, entered, left) record themselves frame
// by frame; a hidden window holds every mouse event back. View events: an
// instance crossing the edge of what a view shows gets Boundary View, one
// wholly beyond it Outside View.
#include <gtest/gtest.h>

#include <unistd.h>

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
#include "runtime/rooms/EventDispatch.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_loop_mouse_test {

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class LoopMouse : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        IO_ResetAll();
        UseTheRunnersModules();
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

    // Cards of 32 x 32 pixels at the given places in a room the window shows
    // one to one; `events` lists the card's events by type, subtype and the
    // word each logs with the frame it ran in and the card's id.
    struct Logged {
        int32_t type, subtype;
        const char* what;
    };
    bool StartCardGame(std::vector<Logged> events, std::vector<std::pair<int32_t, int32_t>> places = {{100, 100}},
                       bool withView = false) {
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
        for (const Logged& e : events) {
            const std::string what = e.what;
            const bool withId = places.size() > 1;
            o.events.push_back(Event{e.type, e.subtype,
                                     On("kiv_Object_o_card_" + std::to_string(e.type) + "_" + std::to_string(e.subtype),
                                        [this, what, withId](CInstance* self, CInstance*) {
                                            trace.push_back(std::to_string(Run_FrameCount()) + " " + what +
                                                            (withId ? " " + std::to_string(self->id) : ""));
                                        })});
        }
        f.objects = {o};
        Room room;
        room.name = "rm_cards";
        for (size_t i = 0; i < places.size(); ++i) {
            Instance at;
            at.object = 0;
            at.id = 100001 + (int32_t)i;
            at.x = places[i].first;
            at.y = places[i].second;
            room.instances.push_back(at);
        }
        if (withView) {
            // View 0 shows the room's top-left 200 x 150.
            room.flags = 1;
            View view;
            view.enabled = true;
            view.viewW = view.portW = 200;
            view.viewH = view.portH = 150;
            room.views = {view};
        }
        f.rooms = {room};
        f.header.roomOrder = {0};
        return Start(f);
    }
    bool StartCardGame() {
        return StartCardGame({{EVENT_MOUSE, 4, "left"},
                              {EVENT_MOUSE, 5, "right"},
                              {EVENT_MOUSE, 10, "enter"},
                              {EVENT_MOUSE, 11, "leave"},
                              {EVENT_MOUSE, 53, "global left"}});
    }

    // Plays a script from a file, as KV_INPUT does. The file is this
    // process's own: the tests of this suite run in processes side by side,
    // as do other build trees' on the machine, and a shared name let one
    // test play (or remove) another's script.
    void Play(const std::string& script) {
        const std::string path = ::testing::TempDir() + "kv_mouse_cards_" + std::to_string(::getpid()) + ".txt";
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

// Boundary View 0 runs every step for a card across the view's edge, never
// for one inside it or beyond it; Outside View 0 for the one beyond.
TEST_F(LoopMouse, ACardAcrossAViewsEdgeGetsBoundaryViewEveryStep) {
    ASSERT_TRUE(StartCardGame({{EVENT_OTHER, OTHER_BOUNDARY_VIEW0, "boundary"},
                               {EVENT_OTHER, OTHER_OUTSIDE_VIEW0, "outside"}},
                              {{20, 20}, {185, 20}, {20, 140}, {400, 20}}, true));
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"1 outside 100004", "1 boundary 100002", "1 boundary 100003", "2 outside 100004",
                            "2 boundary 100002", "2 boundary 100003"}));
}

}  // namespace run_loop_mouse_test
