// Value core: copy and free, string concatenation, array writes, map lookup.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/RobinHoodMap.h"

static void BM_ValueCopyFreeString(benchmark::State& state) {
    RValue src;
    RValue_InitStringCopy(&src, "keldraven");
    for (auto _ : state) {
        RValue dst = RValue_Undefined();
        RValue_Copy(&dst, &src);
        benchmark::DoNotOptimize(dst);
        RValue_Free(&dst);
    }
    RValue_Free(&src);
}
BENCHMARK(BM_ValueCopyFreeString);

static void BM_ValueCopyNumber(benchmark::State& state) {
    RValue src = RValue_Real(3.5);
    RValue dst = RValue_Undefined();
    for (auto _ : state) {
        RValue_Copy(&dst, &src);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_ValueCopyNumber);

static void BM_StringConcat(benchmark::State& state) {
    RValue a, b;
    RValue_InitStringCopy(&a, "the town sleeps, ");
    RValue_InitStringCopy(&b, "the doom rises");
    for (auto _ : state) {
        RValue acc = RValue_Undefined();
        RValue_Copy(&acc, &a);
        RValue_AddAssign(&acc, &b);
        benchmark::DoNotOptimize(acc);
        RValue_Free(&acc);
    }
    RValue_Free(&a);
    RValue_Free(&b);
}
BENCHMARK(BM_StringConcat);

static void BM_ArrayWriteInPlace(benchmark::State& state) {
    RValue arr = RValue_Undefined();
    g_CurrentArrayOwner = 1;
    RValue_SetNewArray(&arr, 64);
    RValue one = RValue_Real(1.0);
    int i = 0;
    for (auto _ : state) {
        RValue* cell = Array_GetWritableElement(&arr, i++ & 63);
        RValue_Assign(cell, &one);
    }
    delete arr.arr;
}
BENCHMARK(BM_ArrayWriteInPlace);

static void BM_ArrayWriteWithCopy(benchmark::State& state) {
    RValue one = RValue_Real(1.0);
    std::vector<RefDynamicArrayOfRValue*> garbage;
    RValue shared = RValue_Undefined();
    g_CurrentArrayOwner = 1;
    RValue_SetNewArray(&shared, 64);
    shared.arr->owner = 1;
    garbage.push_back(shared.arr);
    for (auto _ : state) {
        RValue b = RValue_Undefined();
        RValue_Copy(&b, &shared);  // two holders: the next write copies
        g_CurrentArrayOwner = 2;
        RValue* cell = Array_GetWritableElement(&b, 3);
        RValue_Assign(cell, &one);
        g_CurrentArrayOwner = 1;
        garbage.push_back(b.arr);
        RValue_Free(&b);
        if (garbage.size() > 4096) {
            for (size_t k = 1; k < garbage.size(); ++k) delete garbage[k];
            garbage.erase(garbage.begin() + 1, garbage.end());
        }
    }
    for (auto* a : garbage) delete a;
}
BENCHMARK(BM_ArrayWriteWithCopy);

static void BM_RobinHoodLookup(benchmark::State& state) {
    const int n = (int)state.range(0);
    RobinHoodMap<int32_t, int32_t, IntKeyHash> map(8);
    for (int i = 0; i < n; ++i) map.Insert(100000 + i * 7, i);
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Lookup(100000 + (k++ % n) * 7));
    }
}
BENCHMARK(BM_RobinHoodLookup)->Arg(64)->Arg(4096)->Arg(65536);

static void BM_UnorderedMapLookup(benchmark::State& state) {
    const int n = (int)state.range(0);
    std::unordered_map<int32_t, int32_t> map;
    for (int i = 0; i < n; ++i) map[100000 + i * 7] = i;
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(100000 + (k++ % n) * 7));
    }
}
BENCHMARK(BM_UnorderedMapLookup)->Arg(64)->Arg(4096)->Arg(65536);
