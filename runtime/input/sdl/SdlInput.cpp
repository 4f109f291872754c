// SDL events into the runtime's input state.
#include "runtime/input/sdl/SdlInput.h"

#include <map>
#include <string>
#include <utility>

#include "runtime/input/Gamepad.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputPlatform.h"
#include "runtime/input/InputRecord.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/input/sdl/SdlGamepad.h"


namespace {

struct VkEntry {
    SDL_Scancode scancode;
    int vk;
};

// Scancodes with a fixed virtual key; letters, digits and F1..F24 are ranges.
constexpr VkEntry kVkTable[] = {
    {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_TAB, 9}, {SDL_SCANCODE_CLEAR, 12},
    {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16}, {SDL_SCANCODE_LCTRL, 17}, {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18}, {SDL_SCANCODE_RALT, 18}, {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20}, {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33}, {SDL_SCANCODE_PAGEDOWN, 34}, {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39}, {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_SELECT, 41},
    {SDL_SCANCODE_EXECUTE, 43}, {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_HELP, 47}, {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92}, {SDL_SCANCODE_APPLICATION, 93}, {SDL_SCANCODE_SLEEP, 95},
    {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_1, 97}, {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99}, {SDL_SCANCODE_KP_4, 100}, {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102}, {SDL_SCANCODE_KP_7, 103}, {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105}, {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188}, {SDL_SCANCODE_MINUS, 189}, {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191}, {SDL_SCANCODE_GRAVE, 192}, {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

void EncodeChar(uint32_t c) { IO_OnChar(c); }

// Decodes the UTF-8 of a text-input event, one character at a time.
void FeedText(const char* text) {
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        uint32_t c = *p++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) {
            c &= 0x3F >> extra;
            for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
        }
        EncodeChar(c);
    }
}

int ButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        case SDL_BUTTON_X1: return 4;
        case SDL_BUTTON_X2: return 5;
        default: return 0;
    }
}

int SidedCode(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LCTRL: return VK_LCONTROL_CODE;
        case SDL_SCANCODE_RCTRL: return VK_RCONTROL_CODE;
        case SDL_SCANCODE_LALT: return VK_LMENU_CODE;
        case SDL_SCANCODE_RALT: return VK_RMENU_CODE;
        default: return 0;
    }
}

void HandleKey(const SDL_KeyboardEvent& key, bool down) {
    SDL_Scancode sc = key.keysym.scancode;
    int vk = SdlInput_ScancodeToVk(sc);
    if (vk == 0) return;
    if (down) {
        IO_OnKeyDown(vk, key.repeat != 0);
        if (int sided = SidedCode(sc)) IO_OnKeyDown(sided, key.repeat != 0);
        // Keys whose character the text input does not report.
        if (vk == 8 || vk == 9 || vk == 13 || vk == 27) IO_OnChar((uint32_t)vk);
        return;
    }
    if (vk == VK_SHIFT_CODE) {
        // Shift stays down while the other Shift key is still held.
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        SDL_Scancode other = sc == SDL_SCANCODE_LSHIFT ? SDL_SCANCODE_RSHIFT : SDL_SCANCODE_LSHIFT;
        if (state && state[other]) return;
    }
    IO_OnKeyUp(vk);
    if (int sided = SidedCode(sc)) IO_OnKeyUp(sided);
}

// SDL names a finger by touch device and finger id; the input state by a
// small pointer id (never 0, the mouse's).
std::map<std::pair<SDL_TouchID, SDL_FingerID>, int32_t> s_pointers;
int32_t s_nextPointer = 1;

void HandleFinger(const SDL_TouchFingerEvent& f) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    int x = (int)(f.x * (float)w), y = (int)(f.y * (float)h);
    auto key = std::make_pair(f.touchId, f.fingerId);
    if (f.type == SDL_FINGERDOWN) {
        int32_t id = s_nextPointer++;
        if (s_nextPointer <= 0) s_nextPointer = 1;
        s_pointers[key] = id;
        IO_OnPointerDown(id, x, y);
        return;
    }
    auto it = s_pointers.find(key);
    if (it == s_pointers.end()) return;
    if (f.type == SDL_FINGERMOTION) {
        IO_OnPointerUpdate(it->second, x, y);
    } else {
        IO_OnPointerUp(it->second, x, y);
        s_pointers.erase(it);
    }
}

bool SdlKeyDownNow(int vk) {
    int n = 0;
    const Uint8* state = SDL_GetKeyboardState(&n);
    if (!state) return false;
    switch (vk) {
        case VK_LSHIFT_CODE: return state[SDL_SCANCODE_LSHIFT];
        case VK_RSHIFT_CODE: return state[SDL_SCANCODE_RSHIFT];
        case VK_LCONTROL_CODE: return state[SDL_SCANCODE_LCTRL];
        case VK_RCONTROL_CODE: return state[SDL_SCANCODE_RCTRL];
        case VK_LMENU_CODE: return state[SDL_SCANCODE_LALT];
        case VK_RMENU_CODE: return state[SDL_SCANCODE_RALT];
        default: break;
    }
    for (int sc = 0; sc < n; ++sc)
        if (state[sc] && SdlInput_ScancodeToVk((SDL_Scancode)sc) == vk) return true;
    return false;
}

