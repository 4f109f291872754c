// json_decode and json_parse on a text of many small objects (the shape of a
// large save or level file): time, and the memory the result holds per byte
// of text (bytes_per_text_byte; the goal is a few bytes per byte). Every new
// map takes the lowest free slot, so the slot search is part of the time.
//
// The memory manager's size classes serve the small blocks, as in the
// program, and keep their chunks once freed: the figure is the first
// iteration's, the memory the process took for the result, so it holds for a
// benchmark run on its own (--benchmark_filter=BM_JsonDecodeObjects, or
// BM_JsonParseObjects). peak_per_text_byte is the most the reader held at
// once: the result and the parsed tree it was built from, just before the
// tree is let go.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <json-c/json.h>

#include <string>

#include "runtime/core/MemoryManager.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datastructures/Support_Json.h"
#include "runtime/values/GC.h"
#include "runtime/values/RValue.h"

namespace {

std::string ObjectsText(int objects) {
    std::string text = "{\"rows\": [";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ", ";
        text += "{\"id\": " + std::to_string(i) + ", \"name\": \"row " + std::to_string(i) +
                "\", \"pos\": [" + std::to_string(i % 640) + ", " + std::to_string(i % 480) + "], \"seen\": true}";
    }
    return text + "]}";
}

size_t InUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_JsonDecodeObjects(benchmark::State& state) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peak = -1;
    for (auto _ : state) {
        size_t before = InUse();
        // Json_DecodeToMap's steps, so the peak can be read before the tree goes.
        json_object* o = Json_Parse(text.c_str());
        int32_t map = o ? Json_ObjectToNewMap(o) : -1;
        if (peak < 0) peak = (double)(InUse() - before) / (double)text.size();
        json_object_put(o);
        if (held < 0) held = (double)(InUse() - before) / (double)text.size();
        if (map < 0) state.SkipWithError("the text did not decode");
        state.PauseTiming();
        DsAll_ResetTables();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    state.counters["peak_per_text_byte"] = peak;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

void BM_JsonParseObjects(benchmark::State& state) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peak = -1;
    for (auto _ : state) {
        size_t before = InUse();
        json_object* o = Json_Parse(text.c_str());
        RValue value = RValue_Undefined();
        if (o) Json_ObjectToValue(o, &value);
        if (peak < 0) peak = (double)(InUse() - before) / (double)text.size();
        json_object_put(o);
        if (held < 0) held = (double)(InUse() - before) / (double)text.size();
        state.PauseTiming();
        RValue_Free(&value);
        GC_FreeAll();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    state.counters["peak_per_text_byte"] = peak;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

}  // namespace

BENCHMARK(BM_JsonDecodeObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonParseObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
