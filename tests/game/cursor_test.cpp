// The game cursor under SDL virtual game controllers with the real game in
// the test process: the input mode it picks, the sticks, the snap cone, the
// pad click, the gamepad anchors; then the popups and the message log lines.
#include <SDL2/SDL.h>

#include <regex>

#include "RealGame.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/input/Gamepad.h"
#include "runtime/input/sdl/SdlGamepad.h"
#include "runtime/input/sdl/SdlInput.h"
#include "runtime/rooms/Room.h"
#include "runtime/values/Target.h"
#include "support/EnvironmentOverride.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/GfxTestKit.h"

void kiv_Object_o_cursor_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace cursor_test {
namespace {

// SDL's own mapping of a virtual game controller.
constexpr int kPadA = 0, kPadB = 1, kPadLeftStick = 7, kPadDpadLeft = 13, kPadDpadRight = 14, kPadRightShoulder = 10;
constexpr int kAxisLeftX = 0, kAxisLeftY = 1, kAxisRightX = 2;

// The real game with SDL's controllers as the pad back end.
class CursorGame : public RealGame {
protected:
    static void SetUpTestSuite() { EnvironmentOverride::Set("SDL_VIDEODRIVER", "dummy"); }
    static void TearDownTestSuite() { EnvironmentOverride::RestoreAll(); }

    void SetUp() override {
        RealGame::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Gamepad_SetBackend(SdlGamepad_Backend());
    }
    // Boots the game and, as the runner's start-up does, polls the pads the
    // data file says the game reads and makes the pad slots.
    bool Boot() {
        if (!RealGame::Boot()) return false;
        Gamepad_SetStandardPolling((g_GameHeader.usageFlags & GameFormat::Header::UsageGamepads) != 0);
        Gamepad_CreateSlots(false);
        return true;
    }
    void TearDown() override {
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        RealGame::TearDown();
        Gamepad_SetStandardPolling(true);
        Gamepad_Shutdown();
        Gamepad_SetBackend(nullptr);
        SDL_Quit();
    }

    // Attaches a virtual game controller and lets the game see it.
    SDL_Joystick* AttachPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.nbuttons = 15;
        d.naxes = 6;
        d.vendor_id = 0x045E;
        d.product_id = 0x028E;
        d.name = "Virtual pad";
        int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        PumpEvents();
        return SDL_JoystickFromInstanceID(id);
    }
    static void PumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input_HandleSdlEvent(e);
        Gamepad_OnDeviceChange();
    }
    static void Axis(SDL_Joystick* pad, int axis, double value) {
        SDL_JoystickSetVirtualAxis(pad, axis, (Sint16)std::lround(value * 32767));
    }
    static void Button(SDL_Joystick* pad, int button, bool down) { SDL_JoystickSetVirtualButton(pad, button, down); }

    // The save's controller option, read by the start-up screen.
    static void ControllerOption(double on) {
        SaveFile("save.ekr", "[options]\r\ncontroller=\"" + std::to_string((int)on) + "\"\r\n");
    }
    // Runs the start-up until the cursor is made (entering the language room).
    void RunUntilTheCursorExists() {
        for (int i = 0; i < 120 && Count(kv_object::o_cursor) == 0; ++i) RunFrames(1);
        ASSERT_EQ(Count(kv_object::o_cursor), 1);
    }
    // Boots with the controller option on and one pad: gamepad mode from the
    // cursor's detection on.
    SDL_Joystick* BootInGamepadMode() {
        EXPECT_TRUE(Boot());
        ControllerOption(1);
        SDL_Joystick* pad = AttachPad();
        RunUntilTheCursorExists();
        RunFrames(7);
        EXPECT_EQ(Global(kv_global::device).real(), 0);
        SetGlobal(kv_global::oldgodactive, 0);  // as the title menu starts
        return pad;
    }
    // An instance standing at (x, y) that draws a screen's glyphs.
    static QVObjectBase* Host(double x, double y) {
        kiv::Value made = B("instance_create_depth", {x, y, 0, kv_object::object493});
        return Instance_FindById(made.int32());
    }

    std::string AllErrors() const {
        std::string out;
        for (const std::string& e : ScriptErrors()) out += e + "\n";
        return out;
    }
    static QVObjectBase* Cursor() { return FirstInstance(kv_object::o_cursor); }
    static kiv::Value CursorVar(const VariableRef& ref) { return kiv::Var(Cursor(), ref.id).get(); }
    static void SetCursorVar(const VariableRef& ref, const kiv::Value& v) { kiv::Var(Cursor(), ref.id) = v; }
    static kiv::Value VarOf(const kiv::Value& instance, const VariableRef& ref) {
        return kiv::Var(Instance_FindById(instance.int32()), ref.id).get();
    }
    static void SetVar(const kiv::Value& instance, const VariableRef& ref, const kiv::Value& v) {
        kiv::Var(Instance_FindById(instance.int32()), ref.id) = v;
    }

    // A click catcher for a button box, as the button scripts make one.
    static kiv::Value Catcher(double x, double y, double w, double h) {
        kiv::Value made = B("instance_create_depth", {x, y, -90, kv_object::obj_clickable});
        SetVar(made, kv_self::image_xscale, w);
        SetVar(made, kv_self::image_yscale, h);
        return made;
    }
    // Puts the steered pointer (and the object) at a point.
    static void PlaceCursor(double x, double y) {
        SetCursorVar(kv_self::offset_x, x);
        SetCursorVar(kv_self::offset_y, y);
        SetCursorVar(kv_self::x, x);
        SetCursorVar(kv_self::y, y);
    }
};

