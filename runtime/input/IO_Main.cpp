// Keyboard and mouse state: handlers, queries, clearing and the per-frame merge.
#include "runtime/input/IO_Main.h"

#include "runtime/core/Console.h"

#include <cstring>
#include <initializer_list>

#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/Display.h"
#include "runtime/input/Gamepad.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/InputRecord.h"

IOFrameState g_IOFrame;
TouchSlot g_IOTouchWindow[IO_TOUCH_SLOTS];
IOPendingState g_IOPending = [] { IOPendingState p{}; p.firstUpdate = true; return p; }();
int32_t g_IOTextLength = 0;
VirtualKey g_VirtualKeys[IO_VIRTUAL_KEY_COUNT];
int32_t g_VirtualKeyCount = 0;

namespace {

IOPlatformHooks s_hooks{};
char s_textOut[IO_TEXT_MAX * 4 + 1];

bool KeyInRange(int key) { return (unsigned)key < (unsigned)IO_KEY_COUNT; }
bool DeviceInRange(int device) { return (unsigned)device < (unsigned)IO_DEVICE_COUNT; }
bool ButtonInRange(int button) { return button >= 1 && button <= IO_BUTTON_COUNT; }
int ButtonIndex(int button, int device) { return device * IO_BUTTON_COUNT + button - 1; }

// Decodes one UTF-8 sequence; malformed bytes come out as themselves.
uint32_t DecodeUtf8(const unsigned char*& p) {
    uint32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0) return c;
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

char* EncodeUtf8(uint32_t c, char* out) {
    if (c < 0x80) { *out++ = (char)c; }
    else if (c < 0x800) { *out++ = (char)(0xC0 | (c >> 6)); *out++ = (char)(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) {
        *out++ = (char)(0xE0 | (c >> 12)); *out++ = (char)(0x80 | ((c >> 6) & 0x3F));
        *out++ = (char)(0x80 | (c & 0x3F));
    } else {
        *out++ = (char)(0xF0 | ((c >> 18) & 0x07)); *out++ = (char)(0x80 | ((c >> 12) & 0x3F));
        *out++ = (char)(0x80 | ((c >> 6) & 0x3F)); *out++ = (char)(0x80 | (c & 0x3F));
    }
    return out;
}

void ClearDevice0Buttons() {
    g_IOFrame.lastButton[0] = g_IOFrame.currentButton[0] = 0;
    for (int b = 0; b < IO_BUTTON_COUNT; ++b)
        g_IOFrame.buttonHeld[b] = g_IOFrame.buttonPressed[b] = g_IOFrame.buttonReleased[b] = 0;
    g_IOFrame.wheelUp[0] = g_IOFrame.wheelDown[0] = 0;
    g_IOPending.lastButton = g_IOPending.currentButton = 0;
    memset(g_IOPending.buttonHeld, 0, sizeof g_IOPending.buttonHeld);
    memset(g_IOPending.buttonPressed, 0, sizeof g_IOPending.buttonPressed);
    memset(g_IOPending.buttonReleased, 0, sizeof g_IOPending.buttonReleased);
    g_IOPending.wheelUp = g_IOPending.wheelDown = 0;
}

}  // namespace

void IO_SetPlatformHooks(const IOPlatformHooks* hooks) { s_hooks = hooks ? *hooks : IOPlatformHooks{}; }
const IOPlatformHooks& IO_PlatformHooks() { return s_hooks; }

// ---------------------------------------------------------------- life cycle

void IO_Init() {
    memset(g_IOFrame.touch, 0, sizeof g_IOFrame.touch);
    IO_ResetState();
    for (int k = 0; k < IO_KEY_COUNT; ++k) g_IOFrame.keyMap[k] = k;
    g_VirtualKeyCount = IO_VIRTUAL_KEY_COUNT;
    memset(g_VirtualKeys, 0, sizeof g_VirtualKeys);
    for (int i = 0; i < IO_VIRTUAL_KEY_COUNT; ++i) g_VirtualKeys[i].index = (int16_t)i;
    memset(g_IOFrame.previousTouchedKeys, 0, sizeof g_IOFrame.previousTouchedKeys);
    InputRaw_OpenConfigured();
}

void IO_ResetAll() {
    g_IOFrame = IOFrameState{};
    g_IOPending = IOPendingState{};
    memset(g_IOTouchWindow, 0, sizeof g_IOTouchWindow);
    g_IOTextLength = 0;
    IO_Init();
}

void IO_Shutdown() {
    Gamepad_Shutdown();
    InputRaw_Close();
    memset(g_VirtualKeys, 0, sizeof g_VirtualKeys);
    g_VirtualKeyCount = 0;
}

void IO_ResetState() {
    g_IOTextLength = 0;
    g_IOFrame.text[0] = 0;
    memcpy(g_IOPending.text, g_IOFrame.text, sizeof g_IOPending.text);
    IO_ClearKeys();
    ClearDevice0Buttons();
}

void IO_ClearKeys() {
    g_IOFrame.lastKey = g_IOFrame.currentKey = 0;
    g_IOFrame.lastChar = 0;
    g_IOFrame.anyPressedOverride = g_IOFrame.anyReleasedOverride = g_IOFrame.anyHeldOverride = 0;
    g_IOPending.lastKey = g_IOPending.currentKey = 0;
    g_IOPending.lastChar = 0;
    memset(g_IOFrame.keyHeld, 0, IO_KEY_COUNT);
    memset(g_IOFrame.keyPressed, 0, IO_KEY_COUNT);
    memset(g_IOFrame.keyReleased, 0, IO_KEY_COUNT);
    memset(g_IOPending.keyHeld, 0, IO_KEY_COUNT);
    memset(g_IOPending.keyPressed, 0, IO_KEY_COUNT);
    memset(g_IOPending.keyReleased, 0, IO_KEY_COUNT);
}

void IO_ClearKey(int key) {
    if (!KeyInRange(key)) return;
    g_IOFrame.keyHeld[key] = g_IOFrame.keyPressed[key] = g_IOFrame.keyReleased[key] = 0;
    g_IOPending.keyHeld[key] = g_IOPending.keyPressed[key] = g_IOPending.keyReleased[key] = 0;
}

void IO_ClearMouseDevice(int device) {
    if (!DeviceInRange(device)) return;
    if (device == 0) { ClearDevice0Buttons(); return; }
    g_IOFrame.lastButton[device] = g_IOFrame.currentButton[device] = 0;
    for (int b = 1; b <= IO_BUTTON_COUNT; ++b) {
        int i = ButtonIndex(b, device);
        g_IOFrame.buttonHeld[i] = g_IOFrame.buttonPressed[i] = g_IOFrame.buttonReleased[i] = 0;
    }
    g_IOFrame.wheelUp[device] = g_IOFrame.wheelDown[device] = 0;
}

void IO_ClearMouseButton(int button, int device) {
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    int i = ButtonIndex(button, device);
    g_IOFrame.buttonHeld[i] = g_IOFrame.buttonPressed[i] = g_IOFrame.buttonReleased[i] = 0;
    if (device == 0)
        g_IOPending.buttonHeld[button - 1] = g_IOPending.buttonPressed[button - 1] =
            g_IOPending.buttonReleased[button - 1] = 0;
}

// ---------------------------------------------------------------- per frame

void IO_StartFrame() {
    ++g_IOFrame.frameCounter;
    memset(g_IOFrame.keyPressed, 0, IO_KEY_COUNT);
    memset(g_IOFrame.keyReleased, 0, IO_KEY_COUNT);
    memset(g_IOFrame.buttonPressed, 0, sizeof g_IOFrame.buttonPressed);
    memset(g_IOFrame.buttonReleased, 0, sizeof g_IOFrame.buttonReleased);
    memset(g_IOFrame.wheelUp, 0, sizeof g_IOFrame.wheelUp);
    memset(g_IOFrame.wheelDown, 0, sizeof g_IOFrame.wheelDown);
    memcpy(g_IOFrame.touch, g_IOTouchWindow, sizeof g_IOFrame.touch);
    // A raw frame file being played replaces the merge, the gamepads and the recorder.
    if (InputRaw_PlaybackFrame()) return;
    IO_MergePending();
    Gamepad_Update();
    VirtualKeys_Update();
    // Recording sees what this frame's events will see; playback overwrites it.
    if (InputRecorder_IsRecording()) InputRecorder_RecordFrame();
    else if (InputRecorder_IsPlayingBack()) InputRecorder_PlaybackFrame();
    InputRaw_RecordFrame();
}

void IO_MergePending() {
    IOFrameState& f = g_IOFrame;
    IOPendingState& p = g_IOPending;
    if (p.firstUpdate) {
        p.firstUpdate = false;
        p.lastChar = f.lastChar;
        memcpy(p.text, f.text, sizeof p.text);
        p.lastKey = f.lastKey;
        p.currentKey = f.currentKey;
        memcpy(p.keyHeld, f.keyHeld, IO_KEY_COUNT);
        memcpy(p.keyReleased, f.keyReleased, IO_KEY_COUNT);
        memcpy(p.keyPressed, f.keyPressed, IO_KEY_COUNT);
        p.lastButton = f.lastButton[0];
        p.currentButton = f.currentButton[0];
        memcpy(p.buttonHeld, f.buttonHeld, IO_BUTTON_COUNT);
        memcpy(p.buttonReleased, f.buttonReleased, IO_BUTTON_COUNT);
        memcpy(p.buttonPressed, f.buttonPressed, IO_BUTTON_COUNT);
        p.wheelUp = f.wheelUp[0];
        p.wheelDown = f.wheelDown[0];
    }
    if (s_hooks.cursorScreenPos) s_hooks.cursorScreenPos(&f.cursorScreenX, &f.cursorScreenY);
    f.mouseX[0] = f.mousePosCopyX = g_IOTouchWindow[0].x = p.mouseX;
    f.mouseY[0] = f.mousePosCopyY = g_IOTouchWindow[0].y = p.mouseY;

    // The two Shift keys are read live: the window side only reports the
    // shared Shift code.
    for (int vk : {VK_LSHIFT_CODE, VK_RSHIFT_CODE}) {
        bool down = s_hooks.keyDownNow && s_hooks.keyDownNow(vk);
        uint8_t old = f.keyHeld[vk];
        if (down && p.keyHeld[VK_SHIFT_CODE] == 1) {
            p.keyHeld[vk] = 1;
            p.keyReleased[vk] = 0;
            p.keyPressed[vk] = old == 0;
        } else {
            p.keyHeld[vk] = 0;
            p.keyPressed[vk] = 0;
            p.keyReleased[vk] = (uint8_t)(down != (old != 0));
        }
    }

    f.lastChar = p.lastChar;
    memcpy(f.text, p.text, sizeof f.text);
    f.lastKey = p.lastKey;
    f.currentKey = p.currentKey;
    memcpy(f.keyHeld, p.keyHeld, IO_KEY_COUNT);
    for (int k = 0; k < IO_KEY_COUNT; ++k) {
        if (p.keyPressed[k]) f.keyPressed[k] = 1;
        if (p.keyReleased[k]) f.keyReleased[k] = 1;
    }

    f.lastButton[0] = p.lastButton;
    f.currentButton[0] = p.currentButton;
    memcpy(f.buttonHeld, p.buttonHeld, IO_BUTTON_COUNT);
    f.wheelUp[0] = p.wheelUp;
    f.wheelDown[0] = p.wheelDown;
    for (int b = 0; b < IO_BUTTON_COUNT; ++b) {
        if (p.buttonPressed[b]) f.buttonPressed[b] = 1;
        if (p.buttonReleased[b]) f.buttonReleased[b] = 1;
    }

    for (int d = 1; d < IO_DEVICE_COUNT; ++d) {
        int flags = p.touchFlags[d];
        int& prev = p.previousTouchFlags[d - 1];
        for (int bit = 0; bit < 2; ++bit) {
            int i = ButtonIndex(bit + 1, d);
            int now = (flags >> bit) & 1;
            f.buttonHeld[i] = (uint8_t)now;
            if (now != ((prev >> bit) & 1)) {
                if (now) f.buttonPressed[i] = 1;
                else f.buttonReleased[i] = 1;
            }
        }
        prev = flags;
    }

    memset(p.keyPressed, 0, IO_KEY_COUNT);
    memset(p.keyReleased, 0, IO_KEY_COUNT);
    memset(p.buttonPressed, 0, IO_BUTTON_COUNT);
    memset(p.buttonReleased, 0, IO_BUTTON_COUNT);
    p.wheelUp = p.wheelDown = 0;
}

// ---------------------------------------------------------------- queries

bool IO_KeyDown(int key) { return KeyInRange(key) && g_IOFrame.keyHeld[key]; }
bool IO_KeyPressed(int key) { return KeyInRange(key) && g_IOFrame.keyPressed[key]; }
bool IO_KeyReleased(int key) { return KeyInRange(key) && g_IOFrame.keyReleased[key]; }

int IO_GetKeyMapping(int key) { return KeyInRange(key) ? g_IOFrame.keyMap[key] : key; }
void IO_SetKeyMapping(int key, int value) {
    if (KeyInRange(key)) g_IOFrame.keyMap[key] = value;
}

int IO_GetCurrentKey() { return g_IOFrame.currentKey; }
void IO_SetCurrentKey(int key) {
    if ((unsigned)key <= 255u) g_IOFrame.currentKey = key;
}
int IO_GetLastKey() { return g_IOFrame.lastKey; }
void IO_SetLastKey(int key) {
    g_IOFrame.lastKey = g_IOPending.lastKey = key;
    g_IOPending.currentKey = 0;
}
uint32_t IO_GetLastChar() { return g_IOFrame.lastChar; }
void IO_SetLastChar(uint8_t c) {
    uint32_t v = (uint32_t)(int32_t)(int8_t)c;
    g_IOFrame.lastChar = g_IOPending.lastChar = v;
}

const char* IO_GetKeyboardString() {
    char* out = s_textOut;
    for (int i = 0; i < IO_TEXT_MAX && g_IOFrame.text[i]; ++i) out = EncodeUtf8(g_IOFrame.text[i], out);
    *out = 0;
    return s_textOut;
}

void IO_SetKeyboardString(const char* utf8) {
    int n = 0;
    if (utf8) {
        const unsigned char* p = (const unsigned char*)utf8;
        while (*p && n < IO_TEXT_MAX) g_IOFrame.text[n++] = DecodeUtf8(p);
    }
    g_IOFrame.text[n] = 0;
    g_IOTextLength = n;
    memcpy(g_IOPending.text, g_IOFrame.text, sizeof g_IOPending.text);
}

bool IO_MouseButtonDown(int button, int device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_IOFrame.buttonHeld[ButtonIndex(button, device)];
}
bool IO_MouseButtonPressed(int button, int device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_IOFrame.buttonPressed[ButtonIndex(button, device)];
}
bool IO_MouseButtonReleased(int button, int device) {
    return ButtonInRange(button) && DeviceInRange(device) && g_IOFrame.buttonReleased[ButtonIndex(button, device)];
}
int IO_GetMouseButton(int device) { return DeviceInRange(device) ? g_IOFrame.currentButton[device] : 0; }
int IO_GetMouseLastButton(int device) { return DeviceInRange(device) ? g_IOFrame.lastButton[device] : 0; }
void IO_SetMouseButton(int button, int device) {
    if (ButtonInRange(button) && DeviceInRange(device)) g_IOFrame.currentButton[device] = button;
}
void IO_SetMouseLastButton(int button, int device) {
    if (ButtonInRange(button) && DeviceInRange(device)) g_IOFrame.lastButton[device] = button;
}
bool IO_MouseWheelUp(int device) { return DeviceInRange(device) && g_IOFrame.wheelUp[device]; }
bool IO_MouseWheelDown(int device) { return DeviceInRange(device) && g_IOFrame.wheelDown[device]; }

// ---------------------------------------------------------------- handlers

void IO_OnKeyDown(int vk, bool repeat) {
    int k = IO_GetKeyMapping(vk);
    if (!KeyInRange(k)) return;
    IOPendingState& p = g_IOPending;
    p.previousKey = p.currentKey;
    p.currentKey = k;
    p.lastKey = k;
    if (p.keyHeld[k] != 1 && !repeat) p.keyPressed[k] = 1;
    p.keyHeld[k] = 1;
}

void IO_OnKeyUp(int vk) {
    int k = IO_GetKeyMapping(vk);
    if (!KeyInRange(k)) return;
    IOPendingState& p = g_IOPending;
    if (p.currentKey == k) {
        if (KeyInRange(p.previousKey) && p.keyHeld[p.previousKey] == 1)
            p.currentKey = p.previousKey == k ? 0 : p.previousKey;
        else
            p.currentKey = 0;
    }
    p.keyHeld[k] = 0;
    p.keyReleased[k] = 1;
}

void IO_OnChar(uint32_t c) {
    IOPendingState& p = g_IOPending;
    p.lastChar = c;
    if (g_IOTextLength >= IO_TEXT_MAX - 1) {
        p.text[0] = p.text[g_IOTextLength - 1];
        g_IOTextLength = 1;
    }
    if (c == 8) {
        if (g_IOTextLength > 0) --g_IOTextLength;
    } else if (c >= 32) {
        p.text[g_IOTextLength++] = c;
    }
    p.text[g_IOTextLength] = 0;
}

void IO_OnMouseDown(int button, int x, int y) {
    if (!ButtonInRange(button)) return;
    IOPendingState& p = g_IOPending;
    p.lastButton = p.currentButton = button;
    if (!p.buttonHeld[button - 1]) p.buttonPressed[button - 1] = 1;
    p.buttonHeld[button - 1] = 1;
    if (button == 1) g_IOTouchWindow[0] = TouchSlot{IO_TOUCH_DOWN, x, y, 0};
}

void IO_OnMouseUp(int button, int x, int y) {
    if (!ButtonInRange(button)) return;
    IOPendingState& p = g_IOPending;
    p.currentButton = 0;
    p.buttonHeld[button - 1] = 0;
    p.buttonPressed[button - 1] = 0;  // a click inside one frame shows released only
    p.buttonReleased[button - 1] = 1;
    if (button == 1) g_IOTouchWindow[0] = TouchSlot{0, x, y, 0};
}

void IO_OnMouseMove(int x, int y) {
    g_IOPending.mouseX = x;
    g_IOPending.mouseY = y;
}

bool IO_OnWheelUp() { g_IOPending.wheelUp = 1; return true; }
bool IO_OnWheelDown() { g_IOPending.wheelDown = 1; return true; }

void IO_OnTouch(int slot, bool down, int x, int y) {
    if (!DeviceInRange(slot)) return;
    g_IOFrame.mouseX[slot] = x;
    g_IOFrame.mouseY[slot] = y;
    g_IOPending.touchFlags[slot] = down ? 1 : 0;
}

namespace {
int FindPointer(int32_t pointerId) {
    if (pointerId == 0) return -1;
    for (int i = 0; i < IO_TOUCH_SLOTS; ++i)
        if (g_IOTouchWindow[i].state < 0 && g_IOTouchWindow[i].pointerId == pointerId) return i;
    return -1;
}
}  // namespace

int IO_OnPointerDown(int32_t pointerId, int x, int y) {
    if (pointerId == 0) return -1;
    int slot = FindPointer(pointerId);
    // Slot 0 belongs to the system mouse's left button (device 0).
    for (int i = 1; slot < 0 && i < IO_TOUCH_SLOTS; ++i)
        if (g_IOTouchWindow[i].state >= 0) slot = i;
    if (slot < 0) return -1;
    g_IOTouchWindow[slot] = TouchSlot{IO_TOUCH_DOWN, x, y, pointerId};
    if (slot < IO_DEVICE_COUNT) IO_OnTouch(slot, true, x, y);
    return slot;
}

int IO_OnPointerUpdate(int32_t pointerId, int x, int y) {
    int slot = FindPointer(pointerId);
    if (slot < 0) return -1;
    g_IOTouchWindow[slot] = TouchSlot{IO_TOUCH_MOVED, x, y, pointerId};
    if (slot < IO_DEVICE_COUNT) IO_OnTouch(slot, true, x, y);
    return slot;
}

int IO_OnPointerUp(int32_t pointerId, int x, int y) {
    int slot = FindPointer(pointerId);
    if (slot < 0) return -1;
    g_IOTouchWindow[slot] = TouchSlot{0, x, y, 0};
    if (slot < IO_DEVICE_COUNT) IO_OnTouch(slot, false, x, y);
    return slot;
}

// ---------------------------------------------------------------- virtual keys

VirtualKey* VirtualKeys_FindFree() {
    for (int i = 0; i < g_VirtualKeyCount; ++i)
        if (g_VirtualKeys[i].flags == 0) return &g_VirtualKeys[i];
    return nullptr;
}

void VirtualKeys_ClearAll() {
    for (int i = 0; i < g_VirtualKeyCount; ++i) g_VirtualKeys[i].flags = 0;
}

void VirtualKeys_Delete(int index) {
    if (index >= 0 && index < g_VirtualKeyCount) g_VirtualKeys[index].flags = 0;
}

int VirtualKeys_Add(int x, int y, int w, int h, int key) {
    VirtualKey* vk = VirtualKeys_FindFree();
    if (!vk) return -1;
    vk->left = x; vk->top = y; vk->width = w; vk->height = h;
    vk->right = x + w; vk->bottom = y + h;
    vk->keyCode = key;
    vk->spare[0] = vk->spare[1] = 0;
    vk->mouseButton = 0;
    vk->flags = VIRTUAL_KEY_IN_USE;
    return vk->index + 1;
}

void VirtualKeys_Update() {
    if (g_VirtualKeyCount <= 0) return;
    int count = g_VirtualKeyCount < IO_VIRTUAL_KEY_COUNT ? g_VirtualKeyCount : IO_VIRTUAL_KEY_COUNT;
    uint32_t touched[IO_VIRTUAL_KEY_COUNT / 32] = {};
    for (TouchSlot& t : g_IOFrame.touch) {
        if (t.state >= 0) continue;
        float fx = 0, fy = 0;
        Display_WindowToGui((float)t.x, (float)t.y, &fx, &fy);
        int gx = (int)fx, gy = (int)fy;
        for (int i = 0; i < count; ++i) {
            const VirtualKey& k = g_VirtualKeys[i];
            if ((k.flags & VIRTUAL_KEY_IN_USE) && k.left <= gx && gx < k.right && k.top <= gy && gy < k.bottom)
                touched[i / 32] |= 1u << (i % 32);
        }
        t.state = 0;
    }
    uint32_t* previous = g_IOFrame.previousTouchedKeys;
    for (int i = 0; i < count; ++i) {
        const VirtualKey& k = g_VirtualKeys[i];
        if (!(k.flags & VIRTUAL_KEY_IN_USE)) continue;
        uint32_t bit = 1u << (i % 32);
        bool now = touched[i / 32] & bit;
        bool changed = (touched[i / 32] ^ previous[i / 32]) & bit;
        uint8_t *held, *pressed, *released;
        if (k.keyCode != 0) {
            if (!KeyInRange(k.keyCode)) continue;
            held = &g_IOFrame.keyHeld[k.keyCode];
            pressed = &g_IOFrame.keyPressed[k.keyCode];
            released = &g_IOFrame.keyReleased[k.keyCode];
        } else {
            if (!ButtonInRange(k.mouseButton)) continue;
            int b = ButtonIndex(k.mouseButton, 0);
            held = &g_IOFrame.buttonHeld[b];
            pressed = &g_IOFrame.buttonPressed[b];
            released = &g_IOFrame.buttonReleased[b];
        }
        // The frame a touch begins shows pressed without held.
        if (now && changed) *pressed = 1;
        else if (now) *held = 1;
        else if (changed) *released = 1;
    }
    memcpy(previous, touched, sizeof touched);
}

namespace {
constexpr int32_t kVirtualKeyTag = 852;
constexpr int kVirtualKeyBytes = 44;

void PutLE(uint8_t*& p, int32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) *p++ = (uint8_t)((uint32_t)v >> (8 * i));
}
int32_t GetLE(const uint8_t*& p, int bytes) {
    uint32_t u = 0;
    for (int i = 0; i < bytes; ++i) u |= (uint32_t)*p++ << (8 * i);
    return bytes == 2 ? (int32_t)(int16_t)u : (int32_t)u;
}
}  // namespace

