// modevent_quickinit(): the mods tab's rescan of the folder it has just
// named in mod_folder. It empties the index lists, starts the folder's
// list of names afresh (so a missing or empty folder lists nothing), and
// reads and routes every mod file as the start-up pass reads its first
// file: each row gets every header column, the pack "A" when the file has
// none, without a draw.
#include "game/kiv.h"
#include "game/scripts/mods/ModRoutes.h"

KIV_SCRIPT(modevent_quickinit) {
    Line(1); kv_mods::EmptyLists(frame);
    Line(2); Self(n) = 0;
    Line(3); Self(custom_event).set(0, Str(""));
    Line(4); Self(dir) = Self(working_directory) + G(mod_folder) + Str("\\");
    Line(5); kv_mods::ScanModsFolder(frame, false);
    return result;
}