// ---------------------------------------------------------------- input mode

struct ModeCase {
    const char* name;
    double option;   // controller_init
    int padsBefore;  // pads connected before the detection
    int padsAfter;   // pads connected after it
    double device;
    double x, y;     // where the cursor stands
    int cones;       // instances of each direction cone
};

class CursorMode : public CursorGame, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CursorMode, DetectionFiveStepsAfterCreationPicksTheMode) {
    const ModeCase& c = GetParam();
    ASSERT_TRUE(Boot());
    ControllerOption(c.option);
    for (int i = 0; i < c.padsBefore; ++i) AttachPad();
    RunUntilTheCursorExists();
    RunFrames(4);
    EXPECT_EQ(Global(kv_global::device).real(), 99) << "the detection waits five steps";
    RunFrames(3);
    for (int i = 0; i < c.padsAfter; ++i) AttachPad();
    RunFrames(3);
    EXPECT_EQ(AllErrors(), "");
    EXPECT_EQ(Global(kv_global::device).real(), c.device);
    EXPECT_EQ(CursorVar(kv_self::offset_x).real(), c.x);
    EXPECT_EQ(CursorVar(kv_self::offset_y).real(), c.y);
    EXPECT_EQ(CursorVar(kv_self::x).real(), c.x);
    EXPECT_EQ(CursorVar(kv_self::y).real(), c.y);
    for (int32_t cone : {kv_object::o_conel, kv_object::o_coner, kv_object::o_coned, kv_object::o_coneu})
        EXPECT_EQ(Count(cone), c.cones);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorMode,
    ::testing::Values(ModeCase{"OptionOffNoPad", 0, 0, 0, 99, 800, 650, 0},
                      ModeCase{"OptionOnNoPad", 1, 0, 0, 99, 800, 650, 0},
                      ModeCase{"OptionOffWithPad", 0, 1, 0, 99, 800, 650, 0},
                      ModeCase{"OptionOnOnePad", 1, 1, 0, 0, 300, 150, 1},
                      ModeCase{"OptionOnTwoPadsTakesTheHighestSlot", 1, 2, 0, 1, 300, 150, 1},
                      ModeCase{"PadConnectedAfterTheDetection", 1, 0, 1, 99, 800, 650, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- sticks

class CursorGamepad : public CursorGame {};

TEST_F(CursorGamepad, TheSticksSteerTheCursorTheRightOneAtHalfWeight) {
    SDL_Joystick* pad = BootInGamepadMode();
    ASSERT_NE(pad, nullptr);
    PlaceCursor(100, 100);
    Axis(pad, kAxisLeftX, 1);
    RunFrames(3);
    EXPECT_NEAR(CursorVar(kv_self::offset_x).real(), 127, 0.01);
    EXPECT_NEAR(CursorVar(kv_self::x).real(), 127, 0.01);
    EXPECT_EQ(CursorVar(kv_self::offset_y).real(), 100);
    EXPECT_NEAR(CursorVar(kv_self::truedir).real(), 0, 0.01);
    // Both sticks right: 13.5 a step.
    Axis(pad, kAxisRightX, 1);
    RunFrames(2);
    EXPECT_NEAR(CursorVar(kv_self::offset_x).real(), 154, 0.01);
    // Down alone: the direction turns to 270 and stays when the stick is let go.
    Axis(pad, kAxisLeftX, 0);
    Axis(pad, kAxisRightX, 0);
    Axis(pad, kAxisLeftY, 1);
    RunFrames(1);
    EXPECT_NEAR(CursorVar(kv_self::offset_y).real(), 109, 0.01);
    EXPECT_NEAR(CursorVar(kv_self::truedir).real(), 270, 0.01);
    Axis(pad, kAxisLeftY, 0);
    RunFrames(2);
    EXPECT_NEAR(CursorVar(kv_self::truedir).real(), 270, 0.01);
    EXPECT_NEAR(CursorVar(kv_self::offset_y).real(), 109, 0.01);
    // The pointer is not held inside the room.
    PlaceCursor(5, 5);
    Axis(pad, kAxisLeftX, -1);
    RunFrames(2);
    EXPECT_NEAR(CursorVar(kv_self::x).real(), -13, 0.01);
    EXPECT_EQ(AllErrors(), "");
}

// ---------------------------------------------------------------- snap cone

struct Box {
    double x, y, w, h;
};
struct SnapCase {
    const char* name;
    std::vector<Box> catchers;
    int claimed;  // index of the catcher claimed, -1 none
};
constexpr int kFirstVisited = 99;

class CursorSnap : public CursorGame, public ::testing::WithParamInterface<SnapCase> {};

// The cursor at (300, 150) pointing right (the direction at creation): the
// cone runs 250 pixels to the right, 25 degrees either side.
TEST_P(CursorSnap, HoldingTheLeftStickInClaimsTheNearestCornerInTheCone) {
    const SnapCase& c = GetParam();
    SDL_Joystick* pad = BootInGamepadMode();
    ASSERT_NE(pad, nullptr);
    PlaceCursor(300, 150);
    Button(pad, kPadLeftStick, true);
    std::vector<kiv::Value> made;
    for (const Box& b : c.catchers) made.push_back(Catcher(b.x, b.y, b.w, b.h));
    // Of equals, the one a with-loop visits first.
    int claimed = c.claimed;
    if (c.claimed == kFirstVisited) {
        QVObjectBase* first = FirstInstance(kv_object::obj_clickable);
        for (size_t i = 0; i < made.size(); ++i)
            if (Instance_FindById(made[i].int32()) == first) claimed = (int)i;
    }
    RunFrames(1);
    EXPECT_EQ(AllErrors(), "");
    if (claimed < 0) {
        EXPECT_EQ(CursorVar(kv_self::claimed).real(), 0);
        EXPECT_EQ(CursorVar(kv_self::offset_x).real(), 300);
        EXPECT_EQ(CursorVar(kv_self::offset_y).real(), 150);
    } else {
        const Box& b = c.catchers[(size_t)claimed];
        double tx = b.x + b.w / 2, ty = b.y + b.h / 2;
        EXPECT_EQ(CursorVar(kv_self::claimed).real(), 1);
        EXPECT_NEAR(CursorVar(kv_self::targx).real(), tx, 1e-9);
        EXPECT_NEAR(CursorVar(kv_self::targy).real(), ty, 1e-9);
        // 70 % of the way in the same end step, then 70 % of the rest.
        EXPECT_NEAR(CursorVar(kv_self::offset_x).real(), 300 + (tx - 300) * 0.7, 1e-9);
        EXPECT_NEAR(CursorVar(kv_self::offset_y).real(), 150 + (ty - 150) * 0.7, 1e-9);
        RunFrames(1);
        EXPECT_NEAR(CursorVar(kv_self::offset_x).real(), tx + (300 - tx) * 0.09, 1e-9);
    }
    // The end step removed every catcher.
    EXPECT_EQ(Count(kv_object::obj_clickable), 0);
    // Letting the stick out frees the claim and aims the target at the cursor.
    Button(pad, kPadLeftStick, false);
    RunFrames(1);
    EXPECT_EQ(CursorVar(kv_self::claimed).real(), 0);
    EXPECT_EQ(CursorVar(kv_self::targx).real(), CursorVar(kv_self::x).real());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorSnap,
    ::testing::Values(
        SnapCase{"NoCatcher", {}, -1},
        SnapCase{"TheNearerOfTwo", {{450, 150, 40, 20}, {350, 150, 40, 20}}, 1},
        SnapCase{"BehindTheCursorIsOutside", {{200, 150, 40, 20}}, -1},
        SnapCase{"PastTheConesLengthIsOutside", {{560, 150, 40, 20}}, -1},
        // The centre (330, 150) lies in the cone, the corner (310, 100) does not.
        SnapCase{"OnlyTheCornerCounts", {{310, 100, 40, 100}}, -1},
        SnapCase{"ATieGoesToTheFirstVisited", {{400, 140, 10, 10}, {400, 160, 10, 10}}, kFirstVisited}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST_F(CursorGamepad, ATargetAboveTheTopRowIsLetGoAfterOnePull) {
    SDL_Joystick* pad = BootInGamepadMode();
    ASSERT_NE(pad, nullptr);
    PlaceCursor(300, 150);
    SetCursorVar(kv_self::claimed, 1);
    SetCursorVar(kv_self::targx, 10);
    SetCursorVar(kv_self::targy, 0.5);
    Button(pad, kPadLeftStick, true);
    RunFrames(1);
    EXPECT_EQ(CursorVar(kv_self::claimed).real(), 0);
    EXPECT_NEAR(CursorVar(kv_self::offset_x).real(), 300 + (10 - 300) * 0.7, 1e-9);
}

// ---------------------------------------------------------------- pad click

TEST_F(CursorGamepad, ThePadClickStartsTheAnimationAndFreesTheCursor) {
    SDL_Joystick* pad = BootInGamepadMode();
    ASSERT_NE(pad, nullptr);
    PlaceCursor(120, 80);
    SetCursorVar(kv_self::canmove, 0);
    SetCursorVar(kv_self::sprite_index, kv_sprite::spr_click);
    Button(pad, kPadB, true);
    RunFrames(1);
    EXPECT_EQ(CursorVar(kv_self::canmove).real(), 1);
    EXPECT_EQ(CursorVar(kv_self::tapx).real(), 120);
    EXPECT_EQ(CursorVar(kv_self::tapy).real(), 80);
    EXPECT_EQ(CursorVar(kv_self::tapimg).real(), 1);
    // Holding it is no new click; two steps after the click the pointer
    // sprite is back.
    RunFrames(2);
    EXPECT_EQ(CursorVar(kv_self::sprite_index).real(), kv_sprite::spr_pointer);
    EXPECT_EQ(CursorVar(kv_self::tapx).real(), 120);
    // Six draws show frames 0 to 5; the sixth ends the animation.
    for (int drawn = 1; drawn <= 6; ++drawn) {
        kiv_Object_o_cursor_Draw_0(Cursor(), Cursor());
        EXPECT_EQ(CursorVar(kv_self::tapimg).real(), drawn < 6 ? drawn + 1 : 0) << drawn;
    }
    EXPECT_EQ(AllErrors(), "");
}

// The title menu in gamepad mode, as a player with a pad meets it: two pad
// clicks call the menu up, then the cursor is steered onto "options" and a
// third click presses it. The page is not written yet, so pressing it says so.
TEST_F(CursorGamepad, APadClickOnATitleMenuButtonPressesIt) {
    // The menu checks its buttons while it draws: a device of its size.
    GfxWorld world;
    GFX_START_OR_SKIP(world, 683, 336);
    Runner_InstallModules();  // starting the device cleared the graphics upcalls
    SDL_Joystick* pad = BootInGamepadMode();
    ASSERT_NE(pad, nullptr);
    for (int i = 0; i < 200 && g_RoomIndex != kv_room::menu_room; ++i) RunFrames(1);
    ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
    QVObjectBase* menu = FirstInstance(kv_object::omenu_front);
    ASSERT_NE(menu, nullptr);
    auto click = [&] {
        Button(pad, kPadB, true);
        RunFrames(1);
        Button(pad, kPadB, false);
        RunFrames(1);
    };
    RunFrames(30);
    click();  // the title's logo
    click();  // the menu slides in
    RunFrames(20);
    ASSERT_EQ(kiv::Var(menu, kv_self::clicked.id).real(), 1) << "the menu is called up";
    ASSERT_EQ(kiv::Var(menu, kv_self::tab.id).real(), 0);
    // Into the middle of the "options" box.
    const double x = kiv::Var(menu, kv_self::xx.id).real() + 79, y = 253;
    PlaceCursor(x, y);
    RunFrames(1);
    PlaceCursor(x, y);
    click();
    RunFrames(2);
    EXPECT_EQ(kiv::Var(menu, kv_self::tab.id).real(), 1);
    std::string errors = AllErrors();
    EXPECT_EQ(errors.find("option_tab_options"), std::string::npos) << errors;
    world.Stop();
}

// ---------------------------------------------------------------- anchors

struct AnchorCase {
    const char* button;
    double code;
    double glyph;
};

TEST_F(CursorGamepad, AnchorNamesGiveTheirPadButtonAndGlyph) {
    BootInGamepadMode();
    SetGlobal(kv_global::console_type, "ps4");  // the title menu's glyph set
    QVObjectBase* host = Host(0, 0);
    const AnchorCase cases[] = {{"triangle", 32772, 0}, {"square", 32771, 1}, {"cross", 32769, 2}, {"L2", 32775, 7},
                                {"R2", 32776, 8},       {"L1", 32773, 9},     {"R1", 32774, 10}};
    int slot = 0;
    for (const AnchorCase& c : cases) {
        Run(kiv_Script_gamepad_anchor, {c.button, 0, 0, 0, 0, slot}, host);
        EXPECT_EQ(kiv::Var(host, kv_self::button_gamepad.id)[slot].real(), c.code) << c.button;
        EXPECT_EQ(kiv::Var(host, kv_self::button_image.id)[slot].real(), c.glyph) << c.button;
        ++slot;
    }
    // Another glyph set keeps the frame an earlier call chose.
    SetGlobal(kv_global::console_type, "other");
    Run(kiv_Script_gamepad_anchor, {"cross", 0, 0, 0, 0, 0}, host);
    EXPECT_EQ(kiv::Var(host, kv_self::button_gamepad.id)[0].real(), 32769);
    EXPECT_EQ(kiv::Var(host, kv_self::button_image.id)[0].real(), 0);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(CursorGamepad, AnAnchorPressGlidesTheCursorForSixteenSteps) {
    SDL_Joystick* pad = BootInGamepadMode();
    ASSERT_NE(pad, nullptr);
    QVObjectBase* host = Host(100, 50);
    SetGlobal(kv_global::console_type, "ps4");
    PlaceCursor(100 + 30 - 400, 70);
    Button(pad, kPadA, true);
    RunFrames(1);
    Run(kiv_Script_gamepad_anchor, {"cross", 30, 20, -10, 0, 0}, host);
    ASSERT_EQ(Count(kv_object::obj_gamepadachorlerper), 1);
    kiv::Value lerper = kiv::Var(host, kv_self::a.id).get();
    EXPECT_EQ(VarOf(lerper, kv_self::targx).real(), 130);
    EXPECT_EQ(VarOf(lerper, kv_self::targy).real(), 70);
    Button(pad, kPadA, false);
    // The stick is held off during the glide.
    Axis(pad, kAxisLeftX, 1);
    RunFrames(15);
    EXPECT_EQ(CursorVar(kv_self::canmove).real(), 0);
    EXPECT_EQ(Count(kv_object::obj_gamepadachorlerper), 1);
    Axis(pad, kAxisLeftX, 0);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::obj_gamepadachorlerper), 0);
    EXPECT_EQ(CursorVar(kv_self::canmove).real(), 1);
    // 0.7 to the 16th of 400 pixels is left: about 1.3.
    EXPECT_NEAR(CursorVar(kv_self::offset_x).real(), 130 - 400 * std::pow(0.7, 16), 1e-4);
    EXPECT_NEAR(CursorVar(kv_self::x).real(), 130 - 400 * std::pow(0.7, 16), 1e-4);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(CursorGame, InMouseModeAnAnchorStoresNothing) {
    ASSERT_TRUE(Boot());
    SDL_Joystick* pad = AttachPad();
    RunUntilTheCursorExists();
    RunFrames(7);
    ASSERT_EQ(Global(kv_global::device).real(), 99);
    QVObjectBase* host = Host(0, 0);
    Button(pad, kPadA, true);
    RunFrames(1);
    Run(kiv_Script_gamepad_anchor, {"cross", 30, 20, -10, 0, 0}, host);
    EXPECT_TRUE(kiv::Var(host, kv_self::button_gamepad.id).get().isUndefined());
    EXPECT_EQ(Count(kv_object::obj_gamepadachorlerper), 0);
    EXPECT_EQ(AllErrors(), "");
}

// ---------------------------------------------------------------- pad scripts

TEST_F(CursorGame, AnyKeyAndStickReadTheirPads) {
    ASSERT_TRUE(Boot());
    SDL_Joystick* first = AttachPad();
    SDL_Joystick* second = AttachPad();
    RunFrames(1);
    EXPECT_FALSE(Run(kiv_Script_scr_gamepadanykey, {99}).truth());
    EXPECT_FALSE(Run(kiv_Script_scr_gamepadanykey, {0}).truth());
    EXPECT_TRUE(Run(kiv_Script_scr_gamepadstick, {32785}).isUndefined());
    Button(first, 2, true);
    Button(first, 9, true);
    Axis(second, kAxisLeftX, 0.4);
    RunFrames(1);
    EXPECT_TRUE(Run(kiv_Script_scr_gamepadanykey, {0}).truth());
    EXPECT_FALSE(Run(kiv_Script_scr_gamepadanykey, {1}).truth());
    EXPECT_NEAR(Run(kiv_Script_scr_gamepadstick, {32785}).real(), 0.4, 0.01);
    Axis(first, kAxisLeftX, -0.5);
    RunFrames(1);
    EXPECT_FALSE(Run(kiv_Script_scr_gamepadanykey, {0}).truth()) << "held, not pressed";
    EXPECT_NEAR(Run(kiv_Script_scr_gamepadstick, {32785}).real(), -0.5, 0.01);
    EXPECT_EQ(AllErrors(), "");
}

// ---------------------------------------------------------------- popups and the log

class CursorPopup : public CursorGame {
protected:
    // The title menu's room with a message log of its own and the text
    // offsets the title menu sets.
    QVObjectBase* BootWithALog() {
        EXPECT_TRUE(Boot());
        RunFrames(60);
        const double values[] = {4, 2, 6, 8, 1};
        for (int i = 0; i < 5; ++i) kiv::Var(g_GlobalObject, kv_global::newvalign.id).set(i, values[i]);
        Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup_up});
        return FirstInstance(kv_object::o_popup_up);
    }
    static std::string LogLine(QVObjectBase* log, int n) {
        static const VariableRef* lines[] = {
            &kv_self::line01, &kv_self::line02, &kv_self::line03, &kv_self::line04, &kv_self::line05,
            &kv_self::line06, &kv_self::line07, &kv_self::line08, &kv_self::line09, &kv_self::line10,
            &kv_self::line11, &kv_self::line12, &kv_self::line13, &kv_self::line14, &kv_self::line15,
            &kv_self::line16, &kv_self::line17, &kv_self::line18, &kv_self::line19, &kv_self::line20};
        return Text(kiv::Var(log, lines[n - 1]->id).get());
    }
    static bool Stamped(const std::string& line, const std::string& text) {
        static const std::regex stamp(R"(^\[([0-9]|1[0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\]: )");
        std::smatch m;
        return std::regex_search(line, m, stamp) && line.substr((size_t)m.length(0)) == text;
    }
};

TEST_F(CursorPopup, ALoggedTextShowsForNinetySixStepsAndIsFiledOneStepLater) {
    QVObjectBase* log = BootWithALog();
    ASSERT_NE(log, nullptr);
    // A fresh log: the text object's two intro lines, newest first.
    kiv::Value intro = kiv::Var(FirstInstance(kv_object::_transl), kv_self::popup_intro.id).get();
    const std::string first = Text(intro[1]), second = Text(intro[0]);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(LogLine(log, 1), first);
    EXPECT_EQ(LogLine(log, 2), second);
    for (int n = 3; n <= 20; ++n) EXPECT_EQ(LogLine(log, n), "") << n;
    Run(kiv_Script_log, {"The lights flicker."}, log);
    ASSERT_EQ(Count(kv_object::o_popup), 1);
    QVObjectBase* popup = FirstInstance(kv_object::o_popup);
    EXPECT_EQ(Text(kiv::Var(popup, kv_self::my_text.id).get()), "The lights flicker.");
    EXPECT_EQ(kiv::Var(popup, kv_self::x.id).real(), 0);
    EXPECT_EQ(kiv::Var(popup, kv_self::y.id).real(), 30);
    EXPECT_EQ(LogLine(log, 1), first);
    RunFrames(1);
    EXPECT_TRUE(Stamped(LogLine(log, 1), "The lights flicker.")) << LogLine(log, 1);
    // Restarted at 30 in the alarm stage, counted down once in the step.
    EXPECT_EQ(kiv::Var(log, kv_self::timer.id).real(), 29);
    RunFrames(94);
    EXPECT_EQ(Count(kv_object::o_popup), 1);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_popup), 0);
    EXPECT_TRUE(Stamped(LogLine(log, 1), "The lights flicker.")) << "the line outlives its popup";
    EXPECT_EQ(kiv::Var(log, kv_self::timer.id).real(), 0);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(CursorPopup, TheLogKeepsItsTwentyNewestLinesNewestFirst) {
    QVObjectBase* log = BootWithALog();
    ASSERT_NE(log, nullptr);
    for (int i = 1; i <= 25; ++i) {
        Run(kiv_Script_log, {kiv::Value(("entry " + std::to_string(i)).c_str())}, log);
        RunFrames(1);
    }
    for (int n = 1; n <= 20; ++n)
        EXPECT_TRUE(Stamped(LogLine(log, n), "entry " + std::to_string(26 - n))) << n << ": " << LogLine(log, n);
    // Three in one step: all filed in that step, the last made newest.
    for (const char* text : {"one", "two", "three"}) Run(kiv_Script_log, {text}, log);
    RunFrames(1);
    EXPECT_TRUE(Stamped(LogLine(log, 1), "three")) << LogLine(log, 1);
    EXPECT_TRUE(Stamped(LogLine(log, 3), "one")) << LogLine(log, 3);
    EXPECT_TRUE(Stamped(LogLine(log, 4), "entry 25")) << LogLine(log, 4);
    EXPECT_EQ(Count(kv_object::o_popup), 25 + 3) << "each lives 96 steps";
    EXPECT_EQ(AllErrors(), "");
}

struct FilingCase {
    const char* name;
    std::string text;
    double language;
    std::string expected;  // "*" stands for the time stamp
};

TEST_F(CursorPopup, EntriesAreFiledByWidthAndLanguage) {
    QVObjectBase* log = BootWithALog();
    ASSERT_NE(log, nullptr);
    const std::string wide(200, 'W');
    const FilingCase cases[] = {
        {"English", "A knock.", 0, "*: A knock."},
        {"Japanese has no colon", "A knock.", 1, "*: A knock."},
        {"Too wide for a stamp", wide, 0, wide},
        {"Line breaks stay", "first#second", 0, "*: first#second"},
    };
    for (const FilingCase& c : cases) {
        SetGlobal(kv_global::language, c.language);
        kiv::Value popup = Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup});
        SetVar(popup, kv_self::my_text, c.text.c_str());
        RunFrames(1);
        std::string line = LogLine(log, 1);
        if (c.expected[0] != '*') {
            EXPECT_EQ(line, c.expected) << c.name;
        } else if (c.language == 1) {
            std::regex stamp(R"(^\[[0-9]{1,2}:[0-9]{2}:[0-9]{2}\] A knock\.$)");
            EXPECT_TRUE(std::regex_match(line, stamp)) << c.name << ": " << line;
        } else {
            EXPECT_TRUE(Stamped(line, c.expected.substr(3))) << c.name << ": " << line;
        }
    }
    SetGlobal(kv_global::language, 0);
    // An empty text files nothing but restarts the emphasis.
    std::string before = LogLine(log, 1);
    kiv::Var(log, kv_self::timer.id) = 0;
    kiv::Value empty = Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup});
    SetVar(empty, kv_self::my_text, "");
    RunFrames(1);
    EXPECT_EQ(LogLine(log, 1), before);
    EXPECT_EQ(kiv::Var(log, kv_self::timer.id).real(), 29);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(CursorPopup, APopupWhereNoLogIsKeptFilesNothing) {
    ASSERT_TRUE(Boot());
    RunFrames(60);
    ASSERT_EQ(Count(kv_object::o_popup_up), 0);
    Run(kiv_Script_log, {"Nobody keeps this."}, FirstInstance(kv_object::_transl));
    RunFrames(2);
    EXPECT_EQ(Count(kv_object::o_popup), 1);
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(CursorPopup, ALogTooWideIsCutTwentyCharactersAtATime) {
    QVObjectBase* log = BootWithALog();
    ASSERT_NE(log, nullptr);
    double perChar = B("string_width", {"WWWWWWWWWW"}).real() / 10;
    ASSERT_GT(perChar, 0);
    // Twenty characters more than fit beside the mark: one cut, and the
    // popup shows the rest.
    int fits = (int)(492 / perChar) - 3;
    std::string text(fits + 20, 'W');
    Run(kiv_Script_log, {text.c_str()}, log);
    ASSERT_EQ(Count(kv_object::o_popup), 1);
    std::string shown = Text(kiv::Var(FirstInstance(kv_object::o_popup), kv_self::my_text.id).get());
    EXPECT_EQ(shown, std::string(fits, 'W') + "(\u2026)");
    EXPECT_TRUE(HasLine("[log debug]: loop closed"));
    // Far too wide after ten cuts: no popup at all.
    Run(kiv_Script_log, {std::string(fits + 400, 'W').c_str()}, log);
    EXPECT_EQ(Count(kv_object::o_popup), 1);
}

TEST_F(CursorPopup, TheWhisperGeneratorLogsOnlyWhileParanoidWithAllies) {
    QVObjectBase* log = BootWithALog();
    ASSERT_NE(log, nullptr);
    // Its draws: random(300) on creation, random(450) and then the choice
    // in each alarm.
    B("random_set_seed", {4242});
    double first = B("random", {300}).real(), second = B("random", {450}).real();
    int whisper = (int)B("choose", {23, 24, 25}).real();
    B("random_set_seed", {4242});
    kiv::Value gen = Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup_gen});
    QVObjectBase* g = Instance_FindById(gen.int32());
    EXPECT_EQ(Alarm(g, 0), std::floor(300 + first));
    SetGlobal(kv_global::status_paranoia, 1);
    SetGlobal(kv_global::allies, 1);
    kiv::Var(g, kv_self::alarm.id).set(0, 1);
    RunFrames(1);
    EXPECT_EQ(Alarm(g, 0), std::floor(450 + second));
    ASSERT_EQ(Count(kv_object::o_popup), 1);
    // The whispers are the December table's three texts of dec_misc.
    EXPECT_EQ(Text(kiv::Var(FirstInstance(kv_object::o_popup), kv_self::my_text.id).get()),
              Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::dec_misc.id)[whisper]));
    // No allies: the alarm only re-arms.
    SetGlobal(kv_global::allies, 0);
    kiv::Var(g, kv_self::alarm.id).set(0, 1);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_popup), 1);
    EXPECT_GE(Alarm(g, 0), 450);
    EXPECT_EQ(AllErrors(), "");
}

}  // namespace
}  // namespace cursor_test

