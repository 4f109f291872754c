// Gamepad slots, value queries and connection events.
#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

#include "runtime/files/AsyncRequest.h"
#include "runtime/input/Gamepad.h"
#include "runtime/core/Console.h"

namespace {

std::vector<std::unique_ptr<Gamepad>> s_slots;

void FreeOwnMapping(Gamepad* pad) {
    if (pad->mapping && !pad->mapping->inDatabase) delete pad->mapping;
    pad->mapping = nullptr;
}

void QueueConnectionEvent(const Gamepad* pad, bool connected) {
    AsyncPayload payload;
    payload.AddString("event_type", connected ? "gamepad discovered" : "gamepad lost");
    payload.AddNumber("pad_index", Gamepad_SlotOf(pad));
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_SYSTEM);
}

float AxisAt(const std::vector<float>& values, int count, int index) {
    return index >= 0 && index < count && index < (int)values.size() ? values[index] : 0.0f;
}

// The value of one half of an axis read as a button.
float HalfAxis(const Gamepad* pad, const std::vector<float>& axes, int32_t code) {
    int axis = code & ~(GAMEPAD_CODE_AXIS_AS_BUTTON | GAMEPAD_CODE_NEGATIVE_HALF | 0x4000);
    float v = AxisAt(axes, pad->axisCount, axis);
    float d = pad->axisDeadzone;
    if (code & GAMEPAD_CODE_NEGATIVE_HALF) return v < -d ? std::fabs(v) : 0.0f;
    return v > -d ? v : 0.0f;
}

// Current (or previous) value of a button code; axis halves included.
float ButtonCodeValue(const Gamepad* pad, int32_t code, bool previous) {
    if (!pad || code < 0) return 0.0f;
    if (code & GAMEPAD_CODE_AXIS_AS_BUTTON) return HalfAxis(pad, previous ? pad->previousAxes : pad->axes, code);
    return AxisAt(previous ? pad->previousButtons : pad->buttons, pad->buttonCount, code);
}

template <typename T>
void ResizeKeep(std::vector<T>& v, int n) {
    v.resize((size_t)(n > 0 ? n : 0), T{});
}

}  // namespace

Gamepad::~Gamepad() {
    FreeOwnMapping(this);
    for (GamepadOption& o : options) RValue_Free(&o.value);
}

// ---------------------------------------------------------------- queries

float Gamepad_AxisValue(const Gamepad* pad, int32_t code) {
    if (!pad || code < 0) return 0.0f;
    if (code & GAMEPAD_CODE_AXIS_AS_BUTTON)
        return AxisAt(pad->buttons, pad->buttonCount, code & ~GAMEPAD_CODE_AXIS_AS_BUTTON);
    bool inverted = (code & GAMEPAD_CODE_INVERTED) != 0;
    float v = AxisAt(pad->axes, pad->axisCount, code & ~GAMEPAD_CODE_INVERTED);
    float d = pad->axisDeadzone;
    float r;
    if (d <= 0.0f) r = v;
    else if (std::fabs(v) < d) r = 0.0f;
    else if (d >= 1.0f) r = v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
    else r = std::copysign((std::fabs(v) - d) / (1.0f - d), v);
    return inverted ? -r : r;
}

bool Gamepad_ButtonDown(const Gamepad* pad, int32_t code) {
    return pad && code >= 0 && ButtonCodeValue(pad, code, false) >= pad->buttonThreshold;
}

bool Gamepad_ButtonPressed(const Gamepad* pad, int32_t code) {
    return pad && code >= 0 && ButtonCodeValue(pad, code, false) >= pad->buttonThreshold &&
           ButtonCodeValue(pad, code, true) < pad->buttonThreshold;
}

bool Gamepad_ButtonReleased(const Gamepad* pad, int32_t code) {
    return pad && code >= 0 && ButtonCodeValue(pad, code, false) < pad->buttonThreshold &&
           ButtonCodeValue(pad, code, true) >= pad->buttonThreshold;
}