bool VirtualKeys_Save(IBuffer* buffer) {
    if (!buffer) return false;
    int count = g_VirtualKeyCount;
    uint8_t head[8], *p = head;
    PutLE(p, kVirtualKeyTag, 4);
    PutLE(p, count, 4);
    if (buffer->Write(head, 1, 8) != 8) return false;
    for (int i = 0; i < count && i < IO_VIRTUAL_KEY_COUNT; ++i) {
        const VirtualKey& k = g_VirtualKeys[i];
        uint8_t entry[kVirtualKeyBytes];
        p = entry;
        PutLE(p, k.flags, 2);
        PutLE(p, k.index, 2);
        for (int32_t v : {k.left, k.top, k.right, k.bottom, k.width, k.height, k.spare[0], k.spare[1], k.keyCode,
                          k.mouseButton})
            PutLE(p, v, 4);
        if (buffer->Write(entry, 1, kVirtualKeyBytes) != kVirtualKeyBytes) return false;
    }
    return true;
}

bool VirtualKeys_Load(IBuffer* buffer) {
    if (!buffer) return false;
    uint8_t head[8];
    if (buffer->Read(head, 1, 8) != 8) return false;
    const uint8_t* p = head;
    if (GetLE(p, 4) != kVirtualKeyTag) return false;
    int32_t count = GetLE(p, 4);
    if (count < 0 || count > IO_VIRTUAL_KEY_COUNT) return false;
    VirtualKey loaded[IO_VIRTUAL_KEY_COUNT] = {};
    for (int i = 0; i < count; ++i) {
        uint8_t entry[kVirtualKeyBytes];
        if (buffer->Read(entry, 1, kVirtualKeyBytes) != kVirtualKeyBytes) return false;
        p = entry;
        VirtualKey& k = loaded[i];
        k.flags = (uint16_t)GetLE(p, 2);
        k.index = (int16_t)GetLE(p, 2);
        for (int32_t* v : {&k.left, &k.top, &k.right, &k.bottom, &k.width, &k.height, &k.spare[0], &k.spare[1],
                           &k.keyCode, &k.mouseButton})
            *v = GetLE(p, 4);
    }
    memcpy(g_VirtualKeys, loaded, sizeof loaded);
    g_VirtualKeyCount = count;
    return true;
}

