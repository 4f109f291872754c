// Gamepads: numbered slots, their values, and the controller mapping database.
//
// Every controller the runtime sees lives in one slot of the slot table as a
// Gamepad; the slot number is the device number the gamepad builtins take.
// Slots 0-3 hold pads that deliver the fixed standard-pad layout (16 buttons,
// 4 axes, no hats; layout below); slots 4-11 hold every other controller.
// Those are matched by their GUID to a GamepadMapping of the mapping
// database and then present the standard layout of the mapping (17 buttons:
// the standard inputs 0-15 and "back", 4 axes: leftx, lefty, rightx, righty,
// then the source buttons and axes no entry names); without a mapping they
// present their raw buttons, axes and hats.
//
// Values are kept twice (current and previous), so "pressed" and "released"
// mean "crossed the pad's button threshold in the last update". Axes are
// -1..1, buttons 0..1, hats bit masks (1 up, 2 right, 4 down, 8 left).
//
// Input codes of the value queries: bit 12 (0x1000) turns an axis into a
// button (bit 13, 0x2000, picks the negative half); for axis reads bit 15
// (0x8000) negates the value. Negative codes read 0.
//
// The controllers themselves come from a device back end (GamepadBackend)
// that the platform installs: it lists attached devices, reads their values
// and drives their motors. Without one (tests, headless runs) no pad ever
// connects. Connection changes are queued as asynchronous system events
// (kind 75) with "event_type" = "gamepad discovered" or "gamepad lost" and
// "pad_index" = the slot.
//
// The mapping database is a list, newest first, of mappings in the text
// format of "gamecontrollerdb.txt": a GUID of 32 hex digits, a name, then
// key:value fields ("a:b0", "leftx:a0", "dpup:h0.1", "+lefty:-a1", "a2~",
// "platform:Linux"). It holds, in the order they are found: mappings added
// by scripts, the "SDL_GAMECONTROLLERCONFIG" variable, the game's
// "gamecontrollerdb.txt", and last the platform's own mapping of each device
// seen (added when the device first appears).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/values/RValue.h"

// ---------------------------------------------------------------- mappings

constexpr int GAMEPAD_MAPPING_INPUTS = 29;

// The standard inputs, in entry order.
enum GamepadStandardInput : int32_t {
    GP_IN_A, GP_IN_B, GP_IN_X, GP_IN_Y, GP_IN_LEFTSHOULDER, GP_IN_RIGHTSHOULDER, GP_IN_LEFTTRIGGER,
    GP_IN_RIGHTTRIGGER, GP_IN_GUIDE, GP_IN_START, GP_IN_LEFTSTICK, GP_IN_RIGHTSTICK, GP_IN_DPUP,
    GP_IN_DPDOWN, GP_IN_DPLEFT, GP_IN_DPRIGHT, GP_IN_LEFTX, GP_IN_LEFTX_POS, GP_IN_LEFTX_NEG, GP_IN_LEFTY,
    GP_IN_LEFTY_POS, GP_IN_LEFTY_NEG, GP_IN_RIGHTX, GP_IN_RIGHTX_POS, GP_IN_RIGHTX_NEG, GP_IN_RIGHTY,
    GP_IN_RIGHTY_POS, GP_IN_RIGHTY_NEG, GP_IN_BACK,
};

// Mapping-string name of a standard input ("a", "+leftx", "back"…); null out of range.
const char* Mapping_InputName(int input);

enum GamepadMappingKind : int32_t { MAPPING_NONE = 0, MAPPING_AXIS = 1, MAPPING_BUTTON = 2, MAPPING_HAT = 3 };
constexpr int32_t MAPPING_FLAG_POSITIVE = 1;  // positive half of the source axis
constexpr int32_t MAPPING_FLAG_NEGATIVE = 2;  // negative half
constexpr int32_t MAPPING_FLAG_INVERTED = 4;  // recorded, not applied

struct GamepadMappingEntry {
    int32_t kind = MAPPING_NONE;
    int32_t index = -1;   // source axis, button or hat
    int32_t hatMask = 0;  // bits of the source hat that press this input
    int32_t flags = 0;
};

constexpr int32_t GAMEPAD_PLATFORM_WINDOWS = 0;
constexpr int32_t GAMEPAD_PLATFORM_MACOS = 1;
constexpr int32_t GAMEPAD_PLATFORM_ANDROID = 4;
constexpr int32_t GAMEPAD_PLATFORM_LINUX = 6;
// The platform this runtime runs on: device GUIDs here are formed as on
// Linux, so mappings for other systems' GUIDs are never used for devices.
constexpr int32_t GAMEPAD_RUNNING_PLATFORM = GAMEPAD_PLATFORM_LINUX;

