// The controller mapping database: parsing, lookup, writing and mapped reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "runtime/input/Gamepad.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Console.h"
#include "runtime/core/FileSystem.h"
#include "runtime/values/Error.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr const char* kInputNames[GAMEPAD_MAPPING_INPUTS] = {
    "a", "b", "x", "y", "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger", "guide", "start",
    "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright", "leftx", "+leftx", "-leftx", "lefty",
    "+lefty", "-lefty", "rightx", "+rightx", "-rightx", "righty", "+righty", "-righty", "back",
};

GamepadMapping* s_head = nullptr;

// Leading decimal digits; values past a billion stop growing so no source
// index can overflow.
int32_t ReadNumber(const char*& p, const char* end) {
    int64_t n = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (n < 1000000000) n = n * 10 + (*p - '0');
        ++p;
    }
    return (int32_t)n;
}

// One mapping value ("b3", "-a1", "a2~", "h0.4") into the entry; false when
// its kind letter is unknown.
bool ParseValue(const char* p, const char* end, GamepadMappingEntry* entry) {
    GamepadMappingEntry e;
    if (p < end && (*p == '+' || *p == '-')) {
        e.flags = *p == '+' ? MAPPING_FLAG_POSITIVE : MAPPING_FLAG_NEGATIVE;
        ++p;
    }
    if (p >= end) return false;
    char letter = *p++;
    switch (letter) {
        case 'a':
            e.kind = MAPPING_AXIS;
            e.index = ReadNumber(p, end);
            if (p < end && *p == '~') e.flags |= MAPPING_FLAG_INVERTED;
            break;
        case 'b':
            e.kind = MAPPING_BUTTON;
            e.index = ReadNumber(p, end);
            break;
        case 'h':
            e.kind = MAPPING_HAT;
            e.index = ReadNumber(p, end);
            if (p < end && *p == '.') {
                ++p;
                e.hatMask = ReadNumber(p, end);
            }
            break;
        default: return false;
    }
    *entry = e;
    return true;
}

int FindInput(const char* key, size_t length) {
    for (int i = 0; i < GAMEPAD_MAPPING_INPUTS; ++i)
        if (strlen(kInputNames[i]) == length && strncasecmp(kInputNames[i], key, length) == 0) return i;
    return -1;
}

int32_t PlatformCode(const char* value, size_t length) {
    auto is = [&](const char* name) { return strlen(name) == length && strncasecmp(name, value, length) == 0; };
    if (is("mac os x")) return GAMEPAD_PLATFORM_MACOS;
    if (is("linux")) return GAMEPAD_PLATFORM_LINUX;
    if (is("android")) return GAMEPAD_PLATFORM_ANDROID;
    return GAMEPAD_PLATFORM_WINDOWS;  // "windows" and anything unknown
}

const char* PlatformName(int32_t code) {
    switch (code) {
        case GAMEPAD_PLATFORM_MACOS: return "Mac OS X";
        case GAMEPAD_PLATFORM_ANDROID: return "android";
        case GAMEPAD_PLATFORM_LINUX: return "linux";
        default: return "Windows";
    }
}

void AddFront(GamepadMapping* m) {
    m->inDatabase = true;
    m->next = s_head;
    s_head = m;
}

// Maps v from [fromLow, fromHigh] to 0..1.
float Normalise(float v, float fromLow, float fromHigh) { return (v - fromLow) / (fromHigh - fromLow); }

}  // namespace

const char* Mapping_InputName(int input) {
    return input >= 0 && input < GAMEPAD_MAPPING_INPUTS ? kInputNames[input] : nullptr;
}

std::string Gamepad_GuidText(const uint8_t guid[16]) {
    char text[33];
    for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", guid[i]);
    return std::string(text, 32);
}

