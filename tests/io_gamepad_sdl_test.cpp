// Controllers attached and removed as SDL virtual joysticks, fed through the
// window's event path, read frame by frame through the gamepad builtins.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/input/Gamepad.h"
#include "runtime/input/sdl/SdlGamepad.h"
#include "runtime/input/sdl/SdlInput.h"
#include "tests/support/ValueCall.h"
#include "support/EnvironmentOverride.h"

namespace {

struct SdlPadEvent {
    std::string type;
    int pad;
};
std::vector<SdlPadEvent> s_padEvents;
Uint16 s_rumbleLow = 0, s_rumbleHigh = 0;

int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high) {
    s_rumbleLow = low;
    s_rumbleHigh = high;
    return 0;
}

class IoGamepadSdl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnvironmentOverride::Set("SDL_VIDEODRIVER", "dummy"); }
    static void TearDownTestSuite() { EnvironmentOverride::RestoreAll(); }

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Gamepad_Shutdown();
        Mapping_ClearDatabase();
        AsyncRequest_Clear();
        s_padEvents.clear();
        s_rumbleLow = s_rumbleHigh = 0;
        AsyncRequest_SetDeliveryCallback(
            [](int32_t kind, const AsyncPayload& p, void*) {
                if (kind == ASYNC_EVENT_SYSTEM && p.Find("event_type"))
                    s_padEvents.push_back({p.Find("event_type")->text, (int)p.Find("pad_index")->number});
            },
            nullptr);
        if (Function_Find("gamepad_is_connected") < 0) Gamepad_RegisterBuiltins();
        Gamepad_SetBackend(SdlGamepad_Backend());
        Gamepad_Init();
        ASSERT_TRUE(Gamepad_IsSupported());
        Gamepad_CreateSlots(false);
    }

    void TearDown() override {
        Gamepad_SetStandardPolling(true);
        Gamepad_SetWindowActiveQuery(nullptr);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        Gamepad_Shutdown();
        Gamepad_SetBackend(nullptr);
        Mapping_ClearDatabase();
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        SDL_Quit();
    }

    // Attaches a virtual joystick; returns its instance id.
    static SDL_JoystickID Attach(Uint16 type, Uint16 vendor, Uint16 product, int buttons, int axes, int hats) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = type;
        d.nbuttons = (Uint16)buttons;
        d.naxes = (Uint16)axes;
        d.nhats = (Uint16)hats;
        d.vendor_id = vendor;
        d.product_id = product;
        d.name = "Virtual pad";
        d.Rumble = RecordRumble;
        int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        return SDL_JoystickGetDeviceInstanceID(index);
    }
    static void Detach(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    static std::string GuidOf(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickGUID g = SDL_JoystickGetDeviceGUID(i);
                return Gamepad_GuidText(g.data);
            }
        return "";
    }
    // One frame: the window's events, the gamepad poll, then the asynchronous stage.
    static void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input_HandleSdlEvent(e);
        Gamepad_Update();
        AsyncRequest_ProcessPending();
    }
    static SDL_Joystick* Handle(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }
    static double Num(const char* name, int pad, double arg) { return Call(name, {pad, arg}).real(); }
};

