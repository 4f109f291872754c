// The game's UI toolkit in the loaded game: buttons and their press
// protocol, the click latch and the click catcher, pointer hit tests,
// instance queries, the small helpers, rain, curtains and screen effects.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "RealGame.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/rooms/Room.h"

void kiv_Object_o_glitch_Create_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr double kNoone = -4;

class Toolkit : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(Boot());
        RunFrames(60);  // the title menu room, with the text object
        ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
        SetGlobal(kv_global::device, 99);
        errors().clear();
    }
    void TearDown() override {
        InputRecorder_Reset();
        RealGame::TearDown();
    }

    // A new instance of an object (its Create event run), by pointer.
    static QVObjectBase* Make(int32_t object, double x, double y) {
        kiv::Value id = Run(kiv_Script_instance_create, {x, y, object});
        return Instance_FindById(RValue_ToInt32(&id.v));
    }
    static double Id(QVObjectBase* o) { return kiv::Var(o, kv_self::id.id).real(); }
    // A screen that offers buttons: no events of its own, the latch set up.
    static QVObjectBase* Host(double x, double y) {
        QVObjectBase* host = Make(kv_object::o_investigating, x, y);
        Run(kiv_Script_click_init, {}, host);
        return host;
    }
    static kiv::Value Get(QVObjectBase* o, const VariableRef& r) { return kiv::Var(o, r.id).get(); }
    static void Set(QVObjectBase* o, const VariableRef& r, const kiv::Value& v) { kiv::Var(o, r.id) = v; }

    // The mouse at a room position for one step, the left button going
    // down in it when `press`. The window position is the one the runtime
    // maps to that room position (the test's window is not the room's size).
    static void Mouse(int x, int y, bool press) {
        int wx = x, wy = y;
        for (int32_t rx = 0, ry = 0, tries = 0; tries < 4096; ++tries) {
            IO_WindowToRoom(wx, wy, &rx, &ry);
            if (rx == x && ry == y) break;
            wx += rx < x ? 1 : rx > x ? -1 : 0;
            wy += ry < y ? 1 : ry > y ? -1 : 0;
        }
        IO_OnMouseMove(wx, wy);
        if (press) IO_OnMouseDown(1, wx, wy);
        IO_StartFrame();
        if (press) IO_OnMouseUp(1, wx, wy);
    }
    // The gamepad cursor, made on first use.
    static QVObjectBase* Cursor(double x, double y) {
        QVObjectBase* cursor = FirstInstance(kv_object::o_cursor);
        if (!cursor) cursor = Make(kv_object::o_cursor, 0, 0);
        Set(cursor, kv_self::x, x);
        Set(cursor, kv_self::y, y);
        Set(cursor, kv_self::offset_x, x);
        Set(cursor, kv_self::offset_y, y);
        return cursor;
    }
    static std::vector<QVObjectBase*> All(int32_t object) {
        std::vector<QVObjectBase*> out;
        Target_GatherInstances(object, out);
        return out;
    }
    // The instances of an object in the order a with-iteration visits them.
    static std::vector<QVObjectBase*> Visited(int32_t object) {
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        std::vector<QVObjectBase*> out;
        With(kiv::Value(object)) out.push_back(frame.self);
        return out;
    }
    static void DestroyAll(int32_t object) { B("instance_destroy", {object}); }
};

// ---------------------------------------------------------------- buttons

