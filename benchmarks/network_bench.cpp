// The network stage of a frame when the game opened no socket: every frame
// of every game pays it.
#include <benchmark/benchmark.h>

#include "runtime/network/Network.h"

namespace {

void BM_NetworkUpdateEmptyTable(benchmark::State& state) {
    Network_Shutdown();
    for (auto _ : state) Network_Update();
}
BENCHMARK(BM_NetworkUpdateEmptyTable);

}  // namespace
