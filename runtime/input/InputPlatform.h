// The platform services behind the keyboard, clipboard and window builtins.
//
// The builtins call these through one table so the input code itself never
// names the windowing library. The default table is the null back end: no
// key is down, Num Lock is off, synthetic key presses go nowhere, the window
// has no focus and the clipboard is a text kept in memory — complete enough
// for headless runs and tests. The desktop layer installs its own table.
#pragma once

#include <cstdint>
#include <string>

// A legacy joystick's state: axes in 0 … 65535 (centre 32767), buttons 1 … 32
// as bits 0 … 31.
struct JoystickReading {
    int32_t x = 32767;
    int32_t y = 32767;
    uint32_t buttons = 0;
};

struct InputPlatform {
    bool (*keyDownNow)(int vk);          // live state of a virtual key
    bool (*numLockOn)();
    void (*sendKey)(int vk, bool down);  // comes back later as a key message
    bool (*clipboardHasText)();
    std::string (*clipboardGetText)();   // "" when there is none
    void (*clipboardSetText)(const char* utf8);  // "" empties the clipboard
    bool (*windowHasFocus)();
    void* (*windowHandle)();
    void* (*windowDevice)();
    bool (*joystickRead)(int32_t joystick, JoystickReading* out);  // joystick 1 or 2; false: not present
};

void InputPlatform_Set(const InputPlatform* platform);  // null: the null back end
const InputPlatform& InputPlatform_Get();
const InputPlatform& InputPlatform_Null();