TEST_F(IoGamepadSdl, StandardPadTakesSlotZeroAndReadsTheFixedLayout) {
    SDL_JoystickID id = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x045E, 0x028E, 15, 6, 0);
    Frame();
    ASSERT_EQ(s_padEvents.size(), 1u);
    EXPECT_EQ(s_padEvents[0].type, "gamepad discovered");
    EXPECT_EQ(s_padEvents[0].pad, 0);
    EXPECT_EQ(Call("gamepad_is_connected", {0}).real(), 1);
    EXPECT_EQ(Call("gamepad_button_count", {0}).real(), 16);
    EXPECT_EQ(Call("gamepad_axis_count", {0}).real(), 4);

    // SDL's own mapping of this virtual pad: a is b0, lefty a1, lefttrigger a4.
    SDL_Joystick* joy = Handle(id);
    ASSERT_NE(joy, nullptr);
    // Sticks at rest read exactly 0 on the game's four axes, flipped or not.
    for (int axis = 32785; axis <= 32788; ++axis) EXPECT_EQ(Num("gamepad_axis_value", 0, axis), 0) << axis;
    SDL_JoystickSetVirtualButton(joy, 0, 1);
    SDL_JoystickSetVirtualAxis(joy, 1, -32768);  // stick pushed up
    SDL_JoystickSetVirtualAxis(joy, 4, 32767);   // trigger fully in
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 0, 32769), 1);
    EXPECT_EQ(Num("gamepad_button_check_pressed", 0, 32769), 1);
    EXPECT_EQ(Num("gamepad_button_check", 0, 32770), 0);
    EXPECT_NEAR(Num("gamepad_axis_value", 0, 32786), -1.0, 1e-4);  // the game's vertical: down positive
    EXPECT_NEAR(Num("gamepad_axis_value", 0, 1), 1.0, 1e-4);        // raw axis 1: up positive
    EXPECT_NEAR(Num("gamepad_button_value", 0, 32775), 255.0 / 256.0, 1e-6);
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 0, 32769), 1);
    EXPECT_EQ(Num("gamepad_button_check_pressed", 0, 32769), 0);
    SDL_JoystickSetVirtualButton(joy, 0, 0);
    Frame();
    EXPECT_EQ(Num("gamepad_button_check_released", 0, 32769), 1);

    Call("gamepad_set_vibration", {0, 1.0, 0.5});
    Frame();
    EXPECT_EQ(s_rumbleLow, 65535);
    EXPECT_NEAR(s_rumbleHigh, 32767, 1);

    Detach(id);
    Frame();
    ASSERT_EQ(s_padEvents.size(), 2u);
    EXPECT_EQ(s_padEvents[1].type, "gamepad lost");
    EXPECT_EQ(s_padEvents[1].pad, 0);
    EXPECT_EQ(Call("gamepad_is_connected", {0}).real(), 0);
    EXPECT_EQ(Num("gamepad_axis_value", 0, 32786), 0);
}

bool s_windowActive = true;

TEST_F(IoGamepadSdl, StandardPadKeepsItsValuesWhileTheWindowIsInactive) {
    SDL_JoystickID id = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x045E, 0x028E, 15, 6, 0);
    Gamepad_SetWindowActiveQuery([] { return s_windowActive; });
    s_windowActive = true;
    Frame();
    SDL_JoystickSetVirtualButton(Handle(id), 0, 1);
    Frame();
    ASSERT_EQ(Num("gamepad_button_check", 0, 32769), 1);
    s_windowActive = false;
    SDL_JoystickSetVirtualButton(Handle(id), 0, 0);
    Frame();
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 0, 32769), 1);  // the last value read
    s_windowActive = true;
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 0, 32769), 0);
}

TEST_F(IoGamepadSdl, WithoutTheGamepadFlagStandardPadsAreNeverSeen) {
    Gamepad_Shutdown();
    Gamepad_SetStandardPolling(false);
    Gamepad_Init();
    Gamepad_CreateSlots(false);
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x045E, 0x028E, 15, 6, 0);
    Frame();
    EXPECT_TRUE(s_padEvents.empty());
    for (int pad = 0; pad < 12; ++pad) EXPECT_EQ(Call("gamepad_is_connected", {pad}).real(), 0) << pad;
}

TEST_F(IoGamepadSdl, OtherControllerUsesTheDatabaseMappingBeforeTheBuiltIn) {
    SDL_JoystickID id = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x1234, 0x5678, 15, 6, 0);
    std::string guid = GuidOf(id);
    ASSERT_EQ(guid.size(), 32u);
    Call("gamepad_add_hardware_mapping_from_string", {guid + ",Remapped pad,a:b3,leftx:a1,-lefty:-a0,+lefty:+a0,"});
    Frame();  // bound to slot 4; connected by its first read
    ASSERT_EQ(s_padEvents.size(), 1u);
    EXPECT_EQ(s_padEvents[0].pad, 4);
    EXPECT_EQ(Call("gamepad_get_description", {4}).str(), "Remapped pad");
    EXPECT_EQ(Call("gamepad_get_guid", {4}).str(), guid);
    // 17 standard buttons and the 14 source buttons no entry names; 4 + 4 axes.
    EXPECT_EQ(Call("gamepad_button_count", {4}).real(), 17 + 14);
    EXPECT_EQ(Call("gamepad_axis_count", {4}).real(), 4 + 4);

    SDL_Joystick* joy = Handle(id);
    SDL_JoystickSetVirtualButton(joy, 3, 1);
    SDL_JoystickSetVirtualAxis(joy, 1, 16384);
    SDL_JoystickSetVirtualAxis(joy, 0, -32768);
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 4, 32769), 1);            // "a" from source button 3
    EXPECT_NEAR(Num("gamepad_axis_value", 4, 32785), 0.5, 1e-3);    // "leftx" from source axis 1
    EXPECT_NEAR(Num("gamepad_axis_value", 4, 32786), -1.0, 1e-4);   // "-lefty" decides from the negative half
    SDL_JoystickSetVirtualAxis(joy, 0, 32767);
    Frame();
    EXPECT_NEAR(Num("gamepad_axis_value", 4, 32786), 1.0, 1e-4);    // then "+lefty"
    EXPECT_EQ(Num("gamepad_button_check", 4, 32770), 0);

    // The same kind of controller without a mapping of ours reads through SDL's own.
    SDL_JoystickID other = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x1234, 0x9999, 15, 6, 0);
    Frame();
    EXPECT_EQ(Call("gamepad_is_connected", {5}).real(), 1);
    EXPECT_EQ(Call("gamepad_get_mapping", {5}).str().rfind(GuidOf(other) + ",", 0), 0u);
    SDL_JoystickSetVirtualButton(Handle(other), 0, 1);  // "a" in SDL's mapping of it
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 5, 32769), 1);
}

