// An INI document of 20,000 keys in one section: setting each (a look-up
// then an add), reading each back, and writing the whole text. Look-ups go
// through the document's indexes, so the cost grows with the keys, not with
// their square.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "runtime/files/IniFile.h"

namespace {

void BM_IniSetReadWrite20000Keys(benchmark::State& state) {
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) keys.push_back("key" + std::to_string(i));
    for (auto _ : state) {
        IniFile doc;
        for (const std::string& k : keys) doc.SetValue("progress", k.c_str(), "1");
        for (const std::string& k : keys) benchmark::DoNotOptimize(doc.Find("progress", k.c_str()));
        MemoryManager_Free(doc.Flush());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

}  // namespace

BENCHMARK(BM_IniSetReadWrite20000Keys)->Unit(benchmark::kMillisecond);
