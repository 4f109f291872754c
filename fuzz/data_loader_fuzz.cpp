// Fuzz target: the game data loader on arbitrary bytes. Every input must
// either load or fail with a message; nothing may read outside the image.
#include <cstdint>
#include <cstdio>

#include "runtime/values/GC.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/WeakRef.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/sprites/Background_Class.h"
#include "fuzz/FuzzSetup.h"
#include "fuzz/data_fuzz_game.h"

void Method_ResetForTests();

namespace {

void Quiet(const char*) {}

void Init() {
    fuzzsetup::SilenceOutput();
    Error_SetReporter(Quiet);
    // Every chunk reader the runner installs, so each chunk a file holds is
    // read by its real reader.
    Runner_InstallModules();
    g_DataFileUpcalls.linkCompiledCode = fuzzgame::Link;
    g_DataFileUpcalls.registerBuiltins = fuzzgame::RegisterBuiltins;
    g_DataFileUpcalls.createTexture = [](const uint8_t*, uint32_t, bool, int32_t, int32_t, int32_t, int32_t) {
        return (int32_t)7;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Init(), true);
    (void)ready;
    if (size > 0xFFFFFFFFu) return 0;
    GameData_UseImage(data, (uint32_t)size, "data.win");
    if (GameData_LoadAll()) {
        Object_BuildEventLists();
        PrepareGame();
    }
    // What points into the image goes before it, as at the end of a game
    // (the audio groups too: the last input's stayed to the leak check at exit).
    Audio_FreeSoundTables();
    AudioGroup_FreeAll();
    Shader_Reset();
    Background_Reset();
    g_EffectsManager.Reset();
    GameData_Free();
    g_GlobalObject = nullptr;
    GC_FreeAll();
    g_ObjectContainer = nullptr;
    Method_ResetForTests();  // its shared prototype went with the collector's objects
    return 0;
}
