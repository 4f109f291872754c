#include "runtime/datafile/Options.h"

#include "runtime/datafile/DataFileUpcalls.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/files/IniFile.h"
#include "runtime/values/Array.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"

GameOptions g_GameOptions;
IniOptions g_IniOptions;

namespace {

namespace O = GameFormat::Options;

// The options reach the parts of the runtime that act on them.
void ApplyToRuntime() {
    const GameOptions& o = g_GameOptions;
    g_CopyOnWrite = o.copyOnWrite;
    g_ErrorContext.optionAbortOnError = o.abortOnErrors;
    Runner_SetSandboxOff(o.sandboxOff);
}

bool TooShort(uint32_t size) {
    return GameData_Fail("Error attempting to load wad file: the options chunk is too short (%u bytes)\n", size);
}

bool ReadConstants(const GameImage& image, uint32_t payload, uint32_t size, uint32_t countAt, uint32_t listAt) {
    GameOptions& o = g_GameOptions;
    uint32_t count = 0;
    if ((uint64_t)countAt + 4 > size || !image.U32(payload + countAt, &count)) return TooShort(size);
    if ((uint64_t)count * 8 > size - listAt) return TooShort(size);
    o.constants.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const char *name = nullptr, *value = nullptr;
        uint64_t at = (uint64_t)payload + listAt + (uint64_t)i * 8;
        if (!image.TextField(at, &name) || !image.TextField(at + 4, &value))
            return GameData_Fail("Error attempting to load wad file: bad text in option constant %u\n", i);
        if (!name) name = "";
        if (!value) value = "";
        if (std::strcmp(name, "@@SleepMargin") == 0) {
            o.sleepMargin = (int32_t)std::strtol(value, nullptr, 10);
            o.sleepMarginSet = true;
            continue;
        }
        if (std::strcmp(name, "@@DrawColour") == 0) {
            o.drawColour = (uint32_t)std::strtoul(value, nullptr, 0);
            o.drawColourSet = true;
            continue;
        }
        if (std::strcmp(name, "VersionMajor") == 0) o.versionMajor = (int32_t)std::strtol(value, nullptr, 10);
        if (std::strcmp(name, "VersionMinor") == 0) o.versionMinor = (int32_t)std::strtol(value, nullptr, 10);
        o.constants.emplace_back(name, value);
    }
    return true;
}

bool LoadNewLayout(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t version = 0, word = 0, colour = 0;
    if (size < O::NewConstants || !image.U32(payload + O::NewVersion, &version)) return TooShort(size);
    if (version != 2) return false;
    image.U32(payload + O::NewWord, &word);
    image.U32(payload + O::NewWindowColour, &colour);
    auto bit = [word](int b) { return ((word >> b) & 1u) != 0; };
    GameOptions& o = g_GameOptions;
    o.fullScreen = bit(O::BitFullScreen);
    o.audio = bit(O::BitAudio);
    o.showCursor = bit(O::BitShowCursor);
    o.windowColour = colour | 0xFF000000u;
    o.altEnterFullScreen = bit(O::BitAltEnter);
    o.freezeWhenInactive = bit(O::BitFreezeInactive);
    o.abortOnErrors = bit(O::BitAbortOnErrors);
    o.collisionRounding = bit(O::BitCollisionRounding);
    o.sandboxOff = bit(O::BitSandboxOff);
    o.copyOnWrite = bit(O::BitCopyOnWrite);
    return ReadConstants(image, payload, size, O::NewConstantCount, O::NewConstants);
}

bool LoadOldLayout(const GameImage& image, uint32_t payload, uint32_t size) {
    if (size < O::OldConstants) return TooShort(size);
    auto on = [&](uint32_t at) {
        uint32_t v = 0;
        image.U32(payload + at, &v);
        return v != 0;
    };
    uint32_t colour = 0;
    image.U32(payload + O::OldWindowColour, &colour);
    GameOptions& o = g_GameOptions;
    o.fullScreen = on(O::OldFullScreen);
    o.audio = on(O::OldAudio);
    o.showCursor = on(O::OldShowCursor);
    o.windowColour = colour | 0xFF000000u;
    o.altEnterFullScreen = on(O::OldAltEnter);
    o.freezeWhenInactive = on(O::OldFreezeInactive);
    o.abortOnErrors = on(O::OldAbortOnErrors);
    // The old layout has no copy-on-write, rounding or sandbox switches:
    // they keep their values.
    return ReadConstants(image, payload, size, O::OldConstantCount, O::OldConstants);
}

