// Fuzz target for the game's start-up load of its save file: the real data
// file and compiled game are loaded once (from the build folder), then each
// input is written as "save.ekr" into a save area of its own, the game's
// `scr_systemload` reads it and the first settings change saves it
// (`scr_systemsave_quick`). No input may crash, raise a script error or
// leak, and nothing may be lost:
//   - the load writes nothing: "save.ekr" holds the input's bytes after it;
//   - a file the INI reader finds damaged, and one whose saved run the load
//     refuses as unreadable or as lacking a key it cannot be played without,
//     is kept aside whole as "save.ekr.damaged"; no other is;
//   - the save holds every key the reader read, with the value it read (as
//     a save of the document read writes it back), apart from the keys the
//     quick save writes itself, which it holds with their new values.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include "Scripts.h"
#include "game/scripts/save/RunKeys.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/files/IniFile.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "fuzz/FuzzSetup.h"
#include "fuzz/game_fuzz.h"

namespace {

int g_Errors = 0;
void CountError(const char*) { ++g_Errors; }

bool Boot() {
    if (!gamefuzz::StartGame()) return false;
    Error_SetReporter(CountError);
    return true;
}

using Key = std::tuple<std::string, std::string, std::string>;  // section, key, value

// How many times each section, key and value stands in the document.
std::map<Key, int> KeysOf(const IniFile& doc) {
    std::map<Key, int> keys;
    for (IniSection* s = doc.Sections(); s; s = s->next)
        for (IniKey* k = s->keys; k; k = k->next) ++keys[Key(s->name, k->name, k->value)];
    return keys;
}

// The document as a save writes it and the next start reads it back.
std::map<Key, int> AsWrittenBack(IniFile& read) {
    char* text = read.Flush();
    IniFile back;
    back.ParseText(text);
    MemoryManager_Free(text);
    return KeysOf(back);
}

// A key the quick save writes: [options], [translation], and in [city] the
// planner's row 0 and the switch copies (the keys without a comma).
bool QuickSaveKey(const std::string& section, const std::string& key) {
    if (section == "options" || section == "translation") return true;
    return section == "city" && (key == "0,1" || key == "0,2" || key.find(',') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool booted = Boot();
    if (!booted) std::abort();
    // The save folder is made once; the files an input leaves are removed
    // after its checks below.
    static const std::string folder = [] {
        std::string f = Runner_GetSaveDirectory();
        std::error_code ignored;
        std::filesystem::create_directories(f, ignored);
        return f;
    }();
    static const std::string save = folder + "save.ekr", damaged = save + ".damaged";
    std::error_code ignored;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(save, std::ios::binary | std::ios::trunc).write(input.data(), (std::streamsize)input.size());

    // What the reader reads of the input, and whether it finds it damaged.
    IniFile read;
    read.ParseBytes(input.data(), input.size());
    const bool readDamaged = read.DamagedAtLine() != 0;
    const std::map<Key, int> expected = AsWrittenBack(read);

    g_Errors = 0;
    gamefuzz::Run(kiv_Script_scr_systemload, {});
    if (g_Errors != 0) std::abort();
    if (fuzzsetup::ReadFile<std::string>(save) != input) std::abort();
    const double why = kiv::Var(g_GlobalObject, kv_global::continue_refused.id).get().real();
    const bool refused = why == run_keys::kRefusedUnreadable || why == run_keys::kRefusedMissing;
    const bool kept = std::filesystem::exists(damaged, ignored);
    if (kept != (readDamaged || refused)) std::abort();
    if (kept && fuzzsetup::ReadFile<std::string>(damaged) != input) std::abort();

    gamefuzz::Run(kiv_Script_scr_systemsave_quick, {});
    if (g_Errors != 0) std::abort();
    const std::string written = fuzzsetup::ReadFile<std::string>(save);
    IniFile next;
    next.ParseText(written.c_str());
    // A key the quick save writes may hold another value now: its name
    // counts (a section or key name given twice is kept twice).
    const std::map<Key, int> saved = KeysOf(next);
    std::map<Key, int> savedNames, expectedNames;
    for (const auto& [key, count] : saved) savedNames[Key(std::get<0>(key), std::get<1>(key), "")] += count;
    for (const auto& [key, count] : expected) {
        const auto& [section, name, value] = key;
        if (QuickSaveKey(section, name)) {
            expectedNames[Key(section, name, "")] += count;
            continue;
        }
        auto at = saved.find(key);
        if (at == saved.end() || at->second < count) std::abort();
    }
    for (const auto& [key, count] : expectedNames)
        if (savedNames[key] < count) std::abort();
    std::filesystem::remove(damaged, ignored);
    std::filesystem::remove(save, ignored);
    return 0;
}
