// Keyboard and mouse event stages.
#include "runtime/input/IO_Events.h"

#include "runtime/input/Gestures.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/core/ProfilerMarkers.h"

namespace {

InputEventHost s_host{};
int32_t s_roomX = 0, s_roomY = 0, s_prevRoomX = 0, s_prevRoomY = 0;

void ToAll(int type, int subtype) {
    if (s_host.dispatchToAll) s_host.dispatchToAll(type, subtype);
}

void UnderPointer(int subtype) {
    if (s_host.dispatchUnderPointer) s_host.dispatchUnderPointer(subtype, s_roomX, s_roomY);
}

void HeldEvents() {
    bool none = true;
    for (int b = 1; b <= 3; ++b) {
        if (IO_MouseButtonDown(b, 0) || IO_MouseButtonPressed(b, 0)) {
            UnderPointer(b - 1);
            ToAll(EVENT_MOUSE, b + 49);
            none = false;
        }
    }
    if (none) UnderPointer(3);
}

}  // namespace

void Input_SetEventHost(const InputEventHost* host) { s_host = host ? *host : InputEventHost{}; }

void Input_KeyboardStage() {
    const IOFrameState& f = g_IOFrame;
    bool anyHeld = f.anyHeldOverride || f.anyPressedOverride;
    bool anyPressed = f.anyPressedOverride;
    bool anyReleased = f.anyReleasedOverride;
    // Codes below 8 (mouse buttons and unused codes) raise no key events.
    for (int k = 8; k < IO_KEY_COUNT; ++k) {
        if (f.keyHeld[k] || f.keyPressed[k]) {
            ToAll(EVENT_KEYBOARD, k);
            anyHeld = true;
            if (f.keyPressed[k]) {
                ToAll(EVENT_KEYPRESS, k);
                anyPressed = true;
            }
        }
        if (f.keyReleased[k]) {
            ToAll(EVENT_KEYRELEASE, k);
            anyReleased = true;
        }
    }
    ToAll(EVENT_KEYBOARD, anyHeld ? 1 : 0);
    ToAll(EVENT_KEYPRESS, anyPressed ? 1 : 0);
    ToAll(EVENT_KEYRELEASE, anyReleased ? 1 : 0);
}

void Input_MouseStage() {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_HANDLE_MOUSE);
    // A hidden window raises no mouse events and leaves gestures as they are.
    if (s_host.windowVisible && !s_host.windowVisible()) return;
    Gestures_Stage();
    s_prevRoomX = s_roomX;
    s_prevRoomY = s_roomY;
    s_roomX = IO_GetMouseRoomX(0);
    s_roomY = IO_GetMouseRoomY(0);

    if (!s_host.newFormat) HeldEvents();
    for (int b = 1; b <= 3; ++b) {
        if (IO_MouseButtonPressed(b, 0)) {
            UnderPointer(b + 3);
            ToAll(EVENT_MOUSE, 12);
            ToAll(EVENT_MOUSE, b + 52);
        }
    }
    if (s_host.newFormat) HeldEvents();
    for (int b = 1; b <= 3; ++b) {
        if (IO_MouseButtonReleased(b, 0)) {
            UnderPointer(b + 6);
            ToAll(EVENT_MOUSE, 13);
            ToAll(EVENT_MOUSE, b + 55);
        }
    }
    if (s_host.enterLeave) s_host.enterLeave(s_roomX, s_roomY);
    if (IO_MouseWheelUp(0)) ToAll(EVENT_MOUSE, 60);
    if (IO_MouseWheelDown(0)) ToAll(EVENT_MOUSE, 61);
}

int32_t Input_MouseRoomX() { return s_roomX; }
int32_t Input_MouseRoomY() { return s_roomY; }
int32_t Input_PreviousMouseRoomX() { return s_prevRoomX; }
int32_t Input_PreviousMouseRoomY() { return s_prevRoomY; }
