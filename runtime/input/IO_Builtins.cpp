// Keyboard, mouse, clipboard and window builtins: check the arguments, call
// the input state or the platform, set the result.
#include "runtime/input/IO_Builtins.h"

#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/input/Gestures.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/InputPlatform.h"

namespace {

template <bool (*Query)(int, int)>
bool AnyButton(int button, int device, bool none) {
    if (button == -1 || button == 0) {
        for (int b = 1; b <= IO_BUTTON_COUNT; ++b)
            if (Query(b, device)) return !none;
        return none;
    }
    return Query(button, device);
}

}  // namespace

bool Mouse_CheckButton(int button, int device) {
    return AnyButton<IO_MouseButtonDown>(button, device, button == 0);
}
bool Mouse_CheckButtonPressed(int button, int device) {
    return AnyButton<IO_MouseButtonPressed>(button, device, button == 0);
}
bool Mouse_CheckButtonReleased(int button, int device) {
    return AnyButton<IO_MouseButtonReleased>(button, device, button == 0);
}

namespace {

void SetReal(RValue* result, double d) { *result = RValue_Real(d); }

static BUILTIN(Builtin_keyboard_check_direct) {
    int key = Arg_GetInt32(args, 0);
    const InputPlatform& p = InputPlatform_Get();
    if (key == 1) {
        for (int k = 8; k <= 254; ++k)
            if (p.keyDownNow(k)) return SetReal(result, 1);
        return SetReal(result, 0);
    }
    SetReal(result, p.keyDownNow(key) ? 1 : 0);
}

static BUILTIN(Builtin_keyboard_get_numlock) { SetReal(result, InputPlatform_Get().numLockOn() ? 1 : 0); }

static BUILTIN(Builtin_keyboard_set_numlock) {
    bool on = Arg_GetBool(args, 0);
    const InputPlatform& p = InputPlatform_Get();
    if (p.numLockOn() != on) {
        p.sendKey(144, true);
        p.sendKey(144, false);
    }
}

static BUILTIN(Builtin_keyboard_key_press) { InputPlatform_Get().sendKey(Arg_GetInt32(args, 0) & 0xFF, true); }
static BUILTIN(Builtin_keyboard_key_release) { InputPlatform_Get().sendKey(Arg_GetInt32(args, 0) & 0xFF, false); }

// The on-screen keyboard of phones: nothing here.
BUILTIN(Builtin_keyboard_virtual_nothing) {}

static BUILTIN(Builtin_mouse_check_button) { SetReal(result, Mouse_CheckButton(Arg_GetInt32(args, 0), 0)); }
static BUILTIN(Builtin_mouse_check_button_pressed) {
    SetReal(result, Mouse_CheckButtonPressed(Arg_GetInt32(args, 0), 0));
}
static BUILTIN(Builtin_mouse_check_button_released) {
    SetReal(result, Mouse_CheckButtonReleased(Arg_GetInt32(args, 0), 0));
}
static BUILTIN(Builtin_device_mouse_check_button) {
    SetReal(result, Mouse_CheckButton(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0)));
}
static BUILTIN(Builtin_device_mouse_check_button_pressed) {
    SetReal(result, Mouse_CheckButtonPressed(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0)));
}
static BUILTIN(Builtin_device_mouse_check_button_released) {
    SetReal(result, Mouse_CheckButtonReleased(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0)));
}
static BUILTIN(Builtin_device_mouse_x) { SetReal(result, IO_GetMouseRoomX(Arg_GetInt32(args, 0))); }
static BUILTIN(Builtin_device_mouse_y) { SetReal(result, IO_GetMouseRoomY(Arg_GetInt32(args, 0))); }

static BUILTIN(Builtin_clipboard_get_text) {
    std::string text = InputPlatform_Get().clipboardGetText();
    RValue_InitStringCopy(result, text.c_str());
}

static BUILTIN(Builtin_clipboard_has_text) { SetReal(result, InputPlatform_Get().clipboardHasText() ? 1 : 0); }

static BUILTIN(Builtin_clipboard_set_text) {
    const char* text = Arg_GetString(args, 0);
    if (!text) return SetReal(result, 0);
    InputPlatform_Get().clipboardSetText(text);
}

static BUILTIN(Builtin_window_handle) { *result = RValue_Ptr(InputPlatform_Get().windowHandle()); }
static BUILTIN(Builtin_window_device) { *result = RValue_Ptr(InputPlatform_Get().windowDevice()); }

}  // namespace

void Input_RegisterDeviceMouseBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"device_mouse_check_button", Builtin_device_mouse_check_button, 2},
        {"Varn_MouseCheckButton", Builtin_device_mouse_check_button, 2},
        {"device_mouse_check_button_pressed", Builtin_device_mouse_check_button_pressed, 2},
        {"Varn_MouseCheckButtonPressed", Builtin_device_mouse_check_button_pressed, 2},
        {"device_mouse_check_button_released", Builtin_device_mouse_check_button_released, 2},
        {"Varn_MouseCheckButtonReleased", Builtin_device_mouse_check_button_released, 2},
        {"device_mouse_x", Builtin_device_mouse_x, 1},
        {"Varn_MouseX", Builtin_device_mouse_x, 1},
        {"device_mouse_y", Builtin_device_mouse_y, 1},
        {"Varn_MouseY", Builtin_device_mouse_y, 1},
    };
    Function_AddTable(kBuiltins);
}

void Input_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"keyboard_check_direct", Builtin_keyboard_check_direct, 1},
        {"keyboard_get_numlock", Builtin_keyboard_get_numlock, 0},
        {"keyboard_set_numlock", Builtin_keyboard_set_numlock, 1},
        {"keyboard_key_press", Builtin_keyboard_key_press, 1},
        {"keyboard_key_release", Builtin_keyboard_key_release, 1},
        {"keyboard_virtual_show", Builtin_keyboard_virtual_nothing, 4},
        {"keyboard_virtual_hide", Builtin_keyboard_virtual_nothing, 0},
        {"keyboard_virtual_status", Builtin_keyboard_virtual_nothing, 0},
        {"keyboard_virtual_height", Builtin_keyboard_virtual_nothing, 0},
        {"mouse_check_button", Builtin_mouse_check_button, 1},
        {"mouse_check_button_pressed", Builtin_mouse_check_button_pressed, 1},
        {"mouse_check_button_released", Builtin_mouse_check_button_released, 1},
        {"clipboard_get_text", Builtin_clipboard_get_text, 0},
        {"clipboard_has_text", Builtin_clipboard_has_text, 0},
        {"clipboard_set_text", Builtin_clipboard_set_text, 1},
        {"window_handle", Builtin_window_handle, 0},
        {"window_device", Builtin_window_device, 0},
    };
    Function_AddTable(kBuiltins);
    Gestures_RegisterBuiltins();
}
