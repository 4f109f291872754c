#include "runtime/rollback/RollbackInput.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "runtime/core/Console.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/Gamepad.h"
#include "runtime/input/IO_Main.h"
#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Variable.h"
#include "runtime/values/Struct.h"

namespace {

constexpr int32_t KEY_MOUSE_ROOM_X = 0xA000;
constexpr int32_t KEY_MOUSE_ROOM_Y = 0xA001;
constexpr int32_t KEY_MOUSE_WINDOW_X = 0xA002;
constexpr int32_t KEY_MOUSE_WINDOW_Y = 0xA003;
constexpr int32_t KEY_WHEEL_UP = 0xA004;
constexpr int32_t KEY_WHEEL_DOWN = 0xA005;

// Bits needed for the largest encoded value: floor(log2(n)) + 1.
int32_t BitsFor(int32_t n) { return (int32_t)std::floor(std::log2((double)n)) + 1; }
const int32_t kTriggerBits = BitsFor(250);
const int32_t kAxisBits = BitsFor(500);
const int32_t kWindowBits = BitsFor(16000);

bool IsMouseButton(int32_t k) { return k >= 1 && k <= 5; }
bool IsTrigger(int32_t k) { return k == 32775 || k == 32776; }
bool IsAxis(int32_t k) { return k >= 32785 && k <= 32788; }
bool IsGamepadButton(int32_t k) { return (k >= 32769 && k <= 32774) || (k >= 32777 && k <= 32784); }
bool IsRoomMouse(int32_t k) { return k == KEY_MOUSE_ROOM_X || k == KEY_MOUSE_ROOM_Y; }
bool IsWindowMouse(int32_t k) { return k == KEY_MOUSE_WINDOW_X || k == KEY_MOUSE_WINDOW_Y; }

struct InputState {
    std::vector<InputDefinition> definition;
    int32_t bytesPerPlayer = 0;
    int32_t players = 0;
    InputBuffer local;
    std::vector<InputBuffer> current, previous;
    InputBuffer currentBlock, previousBlock;
    std::map<int32_t, std::vector<InputDefinition>> mocks;
};
InputState& State() {
    static InputState s;
    return s;
}

// The slot of the first connected gamepad, -1 when there is none.
int FirstGamepadSlot() {
    for (int slot = 0; slot < Gamepad_SlotCount(); ++slot)
        if (Gamepad_Slot(slot)) return slot;
    return -1;
}

int32_t WindowMouse(int32_t key) { return key == KEY_MOUSE_WINDOW_X ? g_IOFrame.mouseX[0] : g_IOFrame.mouseY[0]; }

// Member cells of a struct in slot order.
template <typename Fn>
void ForEachMember(QVObjectBase* s, Fn fn) {
    s->members->ForEach(fn);
}

}  // namespace

bool InputDefinition_LessByKey(const InputDefinition& a, const InputDefinition& b) { return a.key < b.key; }

void InputBuffer::Resize(int32_t size) {
    if (size < 0) size = 0;
    if (size == GetSize()) return;
    bytes_.assign((size_t)size, 0);
}

uint32_t InputBuffer::ReadBits(int32_t key, int32_t* bit) const {
    int32_t width = RollbackInput_KeyBits(key);
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i, ++*bit) {
        int32_t byte = *bit / 8;
        uint32_t b = byte < GetSize() ? (bytes_[(size_t)byte] >> (*bit % 8)) & 1u : 0u;
        value = value * 2 + b;
    }
    return value;
}

void InputBuffer::WriteBits(int32_t key, int32_t* bit, uint32_t value) {
    int32_t width = RollbackInput_KeyBits(key);
    for (int32_t i = width - 1; i >= 0; --i, ++*bit) {
        int32_t byte = *bit / 8;
        if (byte >= GetSize()) continue;
        uint8_t mask = (uint8_t)(1u << (*bit % 8));
        if ((value >> i) & 1u) bytes_[(size_t)byte] |= mask;
        else bytes_[(size_t)byte] &= (uint8_t)~mask;
    }
}