float Gamepad_ButtonValue(const Gamepad* pad, int32_t code) { return ButtonCodeValue(pad, code, false); }

int Gamepad_ButtonCount(const Gamepad* pad) { return pad && pad->connected ? pad->buttonCount : 0; }
int Gamepad_AxisCount(const Gamepad* pad) { return pad && pad->connected ? pad->axisCount : 0; }
int Gamepad_HatCount(const Gamepad* pad) { return pad && pad->connected ? pad->hatCount : 0; }

int Gamepad_HatValue(const Gamepad* pad, int hat) {
    return pad && hat >= 0 && hat < pad->hatCount && hat < (int)pad->hats.size() ? pad->hats[hat] : 0;
}

// ---------------------------------------------------------------- stores

void Gamepad_SetValues(Gamepad* pad, const float* buttons, const float* axes) {
    if (!pad) return;
    pad->previousButtons = pad->buttons;
    pad->previousAxes = pad->axes;
    if (buttons) pad->buttons.assign(buttons, buttons + pad->buttonCount);
    if (axes) pad->axes.assign(axes, axes + pad->axisCount);
}

void Gamepad_SetValuesWithHats(Gamepad* pad, const float* buttons, const float* axes, const int32_t* hats) {
    if (!pad) return;
    pad->previousHats = pad->hats;
    Gamepad_SetValues(pad, buttons, axes);
    if (hats) pad->hats.assign(hats, hats + pad->hatCount);
}

void Gamepad_Resize(Gamepad* pad, int buttons, int axes) {
    if (!pad) return;
    if (buttons < 0) buttons = 0;
    if (axes < 0) axes = 0;
    if (buttons != pad->buttonCount) {
        pad->buttonCount = buttons;
        ResizeKeep(pad->buttons, buttons);
        ResizeKeep(pad->previousButtons, buttons);
    }
    if (axes != pad->axisCount) {
        pad->axisCount = axes;
        ResizeKeep(pad->axes, axes);
        ResizeKeep(pad->previousAxes, axes);
    }
}

void Gamepad_ResizeWithHats(Gamepad* pad, int buttons, int axes, int hats) {
    if (!pad) return;
    Gamepad_Resize(pad, buttons, axes);
    if (hats < 0) hats = 0;
    if (hats != pad->hatCount) {
        pad->hatCount = hats;
        ResizeKeep(pad->hats, hats);
        ResizeKeep(pad->previousHats, hats);
    }
}

// ---------------------------------------------------------------- state

void Gamepad_SetConnected(Gamepad* pad, bool connected) {
    if (!pad) return;
    if (pad->connected != connected) {
        pad->connected = connected;
        QueueConnectionEvent(pad, connected);
    }
    if (!connected) {
        for (auto* v : {&pad->buttons, &pad->previousButtons, &pad->axes, &pad->previousAxes})
            std::fill(v->begin(), v->end(), 0.0f);
        std::fill(pad->hats.begin(), pad->hats.end(), 0);
        std::fill(pad->previousHats.begin(), pad->previousHats.end(), 0);
        for (GamepadOption& o : pad->options) {
            o.name.clear();
            RValue_Free(&o.value);
            o.value = RValue_Undefined();
            o.changed = false;
        }
    }
}

void Gamepad_ReportConnected() {
    for (auto& pad : s_slots)
        if (pad && pad->connected) QueueConnectionEvent(pad.get(), true);
}

void Gamepad_SetDescription(Gamepad* pad, const char* text) {
    if (!pad) return;
    if (!text) text = "";
    if (strncmp(pad->description, text, GAMEPAD_DESCRIPTION_SIZE - 1) == 0) return;
    strncpy(pad->description, text, GAMEPAD_DESCRIPTION_SIZE - 1);
    pad->description[GAMEPAD_DESCRIPTION_SIZE - 1] = 0;
}

const char* Gamepad_GetGuid(const Gamepad* pad) { return pad && !pad->guid.empty() ? pad->guid.c_str() : nullptr; }