GamepadMapping* Mapping_Parse(const char* text) {
    if (!text) return nullptr;
    const char* end = text + strlen(text);
    const char* c1 = (const char*)memchr(text, ',', end - text);
    if (!c1) return nullptr;
    const char* c2 = (const char*)memchr(c1 + 1, ',', end - (c1 + 1));
    if (!c2) return nullptr;
    GamepadMapping* m = new GamepadMapping;
    m->guid.assign(text, c1 - text);
    m->name.assign(c1 + 1, c2 - (c1 + 1));
    const char* p = c2 + 1;
    while (p < end) {
        const char* fieldEnd = (const char*)memchr(p, ',', end - p);
        if (!fieldEnd) fieldEnd = end;
        const char* colon = (const char*)memchr(p, ':', fieldEnd - p);
        if (!colon) break;  // a field without ':' ends the list
        const char* value = colon + 1;
        size_t keyLength = colon - p, valueLength = fieldEnd - value;
        if (keyLength == 8 && strncasecmp(p, "platform", 8) == 0) {
            m->platform = PlatformCode(value, valueLength);
        } else if (valueLength > 0) {
            int input = FindInput(p, keyLength);
            if (input >= 0) {
                GamepadMappingEntry entry;
                if (ParseValue(value, fieldEnd, &entry)) m->entries[input] = entry;
                else DebugConsole.Output("Unable to parse gamepad mapping value - %.*s", (int)valueLength, value);
            }
        }
        p = fieldEnd + 1;
    }
    return m;
}

std::string GamepadMapping::ToString() const {
    std::string out;
    out.reserve(guid.size() + name.size() + 400);
    out += guid;
    out += ',';
    out += name;
    out += ",platform:";
    out += PlatformName(platform);
    out += ',';
    for (int i = 0; i < GAMEPAD_MAPPING_INPUTS; ++i) {
        const GamepadMappingEntry& e = entries[i];
        if (e.kind == MAPPING_NONE) continue;
        char value[48];
        if (e.kind == MAPPING_AXIS) snprintf(value, sizeof value, "a%d", e.index);
        else if (e.kind == MAPPING_BUTTON) snprintf(value, sizeof value, "b%d", e.index);
        else snprintf(value, sizeof value, "h%d.%d", e.index, e.hatMask);
        out += kInputNames[i];
        out += ':';
        out += value;
        out += ',';
    }
    return out;
}

bool Mapping_AddString(const char* text) {
    GamepadMapping* m = Mapping_Parse(text);
    if (!m) {
        DebugConsole.Output("Unable to parse mapping string - %s\n", text ? text : "");
        return false;
    }
    AddFront(m);
    return true;
}

bool Mapping_AddBuiltin(const char* text) {
    GamepadMapping* m = Mapping_Parse(text);
    if (!m) return false;
    m->inDatabase = true;
    GamepadMapping** tail = &s_head;
    while (*tail) tail = &(*tail)->next;
    *tail = m;
    return true;
}

int Mapping_AddFromText(const char* text, size_t length) {
    if (!text) return 0;
    int added = 0;
    std::string line;
    size_t i = 0;
    while (i < length) {
        while (i < length && (text[i] == '\r' || text[i] == '\n')) ++i;
        size_t start = i;
        while (i < length && text[i] != '\r' && text[i] != '\n' && text[i] != 0) ++i;
        if (i == start) {
            if (i < length && text[i] == 0) break;  // text ends at a zero byte
            continue;
        }
        line.assign(text + start, i - start);
        if (line[0] == '#') continue;
        if (Mapping_AddString(line.c_str())) ++added;
        if (i < length && text[i] == 0) break;
    }
    return added;
}

int Mapping_AddFromFile(const char* name) {
    if (!name || !*name) return 0;
    char path[FILE_PATH_CAPACITY] = "";
    if (File_ExistsInSaveArea(name)) File_ResolveSavePath(path, sizeof path, name);
    else File_ResolveBundlePath(path, sizeof path, name);
    if (!path[0]) return 0;
    // Read whole, so held to a size: every line becomes a mapping record.
    int64_t length = 0;
    FSReadStatus status = FS_READ_OK;
    uint8_t* data = FS_ReadWhole(path, &length, (uint64_t)GAMEPAD_MAPPING_FILE_MAX, &status);
    if (status == FS_READ_TOO_LARGE)
        Debug_Printf("Gamepad: '%s' is too large (%lld bytes; at most %lld); its mappings are not read\n", name,
                     (long long)length, (long long)GAMEPAD_MAPPING_FILE_MAX);
    if (!data) return 0;
    int added = Mapping_AddFromText((const char*)data, (size_t)length);
    MemoryManager_Free(data);
    return added;
}