TEST_F(Toolkit, AButtonFiresForAPressStrictlyInsideItsBox) {
    QVObjectBase* host = Host(100, 50);  // clickable(10, 10, 60, 30): (110, 60)-(160, 80)
    struct Case {
        const char* what;
        kiv::Value device;
        int mx, my;
        bool press;
        double click, cx, cy;     // the host's latch, the gamepad cursor
        const char* pressed;
        double clickAfter;
    };
    const Case cases[] = {
        {"mouse on the left edge", 99, 110, 70, true, 0, 0, 0, "", 0},
        {"mouse on the right edge", 99, 160, 70, true, 0, 0, 0, "", 0},
        {"mouse on the top edge", 99, 120, 60, true, 0, 0, 0, "", 0},
        {"mouse inside", 99, 111, 70, true, 0, 0, 0, "start", 0},
        {"mouse inside, no press", 99, 111, 70, false, 0, 0, 0, "", 0},
        {"mouse mode ignores the latch", 99, 111, 70, true, 1, 0, 0, "start", 1},
        {"gamepad inside", 0, 0, 0, false, 1, 111, 70, "start", 0},
        {"gamepad without a latched press", 0, 111, 70, true, 0, 111, 70, "", 0},
        {"gamepad within the epsilon of an edge", 0, 0, 0, false, 1, 110.000005, 70, "", 1},
        {"gamepad past the epsilon", 0, 0, 0, false, 1, 110.0001, 70, "start", 0},
        {"gamepad mode ignores the mouse", 2, 111, 70, true, 1, 300, 200, "", 1},
        {"an unset device is gamepad mode", kiv::Value(), 0, 0, false, 1, 111, 70, "start", 0},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::device, c.device);
        Cursor(c.cx, c.cy);
        Set(host, kv_self::thing_pressed, "");
        Set(host, kv_self::click, c.click);
        Mouse(c.mx, c.my, c.press);
        Run(kiv_Script_clickable, {10, 10, 60, 30, "start"}, host);
        EXPECT_EQ(Text(Get(host, kv_self::thing_pressed)), c.pressed) << c.what;
        EXPECT_EQ(Get(host, kv_self::click).real(), c.clickAfter) << c.what;
        Mouse(c.mx, c.my, false);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Toolkit, ButtonVariantsMakeTheirCatchersAndWorkingValues) {
    QVObjectBase* host = Host(200, 100);
    Set(host, kv_self::sep, 0);  // as text_init leaves it
    struct Case {
        const char* what;
        ScriptFunction script;
        std::vector<kiv::Value> args;
        int catchers;
        double cx, cy, w, h;
        const char* strin;
        const VariableRef* kept;  // where the catcher is kept
    };
    kiv::Value undefined;
    const Case cases[] = {
        {"clickable", kiv_Script_clickable, {10, 20, 60, 40, "start"}, 1, 10, 20, 50, 20, "start", &kv_self::newbutt},
        {"clickable with offsets", kiv_Script_clickable, {10, 20, 60, 40, "start", 200, 100}, 1, 210, 120, 50, 20, "start",
         &kv_self::newbutt},
        {"clickable without a name", kiv_Script_clickable, {0, 0, 20, 10, ""}, 0, 0, 0, 0, 0, "", nullptr},
        {"clickable with a number", kiv_Script_clickable, {0, 5, 20, 10, 5}, 1, 0, 5, 20, 5, "5", &kv_self::newbutt},
        {"clickable_text", kiv_Script_clickable_text, {10, 20, 17, 31, "rest", 5, 5, "Rest"}, 1, 15, 25, 7, 11, "rest",
         &kv_self::a},
        {"clickable_ext", kiv_Script_clickable_ext, {5, 220, 136, 252, "", 1}, 1, 5, 220, 131, 32, "", &kv_self::a},
        {"clickable_hidden", kiv_Script_clickable_hidden, {0, 0, 550, 300, "end"}, 0, 0, 0, 0, 0, "", nullptr},
    };
    for (const Case& c : cases) {
        DestroyAll(kv_object::obj_clickable);
        RunFrames(1);
        Set(host, kv_self::newbutt, undefined);
        Set(host, kv_self::a, undefined);
        Run(c.script, c.args, host);
        std::vector<QVObjectBase*> made = All(kv_object::obj_clickable);
        ASSERT_EQ((int)made.size(), c.catchers) << c.what;
        if (!c.catchers) continue;
        QVObjectBase* k = made.front();
        EXPECT_EQ(Get(k, kv_self::x).real(), c.cx) << c.what;
        EXPECT_EQ(Get(k, kv_self::y).real(), c.cy) << c.what;
        EXPECT_EQ(Get(k, kv_self::image_xscale).real(), c.w) << c.what;
        EXPECT_EQ(Get(k, kv_self::image_yscale).real(), c.h) << c.what;
        EXPECT_EQ(Get(k, kv_self::depth).real(), -90) << c.what;
        EXPECT_EQ(Text(Get(k, kv_self::strin)), c.strin) << c.what;
        EXPECT_EQ(Get(host, *c.kept).real(), Id(k)) << c.what;
    }
    // The working copies of the box stay on the caller.
    Run(kiv_Script_clickable, {1, 2, 3, 4, "x", 7, 8}, host);
    EXPECT_EQ(Get(host, kv_self::clickerx2).real(), 3);
    EXPECT_EQ(Get(host, kv_self::clickerspawny).real(), 2);
    EXPECT_EQ(Get(host, kv_self::clickerspawnyoff).real(), 8);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Toolkit, SeveralButtonsInOneStepAndTheAcknowledgement) {
    QVObjectBase* host = Host(0, 0);
    QVObjectBase* card = Host(0, 0);
    auto both = [&](QVObjectBase* on) {
        Run(kiv_Script_clickable, {10, 10, 100, 100, "shop"}, on);
        Run(kiv_Script_clickable, {50, 50, 150, 150, "police"}, on);
    };
    // Mouse: every button under the pointer writes; the last decides.
    Mouse(60, 60, true);
    both(host);
    EXPECT_EQ(Text(Get(host, kv_self::thing_pressed)), "police");
    // Once a screen acknowledges, the press is over for every later test
    // of the step, on any instance.
    Run(kiv_Script_thing, {}, host);
    EXPECT_EQ(Text(Get(host, kv_self::thing_pressed)), "");
    both(card);
    EXPECT_EQ(Text(Get(card, kv_self::thing_pressed)), "");
    Run(kiv_Script_clickable_hidden, {0, 0, 550, 300, "end"}, card);
    EXPECT_EQ(Text(Get(card, kv_self::thing_pressed)), "");
    // Gamepad: the first button takes the latched press, each instance its own.
    SetGlobal(kv_global::device, 0);
    Cursor(60, 60);
    Set(host, kv_self::click, 1);
    Set(card, kv_self::click, 1);
    both(host);
    both(card);
    for (QVObjectBase* on : {host, card}) {
        EXPECT_EQ(Text(Get(on, kv_self::thing_pressed)), "shop");
        EXPECT_EQ(Get(on, kv_self::click).real(), 0);
    }
    // A layered button: the wrong layer leaves the press to the others.
    struct Layer {
        kiv::Value warstwa, layer;
        const char* pressed;
        double click;
    };
    for (const Layer& l : {Layer{0, 1, "", 1}, Layer{1, 1, "rest", 0}, Layer{1, kiv::Value(), "", 1}}) {
        SetGlobal(kv_global::warstwa, l.warstwa);
        Set(host, kv_self::thing_pressed, "");
        Set(host, kv_self::click, 1);
        Run(kiv_Script_clickable_ext, {5, 5, 136, 252, "rest", l.layer}, host);
        EXPECT_EQ(Text(Get(host, kv_self::thing_pressed)), l.pressed) << Text(l.warstwa) << " " << Text(l.layer);
        EXPECT_EQ(Get(host, kv_self::click).real(), l.click);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Toolkit, AGamepadPressWithoutACursorIsAnError) {
    QVObjectBase* host = Host(0, 0);
    DestroyAll(kv_object::o_cursor);
    RunFrames(1);
    SetGlobal(kv_global::device, 0);
    // No latched press: the cursor is not read.
    Run(kiv_Script_clickable_hidden, {0, 0, 10, 10, "a"}, host);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    Set(host, kv_self::click, 1);
    Run(kiv_Script_clickable_hidden, {0, 0, 10, 10, "a"}, host);
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors().front().find("Unable to find any instance for object index '876'"), std::string::npos)
        << ScriptErrors().front();
}

