// What the fuzz targets that run the game's compiled scripts share: the
// game's data file (the one the build writes beside the program) loaded once
// so its compiled scripts and builtins are bound, calls into scripts and
// builtins, and the game data freed at exit, as at the end of a game, so the
// leak check sees only what the inputs left.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "Builtins.h"
#include "Functions.h"
#include "Scripts.h"
#include "game/Game.h"
#include "game/kiv.h"
#include "runtime/builtins/Function_Debug.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/datafile/GameData.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/values/Variable.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/sprites/Background_Class.h"
#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"
#include "fuzz/FuzzSetup.h"

void Method_ResetForTests();

namespace gamefuzz {

inline kiv::Value Run(ScriptFunction script, std::vector<kiv::Value> args) {
    std::vector<RValue*> cells;
    for (kiv::Value& a : args) cells.push_back(&a.v);
    kiv::Value result;
    script(g_GlobalObject, g_GlobalObject, &result.v, (int)cells.size(), cells.empty() ? nullptr : cells.data());
    return result;
}

// The builtin's index, looked up once a name: the table does not change after
// the load, and its search by name (a compare a builtin) would otherwise set
// the pace of every input.
inline int32_t BuiltinIndex(const char* name) {
    static std::unordered_map<std::string, int32_t> indices;
    auto [at, added] = indices.try_emplace(name, -1);
    if (added) at->second = Function_Find(name);
    return at->second;
}

inline kiv::Value Builtin(const char* name, std::vector<kiv::Value> args) {
    std::vector<RValue*> cells;
    for (kiv::Value& a : args) cells.push_back(&a.v);
    kiv::Value result;
    Function_CallBuiltin(nullptr, nullptr, &result.v, (int)args.size(), BuiltinIndex(name),
                         cells.empty() ? nullptr : cells.data());
    return result;
}

inline void Shutdown() {
    Audio_FreeSoundTables();
    AudioGroup_FreeAll();
    Shader_Reset();
    Background_Reset();
    g_EffectsManager.Reset();
    GameData_Free();
    g_GlobalObject = nullptr;
    GC_FreeAll();
    g_ObjectContainer = nullptr;
    Method_ResetForTests();
}

// Loads the game's data file with `reporter` taking every script error;
// `who` names the target when the file does not load.
inline void LoadGame(const char* who, void (*reporter)(const char*)) {
    fuzzsetup::SilenceOutput();
    fuzzsetup::UseMemorySaveArea();
    Error_SetReporter(reporter);
    GlobalVariables_Install();
    Runner_InstallModules();
    g_DataFileUpcalls.linkCompiledCode = KvGame_Link;
    g_DataFileUpcalls.registerBuiltins = [] {
        Runner_RegisterAllBuiltins();
        Run_RegisterBuiltins();
    };
    g_DataFileUpcalls.createTexture = [](const uint8_t*, uint32_t, bool, int32_t, int32_t, int32_t, int32_t) {
        return (int32_t)7;
    };
    static std::vector<uint8_t> bytes = fuzzsetup::ReadFile(KV_DATA_FILE);
    if (bytes.empty() || !GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), KV_DATA_FILE) ||
        !GameData_LoadAll()) {
        std::fprintf(stderr, "%s: the game's data file %s does not load\n", who, KV_DATA_FILE);
        std::abort();
    }
    std::atexit(Shutdown);
}

// The game booted as the program boots it: the data file the build writes
// loaded, its first room entered and one frame run, so the start-up globals
// (the platform among them) hold their values; the game ends before the
// leak check at exit. False when the file does not load or start.
inline bool StartGame() {
    fuzzsetup::SilenceOutput();
    fuzzsetup::UseMemorySaveArea();
    static std::vector<uint8_t> image = fuzzsetup::ReadFile(KV_BUILD_DIR "/data.win");
    if (image.empty()) return false;
    Object_InstallLoadSteps();
    Variable_InitBuiltins();
    GlobalVariables_Install();
    Runner_InstallModules();
    KvGame_Install();
    g_DataFileUpcalls.registerBuiltins = [] {
        Runner_RegisterAllBuiltins();
        Run_RegisterBuiltins();
    };
    g_Pacing.pacingOn = false;
    Runner_SetDataFileFolder(KV_BUILD_DIR "/data.win");
    GameData_UseImage(image.data(), (uint32_t)image.size(), KV_BUILD_DIR "/data.win");
    if (!GameData_LoadAll() || !Runner_StartLoadedGame()) return false;
    Run_TimedFrame();
    std::atexit(Runner_ShutdownGame);
    return true;
}

}  // namespace gamefuzz
