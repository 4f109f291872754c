// The device layer: binds attached controllers to slots and reads them every
// frame through the installed back end.
//
// Standard-layout controllers take the lowest free of slots 0-3 and are
// connected as soon as they are found. Every other controller (and a
// standard one when slots 0-3 are full) takes a pad of slots 4-11 from the
// free stack (the first of them on top; a retired pad goes back on top, so
// the next new controller reuses it), is matched to a mapping by its GUID
// and is connected by its first successful read. A controller that is no
// longer listed, or whose read fails, is reported lost and frees its slot.
//
// Standard-layout controllers are bound and read only in games that use
// gamepads (the header's feature flag); while the game window is not active
// they are not read and keep their last values. The other controllers are
// read whatever the window.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/input/Gamepad.h"
#include "runtime/core/Console.h"

void Gamepad_PlaceInSlot(int slot, Gamepad* pad);  // Gamepad_Class.cpp

namespace {

struct Binding {
    int64_t id;
    int slot;
    bool standard;
};

const GamepadBackend* s_backend = nullptr;
bool s_started = false;
bool s_mappedOff = false;
bool s_standardPolling = true;
bool (*s_windowActive)() = nullptr;
std::vector<Binding> s_bindings;
std::vector<int> s_freeMapped;  // top is back()
GamepadRawState s_raw;
std::vector<float> s_mappedButtons, s_mappedAxes;
std::vector<uint8_t> s_marks;

Binding* FindBinding(int64_t id) {
    for (Binding& b : s_bindings)
        if (b.id == id) return &b;
    return nullptr;
}

void Retire(const Binding& b) {
    Gamepad* pad = Gamepad_Slot(b.slot);
    if (pad) {
        Gamepad_SetDescription(pad, "");
        Gamepad_SetConnected(pad, false);
        Gamepad_SetVibration(pad, 0, 0);
        if (s_backend && s_backend->rumble) s_backend->rumble(b.id, 0, 0);
    }
    if (!b.standard) s_freeMapped.push_back(b.slot);
}

void Lose(int64_t id) {
    for (size_t i = 0; i < s_bindings.size(); ++i) {
        if (s_bindings[i].id != id) continue;
        Binding b = s_bindings[i];
        s_bindings.erase(s_bindings.begin() + (ptrdiff_t)i);
        Retire(b);
        return;
    }
}

int FreeStandardSlot() {
    for (int s = 0; s < GAMEPAD_STANDARD_SLOTS && s < Gamepad_SlotCount(); ++s) {
        bool used = false;
        for (const Binding& b : s_bindings) used |= b.standard && b.slot == s;
        if (!used) return s;
    }
    return -1;
}

void Bind(const GamepadDeviceDesc& d) {
    if (d.standardLayout) {
        if (!s_standardPolling) return;  // a game without gamepads never sees them
        int slot = FreeStandardSlot();
        if (slot >= 0) {
            Gamepad* pad = Gamepad_Slot(slot);
            s_bindings.push_back({d.id, slot, true});
            Gamepad_SetConnected(pad, true);
            Gamepad_SetDescription(pad, d.name.c_str());
            return;
        }
    }
    if (s_mappedOff || s_freeMapped.empty()) return;  // no pad for it: not polled
    int slot = s_freeMapped.back();
    s_freeMapped.pop_back();
    Gamepad* pad = Gamepad_Slot(slot);
    // Mapping files written for many machines leave out the checksum that
    // bytes 2-3 of a device GUID may carry; such a line names the device too.
    uint8_t guid[16];
    memcpy(guid, d.guid, sizeof guid);
    if (!Mapping_FindForGuid(guid) && (guid[2] | guid[3])) {
        uint8_t plain[16];
        memcpy(plain, guid, sizeof plain);
        plain[2] = plain[3] = 0;
        if (Mapping_FindForGuid(plain)) memcpy(guid, plain, sizeof guid);
    }
    // The platform's own mapping serves when no other mapping names the device.
    if (!Mapping_FindForGuid(guid) && !d.builtinMapping.empty()) Mapping_AddBuiltin(d.builtinMapping.c_str());
    Gamepad_SetGuid(pad, guid);
    Gamepad_SetDescription(pad, pad->mapping ? pad->mapping->name.c_str() : d.name.c_str());
    s_bindings.push_back({d.id, slot, false});
}

void UpdateStandard(Gamepad* pad, const Binding& b) {
    s_raw.buttons.resize(GAMEPAD_STANDARD_BUTTONS, 0.0f);
    s_raw.axes.resize(GAMEPAD_STANDARD_AXES, 0.0f);
    Gamepad_SetValues(pad, s_raw.buttons.data(), s_raw.axes.data());
    if (s_backend->rumble) s_backend->rumble(b.id, pad->vibrationLeft, pad->vibrationRight);
}

void UpdateMapped(Gamepad* pad) {
    const GamepadMapping* m = pad->mapping;
    int nb = (int)s_raw.buttons.size(), na = (int)s_raw.axes.size(), nh = (int)s_raw.hats.size();
    const float* axes = s_raw.axes.data();
    const float* buttons = s_raw.buttons.data();
    const int32_t* hats = s_raw.hats.data();
    s_mappedButtons.clear();
    s_mappedAxes.clear();
    for (int in = 0; in <= GP_IN_DPRIGHT; ++in)
        s_mappedButtons.push_back(getMappedPadValueForMappingInput(m, in, axes, na, buttons, nb, hats, nh));
    s_mappedButtons.push_back(getMappedPadValueForMappingInput(m, GP_IN_BACK, axes, na, buttons, nb, hats, nh));
    for (int in : {GP_IN_LEFTX, GP_IN_LEFTY, GP_IN_RIGHTX, GP_IN_RIGHTY})
        s_mappedAxes.push_back(getMappedPadValueForMappingInput(m, in, axes, na, buttons, nb, hats, nh));
    s_marks.resize((size_t)std::max(nb, 1));
    Mapping_MarkButtons(m, s_marks.data(), nb);
    for (int i = 0; i < nb; ++i)
        if (!s_marks[i]) s_mappedButtons.push_back(buttons[i]);
    s_marks.resize((size_t)std::max(na, 1));
    Mapping_MarkAxes(m, s_marks.data(), na);
    for (int i = 0; i < na; ++i)
        if (!s_marks[i]) s_mappedAxes.push_back(axes[i]);
    Gamepad_Resize(pad, (int)s_mappedButtons.size(), (int)s_mappedAxes.size());
    Gamepad_SetValues(pad, s_mappedButtons.data(), s_mappedAxes.data());
}

void UpdateOther(Gamepad* pad, const Binding& b) {
    if (pad->mapping) {
        UpdateMapped(pad);
    } else {
        Gamepad_ResizeWithHats(pad, (int)s_raw.buttons.size(), (int)s_raw.axes.size(), (int)s_raw.hats.size());
        Gamepad_SetValuesWithHats(pad, s_raw.buttons.data(), s_raw.axes.data(), s_raw.hats.data());
    }
    Gamepad_SetConnected(pad, true);
    if (s_backend->rumble) s_backend->rumble(b.id, pad->vibrationLeft, pad->vibrationRight);
}

}  // namespace