// ---------------------------------------------------------------- the trail, drawn

void kiv_Object_obj_cursortrail_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace cursor_test {
namespace {

// The real game on a small headless screen.
class CursorTrailDraw : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        GFX_START_OR_SKIP(world_, 32, 32);
        Runner_InstallModules();  // starting the device cleared the graphics upcalls (user shaders among them)
        ASSERT_TRUE(Boot());
        Run(kiv_Script_pal_swap_init_system, {});  // as the screens' rooms do
        Graphics_SetInterpolation(false);
    }
    void TearDown() override {
        world_.Stop();
        RealGame::TearDown();
    }
    // A 4 x 4 sprite in the lightest colour index.
    static int32_t LightSquare() {
        std::vector<uint32_t> pixels(16, 0xFFFFFFFFu);
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), 4, 4, 1, false, false, false, 0, 0, true));
        int32_t index = Sprite_Append(s);
        s->spriteIndex = index;
        return index;
    }
    GfxWorld world_;
};

// With the noise filter off a piece draws through the trail shader at alpha
// 0.8, 0.5 and 0.2 over three frames, sinking one depth unit each time, and
// is gone after the third. The shader keeps or drops whole pixels in an
// ordered dither, so a 4 x 4 piece shows 13, 8 and 3 of its 16 pixels in the
// pointer's own colour. With a filter value that is neither true nor false
// it draws nothing but still fades and dies.
TEST_F(CursorTrailDraw, APieceFadesOverThreeFramesAndIsGone) {
    ASSERT_TRUE(B("shader_is_compiled", {4}).truth());
    const int32_t square = LightSquare();
    struct Case {
        kiv::Value noise;
        int shown[3];
    };
    const Case cases[] = {{false, {13, 8, 3}}, {2, {0, 0, 0}}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::display_noise, c.noise);
        kiv::Value made = B("instance_create_depth", {10, 12, 40, kv_object::obj_cursortrail});
        QVObjectBase* piece = Instance_FindById(made.int32());
        ASSERT_NE(piece, nullptr);
        kiv::Var(piece, kv_self::sprite_index.id) = square;
        for (int frame = 0; frame < 3; ++frame) {
            Graphics_StartFrame();
            ClearScreen(Rgba(0, 0, 0));
            kiv_Object_obj_cursortrail_Draw_0(piece, piece);
            std::vector<uint32_t> screen = ReadScreen(0, 0, 32, 32);
            int shown = 0, elsewhere = 0, between = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    int grey = Channel(screen[(size_t)(y * 32 + x)], 0);
                    bool inside = x >= 10 && x < 14 && y >= 12 && y < 16;
                    if (grey > 250 && inside) ++shown;
                    if (grey > 5 && !inside) ++elsewhere;
                    if (grey > 5 && grey <= 250) ++between;
                }
            std::string what = "frame " + std::to_string(frame) + " noise " + Text(c.noise);
            EXPECT_EQ(shown, c.shown[frame]) << what;
            EXPECT_EQ(elsewhere, 0) << what;
            EXPECT_EQ(between, 0) << what << ": no half-tones";
            EXPECT_EQ(kiv::Var(piece, kv_self::depth.id).real(), 41 + frame);
        }
        RunFrames(1);
        EXPECT_EQ(Instance_FindById(made.int32()), nullptr) << "the piece is destroyed after its third draw";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
}  // namespace cursor_test