int32_t RollbackInput_KeyBits(int32_t key) {
    if (IsTrigger(key)) return kTriggerBits;
    if (IsAxis(key)) return kAxisBits;
    if (IsRoomMouse(key)) return 32;
    if (IsWindowMouse(key)) return kWindowBits;
    return 1;
}

uint32_t RollbackInput_EncodeAxis(float value) {
    double v = ((double)value + 1.0) * 500.0 * 0.5;
    return v <= 0 ? 0u : (v >= 500 ? 500u : (uint32_t)v);
}

uint32_t RollbackInput_EncodeTrigger(float value) {
    double v = (double)value * 250.0;
    return v <= 0 ? 0u : (v >= 250 ? 250u : (uint32_t)v);
}

bool RollbackInput_Define(QVObjectBase* s) {
    if (!s || !s->members) {
        Error_Raise("Empty input definition.");
        return false;
    }
    std::vector<InputDefinition> entries;
    std::set<int32_t> seen;
    int32_t bits = 0;
    auto add = [&](const char* label, int32_t key) {
        if (!seen.insert(key).second) {
            Error_Raise("Input definition contains constant %d twice which is not allowed.", key);
            return;
        }
        bits += RollbackInput_KeyBits(key);
        DebugConsole.Output("Pushing '%s' with keycode '%d' to input definition, size %d bits.\n", label, key, bits);
        entries.push_back({label, key});
    };
    ForEachMember(s, [&](int32_t id, RValue* v) {
        const char* label = Variable_GetName(-1, id);
        uint32_t kind = RValue_Kind(*v);
        if (kind == VALUE_REAL) {
            add(label, (int32_t)v->real);
        } else if (kind == VALUE_ARRAY) {
            for (int32_t i = 0; v->arr && i < v->arr->length; ++i) {
                const RValue& e = v->arr->elements[i];
                if (RValue_Kind(e) != VALUE_REAL) {
                    Error_Raise("Input definition with label %s is not a real value or array of reals.", label);
                    continue;
                }
                add(label, (int32_t)e.real);
            }
        } else {
            Error_Raise("Input definition with label %s is not a real value or array of reals.", label);
        }
    });
    // One player's record travels in the core's 30-byte input record.
    if (bits == 0) {
        Error_Raise("Input definition holds no inputs.");
        return false;
    }
    if (bits > ROLLBACK_INPUT_MAX_BITS) {
        Error_Raise("Input definition needs %d bits but one player's input holds at most %d.", bits,
                    ROLLBACK_INPUT_MAX_BITS);
        return false;
    }
    std::stable_sort(entries.begin(), entries.end(), InputDefinition_LessByKey);
    State().definition = std::move(entries);
    State().bytesPerPlayer = (bits + 7) / 8;
    return true;
}

void RollbackInput_DefineMock(int32_t player, QVObjectBase* s) {
    if (!s || !s->members) {
        Error_Raise("Empty mock input definition for player_id %d.", player);
        return;
    }
    std::vector<InputDefinition> list;
    ForEachMember(s, [&](int32_t id, RValue* v) {
        if (RValue_Kind(*v) != VALUE_REAL) {
            Error_Raise("Mock definition contains non-real value.");
            return;
        }
        const char* label = Variable_GetName(-1, id);
        int32_t key = (int32_t)v->real;
        DebugConsole.Output("Pushing '%s' with keycode '%d' to mock input definition for player_id %d.\n", label,
                            key, player);
        list.push_back({label, key});
    });
    State().mocks[player] = std::move(list);
}

void RollbackInput_EnsureDefaultDefinition() {
    InputState& st = State();
    if (!st.definition.empty()) return;
    st.definition = {{"w", 87},     {"a", 65},  {"s", 83},    {"d", 68},    {"z", 90},   {"x", 88},
                     {"c", 67},     {"space", 32}, {"up", 38}, {"left", 37}, {"down", 40}, {"right", 39}};
    std::stable_sort(st.definition.begin(), st.definition.end(), InputDefinition_LessByKey);
    st.bytesPerPlayer = (12 + 7) / 8;
}

