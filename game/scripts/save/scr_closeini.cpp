// scr_closeini(): closes the open INI document where the file itself is the
// storage (every platform numbered below 14, and 21, which also commits its
// save storage), logs it, and has the cursor show its saving indicator,
// unless the file could not be written: the player is not shown a save that
// did not happen (the console says why), and the title menu says so until a
// later write of the save file succeeds.
#include <cstring>

#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/save/SaveWrite.h"
#include "runtime/builtins/Function_Ini.h"

KIV_SCRIPT(scr_closeini) {
    Line(1); if (!(Lt(Self(os_type), 14) || Eq(Self(os_type), 21))) return result;
             // The title menu's notice is about the save file; a mod file
             // the event editor writes has only the console's line.
             const bool saveFile = std::strcmp(Ini_OpenFileName(), "save.ekr") == 0;
             save_write::RunCopy run = saveFile ? save_write::CopyRun(frame) : save_write::RunCopy{};
    Line(2); Call(ini_close);
             const IniCloseOutcome outcome = Ini_LastCloseOutcome();
             if (saveFile) save_write::NoteRunWritten(std::move(run));
             if (saveFile) save_write::NoteSaveFileClosed(outcome);
    Line(3); Call(show_debug_message, Str("Ini closing..."));
    Line(4); if (Eq(Self(os_type), 21)) Call(switch_save_data_commit);
    Line(5); if (outcome != INI_CLOSE_FAILED && Call(instance_exists, kv_object::o_cursor).truth()) {
    Line(6);     With(kv_object::o_cursor) Self(saving) = 1;
             }
    return result;
}