void Gamepad_SetVibration(Gamepad* pad, float left, float right) {
    if (!pad) return;
    auto clamp = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };  // NaN becomes 0
    pad->vibrationLeft = clamp(left);
    pad->vibrationRight = clamp(right);
}

void Gamepad_SetColour(Gamepad*, int32_t) {}

GamepadOption* Gamepad_FindOption(Gamepad* pad, const char* name) {
    if (!pad || !name) return nullptr;
    for (GamepadOption& o : pad->options)
        if (strcasecmp(o.name.c_str(), name) == 0) return &o;
    return nullptr;
}

bool Gamepad_SetOption(Gamepad* pad, const char* name, const RValue* value) {
    GamepadOption* o = Gamepad_FindOption(pad, name);
    if (!o) return false;
    RValue_Free(&o->value);
    o->value = RValue_Undefined();
    if (value) RValue_Copy(&o->value, value);
    o->changed = true;
    return true;
}

void Gamepad_SetGuid(Gamepad* pad, const uint8_t guid[16]) {
    if (!pad) return;
    pad->guid = Gamepad_GuidText(guid);
    FreeOwnMapping(pad);
    pad->mapping = const_cast<GamepadMapping*>(Mapping_FindForGuid(guid));
    if (!pad->mapping) DebugConsole.Output("No gamepad mapping found for GUID %s\n", pad->guid.c_str());
}

void Gamepad_TestMapping(Gamepad* pad, const char* mappingText) {
    if (!pad) return;
    FreeOwnMapping(pad);
    pad->mapping = Mapping_Parse(mappingText);
}

void Gamepad_RemoveMapping(Gamepad* pad) {
    if (pad) FreeOwnMapping(pad);
}

std::string Gamepad_GetMappingString(const Gamepad* pad) {
    return pad && pad->mapping ? pad->mapping->ToString() : std::string();
}

// ---------------------------------------------------------------- slots

void Gamepad_SetCount(int count) {
    RunnerConsole.Output("Attempting to set gamepadcount to %d\n", count);
    if (count < 0) count = 0;
    s_slots.resize((size_t)count);
}

int Gamepad_SlotCount() { return (int)s_slots.size(); }

Gamepad* Gamepad_Slot(int slot) {
    return slot >= 0 && slot < (int)s_slots.size() ? s_slots[slot].get() : nullptr;
}

int Gamepad_SlotOf(const Gamepad* pad) {
    for (size_t i = 0; i < s_slots.size(); ++i)
        if (s_slots[i].get() == pad) return (int)i;
    return -1;
}

// Used by the device layer to fill the slots it creates.
void Gamepad_PlaceInSlot(int slot, Gamepad* pad) {
    if (slot >= 0 && slot < (int)s_slots.size()) s_slots[slot].reset(pad);
    else delete pad;
}

// ---------------------------------------------------------------- codes

namespace {
// Engine codes 32769..32784 (buttons) and 32785..32788 (axes).
constexpr int32_t kStandardPadButtons[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
constexpr int32_t kMappedPadButtons[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int32_t kStandardPadAxes[4] = {0, GAMEPAD_CODE_INVERTED | 1, 2, GAMEPAD_CODE_INVERTED | 3};
constexpr int32_t kMappedPadAxes[4] = {0, 1, 2, 3};
}  // namespace

int32_t Gamepad_MapLegacyButton(int slot, int32_t code) {
    if (code <= 0x7FFF) return code;
    bool standard = slot < GAMEPAD_STANDARD_SLOTS;
    if (code >= 32769 && code <= 32784)
        return standard ? kStandardPadButtons[code - 32769] : kMappedPadButtons[code - 32769];
    return standard ? 0 : code;
}

int32_t Gamepad_MapLegacyAxis(int slot, int32_t code) {
    if (code <= 0x7FFF) return code;
    bool standard = slot < GAMEPAD_STANDARD_SLOTS;
    if (code >= 32785 && code <= 32788) return standard ? kStandardPadAxes[code - 32785] : kMappedPadAxes[code - 32785];
    return standard ? 0 : code;
}