const std::vector<InputDefinition>& RollbackInput_GetDefinition() { return State().definition; }
int32_t RollbackInput_GetBytesPerPlayer() { return State().bytesPerPlayer; }
int32_t RollbackInput_GetPlayerCount() { return State().players; }

void RollbackInput_SetPlayerCount(int32_t n) {
    InputState& st = State();
    if (n < 0) n = 0;
    st.players = n;
    st.local.Resize(st.bytesPerPlayer);
    st.current.resize((size_t)n);
    st.previous.resize((size_t)n);
    for (InputBuffer& b : st.current) b.Resize(st.bytesPerPlayer);
    for (InputBuffer& b : st.previous) b.Resize(st.bytesPerPlayer);
    st.currentBlock.Resize(st.bytesPerPlayer * n);
    st.previousBlock.Resize(st.bytesPerPlayer * n);
}

const InputBuffer& RollbackInput_PackLocalInput() {
    InputState& st = State();
    st.local.Resize(st.bytesPerPlayer);
    std::fill(st.local.GetData(), st.local.GetData() + st.local.GetSize(), 0);
    int pad = FirstGamepadSlot();
    int32_t bit = 0;
    for (const InputDefinition& d : st.definition) {
        int32_t k = d.key;
        uint32_t value = 0;
        if (IsMouseButton(k)) {
            value = IO_MouseButtonDown(k, 0) ? 1 : 0;
        } else if (IsGamepadButton(k) || IsTrigger(k) || IsAxis(k)) {
            if (pad >= 0) {
                const Gamepad* g = Gamepad_Slot(pad);
                if (IsAxis(k)) {
                    value = RollbackInput_EncodeAxis(Gamepad_AxisValue(g, Gamepad_MapLegacyAxis(pad, k)));
                } else if (IsTrigger(k)) {
                    value = RollbackInput_EncodeTrigger(Gamepad_ButtonValue(g, Gamepad_MapLegacyButton(pad, k)));
                } else {
                    value = Gamepad_ButtonDown(g, Gamepad_MapLegacyButton(pad, k)) ? 1 : 0;
                }
            }
        } else if (IsRoomMouse(k)) {
            int32_t rx = 0, ry = 0;
            if (k == KEY_MOUSE_ROOM_X) IO_WindowToRoom(g_IOFrame.mouseX[0], 0, &rx, &ry);
            else IO_WindowToRoom(0, g_IOFrame.mouseY[0], &rx, &ry);
            value = (uint32_t)(k == KEY_MOUSE_ROOM_X ? rx : ry);
        } else if (IsWindowMouse(k)) {
            value = (uint32_t)WindowMouse(k) & ((1u << kWindowBits) - 1);
        } else if (k == KEY_WHEEL_UP) {
            value = IO_MouseWheelUp(0) ? 1 : 0;
        } else if (k == KEY_WHEEL_DOWN) {
            value = IO_MouseWheelDown(0) ? 1 : 0;
        } else {
            value = IO_KeyDown(k) ? 1 : 0;
        }
        st.local.WriteBits(k, &bit, value);
    }
    return st.local;
}

InputBuffer& RollbackInput_GetCurrentBlock() { return State().currentBlock; }
InputBuffer& RollbackInput_GetPreviousBlock() { return State().previousBlock; }

void RollbackInput_StoreFrameInputs() {
    InputState& st = State();
    int32_t n = st.bytesPerPlayer;
    for (int32_t i = 0; i < st.players; ++i) {
        int32_t at = i * n;
        if (at + n > st.currentBlock.GetSize() || at + n > st.previousBlock.GetSize()) break;
        st.previous[(size_t)i].Resize(n);
        st.current[(size_t)i].Resize(n);
        std::copy_n(st.previousBlock.GetData() + at, n, st.previous[(size_t)i].GetData());
        std::copy_n(st.currentBlock.GetData() + at, n, st.current[(size_t)i].GetData());
    }
    st.previousBlock.Resize(st.currentBlock.GetSize());
    std::copy_n(st.currentBlock.GetData(), st.currentBlock.GetSize(), st.previousBlock.GetData());
}

