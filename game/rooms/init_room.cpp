// init_room: a new run-state object, the display flags, and the 22 text grids
// of the chosen language; then the title menu room.
#include "game/kiv.h"
#include "game/scripts/text/TextGridFiles.h"

namespace {
const char* const kFolders[8] = {"language/engLanguage", "language/engLanguage", "language/chsLanguage",
                                 "language/chtLanguage", "language/korLanguage", "language/fraLanguage",
                                 "language/gerLanguage", "language/polLanguage"};
// The 22 grid files, in loading order.
const char* const kGridFiles[22] = {"/zel_dec.jn",   "/zel_enm.jn",   "/zel_addy.jn",  "/zel_mys.jn",     "/zel_home.jn",
                                    "/zel_ui.jn",    "/zel_palette.jn", "/zel_event.jn", "/zel_chara.jn", "/zel_small.jn",
                                    "/zel_comb.jn",  "/zel_perk.jn",  "/zel_chal.jn",  "/zel_spell.jn",   "/zel_ichi.jn",
                                    "/zel_ni.jn",    "/zel_san.jn",   "/zel_yon.jn",   "/zel_go.jn",      "/zel_mod.jn",
                                    "/zel_ver.jn",   "/zel_halo.jn"};

// Where each grid file is read from: the language's folder, or the English
// one where the folder lacks it (only the languages whose texts are written
// ship a folder, and a save may name another); each file is looked for once.
struct GridPaths {
    kiv::Value path[22];
    bool english[22] = {};  // read in English, which the console says as it is read
};

// Finds the 22 files; false when one can be read from neither folder. The
// English files ship with every installation: where one is missing (or a
// folder stands in its place), one console line and a message box name it
// and the game ends, since none of its screens can be shown without their
// texts.
bool Installed(kiv::Frame& frame, const kiv::Value& folder, GridPaths& grids) {
    static kiv::Value english;
    for (int i = 0; i < 22; ++i) {
        grids.path[i] = folder + kiv::Value(kGridFiles[i]);
        if (Call(file_exists, grids.path[i]).truth()) continue;
        kiv::Value path = kiv::Literal(english, kFolders[0]) + kiv::Value(kGridFiles[i]);
        if (!Call(file_exists, path).truth()) {
            Call(show_debug_message, Str("init_room: ") + path + Str(" is missing; the installation is incomplete"));
            // Said in a box too: a player who started the game from the
            // desktop sees no console, only the window closing.
            Call(show_message, Str("The installation is incomplete: ") + path + Str(" is missing."));
            Call(game_end, 1);
            return false;
        }
        grids.english[i] = true;
        grids.path[i] = path;
    }
    return true;
}

// Grid file `i` as the check found it, said on the console when the
// language's folder lacks it.
kiv::Value GridFile(kiv::Frame& frame, const kiv::Value& folder, const GridPaths& grids, int i) {
    if (grids.english[i])
        Call(show_debug_message, Str("init_room: ") + folder + kiv::Value(kGridFiles[i]) +
                                     Str(" is missing; reading the English one"));
    return grids.path[i];
}

// Grid file `i`, read. A copy in the save folder of a file the game does not
// ship (a language the installation lacks) that is flawed or holds fewer rows
// than the English file counts as missing: one console line names it and the
// English file is read, as for a language with no folder; the copy is left as
// it is.
kiv::Value LoadGrid(kiv::Frame& frame, const kiv::Value& folder, const GridPaths& grids, int i) {
    static kiv::Value english;
    kiv::Value grid = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, i), true, Str("|"), Str("𝑓"));
    const text_grids::GridFile* read = text_grids::Recorded(grid);
    if (!read || read->savedOnly.empty()) return grid;
    const std::string copy = read->savedOnly, flaw = read->flaw;
    kiv::Value shipped = Script(scrCsv_to_grid_new, kiv::Literal(english, kFolders[0]) + kiv::Value(kGridFiles[i]), true,
                                Str("|"), Str("𝑓"));
    const std::string damage = text_grids::Damage(frame, grid, flaw, shipped, "the English file");
    kiv::Value kept = damage.empty() ? grid : shipped;
    text_grids::Discard(damage.empty() ? shipped : grid);
    if (!damage.empty())
        Call(show_debug_message, Str("init_room: ") + kiv::Value(copy.c_str()) + Str(" ") + kiv::Value(damage.c_str()) +
                                     Str("; the English file is read in its place (the copy is left as it is)"));
    return kept;
}

}  // namespace

KIV_ROOM_CODE(Room_init_room_Create) {
    static kiv::Value folders[8];
    Line(1); Script(instance_create, 0, 0, kv_object::overload);
    Line(2); G(shmoopdebug) = 1;
    Line(3); G(trailer) = 0;
    Line(4); G(debug_extra) = 0;
    // A language outside 0-7 (a damaged save) names no folder: English is
    // read instead, and the console says so.
    Line(5); kiv::Value folder;
             kiv::Value language = G(language);
             for (int k = 0; k < 8; ++k)
                 if (Eq(language, k)) folder = kiv::Literal(folders[k], kFolders[k]);
             if (!folder.isString()) {
                 Call(show_debug_message, Str("init_room: language ") + Call(string, language) +
                                              Str(" has no folder; reading language/engLanguage"));
                 folder = kiv::Literal(folders[0], kFolders[0]);
             }
             GridPaths grids;
             if (!Installed(frame, folder, grids)) return;
    Line(6); G(LOC_dec) = LoadGrid(frame, folder, grids, 0);
    Line(7); G(LOC_enm) = LoadGrid(frame, folder, grids, 1);
    Line(8); G(LOC_add) = LoadGrid(frame, folder, grids, 2);
    Line(9); G(LOC_mys) = LoadGrid(frame, folder, grids, 3);
    Line(10); G(LOC_home) = LoadGrid(frame, folder, grids, 4);
    Line(11); G(LOC_ui) = LoadGrid(frame, folder, grids, 5);
    Line(12); G(LOC_pal) = LoadGrid(frame, folder, grids, 6);
    Line(13); G(LOC_evt) = LoadGrid(frame, folder, grids, 7);
    Line(14); G(LOC_cha) = LoadGrid(frame, folder, grids, 8);
    Line(15); G(LOC_small) = LoadGrid(frame, folder, grids, 9);
    Line(16); G(LOC_cbt) = LoadGrid(frame, folder, grids, 10);
    Line(17); G(LOC_perk) = LoadGrid(frame, folder, grids, 11);
    Line(18); G(LOC_chl) = LoadGrid(frame, folder, grids, 12);
    Line(19); G(LOC_spl) = LoadGrid(frame, folder, grids, 13);
    Line(20); G(LOC_ichi) = LoadGrid(frame, folder, grids, 14);
    Line(21); G(LOC_ni) = LoadGrid(frame, folder, grids, 15);
    Line(22); G(LOC_san) = LoadGrid(frame, folder, grids, 16);
    Line(23); G(LOC_yon) = LoadGrid(frame, folder, grids, 17);
    Line(24); G(LOC_go) = LoadGrid(frame, folder, grids, 18);
    Line(25); G(LOC_mod) = LoadGrid(frame, folder, grids, 19);
    Line(26); G(LOC_ver) = LoadGrid(frame, folder, grids, 20);
    Line(27); G(LOC_hal) = LoadGrid(frame, folder, grids, 21);
    Line(28); Call(room_goto, 2);
}
