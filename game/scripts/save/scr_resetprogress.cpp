// scr_resetprogress(): erases the progress the save keeps from run to run
// (the extras screen's "purge"): the empty text under 484 keys of
// [mysteries], [achievement], [enemies] and [events]. The settings, the
// saved run, the pantheon, [achievement] "9,0" and "10,0" and [enemies]
// "098" to "100" keep their values. On the desktop the file is written and
// the game restarts, so the start-up load reads the erased save; on the
// console an asynchronous save is left running.
//
// The desktop file is written over as it is, so one that lacks what memory
// holds (a full save that failed, the file gone or damaged since memory
// held it whole) first gets the full save: the reset over it alone would
// leave the settings changed since, the saved run or the pantheon in memory
// only, and the restart would read them lost. A reset that cannot be
// written does not restart either, which would read the file back over
// what memory alone holds: the progress stays as it was, the console says
// why, and the title menu says the last save could not be written.
#include "game/kiv.h"
#include "game/scripts/save/SaveKeys.h"
#include "game/scripts/save/SaveWrite.h"

namespace {
// After a desktop write of the reset: whether it was written; when not, the
// player is told and nothing restarts.
bool Written(kiv::Frame& frame) {
    const IniCloseOutcome outcome = Ini_LastCloseOutcome();
    save_write::NoteSaveFileClosed(outcome);
    if (outcome != INI_CLOSE_FAILED) return true;
    Call(show_debug_message, Str("[SAVE]: the progress is not reset: 'save.ekr' could not be written, and the restart "
                                 "would read back the file and lose what is not saved"));
    return false;
}
}  // namespace

KIV_SCRIPT(scr_resetprogress) {
    using namespace save_keys;
    Line(1); if (save_write::FullSaveInstead(frame)) {
                 if (!Written(frame)) return result;
                 save_write::Open(frame, save_write::ConsoleStart());
             }
    Line(2); for (int i = 0; i < 69; ++i) Call(ini_write_string, Str("mysteries"), MysteryKey(i), Str(""));
    // Rows 1 to 8 whole, rows 9 and 10 from column 1, "12,1", row 11.
    Line(3); for (int i = 0; i < 99; ++i)
                 if (kAchiev.cell[i].row < 9 || kAchiev.cell[i].column > 0)
                     Call(ini_write_string, Str("achievement"), AchievKey(i), Str(""));
    Line(4); for (int n = 1; n <= kResetEnemies; ++n) Call(ini_write_string, Str("enemies"), ThreeDigits(n), Str(""));
    Line(5); for (int n = 1; n <= kResetEvents; ++n) Call(ini_write_string, Str("events"), ThreeDigits(n), Str(""));
    Line(6); for (int n = 1; n <= kEndings; ++n) Call(ini_write_string, Str("achievement"), EndingKey(n), Str(""));
    Line(7); if (Eq(G(target_platform), 1)) save_write::CloseConsole(frame);
    Line(8); if (Eq(G(target_platform), 0)) {
    Line(9);     Call(ini_close);
                 if (!Written(frame)) return result;
    Line(10);    Call(game_restart);
             }
    return result;
}