QVObjectBase* RollbackInput_GetPlayerInput(int32_t player, bool mock) {
    InputState& st = State();
    QVObjectBase* out = ObjectBase_Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
    Struct_InitObject(out);
    if (player < 0 || player >= st.players) {
        Error_Raise("Input player_id %d is out of range.", player);
        return out;
    }
    // Several keys may share a label: the first non-zero value wins.
    std::unordered_map<std::string, double> written;
    auto merge = [&](const std::string& name, double v) {
        auto it = written.find(name);
        if (it != written.end() && it->second != 0) return;
        written[name] = v;
        ObjectBase_SetMemberReal(out, name.c_str(), (double)(float)v);
    };
    const InputBuffer& cur = st.current[(size_t)player];
    const InputBuffer& prev = st.previous[(size_t)player];
    int32_t bit = 0;
    for (const InputDefinition& d : st.definition) {
        int32_t k = d.key;
        int32_t at = bit;
        uint32_t v = cur.ReadBits(k, &bit);
        if (IsRoomMouse(k) || IsWindowMouse(k)) {
            merge(d.label, (double)(int32_t)v);
        } else if (IsTrigger(k)) {
            merge(d.label, v / 250.0);
        } else if (IsAxis(k)) {
            merge(d.label, v / 500.0 * 2 - 1);
        } else {
            uint32_t was = prev.ReadBits(k, &at);
            merge(d.label, v);
            merge(d.label + "_pressed", (v && !was) ? 1 : 0);
            merge(d.label + "_released", (!v && was) ? 1 : 0);
        }
    }
    if (!mock) return out;
    auto it = st.mocks.find(player);
    if (it == st.mocks.end()) return out;
    int pad = FirstGamepadSlot();
    const Gamepad* g = pad >= 0 ? Gamepad_Slot(pad) : nullptr;
    for (const InputDefinition& d : it->second) {
        int32_t k = d.key;
        const char* label = d.label.c_str();
        auto three = [&](bool down, bool pressed, bool released) {
            ObjectBase_SetMemberBool(out, label, down);
            ObjectBase_SetMemberBool(out, (d.label + "_pressed").c_str(), pressed);
            ObjectBase_SetMemberBool(out, (d.label + "_released").c_str(), released);
        };
        if (IsMouseButton(k)) {
            three(IO_MouseButtonDown(k, 0), IO_MouseButtonPressed(k, 0), IO_MouseButtonReleased(k, 0));
        } else if (IsGamepadButton(k)) {
            if (!g) continue;
            int32_t b = Gamepad_MapLegacyButton(pad, k);
            three(Gamepad_ButtonDown(g, b), Gamepad_ButtonPressed(g, b), Gamepad_ButtonReleased(g, b));
        } else if (IsTrigger(k)) {
            if (g) ObjectBase_SetMemberReal(out, label, Gamepad_ButtonValue(g, Gamepad_MapLegacyButton(pad, k)));
        } else if (IsAxis(k)) {
            if (g) ObjectBase_SetMemberReal(out, label, Gamepad_AxisValue(g, Gamepad_MapLegacyAxis(pad, k)));
        } else if (IsRoomMouse(k)) {
            int32_t rx = 0, ry = 0;
            IO_WindowToRoom(g_IOFrame.mouseX[0], g_IOFrame.mouseY[0], &rx, &ry);
            ObjectBase_SetMemberInt(out, label, k == KEY_MOUSE_ROOM_X ? rx : ry);
        } else if (IsWindowMouse(k)) {
            ObjectBase_SetMemberInt(out, label, WindowMouse(k));
        } else {
            three(IO_KeyDown(k), IO_KeyPressed(k), IO_KeyReleased(k));
        }
    }
    return out;
}

void RollbackInput_Reset() {
    InputState& st = State();
    st.mocks.clear();
    st.current.clear();
    st.previous.clear();
    st.players = 0;
}

void RollbackInput_Clear() { State() = InputState(); }