TEST_F(IoGamepadSdl, MappingWithoutTheGuidChecksumStillNamesTheDevice) {
    SDL_JoystickID id = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x1234, 0x7777, 15, 6, 0);
    std::string guid = GuidOf(id);
    ASSERT_NE(guid.substr(4, 4), "0000");  // SDL puts a checksum there
    std::string plain = guid.substr(0, 4) + "0000" + guid.substr(8);
    Call("gamepad_add_hardware_mapping_from_string", {plain + ",Shared file entry,a:b7,"});
    Frame();
    EXPECT_EQ(Call("gamepad_get_description", {4}).str(), "Shared file entry");
    EXPECT_EQ(Call("gamepad_get_guid", {4}).str(), plain);
    SDL_JoystickSetVirtualButton(Handle(id), 7, 1);
    Frame();
    EXPECT_EQ(Num("gamepad_button_check", 4, 32769), 1);
}

TEST_F(IoGamepadSdl, UnmappedJoystickReadsRawAndReusesTheLastFreedSlot) {
    SDL_JoystickID first = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x1234, 0x5678, 15, 6, 0);
    SDL_JoystickID second = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0x1234, 0x5679, 15, 6, 0);
    Frame();
    EXPECT_EQ(Call("gamepad_is_connected", {4}).real(), 1);
    EXPECT_EQ(Call("gamepad_is_connected", {5}).real(), 1);
    Detach(first);
    Frame();
    ASSERT_FALSE(s_padEvents.empty());
    EXPECT_EQ(s_padEvents.back().type, "gamepad lost");
    EXPECT_EQ(s_padEvents.back().pad, 4);

    SDL_JoystickID stick = Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0x1111, 0x2222, 8, 2, 1);
    Frame();
    EXPECT_EQ(s_padEvents.back().type, "gamepad discovered");
    EXPECT_EQ(s_padEvents.back().pad, 4);
    EXPECT_EQ(Call("gamepad_get_mapping", {4}).str(), "no mapping");
    EXPECT_EQ(Call("gamepad_button_count", {4}).real(), 8);
    EXPECT_EQ(Call("gamepad_hat_count", {4}).real(), 1);
    SDL_JoystickSetVirtualHat(Handle(stick), 0, SDL_HAT_RIGHTUP);
    SDL_JoystickSetVirtualButton(Handle(stick), 7, 1);
    SDL_JoystickSetVirtualAxis(Handle(stick), 1, -32768);
    Frame();
    EXPECT_EQ(Num("gamepad_hat_value", 4, 0), 3);
    EXPECT_EQ(Num("gamepad_button_check", 4, 7), 1);
    EXPECT_NEAR(Num("gamepad_axis_value", 4, 1), -1.0, 1e-6);
    // A negative half read as a button works on any pad.
    EXPECT_EQ(Num("gamepad_button_check", 4, 0x1000 + 0x2000 + 1), 1);
    Detach(second);
    Detach(stick);
    Frame();
    EXPECT_EQ(Call("gamepad_is_connected", {4}).real(), 0);
    EXPECT_EQ(Call("gamepad_is_connected", {5}).real(), 0);
}

}  // namespace
