// The game's wavy drawing, one full-screen 512 x 288 sprite per frame (288
// sprite-part draws), and the tiled fill of the screen that curtains and
// backgrounds use, through the real game's compiled scripts on a headless
// Mesa device. Each frame ends with a one-pixel read-back, so the GPU work
// is counted.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Functions.h"
#include "game/Game.h"
#include "game/kiv.h"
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

namespace {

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
        g_GameDataHooks.linkCompiledCode = KvGame_Link;
        g_GameDataHooks.registerBuiltins = [] {
            Runner_RegisterAllBuiltins();
            Run_RegisterBuiltins();
        };
        Runner_SetDataFileFolder(KV_BUILD_DIR "/data.win");
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), KV_BUILD_DIR "/data.win");
        ok = GameData_LoadAll() && Runner_StartLoadedGame();
        Graphics_SetInterpolation(false);
    }
};

LoadedGame& Game() {
    static LoadedGame game;
    return game;
}

void RunScript(ScriptFunction f, std::vector<RValue> args) {
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    RValue result = RValue_Undefined();
    f(g_GlobalObject, g_GlobalObject, &result, (int)ptrs.size(), ptrs.data());
}

void EndFrame() {
    VertexBatch_Flush();
    uint32_t* p = GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1);
    MemoryManager_Free(p);
}

void BM_WavyFullScreenSprite(benchmark::State& state) {
    if (!Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    kiv::Var(g_GlobalObject, kv_global::wavy_ini.id) = kiv::Value(1);
    double phase = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        RunScript(kiv_Script_draw_wavy, {RValue_Real(0), RValue_Real(0), RValue_Real(kv_sprite::spr_028), RValue_Real(0),
                                      RValue_Real(2), RValue_Real(0.05), RValue_Real(phase)});
        EndFrame();
        phase += 0.1;
    }
    state.SetItemsProcessed(state.iterations() * 288);
}

void BM_TiledAreaFullScreen(benchmark::State& state) {
    if (!Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    for (auto _ : state) {
        Graphics_StartFrame();
        RunScript(kiv_Script_draw_sprite_tiled_area, {RValue_Real(86), RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                                   RValue_Real(0), RValue_Real(0), RValue_Real(512), RValue_Real(288)});
        EndFrame();
    }
}

}  // namespace

BENCHMARK(BM_WavyFullScreenSprite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiledAreaFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
