// scr_systemsave_quick(): stores the settings at once (when a language is
// picked, just before the game restarts): the 31 keys of [options], the
// planner's row 0 and the switch copies in [city], and [translation]. Every
// other key of the save keeps its value, on the console too, where the
// document starts from the console save as last loaded or written. A
// desktop file that cannot hold the settings alone without losing progress
// (a full save that failed, a file gone or damaged since it was read whole)
// gets the full save instead, the saved run's keys with it.
#include "game/kiv.h"
#include "game/scripts/save/SaveWrite.h"

KIV_SCRIPT(scr_systemsave_quick) {
             // The last full save could not be written (what it held is in
             // memory alone, and writing the settings over the file as it
             // was would let the title menu's notice go while that is lost;
             // a language picked restarts the game from the file), or the
             // file is gone since memory held it whole: all of it again.
             if (save_write::FileLacksMemory()) {
                 Script(scr_systemsave);
                 return result;
             }
    Line(1); save_write::Open(frame, save_write::ConsoleStart());
             // One damaged since: what could be read goes back first, with
             // the saved run as memory knows the file held it whole, then
             // all of it.
             if (save_write::OpenLacksMemory()) {
                 save_write::PutRunBack(frame);
                 Call(ini_close);
                 Script(scr_systemsave);
                 return result;
             }
    Line(2); save_write::WriteSettings(frame, false);
    Line(3); if (Eq(G(target_platform), 1)) {
    Line(4);     save_write::CloseConsole(frame);
             } else if (Eq(G(target_platform), 0)) {
    Line(5);     Script(scr_closeini);
             }
    return result;
}