void SdlCursor(int32_t* x, int32_t* y) {
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    *x = gx;
    *y = gy;
}

bool SdlNumLock() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void SdlSendKey(int vk, bool down) {
    SDL_Scancode sc = SdlInput_VkToScancode(vk & 0xFF);
    if (sc == SDL_SCANCODE_UNKNOWN) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
}

bool SdlHasText() { return SDL_HasClipboardText() == SDL_TRUE; }
std::string SdlGetText() {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}
void SdlSetText(const char* t) { SDL_SetClipboardText(t ? t : ""); }
// Joysticks 1 and 2 are the first two devices the joystick subsystem lists;
// each is opened on first use and kept open while it stays attached.
bool SdlJoystickRead(int32_t joystick, JoystickReading* out) {
    static SDL_Joystick* open[2] = {nullptr, nullptr};
    if (joystick < 1 || joystick > 2 || !SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    SDL_Joystick*& device = open[joystick - 1];
    if (device && !SDL_JoystickGetAttached(device)) {
        SDL_JoystickClose(device);
        device = nullptr;
    }
    if (!device) {
        if (SDL_NumJoysticks() < joystick) return false;
        device = SDL_JoystickOpen(joystick - 1);
        if (!device) return false;
    }
    SDL_JoystickUpdate();
    out->x = (int32_t)SDL_JoystickGetAxis(device, 0) + 32768;
    out->y = (int32_t)SDL_JoystickGetAxis(device, 1) + 32768;
    out->buttons = 0;
    int count = SDL_JoystickNumButtons(device);
    for (int b = 0; b < count && b < 32; ++b)
        if (SDL_JoystickGetButton(device, b)) out->buttons |= 1u << b;
    return true;
}

bool SdlFocus() {
    PlatformWindow* w = PlatformWindow_Main();
    return w && w->HasFocus();
}
void* SdlWindowHandle() { return PlatformWindow_Main(); }
void* SdlWindowDevice() { return nullptr; }

}  // namespace

int SdlInput_ScancodeToVk(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 124 + (sc - SDL_SCANCODE_F13);
    for (const VkEntry& e : kVkTable)
        if (e.scancode == sc) return e.vk;
    return 0;
}

SDL_Scancode SdlInput_VkToScancode(int vk) {
    switch (vk) {
        case VK_LSHIFT_CODE: return SDL_SCANCODE_LSHIFT;
        case VK_RSHIFT_CODE: return SDL_SCANCODE_RSHIFT;
        case VK_LCONTROL_CODE: return SDL_SCANCODE_LCTRL;
        case VK_RCONTROL_CODE: return SDL_SCANCODE_RCTRL;
        case VK_LMENU_CODE: return SDL_SCANCODE_LALT;
        case VK_RMENU_CODE: return SDL_SCANCODE_RALT;
        default: break;
    }
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (SdlInput_ScancodeToVk((SDL_Scancode)sc) == vk) return (SDL_Scancode)sc;
    return SDL_SCANCODE_UNKNOWN;
}

void Input_HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: HandleKey(e.key, true); break;
        case SDL_KEYUP: HandleKey(e.key, false); break;
        case SDL_TEXTINPUT: FeedText(e.text.text); break;
        // The mouse SDL emulates from the first finger stays the mouse
        // (device 0); the fingers themselves are devices 1..9.
        case SDL_MOUSEMOTION: IO_OnMouseMove(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = ButtonOf(e.button.button);
            if (b == 0) break;
            IO_OnMouseMove(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) IO_OnMouseDown(b, e.button.x, e.button.y);
            else IO_OnMouseUp(b, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (y > 0) IO_OnWheelUp();
            else if (y < 0) IO_OnWheelDown();
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(e.tfinger); break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED: Gamepad_OnDeviceChange(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys and buttons released while another window has focus
                // never reach us: forget them all.
                IO_ClearKeys();
                IO_ClearMouseDevice(0);
                OS_RequestPauseEvent();
            }
            break;
        default: break;
    }
}

void SdlInput_Install() {
    static const IOPlatformHooks hooks{SdlKeyDownNow, SdlCursor};
    IO_SetPlatformHooks(&hooks);
    static const InputPlatform platform{SdlKeyDownNow, SdlNumLock, SdlSendKey, SdlHasText, SdlGetText,
                                        SdlSetText, SdlFocus, SdlWindowHandle, SdlWindowDevice, SdlJoystickRead};
    InputPlatform_Set(&platform);
    Gamepad_SetBackend(SdlGamepad_Backend());
    g_RunnerInputPlayback = InputPlayback_StartFromFile;
}