namespace cursor_test {
namespace {

// The basic tutorial over the title menu's room, on a headless device (its
// buttons are pressed while it draws), played with the mouse.
class CursorTutorial : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        GFX_START_OR_SKIP(world_, 683, 336);
        Runner_InstallModules();  // starting the device cleared the graphics upcalls
        ASSERT_TRUE(Boot());
        for (int i = 0; i < 200 && g_RoomIndex != kv_room::menu_room; ++i) RunFrames(1);
        ASSERT_EQ(g_RoomIndex, kv_room::menu_room);
        RunFrames(2);
        SetGlobal(kv_global::device, 99);
    }
    void TearDown() override {
        world_.Stop();
        RealGame::TearDown();
    }
    QVObjectBase* Open() {
        kiv::Value made = Run(kiv_Script_instance_create, {0, 0, kv_object::obj_basictutorial});
        return Instance_FindById(made.int32());
    }
    // The pointer at a room position for one frame, pressing when asked.
    void PointAt(int x, int y, bool press) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        if (press) IO_OnMouseDown(1, wx, wy);
        RunFrames(1);
        if (press) IO_OnMouseUp(1, wx, wy);
        RunFrames(1);
    }
    static kiv::Value Get(QVObjectBase* o, const VariableRef& r) { return kiv::Var(o, r.id).get(); }
    GfxWorld world_;
};

