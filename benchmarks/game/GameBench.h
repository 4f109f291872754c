// The real game loaded on a headless Mesa device for the game's benchmarks:
// its data file and compiled scripts, the first room entered.
#pragma once

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Functions.h"
#include "game/Game.h"
#include "game/kiv.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/datafile/GameData.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Function.h"
#include "runtime/values/Variable.h"

namespace gamebench {

struct LoadedGame {
    PlatformWindow* window = nullptr;
    std::vector<uint8_t> bytes;
    bool ok = false;

    LoadedGame() {
        window = PlatformWindow_CreateHeadless(512, 288);
        GR_D3D_Init(window, 512, 288, 0);
        if (!GR_D3D_Device || chdir(KV_BUILD_DIR) != 0) return;
        std::ifstream in(KV_BUILD_DIR "/data.win", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        bytes.assign(s.begin(), s.end());
        Function_Reset();
        Variable_ResetBuiltins();
        Variable_InitNameTables(0, 0);
        Variable_InitBuiltins();
        GlobalVariables_Install();
        Runner_InstallModules();
        g_DataFileUpcalls.linkCompiledCode = KvGame_Link;
        g_DataFileUpcalls.registerBuiltins = [] {
            Runner_RegisterAllBuiltins();
            Run_RegisterBuiltins();
        };
        Runner_SetDataFileFolder(KV_BUILD_DIR "/data.win");
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), KV_BUILD_DIR "/data.win");
        ok = GameData_LoadAll() && Runner_StartLoadedGame();
        Graphics_SetInterpolation(false);
    }
};

inline LoadedGame& Game() {
    static LoadedGame game;
    return game;
}

// Runs a script on the global object; its result.
inline RValue RunScript(ScriptFunction f, std::vector<RValue> args) {
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    RValue result = RValue_Undefined();
    f(g_GlobalObject, g_GlobalObject, &result, (int)ptrs.size(), ptrs.data());
    return result;
}

}  // namespace gamebench

