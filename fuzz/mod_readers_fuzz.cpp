// Fuzz target: the mod loader's readers on arbitrary bytes. The game's data
// file is loaded once so its compiled scripts and builtins are bound. Each
// input is written into a save area of the target's own as a character mod,
// as the first and a later event or enemy mod of the mods folder, and as
// the picture a second character mod names for every look; then the
// start-up pass reads them all (the header read, the router, the character
// read and the picture guard) and the mods tab's rescan reads the mods
// folder again; then the custom content readers read the same file as an
// event mod and an enemy mod. No script error may be raised, and the lists and sprites
// each pass made are released before the next input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/game_fuzz.h"
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/mods/ModRoutes.h"
#include "runtime/files/RunnerDirectories.h"

namespace {

using gamefuzz::Builtin;
using gamefuzz::Run;

int g_Errors = 0;
void Count(const char* message) {
    ++g_Errors;
    std::fprintf(stderr, "mod_readers_fuzz: %s\n", message);
}
std::string g_Save;

void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(g_Save + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

void Init() {
    gamefuzz::LoadGame("mod_readers_fuzz", Count);
    // The passes run with the global object as self: the game's folder is
    // given there, as the title menu's instance reads it.
    Runner_SetDataFileFolder(KV_DATA_FILE);
    kiv::Var(g_GlobalObject, kv_self::working_directory.id) = kiv::Value(KV_BUILD_DIR "/");
    kiv::Var(g_GlobalObject, kv_self::os_type.id) = 0;
    g_Save = Runner_GetSaveDirectory();
    for (const char* folder : {"character", "custom"}) std::system(("mkdir -p '" + g_Save + folder + "'").c_str());
    Write("character/looks.ekr",
          "[character]\nname=Looks\nsprite_back=pic.png\nsprite_house=pic.png\nportrait_a=pic.png\n"
          "portrait_b=pic.png\nsprite_icon=pic.png\nsprite_chibi=pic.png\n[status]\nlow_stamina=pic.png\n");
    if (g_Errors) std::abort();
}

// Lists and sprites the pass made: the next input starts from none of them.
void Release() {
    VariableRef* const* lists = kv_mods::CreatedLists();
    for (int i = 0; i < kv_mods::kListCount; ++i) {
        kiv::Value id = kiv::Var(g_GlobalObject, lists[i]->id).get();
        if (Builtin("ds_exists", {id, 2}).truth()) Builtin("ds_list_destroy", {id});
    }
    kiv::Value table = kiv::Var(g_GlobalObject, kv_global::custom_character.id).get();
    for (int r = 0; r < 2; ++r) {
        kiv::Value row = table[r];
        if (!Builtin("is_array", {row}).truth()) continue;
        for (int c = 7; c <= 29; ++c) {
            kiv::Value sprite = row[c];
            if (c == 10 || c == 12 || (c >= 13 && c <= 17) || !sprite.isReal()) continue;
            double s = sprite.real();
            if (s >= 0 && s != kv_mods::kMissingPicture && s != 999 && Builtin("sprite_exists", {s}).truth())
                Builtin("sprite_delete", {s});
        }
    }
}

// The document, sprites and stream the custom content readers made.
void ReleaseCustom() {
    kiv::Value q = kiv::Var(g_GlobalObject, kv_self::q.id).get();
    if (Builtin("is_array", {q}).truth()) Run(kiv_Script_file_ini_destroy, {q});
    kiv::Var(g_GlobalObject, kv_self::q.id) = kiv::Value();
    for (const VariableRef* art : {&kv_self::event_image, &kv_self::my_art01, &kv_self::my_art02}) {
        kiv::Value sprite = kiv::Var(g_GlobalObject, art->id).get();
        if (sprite.isReal() && sprite.real() > kv_mods::kMissingPicture && Builtin("sprite_exists", {sprite}).truth())
            Builtin("sprite_delete", {sprite});
    }
    kiv::Value sound = kiv::Var(g_GlobalObject, kv_self::sound_added.id).get();
    if (sound.isReal() && sound.real() >= 300000) Builtin("audio_destroy_stream", {sound});
    kiv::Var(g_GlobalObject, kv_self::sound_added.id) = kiv::Value();
    for (int32_t o : {kv_object::o_curtain, kv_object::o_curtain_big}) Builtin("instance_destroy", {o});
}

int RunInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Write("character/input.ekr", bytes);
    Write("character/pic.png", bytes);
    Write("custom/a.ekr", bytes);
    Write("custom/b.ekr", bytes);
    for (int i = 0; i <= 20; ++i) kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(i, kiv::Value(""));
    Run(kiv_Script_mod_init, {});
    // Whatever the bytes, both mod files are found and indexed.
    if (kiv::Var(g_GlobalObject, kv_self::n.id).get().real() != 3) {
        std::fprintf(stderr, "mod_readers_fuzz: the mods folder scan did not count its two files\n");
        std::abort();
    }
    kiv::Var(g_GlobalObject, kv_global::mod_folder.id) = kiv::Value("custom");
    Run(kiv_Script_modevent_quickinit, {});
    // The custom content readers on the same file: an event mod's set-up
    // (its picture and sound are the file itself) and an enemy mod's preview.
    Run(kiv_Script_customevent_init, {kiv::Value("a.ekr")});
    Run(kiv_Script_customenemy_init, {kiv::Value("b.ekr")});
    ReleaseCustom();
    Release();
    if (g_Errors) {
        std::fprintf(stderr, "mod_readers_fuzz: a script error on this input\n");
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
