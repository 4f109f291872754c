// scr_systemsave(): the full save, made when the player leaves the
// end-of-run screen: every setting, the run status ([town] "status", 1 while
// a saved run waits to be continued) and every progress section. On the
// desktop the file keeps the keys it already held that this save does not
// write (the saved run's among them); a file gone, or damaged since it was
// last read whole or written, gets the saved run's keys as they were then
// (see save_write::PutRunBack). The console save is written whole from the
// empty text. A desktop save that could not be written is made again by
// the next save of the settings (see save_write::g_fullSavePending).
#include "game/Switches.h"
#include "game/kiv.h"
#include "game/scripts/save/SaveKeys.h"
#include "game/scripts/save/SaveWrite.h"

KIV_SCRIPT(scr_systemsave) {
    using namespace save_keys;
    Line(1); Call(show_debug_message, Str("[SAVE]: game is saving!"));
             // A desktop file gone, or damaged since it was last read
             // whole or written, gets the saved run back with the rest.
             const bool desktop = Eq(G(target_platform), 0);
             const bool gone = desktop && !File_ExistsInSaveArea("save.ekr");
    Line(2); save_write::Open(frame, Str(""));
             const bool lostRun = desktop && (gone || Ini_OpenWasDamaged());
    Line(3); save_write::WriteSettings(frame, true);
    // [achievement]: rows 1 to 10 and "12,1"; row 11 while the developer
    // unlock is on; the run endings.
    Line(20); for (int i = 0; i < kAchievRow11; ++i)
                  Call(ini_write_string, Str("achievement"), AchievKey(i),
                       G(achiev)[kAchiev.cell[i].row][kAchiev.cell[i].column]);
    Line(21); if (Eq(G(vormelin)[6], kv_switch::kSwitch6)) {
    Line(22);     for (int i = kAchievRow11; i < 99; ++i)
                      Call(ini_write_string, Str("achievement"), AchievKey(i),
                           G(achiev)[kAchiev.cell[i].row][kAchiev.cell[i].column]);
              }
    Line(23); for (int n = 1; n <= kEndings; ++n) Call(ini_write_string, Str("achievement"), EndingKey(n), G(ending)[n]);
    Line(24); for (int i = 0; i < 69; ++i)
                  if (kMysteries[i].saved) Call(ini_write_string, Str("mysteries"), MysteryKey(i), GId(kMysteries[i].global->id));
    Line(25); for (int n = 1; n <= kPantheon; ++n) Call(ini_write_string, Str("pantheon"), ThreeDigits(n), G(check_pantheon)[n][0]);
    Line(26); for (int n = 1; n <= kEnemies; ++n) Call(ini_write_string, Str("enemies"), ThreeDigits(n), G(check_enemy)[n][0]);
    Line(27); for (int n = 1; n <= kEvents; ++n) Call(ini_write_string, Str("events"), ThreeDigits(n), G(check_event)[n][0]);
    Line(28); if (Eq(G(target_platform), 1)) {
    Line(29);     save_write::CloseConsole(frame);
              } else if (Eq(G(target_platform), 0)) {
                  if (lostRun) save_write::PutRunBack(frame);
    Line(30);     Script(scr_closeini);
                  save_write::NoteFullSave(Ini_LastCloseOutcome());
              }
    return result;
}
