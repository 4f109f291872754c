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

// A new instance of an object (its Create event run), by pointer.
class Toolkit : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootPastTheStartUp());  // the title menu room, with the text object
        ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
        SetGlobal(kv_global::device, 99);
        errors().clear();
    }
    void TearDown() override {
        InputRecorder_Reset();
        RealGame::TearDown();
    }

    static double Id(QVObjectBase* o) { return kiv::Var(o, kv_self::id.id).real(); }
    // A screen that offers buttons: no events of its own, the latch set up.
    static QVObjectBase* Host(double x, double y) {
        QVObjectBase* host = Make(kv_object::object493, x, y);
        Run(kiv_Script_click_init, {}, host);
        return host;
    }
    static kiv::Value Get(QVObjectBase* o, const VariableRef& r) { return kiv::Var(o, r.id).get(); }
    static void Set(QVObjectBase* o, const VariableRef& r, const kiv::Value& v) { kiv::Var(o, r.id) = v; }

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
    QVObjectBase* plain = Make(kv_object::object493, 0, 0);
    Run(kiv_Script_click_load, {}, plain);
    EXPECT_FALSE(B("variable_instance_exists", {Id(plain), "click"}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---------------------------------------------------------------- hit tests

TEST_F(Toolkit, HitTestsTakeThePointerOfTheInputMode) {
    QVObjectBase* self = Make(kv_object::object493, 100, 50);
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
    QVObjectBase* bare = Make(kv_object::object493, 100, 50);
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

namespace {

// ---------------------------------------------------------------- small helpers

TEST_F(Toolkit, SmallHelpers) {
    // The effects volume goes to the sound asset.
    for (double volume : {0.4, 0.0}) {
        SetGlobal(kv_global::sfxvolume_ini, volume);
        Run(kiv_Script_audio_play_sound_ext, {61, 1, 0});
        EXPECT_NEAR(B("audio_sound_get_gain", {61}).real(), volume, 1e-6);
    }
    // Shakes of the hub's readouts: only the two exact kinds, quietly.
    QVObjectBase* hub = Make(kv_object::o_newgod, 0, 0);
    struct Shake {
        kiv::Value kind;
        double stamina, reason;
    };
    for (const Shake& s : {Shake{"reason", 0, 2}, Shake{"stamina", 2, 0}, Shake{"Stamina", 0, 0}, Shake{1, 0, 0},
                           Shake{kiv::Value(), 0, 0}}) {
        Set(hub, kv_self::stamina_shake, 0);
        Set(hub, kv_self::reason_shake, 0);
        Run(kiv_Script_script_shake, {s.kind});
        EXPECT_EQ(Get(hub, kv_self::stamina_shake).real(), s.stamina) << Text(s.kind);
        EXPECT_EQ(Get(hub, kv_self::reason_shake).real(), s.reason) << Text(s.kind);
    }
    DestroyAll(kv_object::o_newgod);
    RunFrames(1);
    Run(kiv_Script_script_shake, {"reason"});
    // The light check: names of the text object's light items.
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    Set(transl, kv_self::trnsl_flashlight, B("@@NewKIVArray@@", {"Flashlight"}));
    Set(transl, kv_self::trnsl_torch, B("@@NewKIVArray@@", {"Torch"}));
    Set(transl, kv_self::trnsl_heavydutyflashlight, B("@@NewKIVArray@@", {"Heavy flashlight"}));
    struct Light {
        const char *acc, *weapon;
        double flashlights, torches;
        bool light;
    };
    const Light lights[] = {
        {"Flashlight", "", 0, 0, true},       {"", "", 0, 1, true},          {"Heavy flashlight", "", 0, 0, false},
        {"", "Heavy flashlight", 0, 0, true}, {"", "Torch", 0, 0, true},     {"", "", 0.000001, 0, false},
        {"", "", 0.5, 0, true},               {"flashlight", "", 0, 0, false},
    };
    for (const Light& l : lights) {
        SetGlobal(kv_global::item_acc_name, l.acc);
        SetGlobal(kv_global::item_eq_name, l.weapon);
        SetGlobal(kv_global::item_flashlight, l.flashlights);
        SetGlobal(kv_global::item_torch, l.torches);
        kiv::Value answer = Run(kiv_Script_checkfor_lightsource, {});
        EXPECT_EQ(RValue_Kind(answer.v), VALUE_BOOL);
        EXPECT_EQ(answer.truth(), l.light) << l.acc << "/" << l.weapon << "/" << l.flashlights;
    }
    // The list search by the runtime's value equality.
    kiv::Value list = B("ds_list_create", {});
    kiv::Value arr = B("@@NewKIVArray@@", {1});
    for (const kiv::Value& v : {kiv::Value(3), kiv::Value("3"), kiv::Value(4), arr, arr}) B("ds_list_add", {list, v});
    struct Find {
        kiv::Value value;
        double at;
    };
    for (const Find& f : {Find{"3", 0}, Find{4.000001, 2}, Find{"4abc", 2}, Find{arr, 3},
                          Find{B("@@NewKIVArray@@", {1}), -1}, Find{kiv::Value(), -1}})
        EXPECT_EQ(Run(kiv_Script_ds_list_find_index_safe, {list, f.value}).real(), f.at) << Text(f.value);
    EXPECT_EQ(Run(kiv_Script_ds_list_find_index_safe, {B("ds_list_create", {}), 3}).real(), -1);
    // The string builder keeps building after it prints.
    kiv::Value builder = B("buffer_create", {4, 1, 1});
    EXPECT_EQ(Text(Run(kiv_Script_string_builder_print, {builder})), "");
    B("buffer_write", {builder, 13, "abc"});
    B("buffer_write", {builder, 13, "de"});
    EXPECT_EQ(Text(Run(kiv_Script_string_builder_print, {builder})), "abcde");
    EXPECT_EQ(Text(Run(kiv_Script_string_builder_print, {builder})), "abcde");
    B("buffer_write", {builder, 13, "f"});
    EXPECT_EQ(Text(Run(kiv_Script_string_builder_print, {builder})), "abcdef");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// create_glitch draws choose(0, 1, 2) once; each glitch then draws its type,
// and a type-0 glitch its frame and place; each its life.
TEST_F(Toolkit, GlitchesRepeatTheirDrawsAndKeepTheirBatchOnTheCaller) {
    QVObjectBase* self = Make(kv_object::object493, 0, 0);
    B("random_set_seed", {77});
    Run(kiv_Script_create_glitch, {20}, self);
    std::vector<QVObjectBase*> made = Visited(kv_object::o_glitch);
    ASSERT_EQ(made.size(), 20u);
    // The same seed, the same draws, one by one.
    B("random_set_seed", {77});
    double targ = B("choose", {0, 1, 2}).real();
    EXPECT_EQ(Get(self, kv_self::targ).real(), targ);
    std::vector<QVObjectBase*> inOrder = All(kv_object::o_glitch);
    for (QVObjectBase* g : inOrder) {
        double type = B("choose", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}).real();
        EXPECT_EQ(Get(g, kv_self::type).real(), type);
        if (type == 0) {
            // Positions and frames are kept in single precision.
            EXPECT_FLOAT_EQ(Get(g, kv_self::image_index).real(), B("random", {8}).real());
            double x = B("random", {683}).real(), y = B("random", {336}).real();
            EXPECT_FLOAT_EQ(Get(g, kv_self::x).real(), x);
            EXPECT_FLOAT_EQ(Get(g, kv_self::y).real(), y);
            EXPECT_LT(x, 683);
            EXPECT_LT(y, 336);
        } else {
            EXPECT_EQ(Get(g, kv_self::x).real(), 651);
            EXPECT_EQ(Get(g, kv_self::y).real(), 0);
            EXPECT_EQ(Get(g, kv_self::sprite_index).real(), 182);
        }
        double life = std::floor(1 + B("random", {15}).real());
        RValue alarm = RValue_Undefined();
        ASSERT_TRUE(Variable_GetFromObject(g, kv_self::alarm.id, 0, &alarm, false, false));
        EXPECT_EQ(RValue_ToReal(&alarm), life);
        EXPECT_EQ(Get(g, kv_self::target).real(), targ);
        EXPECT_EQ(Get(g, kv_self::depth).real(), -101);
    }
    EXPECT_EQ(Get(self, kv_self::a).real(), Id(inOrder.back()));
    // Every glitch is gone within 15 steps.
    RunFrames(15);
    EXPECT_EQ(Count(kv_object::o_glitch), 0);
    // Counts are cut toward zero; none still chooses the region.
    struct Burst {
        kiv::Value count;
        int made;
    };
    for (const Burst& b : {Burst{2.9, 2}, Burst{0, 0}, Burst{-3, 0}}) {
        Set(self, kv_self::targ, kiv::Value());
        Run(kiv_Script_create_glitch, {b.count}, self);
        EXPECT_EQ(Count(kv_object::o_glitch), b.made) << Text(b.count);
        EXPECT_FALSE(Get(self, kv_self::targ).isUndefined());
        DestroyAll(kv_object::o_glitch);
        RunFrames(1);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---------------------------------------------------------------- rain

TEST_F(Toolkit, RainRefillsLowersDriftsAndRemovesDrops) {
    QVObjectBase* map = Make(kv_object::object493, 0, 0);
    kiv::Value list = B("ds_list_create", {});
    Set(map, kv_self::rainlist, list);
    Set(map, kv_self::winddirection, 0);
    Set(map, kv_self::windspeed, 0);
    Set(map, kv_self::length, 2);
    Set(map, kv_self::edge, 0);
    Set(map, kv_self::max_raindrops, 3);
    auto at = [&](int i) { return B("ds_list_find_value", {list, i}).real(); };
    // An empty list gets three drops, each lowered once in the same call.
    Run(kiv_Script_scrRain, {}, map);
    ASSERT_EQ(B("ds_list_size", {list}).real(), 9);
    for (int d = 0; d < 3; ++d) {
        EXPECT_GE(at(3 * d), 0);
        EXPECT_LT(at(3 * d), 512);
        EXPECT_GE(at(3 * d + 1), 0);
        EXPECT_LT(at(3 * d + 1), 288);
        EXPECT_GE(at(3 * d + 2), 39);
        EXPECT_LT(at(3 * d + 2), 49);
    }
    EXPECT_EQ(B("draw_get_colour", {}).real(), 16777215);
    // Wind 10 towards 0 degrees carries every drop one pixel right a call.
    B("ds_list_clear", {list});
    for (double v : {10.0, 20.0, 0.5, 30.0, 40.0, 5.0, 50.0, 60.0, 7.0}) B("ds_list_add", {list, v});
    Set(map, kv_self::max_raindrops, 0);
    Set(map, kv_self::windspeed, 10);
    Run(kiv_Script_scrRain, {}, map);
    // The first drop went below 0 and left; the others kept their three
    // entries together. The drop that took its place waits for the next
    // call; the one after it moved and fell.
    ASSERT_EQ(B("ds_list_size", {list}).real(), 6);
    const double expected[] = {30, 40, 5, 51, 60, 6};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(at(i), expected[i], 1e-9) << i;
    // Nothing refills while the most is 0; drops run out one by one, a
    // height of 0 still drawn.
    struct After {
        int calls;
        double size;
    };
    for (const After& a : {After{6, 3}, After{1, 3}, After{1, 0}}) {
        for (int k = 0; k < a.calls; ++k) Run(kiv_Script_scrRain, {}, map);
        EXPECT_EQ(B("ds_list_size", {list}).real(), a.size);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---------------------------------------------------------------- curtains and effects

TEST_F(Toolkit, CurtainsEndByThemselves) {
    // Each curtain's life in steps after the frame that made it.
    struct Life {
        int32_t object;
        double x, y;
        int steps;  // the step in which it is gone
    };
    const double big = 2 * B("sprite_get_number", {kv_sprite::spr_curtain_big}).real();
    const double event = 2 * (B("sprite_get_number", {kv_sprite::spr_curtain_event}).real() - 5);
    const double square = B("sprite_get_number", {282}).real();
    const Life lives[] = {
        {kv_object::o_curtain, 0, 0, 37},   {kv_object::o_curtain, 0, 280, 2},   {kv_object::o_curtain, 0, 281, 1},
        {kv_object::o_curtain_white, 0, 0, 30}, {kv_object::o_curtain_big, 0, 0, (int)big},
        {kv_object::o_curtain_event, 0, 0, (int)event}, {kv_object::o_curtain_square, 0, 0, (int)square},
    };
    for (const Life& l : lives) {
        QVObjectBase* c = Make(l.object, l.x, l.y);
        ASSERT_NE(c, nullptr);
        double id = Id(c);
        RunFrames(l.steps - 1);
        EXPECT_NE(Instance_FindById((int32_t)id), nullptr) << Object_GetName(l.object) << " gone early";
        RunFrames(1);
        EXPECT_EQ(Count(l.object), 0) << Object_GetName(l.object) << " stays";
    }
    // The pair: the sliding curtain above the grid.
    Run(kiv_Script_curtain_combo, {});
    QVObjectBase* slide = FirstInstance(kv_object::o_curtain);
    QVObjectBase* grid = FirstInstance(kv_object::o_curtain_big);
    ASSERT_TRUE(slide && grid);
    EXPECT_EQ(Get(slide, kv_self::depth).real(), -100);
    EXPECT_EQ(Get(grid, kv_self::depth).real(), -10);
    Run(kiv_Script_curtain_combo, {});
    EXPECT_EQ(Count(kv_object::o_curtain_big), 2);
    // The held curtain plays out only once a script lifts it.
    QVObjectBase* held = Make(kv_object::perm_curtain, 0, 0);
    Set(held, kv_self::image_index, 3);
    RunFrames(40);
    EXPECT_EQ(Count(kv_object::perm_curtain), 1);
    EXPECT_EQ(Get(held, kv_self::image_index).real(), 3);
    EXPECT_EQ(Count(kv_object::o_curtain_big), 0);
    B("variable_instance_set", {Id(held), "image_speed", 1});
    RunFrames(5);
    EXPECT_EQ(Count(kv_object::perm_curtain), 0);
    // The square curtain runs faster on the demo edition's map.
    SetGlobal(kv_global::mystery_timer, 1);
    SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 2, 2, 3, 0, 1, 2}));
    Make(kv_object::o_vek_map, 0, 0);
    QVObjectBase* fast = Make(kv_object::o_curtain_square, 0, 0);
    EXPECT_EQ(Get(fast, kv_self::image_speed).real(), 1.5);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The big curtain draws its flash picture's chance, frame and place in
// that order, and the flash is over after 10 steps.
TEST_F(Toolkit, TheBigCurtainsDrawsAndFlash) {
    for (double seed : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
        B("random_set_seed", {seed});
        QVObjectBase* c = Make(kv_object::o_curtain_big, 0, 0);
        B("random_set_seed", {seed});
        EXPECT_EQ(Get(c, kv_self::chance).real(), B("choose", {0, 0, 0, 1}).real());
        EXPECT_EQ(Get(c, kv_self::image).real(), B("choose", {0, 1, 2, 3, 4, 5, 6, 7}).real());
        EXPECT_EQ(Get(c, kv_self::xx).real(), B("random", {512}).real());
        EXPECT_EQ(Get(c, kv_self::yy).real(), B("random", {288}).real());
        EXPECT_EQ(Get(c, kv_self::image_speed).real(), 0.5);
        RunFrames(10);
        EXPECT_EQ(Get(c, kv_self::chance).real(), 0);
        DestroyAll(kv_object::o_curtain_big);
        RunFrames(1);
    }
    QVObjectBase* spiral = Make(kv_object::o_spiral_black, 5, 5);
    EXPECT_EQ(Get(spiral, kv_self::x).real(), 341);
    RunFrames(4);
    EXPECT_EQ(Get(spiral, kv_self::angle).real(), 2);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

// ---------------------------------------------------------------- drawing, pixel by pixel

#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/GfxTestKit.h"

namespace {

constexpr int SW = 64, SH = 48;  // the screen of the drawing tests

// The real game on a headless device; a small sprite of our own whose every
// pixel has a colour of its own.
class ToolkitDraw : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        GFX_START_OR_SKIP(world_, SW, SH);
        ASSERT_TRUE(Boot());
        Graphics_SetInterpolation(false);
        ClearScreen(Rgba(0, 0, 0));
        errors().clear();
    }
    void TearDown() override {
        world_.Stop();
        RealGame::TearDown();
    }
    static uint32_t Colour(int x, int y) { return Rgba(30 + 40 * x, 30 + 40 * y, 200); }
    int32_t FixtureSprite(int w, int h) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(Colour(x, y));
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), w, h, 1, false, false, false, 1, 1, true));
        int32_t index = Sprite_Append(s);
        s->spriteIndex = index;
        return index;
    }
    // Compares the screen with a picture given pixel by pixel (0: nothing drawn).
    static std::string Differences(const std::function<uint32_t(int, int)>& expected) {
        std::vector<uint32_t> screen = ReadScreen(0, 0, SW, SH);
        std::string out;
        int shown = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                uint32_t want = expected(x, y);
                if (!want) want = Rgba(0, 0, 0);
                uint32_t got = screen[(size_t)(y * SW + x)];
                if (!NearColour(got, want, 1) && shown++ < 8) {
                    char line[96];
                    std::snprintf(line, sizeof line, "(%d,%d) 0x%08x not 0x%08x; ", x, y, got, want);
                    out += line;
                }
            }
        return out;
    }

    GfxWorld world_;
};

// Pixel (x, y) of a fill on the grid anchored at (gx, gy): the sprite pixel
// at its offset from the tile corner.
int Wrap(int v, int m) { return ((v % m) + m) % m; }

TEST_F(ToolkitDraw, TiledAreaFillsTheRectangleOnItsGrid) {
    const int w = 4, h = 3;
    int32_t s = FixtureSprite(w, h);
    struct Case {
        int gx, gy, x1, y1, x2, y2;
    };
    const Case cases[] = {
        {0, 0, 5, 3, 40, 20},   // edge tiles cut on both sides
        {0, 0, 0, 0, 3, 2},     // exactly one tile
        {0, 0, 0, 0, 8, 6},     // the far edges on grid lines: one more pixel
        {2, 1, 1, 1, 30, 9},    // a grid of its own
        {0, 0, 10, 10, 10, 10}, // a single point
        {0, 0, 10, 10, 9, 10},  // inverted: nothing
        {15, 0, -15, 0, 10, 5}, // nothing left of the start column, which is right of x1
    };
    for (const Case& c : cases) {
        ClearScreen(Rgba(0, 0, 0));
        kiv::Value r = Run(kiv_Script_draw_sprite_tiled_area, {s, 0, c.gx, c.gy, c.x1, c.y1, c.x2, c.y2});
        EXPECT_EQ(r.real(), 0);
        // The start column of the grid formula: x1 less its offset in the tile.
        auto start = [](int v, int g, int m) {
            double vm = std::fmod(v, m), gm = std::fmod(g, m);
            return (int)(v - (vm - gm) - (vm < gm ? m : 0));
        };
        const int i0 = start(c.x1, c.gx, w), j0 = start(c.y1, c.gy, h);
        std::string diff = Differences([&](int x, int y) -> uint32_t {
            if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2 || x < i0 || y < j0) return 0;
            return Colour(Wrap(x - c.gx, w), Wrap(y - c.gy, h));
        });
        EXPECT_EQ(diff, "") << c.gx << "," << c.gy << " " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(ToolkitDraw, WavyDrawingShiftsEachRowByTheWave) {
    const int w = 4, h = 5;
    int32_t s = FixtureSprite(w, h);  // origin (1, 1)
    QVObjectBase* self = Make(kv_object::object493, 0, 0);
    struct Case {
        double x, y, amplitude, step, phase;
    };
    const Case cases[] = {{10, 10, 2.3, 0.7, 0.2}, {20.2, 4, 5, 0.3, -1.1}, {30, 30, 0, 0.05, 1}};
    SetGlobal(kv_global::wavy_ini, 1);
    for (const Case& c : cases) {
        ClearScreen(Rgba(0, 0, 0));
        kiv::Value phase = c.phase;
        Run(kiv_Script_draw_wavy, {c.x, c.y, s, 0, c.amplitude, c.step, phase}, self);
        EXPECT_EQ(kiv::Var(self, kv_self::i.id).real(), h);
        EXPECT_EQ(phase.real(), c.phase);
        // Row r lies at x + amplitude * sin(phase + r * step), the phase summed
        // row by row; a pixel shows the texel under its centre.
        std::vector<float> rowX;
        double p = c.phase;
        for (int r = 0; r < h; ++r, p += c.step) rowX.push_back((float)(c.x + std::sin(p) * c.amplitude));
        std::string diff = Differences([&](int x, int y) -> uint32_t {
            int r = y - (int)c.y;
            if (r < 0 || r >= h) return 0;
            double u = x + 0.5 - rowX[(size_t)r];
            if (u < 0 || u >= w) return 0;
            return Colour((int)std::floor(u), r);
        });
        EXPECT_EQ(diff, "") << c.x << " " << c.amplitude << " " << c.step << " " << c.phase;
    }
    // Off: one plain draw by the sprite's origin; the counter is left alone.
    SetGlobal(kv_global::wavy_ini, 0);
    kiv::Var(self, kv_self::i.id) = 17;
    ClearScreen(Rgba(0, 0, 0));
    Run(kiv_Script_draw_wavy, {10, 10, s, 0, 2, 0.5, 0}, self);
    EXPECT_EQ(kiv::Var(self, kv_self::i.id).real(), 17);
    EXPECT_EQ(Differences([&](int x, int y) -> uint32_t {
                  return x >= 9 && x < 9 + w && y >= 9 && y < 9 + h ? Colour(x - 9, y - 9) : 0;
              }),
              "");
    // Neither on nor off: nothing.
    SetGlobal(kv_global::wavy_ini, 2);
    ClearScreen(Rgba(0, 0, 0));
    Run(kiv_Script_draw_wavy, {10, 10, s, 0, 2, 0.5, 0}, self);
    EXPECT_EQ(Differences([](int, int) -> uint32_t { return 0; }), "");
    // A sprite that does not exist draws no row and reports nothing.
    SetGlobal(kv_global::wavy_ini, 1);
    Run(kiv_Script_draw_wavy, {10, 10, 9999, 0, 2, 0.5, 0}, self);
    EXPECT_EQ(kiv::Var(self, kv_self::i.id).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

namespace {

// The button frame over a black screen: the hover tile frames the box two
// pixels deep along its edges, far edges included, only while the mouse is
// strictly inside, and leaves the inside (where the caption stands) as it
// is; the highlight outline runs two pixels deep along the four edges.
TEST_F(ToolkitDraw, TheButtonFrameShowsHoverAndHighlight) {
    // The text object, made here: the grids it reads are not loaded, and
    // only its highlight matters.
    QVObjectBase* transl = Make(kv_object::_transl, 0, 0);
    ASSERT_NE(transl, nullptr);
    errors().clear();
    QVObjectBase* host = Make(kv_object::object493, 10, 8);  // box (12, 10)-(30, 22)
    SetGlobal(kv_global::device, 99);
    auto lit = [](int x, int y) { return !NearColour(PixelAt(x, y), Rgba(0, 0, 0), 1); };
    struct Case {
        int mx, my;
        double highlight;
        bool hover, outline;
    };
    const Case cases[] = {{20, 15, 0, true, false}, {12, 15, 0, false, false}, {100, 40, 1, false, true},
                          {20, 15, 1, true, true}};
    for (const Case& c : cases) {
        kiv::Var(transl, kv_self::text_highlight.id) = c.highlight;
        kiv::Var(transl, kv_self::highlight_step.id) = 0;
        Mouse(c.mx, c.my, false);
        Graphics_StartFrame();
        ClearScreen(Rgba(0, 0, 0));
        Run(kiv_Script_script_button, {2, 2, 20, 14}, host);
        std::string what = std::to_string(c.mx) + "," + std::to_string(c.my) + " highlight " + std::to_string(c.highlight);
        EXPECT_FALSE(lit(11, 15) || lit(31, 15) || lit(20, 9) || lit(20, 23)) << what;  // nothing past the box
        // The hover tile (dark and light rows) frames the box, its far edges included:
        // each corner and the middle of each side show some of it, the
        // middle of the box none.
        auto litNear = [&](int x, int y) {
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (lit(x + dx, y + dy)) return true;
            return false;
        };
        // (The outline lies along the same edges: the hover is told apart
        // where no outline is drawn.)
        if (!c.outline) {
            EXPECT_EQ(litNear(12, 10) && litNear(29, 21) && litNear(12, 15) && litNear(29, 15), c.hover) << what;
            EXPECT_FALSE(litNear(20, 15)) << what;
        }
        // The outline: two pixels inside each edge; the right and bottom
        // strips are mirrored back into the box from its far edges.
        // (Under the hover tile alone its dither decides which of them show.)
        bool outline = lit(20, 10) && lit(20, 11) && lit(12, 16) && lit(13, 16) && lit(28, 16) && lit(29, 16) &&
                       lit(20, 20) && lit(20, 21);
        if (c.outline || !c.hover) {
            EXPECT_EQ(outline, c.outline) << what;
        }
        if (!c.hover) {
            EXPECT_FALSE(lit(21, 16) || lit(30, 16) || lit(20, 22) || lit(14, 16)) << what;
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
