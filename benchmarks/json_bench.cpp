// json_decode and json_parse on a text of many small objects (the shape of a
// large save or level file): time, and the memory the result holds per byte
// of text (bytes_per_text_byte; the goal is a few bytes per byte). Every new
// map takes the lowest free slot, so the slot search is part of the time.
//
// The memory manager's size classes serve the small blocks, as in the
// program, and keep their chunks once freed: the figure is the first
// iteration's, the memory the process took for the result, so it holds for a
// benchmark and size run on their own (--benchmark_filter=
// BM_JsonDecodeObjects/100000, or BM_JsonParseObjects/750000, and so on). peak_rss_per_text_byte is the most the process had
// resident at once during the first read, over what it had before;
// peak_per_text_byte (readers with a parsed tree) the heap held with the
// result and the whole tree, just before the tree is let go.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <json-c/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The process's resident bytes now (VmRSS) or at most since the last
// ResetPeakResident (VmHWM); 0 where the system does not say.
size_t Resident(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    size_t kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = (size_t)std::strtoull(line + n, nullptr, 10);
    std::fclose(f);
    return kb * 1024;
}

void ResetPeakResident() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Measures one read: the bytes held after it (heap in use) and the most the
// process had resident during it, each a byte of text.
struct ReadMemory {
    size_t before = InUse(), residentBefore = 0;
    ReadMemory() {
        ResetPeakResident();
        residentBefore = Resident("VmRSS:");
    }
    double Held(size_t textBytes) const { return (double)(InUse() - before) / (double)textBytes; }
    double Peak(size_t textBytes) const {
        size_t peak = Resident("VmHWM:");
        return peak > residentBefore ? (double)(peak - residentBefore) / (double)textBytes : 0.0;
    }
};

// json_decode's own path: plain texts go straight into maps and lists.
void BM_JsonDecodeObjects(benchmark::State& state) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peak = -1;
    for (auto _ : state) {
        ReadMemory memory;
        bool parsed = false;
        int32_t map = Json_DecodeNewMap(text.c_str(), &parsed);
        if (held < 0) held = memory.Held(text.size());
        if (peak < 0) peak = memory.Peak(text.size());
        if (map < 0) state.SkipWithError("the text did not decode");
        state.PauseTiming();
        DsAll_ResetTables();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    state.counters["peak_rss_per_text_byte"] = peak;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

// The same text through the parsed tree (what texts the direct reader gives
// up take): peak_per_text_byte is the heap held with the whole tree, just
// before the tree is let go.
void BM_JsonDecodeObjectsThroughTree(benchmark::State& state) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peak = -1, peakResident = -1;
    for (auto _ : state) {
        ReadMemory memory;
        json_object* o = Json_Parse(text.c_str());
        int32_t map = o ? Json_ObjectToNewMap(o) : -1;
        if (peak < 0) peak = memory.Held(text.size());
        json_object_put(o);
        if (held < 0) held = memory.Held(text.size());
        if (peakResident < 0) peakResident = memory.Peak(text.size());
        if (map < 0) state.SkipWithError("the text did not decode");
        state.PauseTiming();
        DsAll_ResetTables();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    state.counters["peak_per_text_byte"] = peak;
    state.counters["peak_rss_per_text_byte"] = peakResident;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

// json_parse's own path: plain texts go straight into structs and arrays.
void BM_JsonParseObjects(benchmark::State& state) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peak = -1;
    for (auto _ : state) {
        ReadMemory memory;
        RValue value = RValue_Undefined();
        if (!Json_ParseToValue(text.c_str(), &value)) state.SkipWithError("the text did not parse");
        if (held < 0) held = memory.Held(text.size());
        if (peak < 0) peak = memory.Peak(text.size());
        state.PauseTiming();
        RValue_Free(&value);
        GC_FreeAll();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    state.counters["peak_rss_per_text_byte"] = peak;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

// The same text through the parsed tree.
void BM_JsonParseObjectsThroughTree(benchmark::State& state) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peak = -1, peakResident = -1;
    for (auto _ : state) {
        ReadMemory memory;
        json_object* o = Json_Parse(text.c_str());
        RValue value = RValue_Undefined();
        if (o) Json_ObjectToValue(o, &value);
        if (peak < 0) peak = memory.Held(text.size());
        json_object_put(o);
        if (held < 0) held = memory.Held(text.size());
        if (peakResident < 0) peakResident = memory.Peak(text.size());
        state.PauseTiming();
        RValue_Free(&value);
        GC_FreeAll();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    state.counters["peak_per_text_byte"] = peak;
    state.counters["peak_rss_per_text_byte"] = peakResident;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

}  // namespace

// 750000 objects: a text of about 51 MB.
BENCHMARK(BM_JsonDecodeObjects)->Arg(100000)->Arg(750000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonDecodeObjectsThroughTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonParseObjects)->Arg(100000)->Arg(750000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonParseObjectsThroughTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
