// The game's INI library (the reader of every event and enemy mod) parsing
// an event mod of 64 KiB: a section of 1,000 pairs, comments and blank lines
// among them, one value in quotes a line in ten; then the document's key
// read back and the document destroyed, as a mod card does. The goal: under
// 4 ms in the Release build (2.5 ms measured, 4.8 ms while the parser made a
// builtin call a byte and a buffer a token), since the start-up pass, the
// previews and every card read each mod file anew.
#include <benchmark/benchmark.h>

#include <string>

#include "Scripts.h"
#include "benchmarks/game/GameBench.h"
#include "game/scripts/mods/ModGuard.h"

namespace {

std::string EventMod(size_t bytes) {
    std::string text = "; a generated event\r\n[event]\r\n";
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string key = "key" + std::to_string(i);
        if (i % 10 == 0) text += key + " = \"a quoted \\\"value\\\" of line " + std::to_string(i) + "\"\r\n";
        else if (i % 25 == 0) text += "# a comment line\r\n\r\n";
        else text += key + "=The lamp by the door of line " + std::to_string(i) + " ; a note\r\n";
    }
    return text;
}

void BM_IniLibraryParseEventMod(benchmark::State& state) {
    if (!gamebench::Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    const std::string text = EventMod(64 * 1024);
    const kiv::Value source(text.c_str()), section("event"), key("key10"), fallback("");
    for (auto _ : state) {
        RValue doc = gamebench::RunScript(kiv_Script_file_ini_parse, {source.v});
        RValue value = gamebench::RunScript(kiv_Script_file_ini_read_string, {doc, section.v, key.v, fallback.v});
        if (kv_mods::Text(kiv::Value(value)) != "a quoted \"value\" of line 10") {
            state.SkipWithError("the document does not hold the text's pairs");
            break;
        }
        RValue_Free(&value);
        RValue gone = gamebench::RunScript(kiv_Script_file_ini_destroy, {doc});
        RValue_Free(&gone);
        RValue_Free(&doc);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

}  // namespace

BENCHMARK(BM_IniLibraryParseEventMod)->Unit(benchmark::kMillisecond)->UseRealTime();