struct GamepadMapping {
    GamepadMapping* next = nullptr;      // database link
    std::string guid;                    // as written in the mapping (compared ignoring case)
    std::string name;
    int32_t platform = GAMEPAD_RUNNING_PLATFORM;
    bool inDatabase = false;             // owned by the database, never by a pad
    GamepadMappingEntry entries[GAMEPAD_MAPPING_INPUTS];

    // GUID, name, "platform:…", then every entry in order, each followed by
    // ','. Signs and the inverted mark are not written.
    std::string ToString() const;
};

// One mapping line; null when the line lacks a GUID or a name. The caller
// owns the result. Unparseable values are skipped with a debug line.
GamepadMapping* Mapping_Parse(const char* text);
// Every line of a mapping file ('#' comments, CR/LF line ends); the number added.
int Mapping_AddFromText(const char* text, size_t length);
// The largest mapping file read; the whole database of every known device is
// well under a megabyte.
constexpr int64_t GAMEPAD_MAPPING_FILE_MAX = 8ll << 20;
// Reads the file from the save area, else from the game's folder; the number
// added. A file over GAMEPAD_MAPPING_FILE_MAX is not read (a console line
// says so) and adds nothing: the mappings already held stay.
int Mapping_AddFromFile(const char* name);
// One mapping line added at the front; false (and a debug line) when it does not parse.
bool Mapping_AddString(const char* text);
// The platform's own mapping of a device, found after every other mapping.
bool Mapping_AddBuiltin(const char* text);
const GamepadMapping* Mapping_FindForGuid(const uint8_t guid[16]);
const GamepadMapping* Mapping_FindForGuidText(const char* guidText);
const GamepadMapping* Mapping_DatabaseFirst();  // newest first, through ->next
void Mapping_ClearDatabase();
void Mapping_MarkAxes(const GamepadMapping* mapping, uint8_t* marks, int size);
void Mapping_MarkButtons(const GamepadMapping* mapping, uint8_t* marks, int size);
// The value of a standard input read through the mapping from raw values.
float getMappedPadValueForMappingInput(const GamepadMapping* mapping, int input, const float* axes, int axisCount,
                                       const float* buttons, int buttonCount, const int32_t* hats, int hatCount);
// 16 GUID bytes as 32 lowercase hex digits.
std::string Gamepad_GuidText(const uint8_t guid[16]);

// ---------------------------------------------------------------- pads

struct GamepadOption {
    std::string name;
    RValue value;
    bool changed;
};

constexpr int GAMEPAD_DESCRIPTION_SIZE = 512;

struct Gamepad {
    bool connected = false;
    int32_t buttonCount = 0, axisCount = 0, hatCount = 0;
    std::vector<float> previousButtons, buttons;  // 0 released, 1 pressed
    std::vector<float> axes, previousAxes;        // -1..1
    std::vector<int32_t> hats, previousHats;      // masks, 0 centred
    GamepadMapping* mapping = nullptr;            // a pad's own mapping is freed with it
    std::string guid;                             // empty: none
    float buttonThreshold = 0.5f;
    float axisDeadzone = 0.0f;
    float vibrationLeft = 0.0f, vibrationRight = 0.0f;  // 0..1
    char description[GAMEPAD_DESCRIPTION_SIZE] = {};
    std::vector<GamepadOption> options;           // none on this platform

    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;
};

constexpr int32_t GAMEPAD_CODE_AXIS_AS_BUTTON = 0x1000;
constexpr int32_t GAMEPAD_CODE_NEGATIVE_HALF = 0x2000;
constexpr int32_t GAMEPAD_CODE_INVERTED = 0x8000;

