// Keyboard and mouse input state.
//
// Input lives in two copies. The pending copy (IOPendingState) is written by
// the platform's message handlers (IO_On*) whenever a key, character, button
// or wheel message arrives, at any moment of the frame. The frame copy
// (IOFrameState) is what builtins, builtin variables and event dispatch read;
// it changes only in IO_StartFrame, in the clearing operations and in the
// setters below, so every stage of one frame sees the same input.
//
// Keys are Windows virtual-key codes 0..255 passed through a remapping table.
// Mice are ten devices: 0 the system mouse, 1..9 touch contacts; each has
// five buttons (1 left, 2 right, 3 middle, 4 and 5 the extra buttons), stored
// at index device * 5 + button - 1.
//
// Nothing here knows about the windowing library: the platform layer calls
// the handlers and supplies the few live queries through IOPlatformHooks.
#pragma once

#include <cstdint>

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_DEVICE_COUNT = 10;
constexpr int IO_BUTTON_COUNT = 5;
constexpr int IO_TEXT_MAX = 1024;      // characters in the keyboard string
constexpr int IO_VIRTUAL_KEY_COUNT = 128;

constexpr int VK_SHIFT_CODE = 16;
constexpr int VK_CONTROL_CODE = 17;
constexpr int VK_MENU_CODE = 18;
constexpr int VK_LSHIFT_CODE = 160;
constexpr int VK_RSHIFT_CODE = 161;
constexpr int VK_LCONTROL_CODE = 162;
constexpr int VK_RCONTROL_CODE = 163;
constexpr int VK_LMENU_CODE = 164;
constexpr int VK_RMENU_CODE = 165;

// An on-screen rectangle that acts as a key (key code != 0) or as a mouse
// button of device 0 (key code 0). Coordinates are in GUI space.
struct VirtualKey {
    uint16_t flags;        // bit 0 in use, bit 1 shown
    int16_t index;         // the entry's own slot; scripts see index + 1
    int32_t left, top, right, bottom;  // right = left + width, bottom = top + height
    int32_t width, height;
    int32_t spare[2];      // zero at creation, otherwise only kept
    int32_t keyCode;
    int32_t mouseButton;   // 1..5 when keyCode is 0
};

// One contact of the touch table. The window side writes its copy whenever a
// touch contact goes down, moves or comes up; the frame copy is taken from it
// at the start of every frame update.
struct TouchSlot {
    int32_t state;      // bit 31 while down: 0x80000003 went down, 0x80000002 moved; 0 free
    int32_t x, y;       // window client position
    int32_t pointerId;  // 0 for the mouse
};
constexpr int IO_TOUCH_SLOTS = 128;
constexpr int32_t IO_TOUCH_DOWN = (int32_t)0x80000003u;
constexpr int32_t IO_TOUCH_MOVED = (int32_t)0x80000002u;

constexpr uint16_t VIRTUAL_KEY_IN_USE = 1;
constexpr uint16_t VIRTUAL_KEY_SHOWN = 2;

struct IOFrameState {
    uint8_t anyPressedOverride, anyReleasedOverride, anyHeldOverride;  // only set by input playback
    TouchSlot touch[IO_TOUCH_SLOTS];        // copy of the window's touch table
    int32_t cursorScreenX, cursorScreenY;
    int32_t mousePosCopyX, mousePosCopyY;   // device 0's window position
    int32_t mouseX[IO_DEVICE_COUNT];        // window client pixels
    int32_t mouseY[IO_DEVICE_COUNT];
    uint32_t lastChar;
    int32_t lastKey, currentKey;            // 0 = none
    uint32_t text[IO_TEXT_MAX + 1];         // zero-terminated code points
    int32_t frameCounter;
    int32_t lastButton[IO_DEVICE_COUNT], currentButton[IO_DEVICE_COUNT];
    uint8_t keyHeld[IO_KEY_COUNT], keyReleased[IO_KEY_COUNT], keyPressed[IO_KEY_COUNT];
    uint8_t buttonHeld[IO_DEVICE_COUNT * IO_BUTTON_COUNT];
    uint8_t buttonReleased[IO_DEVICE_COUNT * IO_BUTTON_COUNT];
    uint8_t buttonPressed[IO_DEVICE_COUNT * IO_BUTTON_COUNT];
    uint8_t wheelUp[IO_DEVICE_COUNT], wheelDown[IO_DEVICE_COUNT];
    int32_t keyMap[IO_KEY_COUNT];           // identity after IO_Init
    uint32_t previousTouchedKeys[IO_VIRTUAL_KEY_COUNT / 32];
};

struct IOPendingState {
    uint8_t wheelUp, wheelDown;             // device 0
    int32_t touchFlags[IO_DEVICE_COUNT];    // 1 down; entries 1..9 feed devices 1..9
    int32_t previousTouchFlags[IO_DEVICE_COUNT - 1];
    uint32_t lastChar;
    uint32_t text[IO_TEXT_MAX + 1];         // its length is the shared text length
    int32_t previousKey, lastKey, currentKey;
    uint8_t keyHeld[IO_KEY_COUNT], keyReleased[IO_KEY_COUNT], keyPressed[IO_KEY_COUNT];
    int32_t lastButton, currentButton;      // device 0
    uint8_t buttonHeld[IO_BUTTON_COUNT], buttonReleased[IO_BUTTON_COUNT], buttonPressed[IO_BUTTON_COUNT];
    int32_t mouseX, mouseY;                 // last mouse-move position
    bool firstUpdate;                       // copy frame into pending on the next merge
};

