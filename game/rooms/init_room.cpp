// init_room: a new run-state object, the display flags, and the 22 text grids
// of the chosen language; then the title menu room.
#include "game/kiv.h"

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
// folder stands in its place), one console line names it and the game ends,
// since none of its screens can be shown without their texts.
bool Installed(kiv::Frame& frame, const kiv::Value& folder, GridPaths& grids) {
    static kiv::Value english;
    for (int i = 0; i < 22; ++i) {
        grids.path[i] = folder + kiv::Value(kGridFiles[i]);
        if (Call(file_exists, grids.path[i]).truth()) continue;
        kiv::Value path = kiv::Literal(english, kFolders[0]) + kiv::Value(kGridFiles[i]);
        if (!Call(file_exists, path).truth()) {
            Call(show_debug_message, Str("init_room: ") + path + Str(" is missing; the installation is incomplete"));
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
    Line(6); G(LOC_dec) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 0), true, Str("|"), Str("𝑓"));
    Line(7); G(LOC_enm) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 1), true, Str("|"), Str("𝑓"));
    Line(8); G(LOC_add) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 2), true, Str("|"), Str("𝑓"));
    Line(9); G(LOC_mys) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 3), true, Str("|"), Str("𝑓"));
    Line(10); G(LOC_home) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 4), true, Str("|"), Str("𝑓"));
    Line(11); G(LOC_ui) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 5), true, Str("|"), Str("𝑓"));
    Line(12); G(LOC_pal) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 6), true, Str("|"), Str("𝑓"));
    Line(13); G(LOC_evt) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 7), true, Str("|"), Str("𝑓"));
    Line(14); G(LOC_cha) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 8), true, Str("|"), Str("𝑓"));
    Line(15); G(LOC_small) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 9), true, Str("|"), Str("𝑓"));
    Line(16); G(LOC_cbt) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 10), true, Str("|"), Str("𝑓"));
    Line(17); G(LOC_perk) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 11), true, Str("|"), Str("𝑓"));
    Line(18); G(LOC_chl) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 12), true, Str("|"), Str("𝑓"));
    Line(19); G(LOC_spl) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 13), true, Str("|"), Str("𝑓"));
    Line(20); G(LOC_ichi) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 14), true, Str("|"), Str("𝑓"));
    Line(21); G(LOC_ni) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 15), true, Str("|"), Str("𝑓"));
    Line(22); G(LOC_san) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 16), true, Str("|"), Str("𝑓"));
    Line(23); G(LOC_yon) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 17), true, Str("|"), Str("𝑓"));
    Line(24); G(LOC_go) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 18), true, Str("|"), Str("𝑓"));
    Line(25); G(LOC_mod) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 19), true, Str("|"), Str("𝑓"));
    Line(26); G(LOC_ver) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 20), true, Str("|"), Str("𝑓"));
    Line(27); G(LOC_hal) = Script(scrCsv_to_grid_new, GridFile(frame, folder, grids, 21), true, Str("|"), Str("𝑓"));
    Line(28); Call(room_goto, 2);
}
