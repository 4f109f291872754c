// Fuzz target: the game's INI document library (the scripts that read the
// custom event and enemy mods) on arbitrary bytes. The game's data file is
// loaded once so its compiled scripts and builtins are bound, and the
// library's start-up runs as the extension start-up runs it. Each input is
// parsed into a document, printed, parsed again from the print, read and
// edited by its first section and key, printed again, and both documents
// destroyed. No script error may be raised (a mod file must never stop the
// game), and every list and map a document made must be freed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/game_fuzz.h"

namespace {

using gamefuzz::Builtin;
using gamefuzz::Run;

int g_Errors = 0;
void Count(const char*) { ++g_Errors; }

void Init() {
    gamefuzz::LoadGame("ini_script_fuzz", Count);
    Run(kiv_Script_file_ini_init, {});
    if (g_Errors) std::abort();
}

// The first section's name and its first key, when there are any.
void FirstKey(const kiv::Value& doc, kiv::Value* section, kiv::Value* key) {
    kiv::Value names = Run(kiv_Script_file_ini_section_names, {doc});
    if (Builtin("array_length", {names}).real() < 1) return;
    *section = names[0];
    kiv::Value keys = Run(kiv_Script_file_ini_key_names, {doc, *section});
    if (Builtin("is_array", {keys}).truth() && Builtin("array_length", {keys}).real() >= 1) *key = keys[0];
}

int RunInput(const uint8_t* data, size_t size) {
    // Script strings end at a zero byte, as a file read into one does.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    kiv::Value probe = Builtin("ds_list_create", {});
    Builtin("ds_list_destroy", {probe});

    kiv::Value doc = Run(kiv_Script_file_ini_parse, {text.c_str()});
    kiv::Value printed = Run(kiv_Script_file_ini_print, {doc});
    kiv::Value again = Run(kiv_Script_file_ini_parse, {printed});
    kiv::Value section = "", key = "k";
    FirstKey(again, &section, &key);
    Run(kiv_Script_file_ini_read_real, {again, section, key, 10});
    Run(kiv_Script_file_ini_read_int, {again, section, key, 10});
    Run(kiv_Script_file_ini_read_string, {again, section, key, ""});
    Run(kiv_Script_file_ini_write_real, {again, section, "added", 2.675});
    Run(kiv_Script_file_ini_write_string, {again, section, key, printed});
    Run(kiv_Script_file_ini_key_delete, {again, section, key});
    Run(kiv_Script_file_ini_print, {again});
    Run(kiv_Script_file_ini_section_delete, {again, section});
    Run(kiv_Script_file_ini_print, {again});
    Run(kiv_Script_file_ini_destroy, {doc});
    Run(kiv_Script_file_ini_destroy, {again});
    if (g_Errors) {
        std::fprintf(stderr, "ini_script_fuzz: a script error on this input\n");
        std::abort();
    }
    // Every list and map of both documents went: the next list takes the
    // number the probe had.
    kiv::Value next = Builtin("ds_list_create", {});
    Builtin("ds_list_destroy", {next});
    if (next.real() != probe.real()) {
        std::fprintf(stderr, "ini_script_fuzz: a document left a data structure behind\n");
        std::abort();
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Init(), true);
    (void)ready;
    if (size > 65536) return 0;
    RunInput(data, size);
    GC_CollectAll();
    return 0;
}
