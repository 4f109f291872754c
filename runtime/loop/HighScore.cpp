#include "runtime/loop/HighScore.h"

#include <cstdio>
#include <cstring>

#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/loop/RunLoop.h"

namespace {

const char* const FILE_NAME = "hiscore.dat";
const char* const DEFAULT_NAME = "<nobody>";

struct Entry {
    bool hasName = false;
    std::string name;
    int32_t score = 0;
};

struct Table {
    Entry entries[10];
    bool changed = false;
    int32_t lastAdded = 0;
};
Table g_Table;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

}  // namespace

void HighScore_Clear() {
    for (Entry& e : g_Table.entries) {
        e.hasName = true;
        e.name = DEFAULT_NAME;
        e.score = 0;
    }
}

std::vector<uint8_t> HighScore_Encode() {
    std::vector<uint8_t> out = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
    for (const Entry& e : g_Table.entries) {
        uint32_t length = e.hasName ? (uint32_t)e.name.size() : 0;
        PutU32(out, length);
        out.insert(out.end(), e.name.begin(), e.name.begin() + length);
        while (out.size() % 4) out.push_back(0xF0);
        PutU32(out, e.hasName ? (uint32_t)e.score : 0u);
    }
    uint32_t size = (uint32_t)out.size();
    std::memcpy(&out[4], &size, 4);
    return out;
}

bool HighScore_Decode(const uint8_t* data, size_t size, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!data || size < 8 || std::memcmp(data, "HISC", 4) != 0) return fail("not a high-score file");
    uint32_t recorded = GetU32(data + 4);
    if (recorded > size) return fail("the file is shorter than it says");
    Entry read[10];
    size_t at = 8;
    for (Entry& e : read) {
        if (at + 4 > recorded) return fail("an entry runs past the end");
        uint32_t length = GetU32(data + at);
        at += 4;
        if (length > 256) return fail("a name is too long");
        size_t padded = (length + 3) & ~3u;
        if (at + padded + 4 > recorded) return fail("an entry runs past the end");
        e.hasName = length > 0;
        e.name.assign((const char*)data + at, length);
        at += padded;
        e.score = (int32_t)GetU32(data + at);
        at += 4;
    }
    for (int i = 0; i < 10; ++i) g_Table.entries[i] = read[i];
    return true;
}

void HighScore_Load() {
    int32_t size = 0;
    uint8_t* data = File_LoadFromSaveArea(FILE_NAME, &size);
    if (data) {
        std::string why;
        if (!HighScore_Decode(data, (size_t)size, &why))
            RunnerConsole.Output("High scores in \"%s\" not read: %s\n", FILE_NAME, why.c_str());
        MemoryManager_Free(data);
    }
    g_Table.changed = false;
}

void HighScore_Add(const char* name, int32_t score) {
    for (int i = 0; i < 10; ++i) {
        if (g_Table.entries[i].score >= score) continue;
        for (int j = 9; j > i; --j) g_Table.entries[j] = g_Table.entries[j - 1];
        g_Table.entries[i].hasName = true;
        g_Table.entries[i].name = name ? name : "";
        g_Table.entries[i].score = score;
        g_Table.lastAdded = i + 1;
        g_Table.changed = true;
        return;
    }
}

void HighScore_Save() {
    if (!g_Table.changed) return;
    std::vector<uint8_t> bytes = HighScore_Encode();
    // Replaced atomically; a table that could not be written stays changed
    // so that a later save tries again.
    if (File_SaveToSaveArea(FILE_NAME, bytes.data(), (int32_t)bytes.size())) g_Table.changed = false;
}

void HighScore_StartUp() {
    HighScore_Clear();
    HighScore_Load();
}

void HighScore_ShutDown() { HighScore_Save(); }

const char* HighScore_GetName(int32_t place) {
    if (place < 1 || place > 10 || !g_Table.entries[place - 1].hasName) return nullptr;
    return g_Table.entries[place - 1].name.c_str();
}

int32_t HighScore_GetValue(int32_t place) { return (place < 1 || place > 10) ? 0 : g_Table.entries[place - 1].score; }
int32_t HighScore_LastAdded() { return g_Table.lastAdded; }
bool HighScore_Changed() { return g_Table.changed; }

namespace {

BUILTIN(HighscoreAdd) {
    if (argc < 2) return;
    const char* name = Arg_GetString(args, 0);
    HighScore_Add(name ? name : "", Arg_GetInt32(args, 1));
}

BUILTIN(HighscoreClear) { HighScore_Clear(); }

BUILTIN(HighscoreName) {
    const char* name = argc > 0 ? HighScore_GetName(Arg_GetInt32(args, 0)) : nullptr;
    RValue_InitStringCopy(result, name ? name : "");
}

BUILTIN(HighscoreValue) {
    *result = RValue_Real(argc > 0 ? HighScore_GetValue(Arg_GetInt32(args, 0)) : 0);
}

BUILTIN(DrawHighscore) {
    if (argc < 4 || !g_RunnerPlatform.drawText) return;
    int32_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1), x2 = Arg_GetInt32(args, 2),
            y2 = Arg_GetInt32(args, 3);
    int32_t row = (y2 - y1) / 10;
    for (int32_t place = 1; place <= 10; ++place) {
        float y = (float)(y1 + (place - 1) * row);
        const char* name = HighScore_GetName(place);
        g_RunnerPlatform.drawText((float)x1, y, name ? name : "");
        char value[16];
        std::snprintf(value, sizeof value, "%d", HighScore_GetValue(place));
        float w = g_RunnerPlatform.textWidth ? g_RunnerPlatform.textWidth(value) : 0;
        g_RunnerPlatform.drawText((float)x2 - w, y, value);
    }
}

}  // namespace

void HighScore_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"highscore_add", HighscoreAdd, 2},
        {"highscore_clear", HighscoreClear, 0},
        {"highscore_name", HighscoreName, 1},
        {"highscore_value", HighscoreValue, 1},
        {"draw_highscore", DrawHighscore, 4},
    };
    Function_AddTable(kBuiltins);
}