void Gamepad_SetBackend(const GamepadBackend* backend) { s_backend = backend; }

bool Gamepad_IsSupported() { return s_started; }

void Gamepad_SetStandardPolling(bool on) { s_standardPolling = on; }
void Gamepad_SetWindowActiveQuery(bool (*windowActive)()) { s_windowActive = windowActive; }

void Gamepad_Init() {
    // Every pass of the runner calls this: the database starts afresh (pads
    // point at its mappings, so only while there are none).
    if (Gamepad_SlotCount() == 0) Mapping_ClearDatabase();
    Mapping_AddFromFile("gamecontrollerdb.txt");
    if (const char* env = getenv("SDL_GAMECONTROLLERCONFIG"); env && *env) Mapping_AddString(env);
    if (!s_started) s_started = s_backend && s_backend->start && s_backend->start();
}

void Gamepad_CreateSlots(bool mappedControllersOff) {
    s_mappedOff = mappedControllersOff;
    s_bindings.clear();
    s_freeMapped.clear();
    int mapped = mappedControllersOff ? 0 : GAMEPAD_MAPPED_SLOTS;
    Gamepad_SetCount(GAMEPAD_STANDARD_SLOTS + mapped);
    for (int s = 0; s < GAMEPAD_STANDARD_SLOTS; ++s) {
        Gamepad* pad = new Gamepad;
        Gamepad_ResizeWithHats(pad, GAMEPAD_STANDARD_BUTTONS, GAMEPAD_STANDARD_AXES, 0);
        Gamepad_PlaceInSlot(s, pad);
    }
    for (int i = 0; i < mapped; ++i) {
        Gamepad* pad = new Gamepad;
        Gamepad_ResizeWithHats(pad, 128, 40, 0);
        Gamepad_PlaceInSlot(GAMEPAD_STANDARD_SLOTS + i, pad);
    }
    for (int i = mapped - 1; i >= 0; --i) s_freeMapped.push_back(GAMEPAD_STANDARD_SLOTS + i);
    Gamepad_OnDeviceChange();
}

void Gamepad_OnDeviceChange() {
    if (!s_started || !s_backend->listDevices || Gamepad_SlotCount() == 0) return;
    std::vector<GamepadDeviceDesc> devices;
    s_backend->listDevices(&devices);
    for (size_t i = 0; i < s_bindings.size();) {
        bool present = false;
        for (const GamepadDeviceDesc& d : devices) present |= d.id == s_bindings[i].id;
        if (present) { ++i; continue; }
        Binding b = s_bindings[i];
        s_bindings.erase(s_bindings.begin() + (ptrdiff_t)i);
        Retire(b);
    }
    for (const GamepadDeviceDesc& d : devices)
        if (!FindBinding(d.id)) Bind(d);
}

void Gamepad_Update() {
    if (!s_started || s_bindings.empty()) return;
    if (s_backend->beginFrame) s_backend->beginFrame();
    std::vector<Binding> bindings = s_bindings;  // a lost device leaves the list
    const bool windowActive = !s_windowActive || s_windowActive();
    for (const Binding& b : bindings) {
        Gamepad* pad = Gamepad_Slot(b.slot);
        if (!pad || (b.standard && !windowActive)) continue;
        s_raw.buttons.clear();
        s_raw.axes.clear();
        s_raw.hats.clear();
        if (!s_backend->read(b.id, &s_raw)) {
            Lose(b.id);
            continue;
        }
        if (b.standard) UpdateStandard(pad, b);
        else UpdateOther(pad, b);
    }
}

void Gamepad_Shutdown() {
    for (const Binding& b : s_bindings)
        if (s_backend && s_backend->rumble) s_backend->rumble(b.id, 0, 0);
    s_bindings.clear();
    s_freeMapped.clear();
    Gamepad_SetCount(0);
    if (s_started && s_backend && s_backend->stop) s_backend->stop();
    s_started = false;
}