int32_t IO_GetMouseRoomX(int device) {
    if ((unsigned)device >= IO_DEVICE_COUNT) return 0;
    int32_t x, y;
    IO_WindowToRoom(g_IOFrame.mouseX[device], g_IOFrame.mouseY[device], &x, &y);
    return x;
}

int32_t IO_GetMouseRoomY(int device) {
    if ((unsigned)device >= IO_DEVICE_COUNT) return 0;
    int32_t x, y;
    IO_WindowToRoom(g_IOFrame.mouseX[device], g_IOFrame.mouseY[device], &x, &y);
    return y;
}

// A view that is not registered answers device 0's plain window position.
int32_t View_GetMouseRoomX(int view) {
    int32_t x = g_IOFrame.mouseX[0], y = g_IOFrame.mouseY[0];
    View_WindowToRoom(view, g_IOFrame.mouseX[0], g_IOFrame.mouseY[0], &x, &y);
    return x;
}

int32_t View_GetMouseRoomY(int view) {
    int32_t x = g_IOFrame.mouseX[0], y = g_IOFrame.mouseY[0];
    View_WindowToRoom(view, g_IOFrame.mouseX[0], g_IOFrame.mouseY[0], &x, &y);
    return y;
}

namespace {
bool s_pausePending = false;
bool s_paused = false;
}  // namespace

void OS_RequestPauseEvent() { s_pausePending = true; }

void OS_UpdatePauseEvent() {
    if (s_pausePending) {
        RunnerConsole.Output("Pause event has been registered for this frame\n");
        s_paused = true;
        s_pausePending = false;
    } else if (s_paused) {
        RunnerConsole.Output("Pause event has been unregistered\n");
        s_paused = false;
    }
}

bool OS_IsPaused() { return s_paused; }
