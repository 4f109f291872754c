// Frame cost of a room with 10,000 instances that each have a Step event:
// the whole paced frame (pacing off) and the update alone, per instance.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchmarks/BenchGame.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/datawriter/DataWriter.h"

namespace {

constexpr int INSTANCES = 10000;

void StepBody(QVObjectBase* self, QVObjectBase*) { static_cast<CInstance*>(self)->x += 1; }

BenchGame& Game() {
    static BenchGame g;
    return g;
}

void Link(CompiledCodeLink* link) { BenchGame_Link(Game(), link); }

bool StartGame() {
    BenchGame& g = Game();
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
    if (!BenchGame_Boot(g, Link)) return false;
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
