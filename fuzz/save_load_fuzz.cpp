// Fuzz target for the game's start-up load of its save file: the real data
// file and compiled game are loaded once (from the build folder), then each
// input is written as "save.ekr" into a save area of its own and the game's
// `scr_systemload` reads it. No input may crash, raise a script error, leak,
// or lose the file: afterwards "save.ekr" holds the input's bytes, or, where
// the INI reader could not read it to its end, "save.ekr.damaged" does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool booted = Boot();
    if (!booted) std::abort();
    // The save folder is made once; a damaged file kept aside by the last
    // input is removed after its check below.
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

    g_Errors = 0;
    RValue result = RValue_Undefined();
    kiv_Script_scr_systemload(g_GlobalObject, g_GlobalObject, &result, 0, nullptr);
    RValue_Free(&result);
    if (g_Errors != 0) std::abort();
    // The file is where it was, or kept aside whole; never changed.
    bool kept = std::filesystem::exists(damaged, ignored);
    if (fuzzsetup::ReadFile<std::string>(kept ? damaged : save) != input) std::abort();
    if (kept && std::filesystem::exists(save, ignored)) std::abort();
    if (kept) std::filesystem::remove(damaged, ignored);
    return 0;
}
