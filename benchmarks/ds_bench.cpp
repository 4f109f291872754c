// Data structures against the standard containers: list append and read,
// map set and get (number and string keys), grid region fill, and reading
// the save text of a large map.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/values/SharedString.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"

namespace {

// Adds the numbers 0 to n - 1 to the list and reads them back; their sum.
inline double FillAndSum(CDS_List& list, int n) {
    for (int i = 0; i < n; ++i) {
        RValue v = RValue_Real(i);
        list.Add(&v);
    }
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += list.GetItem(i)->real;
    return sum;
}

void BM_DsList_AddGet(benchmark::State& state) {
    const int n = (int)state.range(0);
    for (auto _ : state) {
        CDS_List list;
        benchmark::DoNotOptimize(FillAndSum(list, n));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DsList_AddGet)->Arg(10000);

// The same with one list cleared between rounds: Clear keeps the storage, so
// this is the cost of the operations without fresh memory.
void BM_DsList_AddGetReused(benchmark::State& state) {
    const int n = (int)state.range(0);
    CDS_List list;
    for (auto _ : state) {
        list.Clear();
        benchmark::DoNotOptimize(FillAndSum(list, n));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DsList_AddGetReused)->Arg(10000);

void BM_StdVector_AddGet(benchmark::State& state) {
    const int n = (int)state.range(0);
    for (auto _ : state) {
        std::vector<double> list;
        for (int i = 0; i < n; ++i) list.push_back(i);
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += list[(size_t)i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdVector_AddGet)->Arg(10000);

void BM_DsMap_SetGetNumbers(benchmark::State& state) {
    const int n = (int)state.range(0);
    for (auto _ : state) {
        CDS_Map map;
        for (int i = 0; i < n; ++i) {
            RValue k = RValue_Real(i), v = RValue_Real(2 * i);
            map.Set(&k, &v, nullptr);
        }
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            RValue k = RValue_Real(i);
            sum += map.Find(&k)->value.real;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DsMap_SetGetNumbers)->Arg(100)->Arg(10000);

void BM_StdUnorderedMap_SetGetNumbers(benchmark::State& state) {
    const int n = (int)state.range(0);
    for (auto _ : state) {
        std::unordered_map<double, double> map;
        for (int i = 0; i < n; ++i) map[i] = 2 * i;
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += map.find(i)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdUnorderedMap_SetGetNumbers)->Arg(100)->Arg(10000);

void BM_DsMap_SetGetStrings(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<RValue> keys((size_t)n);
    for (int i = 0; i < n; ++i) RValue_InitStringCopy(&keys[(size_t)i], ("key" + std::to_string(i)).c_str());
    for (auto _ : state) {
        CDS_Map map;
        for (int i = 0; i < n; ++i) {
            RValue v = RValue_Real(i);
            map.Set(&keys[(size_t)i], &v, nullptr);
        }
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += map.Find(&keys[(size_t)i])->value.real;
        benchmark::DoNotOptimize(sum);
    }
    for (RValue& k : keys) RValue_Free(&k);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DsMap_SetGetStrings)->Arg(10000);

void BM_StdUnorderedMap_SetGetStrings(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
    for (auto _ : state) {
        std::unordered_map<std::string, double> map;
        for (int i = 0; i < n; ++i) map[keys[(size_t)i]] = i;
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += map.find(keys[(size_t)i])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdUnorderedMap_SetGetStrings)->Arg(10000);

void BM_DsGrid_SetRegion1000x1000(benchmark::State& state) {
    CDS_Grid grid(1000, 1000);
    RValue v = RValue_Real(7);
    for (auto _ : state) {
        grid.OpRegion(DS_GRID_SET, 0, 0, 999, 999, &v);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_DsGrid_SetRegion1000x1000)->Unit(benchmark::kMillisecond);

void BM_DsMap_ReadSaveText100k(benchmark::State& state) {
    CDS_Map source;
    for (int i = 0; i < 100000; ++i) {
        RValue k;
        RValue_InitStringCopy(&k, ("key" + std::to_string(i)).c_str());
        RValue v = RValue_Real(i);
        source.Set(&k, &v, nullptr);
        RValue_Free(&k);
    }
    char* text = source.WriteString();
    for (auto _ : state) {
        CDS_Map map;
        bool ok = map.ReadString(text);
        benchmark::DoNotOptimize(ok);
        if (map.Size() != 100000) state.SkipWithError("wrong size");
    }
    MemoryManager_Free(text);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DsMap_ReadSaveText100k)->Unit(benchmark::kMillisecond);

}  // namespace
