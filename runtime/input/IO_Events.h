// Keyboard and mouse events raised from the frame's input state.
//
// The stages decide which events run and in what order; performing an event
// on instances belongs to the instance and event code, reached through
// InputEventHost:
//   - dispatchToAll(type, subtype): the event on every instance of every
//     object that has it (skip flags and creation stamps are the host's);
//   - dispatchUnderPointer(subtype, roomX, roomY): mouse event `subtype` on
//     the instances whose shape contains the room point;
//   - enterLeave(roomX, roomY): the pointer enter (10) and leave (11) pass;
//   - windowVisible(): mouse events run only while the window is shown.
// Any member may be null; a null dispatcher performs nothing.
#pragma once

#include <cstdint>

constexpr int EVENT_KEYBOARD = 5;
constexpr int EVENT_MOUSE = 6;
constexpr int EVENT_KEYPRESS = 9;
constexpr int EVENT_KEYRELEASE = 10;

struct InputEventHost {
    void (*dispatchToAll)(int type, int subtype);
    void (*dispatchUnderPointer)(int subtype, int32_t roomX, int32_t roomY);
    void (*enterLeave)(int32_t roomX, int32_t roomY);
    bool (*windowVisible)();
    bool newFormat;  // held mouse events come after the pressed ones
};

void Input_SetEventHost(const InputEventHost* host);  // null: no dispatch

void Input_KeyboardStage();
void Input_MouseStage();

// Mouse room position as of the last mouse stage, and the one before it.
int32_t Input_MouseRoomX();
int32_t Input_MouseRoomY();
int32_t Input_PreviousMouseRoomX();
int32_t Input_PreviousMouseRoomY();