// "continue" turns the pages one by one, each turn with a curtain; page 3
// shows a tip while the pointer rests on its area and the page's own text
// elsewhere.
TEST_F(CursorTutorial, ContinueTurnsThePagesAndPageThreeShowsTips) {
    QVObjectBase* tutorial = Open();
    ASSERT_NE(tutorial, nullptr);
    for (int page = 1; page <= 4; ++page) {
        ASSERT_EQ(Get(tutorial, kv_self::page).real(), page);
        if (page == 3) {
            struct Tip {
                int x, y;
                const VariableRef* text;
            };
            const Tip tips[] = {{530, 209, &kv_self::tip_a}, {650, 209, &kv_self::tip_b}, {520, 228, &kv_self::tip_c},
                                {660, 250, &kv_self::tip_h}, {300, 150, &kv_self::text_e}};
            for (const Tip& t : tips) {
                PointAt(t.x, t.y, false);
                EXPECT_EQ(Text(Get(tutorial, kv_self::text_shown)), Text(Get(tutorial, *t.text))) << t.text->name;
            }
        }
        B("instance_destroy", {kv_object::o_curtain_event});  // the earlier turns' curtains
        PointAt(84, 24, true);
        EXPECT_EQ(Get(tutorial, kv_self::page).real(), page + 1);
        EXPECT_EQ(Count(kv_object::o_curtain_event), 1) << "page " << page;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Page 5's answer: "yes" asks for the combat tutorial and logs one line,
// "no" declines it, "continue" closes the tutorial and leaves the choice.
TEST_F(CursorTutorial, PageFiveAnswersTheCombatTutorialQuestion) {
    struct Case {
        const char* button;
        int x, y;
        double combatTutorial;
        int popups;
    };
    const Case cases[] = {{"yes", 227, 244, 0, 1}, {"no", 284, 244, 1, 0}, {"continue", 89, 27, 7, 0}};
    for (const Case& c : cases) {
        QVObjectBase* tutorial = Open();
        ASSERT_NE(tutorial, nullptr);
        kiv::Var(tutorial, kv_self::page.id) = 5;
        SetGlobal(kv_global::combat_tutorial, 7);
        const int popups = Count(kv_object::o_popup);
        PointAt(c.x, c.y, true);
        EXPECT_EQ(Count(kv_object::obj_basictutorial), 0) << c.button;
        EXPECT_EQ(Global(kv_global::combat_tutorial).real(), c.combatTutorial) << c.button;
        EXPECT_EQ(Count(kv_object::o_popup), popups + c.popups) << c.button;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
}  // namespace cursor_test
