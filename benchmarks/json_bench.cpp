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

// One reader over the text of state.range(0) objects, timed. `read` makes
// its result from the text (false: it failed) and calls `treeWhole` at the
// moment it holds a whole parsed tree, if it builds one; `release` frees the
// result outside the timing. Counters: the heap held after a read and the
// peak resident memory, a byte of text each, and with a tree the heap held
// while it was whole.
template <class Read, class Release>
void MeasureReader(benchmark::State& state, const char* failure, Read read, Release release) {
    MemoryManager_Start();
    const std::string text = ObjectsText((int)state.range(0));
    double held = -1, peakResident = -1, treePeak = -1;
    for (auto _ : state) {
        ReadMemory memory;
        const bool ok = read(text, [&] {
            if (treePeak < 0) treePeak = memory.Held(text.size());
        });
        if (held < 0) held = memory.Held(text.size());
        if (peakResident < 0) peakResident = memory.Peak(text.size());
        if (!ok) state.SkipWithError(failure);
        state.PauseTiming();
        release();
        state.ResumeTiming();
    }
    state.counters["bytes_per_text_byte"] = held;
    if (treePeak >= 0) state.counters["peak_per_text_byte"] = treePeak;
    state.counters["peak_rss_per_text_byte"] = peakResident;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

// json_decode's own path: plain texts go straight into maps and lists.
void BM_JsonDecodeObjects(benchmark::State& state) {
    MeasureReader(
        state, "the text did not decode",
        [](const std::string& text, auto) {
            bool parsed = false;
            return Json_DecodeNewMap(text.c_str(), &parsed) >= 0;
        },
        [] { DsAll_ResetTables(); });
}

// The same text through the parsed tree (what texts the direct reader gives
// up take): peak_per_text_byte is the heap held with the whole tree, just
// before the tree is let go.
void BM_JsonDecodeObjectsThroughTree(benchmark::State& state) {
    MeasureReader(
        state, "the text did not decode",
        [](const std::string& text, auto treeWhole) {
            json_object* o = Json_Parse(text.c_str());
            const int32_t map = o ? Json_ObjectToNewMap(o) : -1;
            treeWhole();
            json_object_put(o);
            return map >= 0;
        },
        [] { DsAll_ResetTables(); });
}

// json_parse's own path: plain texts go straight into structs and arrays.
void BM_JsonParseObjects(benchmark::State& state) {
    RValue value = RValue_Undefined();
    MeasureReader(
        state, "the text did not parse",
        [&](const std::string& text, auto) { return Json_ParseToValue(text.c_str(), &value); },
        [&] {
            RValue_Free(&value);
            value = RValue_Undefined();
            GC_FreeAll();
        });
}

// The same text through the parsed tree.
void BM_JsonParseObjectsThroughTree(benchmark::State& state) {
    RValue value = RValue_Undefined();
    MeasureReader(
        state, "the text did not parse",
        [&](const std::string& text, auto treeWhole) {
            json_object* o = Json_Parse(text.c_str());
            if (o) Json_ObjectToValue(o, &value);
            treeWhole();
            json_object_put(o);
            return o != nullptr;
        },
        [&] {
            RValue_Free(&value);
            value = RValue_Undefined();
            GC_FreeAll();
        });
}

// ---- Shapes --------------------------------------------------------------
// The same readers over texts of one shape each, all of about the same size:
// the memory a shape costs a byte of text is its containers' and values'
// count against its bytes. A shape the readers refuse (JSON_CONTAINER_TEXT
// in Support_Json.h) reports refused = 1 and what the refusal cost.

// small_objects: objects of one member, as many as the readers take (one
// for every 25 bytes of text), the costliest shape they read.
enum Shape { kNumbers, kStrings, kWideObject, kNested20, kEmptyObjects, kDeepUnits, kSmallObjects, kShapes };
const char* const kShapeNames[kShapes] = {"numbers",       "strings",    "wide_object",  "nested_20",
                                          "empty_objects", "deep_units", "small_objects"};

// A document of about `bytes` bytes whose top is an object (json_decode's
// form; json_parse reads it the same way).
std::string ShapeText(int shape, size_t bytes) {
    std::string t;
    t.reserve(bytes + 256);
    auto list = [&](auto element) {
        t += "{\"v\": [";
        for (size_t i = 0; t.size() < bytes; ++i) {
            if (i) t += ", ";
            element(i);
        }
        t += "]}";
    };
    switch (shape) {
    case kNumbers: list([&](size_t i) { t += std::to_string(i * 7919 % 1000003); }); break;
    case kStrings: list([&](size_t i) { t += "\"text " + std::to_string(i) + "\""; }); break;
    case kWideObject:
        t += "{";
        for (size_t i = 0; t.size() < bytes; ++i) t += (i ? ", \"key" : "\"key") + std::to_string(i) + "\": " + std::to_string(i);
        t += "}";
        break;
    case kNested20:  // one array nested 20 deep around a long list of numbers
        t += "{\"v\": " + std::string(20, '[');
        for (size_t i = 0; t.size() < bytes; ++i) t += (i ? ", " : "") + std::to_string(i * 7919 % 1000003);
        t += std::string(20, ']') + "}";
        break;
    case kEmptyObjects: list([&](size_t) { t += "{}"; }); break;
    case kDeepUnits: list([&](size_t) { t += std::string(20, '[') + "1" + std::string(20, ']'); }); break;
    case kSmallObjects: list([&](size_t i) { t += "{\"key\": " + std::to_string(10000000000000 + i) + "}"; }); break;
    }
    return t;
}

// One reader over one shape: the peak resident memory during the first read
// a byte of text (peak_rss_per_text_byte), the heap still held after it
// (bytes_per_text_byte), and whether the reader refused the document.
template <class Read, class Release>
void MeasureShape(benchmark::State& state, Read read, Release release) {
    MemoryManager_Start();
    const int shape = (int)state.range(0);
    const std::string text = ShapeText(shape, (size_t)state.range(1) << 20);
    double held = -1, peak = -1, refused = 0;
    for (auto _ : state) {
        ReadMemory memory;
        const bool ok = read(text);
        if (held < 0) held = memory.Held(text.size());
        if (peak < 0) peak = memory.Peak(text.size());
        if (!ok) refused = 1;
        state.PauseTiming();
        release();
        state.ResumeTiming();
    }
    state.SetLabel(kShapeNames[shape]);
    state.counters["peak_rss_per_text_byte"] = peak;
    state.counters["bytes_per_text_byte"] = held;
    state.counters["refused"] = refused;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

void BM_JsonDecodeShape(benchmark::State& state) {
    MeasureShape(
        state,
        [](const std::string& text) {
            bool parsed = false;
            return Json_DecodeNewMap(text.c_str(), &parsed) >= 0;
        },
        [] { DsAll_ResetTables(); });
}

void BM_JsonParseShape(benchmark::State& state) {
    RValue value = RValue_Undefined();
    MeasureShape(
        state, [&](const std::string& text) { return Json_ParseToValue(text.c_str(), &value); },
        [&] {
            RValue_Free(&value);
            value = RValue_Undefined();
            GC_FreeAll();
        });
}

void ShapeArgs(benchmark::internal::Benchmark* b) {
    for (int shape = 0; shape < kShapes; ++shape) b->Args({shape, 20});
}

}  // namespace

// 750000 objects: a text of about 51 MB.
BENCHMARK(BM_JsonDecodeObjects)->Arg(100000)->Arg(750000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonDecodeObjectsThroughTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonParseObjects)->Arg(100000)->Arg(750000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonParseObjectsThroughTree)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
// Each shape at 20 MB of text; one shape a process for its own peak
// (--benchmark_filter='BM_JsonParseShape/4/').
BENCHMARK(BM_JsonDecodeShape)->Apply(ShapeArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JsonParseShape)->Apply(ShapeArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