const GamepadMapping* Mapping_FindForGuidText(const char* guidText) {
    if (!guidText) return nullptr;
    for (const GamepadMapping* m = s_head; m; m = m->next)
        if (m->platform == GAMEPAD_RUNNING_PLATFORM && strcasecmp(m->guid.c_str(), guidText) == 0) return m;
    return nullptr;
}

const GamepadMapping* Mapping_FindForGuid(const uint8_t guid[16]) {
    return Mapping_FindForGuidText(Gamepad_GuidText(guid).c_str());
}

const GamepadMapping* Mapping_DatabaseFirst() { return s_head; }

void Mapping_ClearDatabase() {
    while (s_head) {
        GamepadMapping* next = s_head->next;
        delete s_head;
        s_head = next;
    }
}

namespace {
void MarkKind(const GamepadMapping* m, int32_t kind, uint8_t* marks, int size) {
    if (!marks || size <= 0) return;
    memset(marks, 0, (size_t)size);
    if (!m) return;
    for (const GamepadMappingEntry& e : m->entries)
        if (e.kind == kind && e.index >= 0 && e.index < size) marks[e.index] = 1;
}
}  // namespace

void Mapping_MarkAxes(const GamepadMapping* m, uint8_t* marks, int size) { MarkKind(m, MAPPING_AXIS, marks, size); }
void Mapping_MarkButtons(const GamepadMapping* m, uint8_t* marks, int size) {
    MarkKind(m, MAPPING_BUTTON, marks, size);
}

float getMappedPadValueForMappingInput(const GamepadMapping* mapping, int input, const float* axes, int axisCount,
                                       const float* buttons, int buttonCount, const int32_t* hats, int hatCount) {
    if (!mapping || input < 0 || input >= GAMEPAD_MAPPING_INPUTS) return 0.0f;
    int candidates[3] = {input, -1, -1};
    int count = 1;
    if (input == GP_IN_LEFTX || input == GP_IN_LEFTY || input == GP_IN_RIGHTX || input == GP_IN_RIGHTY) {
        // "+leftx", "-leftx", then "leftx" itself.
        candidates[0] = input + 1;
        candidates[1] = input + 2;
        candidates[2] = input;
        count = 3;
    }
    for (int c = 0; c < count; ++c) {
        int in = candidates[c];
        float low = 0.0f, high = 1.0f;
        if (in == GP_IN_LEFTX || in == GP_IN_LEFTY || in == GP_IN_RIGHTX || in == GP_IN_RIGHTY) low = -1.0f;
        else if (in == GP_IN_LEFTX_NEG || in == GP_IN_LEFTY_NEG || in == GP_IN_RIGHTX_NEG || in == GP_IN_RIGHTY_NEG)
            low = -1.0f, high = 0.0f;
        const GamepadMappingEntry& e = mapping->entries[in];
        float normalised = 0.0f;
        switch (e.kind) {
            case MAPPING_NONE: continue;
            case MAPPING_AXIS: {
                if (e.index < 0 || e.index >= axisCount || !axes) break;  // decides with 0
                float v = axes[e.index];
                if (e.flags & MAPPING_FLAG_POSITIVE) {
                    if (!(v >= 0.0f)) continue;
                    normalised = Normalise(v, 0.0f, 1.0f);
                } else if (e.flags & MAPPING_FLAG_NEGATIVE) {
                    if (!(v <= 0.0f)) continue;
                    normalised = Normalise(v, -1.0f, 0.0f);
                } else {
                    normalised = Normalise(v, -1.0f, 1.0f);
                }
                break;
            }
            case MAPPING_BUTTON:
                normalised = (e.index >= 0 && e.index < buttonCount && buttons) ? buttons[e.index] : 0.0f;
                break;
            case MAPPING_HAT:
                normalised = (e.index >= 0 && e.index < hatCount && hats && (hats[e.index] & e.hatMask)) ? 1.0f : 0.0f;
                break;
            default:
                DebugConsole.Output("Unhandled pEntry->type (%d) in getMappedPadValueForMappingInput()\n", e.kind);
                continue;
        }
        return low + (high - low) * normalised;
    }
    return 0.0f;
}