bool ParseDecimal(const char* text, int32_t* out) {
    if (!text) return false;
    *out = (int32_t)std::strtol(text, nullptr, 10);
    return true;
}

const char* IniValue(const IniFile& ini, const char* section, const char* key) {
    IniKey* k = ini.Find(section, key);
    return k ? k->value : nullptr;
}

}  // namespace

void Option_Reset() {
    g_GameOptions = GameOptions();
    ApplyToRuntime();
}

bool Option_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    int32_t first = 0;
    if (size < 4 || !image.I32(payload, &first)) return TooShort(size);
    bool ok = first < 0 ? LoadNewLayout(image, payload, size) : LoadOldLayout(image, payload, size);
    ApplyToRuntime();
    return ok;
}

const char* Option_GetConstant(const char* name) {
    if (!name) return nullptr;
    for (const auto& c : g_GameOptions.constants)
        if (c.first == name) return c.second.c_str();
    return nullptr;
}

bool Options_ParseOrientation(const char* text) {
    if (std::strcmp(text, "True") == 0) return true;
    if (std::strcmp(text, "False") == 0) return false;
    return std::strtol(text, nullptr, 10) != 0;
}

void Options_ApplyIni(const IniFile& ini) {
    IniOptions& o = g_IniOptions;
    int32_t n = 0;
    if (ParseDecimal(IniValue(ini, "Windows", "VertexBufferMethod"), &n)) o.vertexBufferMethod = n;
    if (ParseDecimal(IniValue(ini, "Windows", "AlternateSyncMethod"), &n)) o.alternateSyncMethod = n;
    if (ParseDecimal(IniValue(ini, "Windows", "SleepMargin"), &n)) o.sleepMargin = n;
    struct {
        const char* key;
        bool* flag;
    } orientations[] = {{"OrientLandscape", &o.orientLandscape},
                        {"OrientLandscapeFlipped", &o.orientLandscapeFlipped},
                        {"OrientPortrait", &o.orientPortrait},
                        {"OrientPortraitFlipped", &o.orientPortraitFlipped}};
    for (auto& entry : orientations)
        if (const char* v = IniValue(ini, "DEFAULT", entry.key)) *entry.flag = Options_ParseOrientation(v);
    if (ParseDecimal(IniValue(ini, "DEFAULT", "Debug"), &n) && n != 0) {
        o.debug = true;
        o.debugLevel = 2;
    }
    if (ParseDecimal(IniValue(ini, "DEFAULT", "Trace"), &n) && n != 0) o.trace = true;
    if (!g_DataFileUpcalls.preGraphicsInitialise) return;
    // The document keeps its sections newest first: they run in file order.
    std::vector<const IniSection*> sections;
    for (const IniSection* section = ini.Sections(); section; section = section->next) sections.push_back(section);
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        const char* files = IniValue(ini, (*it)->name, "PreGraphicsInitFile");
        if (!files) continue;
        const char* argument = IniValue(ini, (*it)->name, "PreGraphicsInitArg");
        g_DataFileUpcalls.preGraphicsInitialise(files, "PreGraphicsInitialisation", argument ? argument : "");
    }
}

bool Options_LoadIniFile(const char* path) {
    if (!path || !FS_Exists(path) || FS_IsDirectory(path)) return false;
    int64_t size = 0;
    FSReadStatus status = FS_READ_OK;
    uint8_t* text = FS_ReadWhole(path, &size, UINT64_MAX, &status);
    if (status == FS_READ_NOT_REGULAR)
        RunnerConsole.Output("The options file %s is %s; it is not read\n", path, FS_ReadStatusText(status));
    if (!text) return false;
    IniFile ini;
    ini.ParseText((const char*)text);
    MemoryManager_Free(text);
    Options_ApplyIni(ini);
    return true;
}