extern IOFrameState g_IOFrame;
extern TouchSlot g_IOTouchWindow[IO_TOUCH_SLOTS];  // the window side's touch table
extern IOPendingState g_IOPending;
extern int32_t g_IOTextLength;              // shared by the frame and the pending text
extern VirtualKey g_VirtualKeys[IO_VIRTUAL_KEY_COUNT];
extern int32_t g_VirtualKeyCount;

// Live queries the platform answers; every member may be null (then: key
// up, cursor at 0,0).
struct IOPlatformHooks {
    bool (*keyDownNow)(int vk);             // the key is physically down now
    void (*cursorScreenPos)(int32_t* x, int32_t* y);
};
void IO_SetPlatformHooks(const IOPlatformHooks* hooks);  // null restores the defaults
const IOPlatformHooks& IO_PlatformHooks();

// Life cycle.
void IO_Init();
void IO_Shutdown();
// Forgets every input of both copies, the touch table and the text, then
// IO_Init: the state of a fresh start.
void IO_ResetAll();
void IO_ResetState();
void IO_ClearKeys();
void IO_ClearKey(int key);
void IO_ClearMouseDevice(int device);
void IO_ClearMouseButton(int button, int device);

// Per-frame update: ends the one-frame flags and merges the pending copy.
void IO_StartFrame();
void IO_MergePending();

// Queries and setters of the frame state.
bool IO_KeyDown(int key);
bool IO_KeyPressed(int key);
bool IO_KeyReleased(int key);
int IO_GetKeyMapping(int key);
void IO_SetKeyMapping(int key, int value);
int IO_GetCurrentKey();
void IO_SetCurrentKey(int key);
int IO_GetLastKey();
void IO_SetLastKey(int key);
uint32_t IO_GetLastChar();
void IO_SetLastChar(uint8_t c);
const char* IO_GetKeyboardString();          // valid until the next call
void IO_SetKeyboardString(const char* utf8);
bool IO_MouseButtonDown(int button, int device);
bool IO_MouseButtonPressed(int button, int device);
bool IO_MouseButtonReleased(int button, int device);
int IO_GetMouseButton(int device);
int IO_GetMouseLastButton(int device);
void IO_SetMouseButton(int button, int device);
void IO_SetMouseLastButton(int button, int device);
bool IO_MouseWheelUp(int device);
bool IO_MouseWheelDown(int device);
// The mouse of a device (0..9) in room coordinates, through the views of
// the last drawn frame (IO_WindowToRoom); 0 for any other device.
int32_t IO_GetMouseRoomX(int device);
int32_t IO_GetMouseRoomY(int device);
// Device 0's mouse in room coordinates through one view (View_WindowToRoom).
int32_t View_GetMouseRoomX(int view);
int32_t View_GetMouseRoomY(int view);

// Message handlers: write the pending copy only.
void IO_OnKeyDown(int vk, bool repeat);
void IO_OnKeyUp(int vk);
void IO_OnChar(uint32_t c);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnMouseMove(int x, int y);
bool IO_OnWheelUp();
bool IO_OnWheelDown();
// Touch contact of slot 0..9 going down (true) or up; writes the device's
// position in the frame state directly, as the window side does.
void IO_OnTouch(int slot, bool down, int x, int y);
// Touch contacts by pointer id (never 0, the mouse's): a new contact takes
// the first free slot of the window's touch table after slot 0, which the
// system mouse's left button uses; slots 1..9 also drive mouse devices 1..9
// (IO_OnTouch). Returns the slot, -1 when none is free or the id is unknown.
int IO_OnPointerDown(int32_t pointerId, int x, int y);
int IO_OnPointerUpdate(int32_t pointerId, int x, int y);
int IO_OnPointerUp(int32_t pointerId, int x, int y);

// Virtual keys.
class IBuffer;
VirtualKey* VirtualKeys_FindFree();
void VirtualKeys_ClearAll();
void VirtualKeys_Delete(int index);
int VirtualKeys_Add(int x, int y, int w, int h, int key);  // handle, or -1 when full
// Per frame (IO_StartFrame): the frame's touches, in GUI space, press, hold
// and release the keys or device-0 buttons of the entries they fall in.
void VirtualKeys_Update();
// Draws the shown entries as white rectangles in the back buffer (the GUI
// size mapped onto the application surface's window rectangle).
void VirtualKeys_Draw();
int VirtualKeys_ShownCount();
// An entry's rectangle in back-buffer pixels: left, top, right, bottom.
void VirtualKeys_MapRect(const VirtualKey& key, float rect[4]);
// The save block of the table: tag 852, the count, then every entry (44
// bytes, little-endian) at the buffer's cursor. Load returns false and
// changes nothing for another tag, a count above the table size, or a block
// cut short.
bool VirtualKeys_Save(IBuffer* buffer);
bool VirtualKeys_Load(IBuffer* buffer);

// Pause event: a deactivation to another application makes os_is_paused 1
// for exactly one frame.
void OS_RequestPauseEvent();
void OS_UpdatePauseEvent();  // once per frame, right after IO_StartFrame
bool OS_IsPaused();