// ---------------------------------------------------------------- click latch

TEST_F(Toolkit, TheClickLatchHoldsAPressForTwoSteps) {
    QVObjectBase* host = Host(0, 0);
    // Each string is a run of steps: p a press (the global left press), s
    // the host's step, c a button taking the press; after each, click/tick.
    struct Case {
        const char* steps;
        const char* states;
    };
    const Case cases[] = {
        {"pss", "1/2 1/1 0/0"},          // nothing takes it: gone after two steps
        {"pcs", "1/2 0/2 0/1"},          // taken: the count runs on
        {"psps", "1/2 1/1 1/1 0/0"},     // a second press while latched changes nothing
        {"pcsps", "1/2 0/2 0/1 1/2 1/1"}, // taken, then a new press re-arms it
        {"s", "0/0"},
    };
    for (const Case& c : cases) {
        Run(kiv_Script_click_init, {}, host);
        std::string states;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'p') Run(kiv_Script_gamepad_click, {}, host);
            if (*s == 's') Run(kiv_Script_click_load, {}, host);
            if (*s == 'c') Set(host, kv_self::click, 0);
            char one[32];
            std::snprintf(one, sizeof one, "%s%g/%g", states.empty() ? "" : " ", Get(host, kv_self::click).real(),
                          Get(host, kv_self::tick).real());
            states += one;
        }
        EXPECT_EQ(states, c.states) << c.steps;
    }
    // An instance without the latch: the step leaves it alone.
    QVObjectBase* plain = Make(kv_object::o_investigating, 0, 0);
    Run(kiv_Script_click_load, {}, plain);
    EXPECT_FALSE(B("variable_instance_exists", {Id(plain), "click"}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---------------------------------------------------------------- hit tests

TEST_F(Toolkit, HitTestsTakeThePointerOfTheInputMode) {
    QVObjectBase* self = Make(kv_object::o_investigating, 100, 50);
    struct Case {
        double device;
        double px, py;  // the mouse (whole pixels) or the cursor's offsets
        std::vector<kiv::Value> box;
        bool inside;
    };
    const Case cases[] = {
        {99, 100, 55, {0, 0, 10, 10}, false},  // left edge
        {99, 101, 55, {0, 0, 10, 10}, true},
        {99, 109, 59, {0, 0, 10, 10}, true},
        {99, 110, 59, {0, 0, 10, 10}, false},  // right edge
        {99, 105, 50, {0, 0, 10, 10}, false},  // top edge
        {99, 105, 55, {10, 0, 0, 10}, false},  // corners swapped
        {0, 150.5, 80, {50, 20, 60, 40}, true},
        {0, 100.000005, 55, {0, 0, 10, 10}, false},
        {0, 100.0001, 55, {0, 0, 10, 10}, true},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::device, c.device);
        if (c.device == 99) {
            Cursor(-500, -500);
            Mouse((int)c.px, (int)c.py, false);
        } else {
            Cursor(c.px, c.py);
            Mouse(0, 0, false);
        }
        std::vector<kiv::Value> ext = c.box;
        ext.push_back(2.000001);
        ext.push_back(2);
        std::string what = std::to_string(c.px) + "," + std::to_string(c.py);
        for (ScriptFunction f : {kiv_Script_check_mouse, kiv_Script_check_mousehover, kiv_Script_check_mouse_ext}) {
            kiv::Value answer = Run(f, f == kiv_Script_check_mouse_ext ? ext : c.box, self);
            EXPECT_EQ(RValue_Kind(answer.v), VALUE_BOOL) << what;
            EXPECT_EQ(answer.truth(), c.inside) << what;
        }
        // Five arguments: the sixth reads undefined and never equals.
        std::vector<kiv::Value> five = c.box;
        five.push_back(2);
        EXPECT_FALSE(Run(kiv_Script_check_mouse_ext, five, self).truth()) << what;
    }
    // A missing argument is an error only once its comparison is reached.
    SetGlobal(kv_global::device, 99);
    Mouse(50, 55, false);
    EXPECT_FALSE(Run(kiv_Script_check_mouse, {0, 0, 10}, self).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    Mouse(105, 55, false);
    Run(kiv_Script_check_mouse, {0, 0, 10}, self);
    EXPECT_FALSE(ScriptErrors().empty());
}

TEST_F(Toolkit, TheMaskTestUsesTheCallersOwnBox) {
    // A catcher is a one-pixel sprite scaled to its box.
    QVObjectBase* box = Make(kv_object::obj_clickable, 100, 50);
    Set(box, kv_self::image_xscale, 20);
    Set(box, kv_self::image_yscale, 10);
    QVObjectBase* bare = Make(kv_object::o_investigating, 100, 50);
    struct Case {
        double device, px, py;
        bool onBox;
    };
    const Case cases[] = {{99, 105, 55, true}, {99, 125, 55, false}, {0, 119, 59, true}, {0, 300, 55, false}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::device, c.device);
        Cursor(c.device == 99 ? 300 : c.px, c.py);
        Mouse(c.device == 99 ? (int)c.px : 300, (int)c.py, false);
        EXPECT_EQ(Run(kiv_Script_check_mousecollision, {}, box).truth(), c.onBox) << c.px << "," << c.py;
        EXPECT_FALSE(Run(kiv_Script_check_mousecollision, {}, bare).truth());
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---------------------------------------------------------------- instance queries

// Catchers as boxes: (x, y, w, h).
struct Box {
    double x, y, w, h;
};

TEST_F(Toolkit, TheNthNearestInstance) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        double px, py;
        kiv::Value n;
        double expectX;  // the box found, by its x; -1 for none
        int visited;     // or, for ties: the instance by the order the query visits them
    };
    const std::vector<Box> three = {{110, 0, 1, 1}, {105, 0, 1, 1}, {107, 0, 1, 1}};  // 10, 5, 7 from (100, 0)
    const std::vector<Box> covering = {{0, 0, 20, 20}, {5, 5, 20, 20}, {8, 8, 20, 20}};
    const Case cases[] = {
        {"no instance", {}, 0, 0, 1, -1, -1},
        {"nearest", three, 100, 0, 1, 105, -1},
        {"second", three, 100, 0, 2, 107, -1},
        {"third", three, 100, 0, 3, 110, -1},
        {"n 0 is the nearest", three, 100, 0, 0, 105, -1},
        {"n -3 is the nearest", three, 100, 0, -3, 105, -1},
        {"n 0.5 is the nearest", three, 100, 0, 0.5, 105, -1},
        {"n 2.7 is the second", three, 100, 0, 2.7, 107, -1},
        {"n 10 is the farthest", three, 100, 0, 10, 110, -1},
        {"a distance to the box, not its corner", {{0, 0, 50, 50}, {60, 0, 1, 1}}, 55, 40, 1, 0, -1},
        // Ties go by the queue: entries in the order the instances are
        // visited; a removal moves the last entry into the freed place.
        {"inside two boxes: the first visited", {{0, 0, 20, 20}, {5, 5, 20, 20}}, 10, 10, 1, 0, 0},
        {"three at 0, first", covering, 10, 10, 1, 0, 0},
        {"three at 0, second", covering, 10, 10, 2, 0, 2},
        {"three at 0, third", covering, 10, 10, 3, 0, 1},
    };
    for (const Case& c : cases) {
        DestroyAll(kv_object::obj_clickable);
        RunFrames(1);
        for (const Box& b : c.boxes) {
            QVObjectBase* k = Make(kv_object::obj_clickable, b.x, b.y);
            Set(k, kv_self::image_xscale, b.w);
            Set(k, kv_self::image_yscale, b.h);
        }
        std::vector<QVObjectBase*> visited = Visited(kv_object::obj_clickable);
        kiv::Value found = Run(kiv_Script_instance_nth_nearest, {c.px, c.py, kv_object::obj_clickable, c.n});
        if (c.expectX < 0) {
            EXPECT_EQ(found.real(), kNoone) << c.what;
        } else if (c.visited >= 0) {
            EXPECT_EQ(found.real(), Id(visited[(size_t)c.visited])) << c.what;
        } else {
            QVObjectBase* k = Instance_FindById(RValue_ToInt32(&found.v));
            ASSERT_NE(k, nullptr) << c.what;
            EXPECT_EQ(Get(k, kv_self::x).real(), c.expectX) << c.what;
        }
    }
    // The queue is gone after every call.
    double before = B("ds_priority_create", {}).real();
    B("ds_priority_destroy", {before});
    Run(kiv_Script_instance_nth_nearest, {0, 0, kv_object::obj_clickable, 1});
    Run(kiv_Script_instance_nth_nearest, {0, 0, kv_object::o_glitch, 1});
    EXPECT_EQ(B("ds_priority_create", {}).real(), before);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Toolkit, TheFirstInstanceAlongALine) {
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        double x1, y1, x2, y2;
        int expected;
    };
    const Box a{100, 95, 20, 10}, b{400, 95, 20, 10};
    const Case cases[] = {
        {"nothing on the segment", {a}, 0, 0, 600, 0, -1},
        {"the nearer of two", {a, b}, 0, 100, 600, 100, 0},
        {"the nearer of two, made last", {b, a}, 0, 100, 600, 100, 1},
        {"backwards", {a, b}, 600, 100, 0, 100, 1},
        {"a segment of length 0", {a}, 110, 100, 110, 100, 0},
        {"upwards", {{50, 10, 10, 10}, {50, 200, 10, 10}}, 55, 280, 55, -320, 1},
    };
    for (const Case& c : cases) {
        DestroyAll(kv_object::obj_clickable);
        RunFrames(1);
        std::vector<double> ids;
        for (const Box& bx : c.boxes) {
            QVObjectBase* k = Make(kv_object::obj_clickable, bx.x, bx.y);
            Set(k, kv_self::image_xscale, bx.w);
            Set(k, kv_self::image_yscale, bx.h);
            ids.push_back(Id(k));
        }
        kiv::Value found =
            Run(kiv_Script_collision_line_first, {c.x1, c.y1, c.x2, c.y2, kv_object::obj_clickable, true, true});
        EXPECT_EQ(found.real(), c.expected < 0 ? kNoone : ids[(size_t)c.expected]) << c.what;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
