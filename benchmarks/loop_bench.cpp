// Frame cost of a room with 10,000 instances that each have a Step event:
// the whole paced frame (pacing off) and the update alone, per instance.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/Variable.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/GameData.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

constexpr int INSTANCES = 10000;

void StepBody(QVObjectBase* self, QVObjectBase*) { static_cast<CInstance*>(self)->x += 1; }

struct LoopBenchGame {
    std::vector<CompiledFunctionEntry> functions;
    std::vector<VariableRef*> variables{nullptr};
    std::vector<BuiltinRef*> builtins{nullptr};
    std::vector<uint8_t> image;
};

LoopBenchGame& Game() {
    static LoopBenchGame g;
    return g;
}

void Link(CompiledCodeLink* link) {
    LoopBenchGame& g = Game();
    link->globalCount = 0;
    link->variableCount = 0;
    link->functionCount = (int32_t)g.functions.size();
    link->variables = g.variables.data();
    link->builtins = g.builtins.data();
    link->functions = g.functions.data();
    link->stackTraceHead = &g_StackTraceHead;
}

void Quiet(const char*) {}

bool StartGame() {
    LoopBenchGame& g = Game();
    if (g.image.empty()) {
        g.functions = {{"kiv_Object_o_step_Step_0", (void*)&StepBody, nullptr}};
        DataWriter::DataFile f;
        DataWriter::Object o;
        o.name = "o_step";
        o.events = {{EVENT_STEP, 0, 0}};
        f.objects = {o};
        DataWriter::Room r;
        r.name = "rm_crowd";
        for (int i = 0; i < INSTANCES; ++i) {
            DataWriter::Instance inst;
            inst.object = 0;
            inst.id = 100001 + i;
            inst.x = i % 640;
            inst.y = i / 640;
            r.instances.push_back(inst);
        }
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.header.lastInstanceId = 100000 + INSTANCES;
        g.image = DataWriter::Build(f);
    }
    Error_SetReporter(Quiet);
    Function_Reset();
    Variable_ResetBuiltins();
    Variable_InitBuiltins();
    g_DataFileUpcalls = DataFileUpcalls();
    g_DataFileUpcalls.linkCompiledCode = Link;
    g_DataFileUpcalls.registerBuiltins = Run_RegisterBuiltins;
    Object_InstallLoadSteps();
    GameData_UseImage(g.image.data(), (uint32_t)g.image.size(), "/nowhere/data.win");
    if (!GameData_LoadAll() || !Runner_StartLoadedGame()) return false;
    g_Pacing.pacingOn = false;
    return g_RunRoom && g_RunRoom->active.count == INSTANCES;
}

void BM_LoopFrame(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("the game did not start");
        Runner_ShutdownGame();
        return;
    }
    for (auto _ : state) Run_TimedFrame();
    state.counters["ns_per_instance"] =
        benchmark::Counter((double)state.iterations() * INSTANCES, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Runner_ShutdownGame();
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

void BM_LoopUpdate(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("the game did not start");
        Runner_ShutdownGame();
        return;
    }
    for (auto _ : state) Run_Update();
    state.counters["ns_per_instance"] =
        benchmark::Counter((double)state.iterations() * INSTANCES, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Runner_ShutdownGame();
}
BENCHMARK(BM_LoopUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