float Gamepad_AxisValue(const Gamepad* pad, int32_t code);
bool Gamepad_ButtonDown(const Gamepad* pad, int32_t code);
bool Gamepad_ButtonPressed(const Gamepad* pad, int32_t code);
bool Gamepad_ButtonReleased(const Gamepad* pad, int32_t code);
float Gamepad_ButtonValue(const Gamepad* pad, int32_t code);
int Gamepad_ButtonCount(const Gamepad* pad);
int Gamepad_AxisCount(const Gamepad* pad);
int Gamepad_HatCount(const Gamepad* pad);
int Gamepad_HatValue(const Gamepad* pad, int hat);
// Current values become previous, then the given arrays (when not null,
// each of the pad's count) become current.
void Gamepad_SetValues(Gamepad* pad, const float* buttons, const float* axes);
void Gamepad_SetValuesWithHats(Gamepad* pad, const float* buttons, const float* axes, const int32_t* hats);
void Gamepad_Resize(Gamepad* pad, int buttons, int axes);
void Gamepad_ResizeWithHats(Gamepad* pad, int buttons, int axes, int hats);
void Gamepad_SetConnected(Gamepad* pad, bool connected);
void Gamepad_ReportConnected();  // "gamepad discovered" for every connected pad (game restart)
void Gamepad_SetDescription(Gamepad* pad, const char* text);
const char* Gamepad_GetGuid(const Gamepad* pad);  // null when none
void Gamepad_SetVibration(Gamepad* pad, float left, float right);
void Gamepad_SetColour(Gamepad* pad, int32_t colour);
GamepadOption* Gamepad_FindOption(Gamepad* pad, const char* name);
bool Gamepad_SetOption(Gamepad* pad, const char* name, const RValue* value);
void Gamepad_SetGuid(Gamepad* pad, const uint8_t guid[16]);
void Gamepad_TestMapping(Gamepad* pad, const char* mappingText);
void Gamepad_RemoveMapping(Gamepad* pad);
std::string Gamepad_GetMappingString(const Gamepad* pad);  // "" when the pad has none

// The slot table. New slots are empty (null) until the device layer fills them.
void Gamepad_SetCount(int count);
int Gamepad_SlotCount();
Gamepad* Gamepad_Slot(int slot);  // null out of range or empty
int Gamepad_SlotOf(const Gamepad* pad);  // -1 when in no slot

// Button and axis codes of the builtins translated into the pad's numbering.
int32_t Gamepad_MapLegacyButton(int slot, int32_t code);
int32_t Gamepad_MapLegacyAxis(int slot, int32_t code);

// ---------------------------------------------------------------- devices

constexpr int GAMEPAD_STANDARD_SLOTS = 4;   // slots 0-3
constexpr int GAMEPAD_MAPPED_SLOTS = 8;     // slots 4-11
constexpr int GAMEPAD_STANDARD_BUTTONS = 16;
constexpr int GAMEPAD_STANDARD_AXES = 4;

// One attached controller as the back end reports it.
struct GamepadDeviceDesc {
    int64_t id = 0;                 // unique while the device stays attached
    bool standardLayout = false;    // reads in the fixed standard-pad layout (slots 0-3)
    uint8_t guid[16] = {};
    std::string name;
    std::string builtinMapping;     // the platform's own mapping line for it, or ""
};

// What one read of a device gives. Standard-layout devices fill 16 buttons
// (0 d-pad up, 1 down, 2 left, 3 right, 4 start, 5 back, 6 left stick, 7
// right stick, 8 left shoulder, 9 right shoulder, 10 left trigger, 11 right
// trigger, 12 A, 13 B, 14 X, 15 Y) and 4 axes (left x, left y, right x,
// right y; y positive up); other devices their raw buttons, axes and hats.
struct GamepadRawState {
    std::vector<float> buttons;
    std::vector<float> axes;
    std::vector<int32_t> hats;
};

struct GamepadBackend {
    bool (*start)();                                          // false: no controllers on this machine
    void (*stop)();
    void (*listDevices)(std::vector<GamepadDeviceDesc>* out);  // every attached controller
    void (*beginFrame)();                                     // may be null
    bool (*read)(int64_t id, GamepadRawState* out);           // false: lost
    void (*rumble)(int64_t id, float left, float right);      // may be null
};

// Installs the device back end (null: none). Call before Gamepad_Init.
void Gamepad_SetBackend(const GamepadBackend* backend);

// The header's gamepad feature flag: off, standard-layout controllers are
// neither bound nor read. On by default.
void Gamepad_SetStandardPolling(bool on);
// Whether the game window is active now (null: always). Standard-layout
// controllers keep their last values while it is not.
void Gamepad_SetWindowActiveQuery(bool (*windowActive)());
// Start-up (every pass): fills the mapping database afresh ("gamecontrollerdb.txt", then the
// "SDL_GAMECONTROLLERCONFIG" variable) and starts the back end.
void Gamepad_Init();
// Creates the slots (4, or 12 unless mapped controllers are switched off)
// and binds the controllers attached now.
void Gamepad_CreateSlots(bool mappedControllersOff);
// A controller was attached or removed: binds new ones, retires lost ones.
void Gamepad_OnDeviceChange();
// Once per frame (called by IO_StartFrame): reads every bound controller.
void Gamepad_Update();
// Destroys every pad and empties the slot table; the database stays.
void Gamepad_Shutdown();
bool Gamepad_IsSupported();

// ---------------------------------------------------------------- builtins

void Gamepad_RegisterBuiltins();
