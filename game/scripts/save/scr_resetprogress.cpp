// scr_resetprogress(): erases the progress the save keeps from run to run
// (the extras screen's "purge"): the empty text under 484 keys of
// [mysteries], [achievement], [enemies] and [events]. The settings, the
// saved run, the pantheon, [achievement] "9,0" and "10,0" and [enemies]
// "098" to "100" keep their values. On the desktop the file is written and
// the game restarts, so the start-up load reads the erased save; on the
// console an asynchronous save is left running. A desktop purge that could
// not be written restarts nothing (see below).
#include "game/kiv.h"
#include "game/scripts/save/SaveKeys.h"
#include "game/scripts/save/SaveWrite.h"

KIV_SCRIPT(scr_resetprogress) {
    using namespace save_keys;
    // A desktop file that cannot stand for what memory holds (a full save
    // that failed, a file gone or damaged since memory held it whole) gets
    // the full save first: the purge keeps the settings, the saved run and
    // the rest as memory holds them, not as the file lost them.
    Line(1); if (save_write::FullSaveInstead(frame)) save_write::Open(frame, save_write::ConsoleStart());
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
                 // Not written, the file is as it was: the restart would read
                 // back what the purge was to erase, as if it had been, and
                 // lose what memory alone holds. The game goes on, and the
                 // title menu says the save was not written.
                 if (Ini_LastCloseOutcome() == INI_CLOSE_FAILED) {
                     save_write::NoteNotWritten();
                     Call(show_debug_message, Str("[SAVE]: the progress is not erased: the save file could not be "
                                                  "written, and the game does not start over"));
                     return result;
                 }
    Line(10);    Call(game_restart);
             }
    return result;
}
