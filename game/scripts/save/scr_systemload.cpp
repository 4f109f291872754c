// scr_systemload(): reads the save back into the game at start-up: the save
// text is opened ("save.ekr" on the desktop, the loaded buffer's text on the
// console), every section is read in one fixed order, each key once, and the
// text is closed again without being written.
//
// A hand-edited or damaged file never stops the game: a missing key reads as
// its default, and a setting that no screen could have stored (not a finite
// number, or outside the values its screen offers) takes its default with a
// console line naming it. A file the INI reader finds damaged (it cannot
// read it to its end, it lacks the end line every save now writes, or keys
// stand before its first section line) is
// kept aside by the runtime as "save.ekr.damaged" (a copy, or for a file over
// the reader's limit a second name of it), and what could be read
// is used: the next save writes it all back over the damaged file, a run
// it holds with the damaged mark (see run_keys::DamagedMark), so that run
// stays refused at later starts as it was at this one. A file damaged in
// one line alone (a key line that lost its '=', a section line that lost
// its ']', a CR without its line feed) is kept aside the same way, but it
// lacks at most that line's key: its run is checked as any other, below,
// and the save writes what was read whole, so the next start reads it whole.
//
// [town] holds the saved run: ten of its keys are read first, for the title
// menu's summary, and all of them last, into `continue_data`. A key the
// saved run lacks reads as its default (one console line says how many and
// names the first), and the run is offered. Only a run that cannot be
// rebuilt is refused (`can_load` 0, `continue_refused` says why for the
// title menu): one in a file the reader found damaged (cut short, say; a
// copy of the file is then kept aside already) or written back from one,
// one that lacks a key it cannot be played without (the character, its old
// god, doom and level, its mysteries: see run_keys), or one with a key
// whose value cannot be read as the run needs it (a text where a number
// belongs, a mystery, old god or difficulty that does not exist, a "status"
// other than 1 or 0, as a later version may write); the file
// of the last two is copied aside as a damaged file is, so the run is not
// lost with the next save. A run whose "status" key was lost is refused the
// same way (the title menu says so; the run is not lost in silence). A save
// file that is there but cannot be read at all (a folder of that name, say)
// is not written over by any save; the title menu says so where it says why
// a run is not offered.
#include "game/kiv.h"
#include "runtime/builtins/Function_Ini.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/save/SaveKeys.h"
#include "game/scripts/save/SaveWrite.h"

namespace {

// [options] key `i` as the reader accepts it (see save_keys::Accepts).
kiv::Value ReadSetting(kiv::Frame& frame, int i) {
    const save_keys::Option& o = save_keys::kOptions[i];
    kiv::Value value = Call(ini_read_real, Str("options"), save_keys::OptionKey(i), o.fallback);
    if (save_keys::Accepts(o, value.real())) return value;
    Call(show_debug_message, Str("[LOAD]: options \"") + save_keys::OptionKey(i) + Str("\" holds ") +
                                 Call(string, value) + Str(", which is no value of that setting; ") +
                                 Call(string, o.fallback) + Str(" is used"));
    return kiv::Value(o.fallback);
}

// [city] cell `i`; a value that is not a finite number reads as 0.
kiv::Value ReadCity(kiv::Frame& frame, int i) {
    kiv::Value value = Call(ini_read_real, Str("city"), save_keys::CityKey(i), 0);
    if (std::isfinite(value.real())) return value;
    Call(show_debug_message, Str("[LOAD]: city \"") + save_keys::CityKey(i) + Str("\" holds ") + Call(string, value) +
                                 Str(", which is no number; 0 is used"));
    return kiv::Value(0);
}

// Every key of the saved run into its cell of `continue_data`, row by row.
void ReadRun(kiv::Frame& frame) {
    using namespace run_keys;
    for (int family = 0; family < kFamilies; ++family) {
        const Family& f = kFamily[family];
        for (int k = f.first; k <= f.last; ++k) {
            // A key of a Keep family that the run lacks leaves its cell
            // undefined; one it holds is read as every other key is.
            kiv::Value value;
            const bool keep = f.missing == Missing::Keep;
            if (!keep || Call(ini_key_exists, Str("town"), Key(family, k)).truth())
                value = f.form == Form::Real
                            ? Call(ini_read_real, Str("town"), Key(family, k), keep ? kiv::Value(0) : MissingValue(family))
                            : Call(ini_read_string, Str("town"), Key(family, k), keep ? Str("") : MissingValue(family));
            G(continue_data).set(f.row, k + f.shift, value);
        }
    }
}

// A saved run the continue cannot rebuild: not offered, the title menu told
// why, one console line, and the file copied aside, so the run is not lost
// with the next save.
void Refuse(kiv::Frame& frame, int why, const std::string& aside, const kiv::Value& line) {
    G(can_load) = 0;
    G(continue_refused) = why;
    Call(show_debug_message, line);
    Ini_CopyOpenFileAside(aside.c_str());
}

// Whether the saved run can be rebuilt: false, with `continue_refused` set
// and a console line, when it cannot. Keys it lacks are counted and named.
void CheckRun(kiv::Frame& frame) {
    using namespace run_keys;
    const bool damaged = Ini_OpenWasDamaged();
    if (damaged || MarkedDamaged(frame)) {
        G(can_load) = 0;
        G(continue_refused) = kRefusedDamagedFile;
        Call(show_debug_message, damaged ? Str("[LOAD]: the saved run is not offered: the save file is damaged, so "
                                               "the run may have lost keys; the file is kept aside")
                                         : Str("[LOAD]: the saved run is not offered: it was read from a damaged save "
                                               "file, so it may have lost keys; the damaged file is kept aside"));
        return;
    }
    int missing = 0;
    kiv::Value firstMissing;
    for (int family = 0; family < kFamilies; ++family) {
        const Family& f = kFamily[family];
        for (int k = f.first; k <= f.last; ++k) {
            const kiv::Value& key = Key(family, k);
            std::string keyText;
            RValue_AppendText(keyText, &key.v);
            if (!Call(ini_key_exists, Str("town"), key).truth()) {
                if (f.needed) {
                    Refuse(frame, kRefusedMissing, "holds a saved run that lacks town \"" + keyText + "\"",
                           Str("[LOAD]: the saved run is not offered: it lacks town \"") + key +
                               Str("\", which the run cannot be played without"));
                    return;
                }
                // The old god's two lists exist only in some runs, and a run
                // saved before the later families lacks them.
                if (f.check != Check::Optional && f.missing != Missing::Keep && missing++ == 0) firstMissing = key;
                continue;
            }
            std::string text;
            kiv::Value stored = Call(ini_read_string, Str("town"), key, Str(""));
            RValue_AppendText(text, &stored.v);
            if (Accepts(family, k, text)) continue;
            Refuse(frame, kRefusedUnreadable, "holds a saved run whose town \"" + keyText + "\" cannot be read (\"" + text + "\")",
                   Str("[LOAD]: the saved run is not offered: town \"") + key + Str("\" holds \"") + stored +
                       Str("\", which the run cannot use"));
            return;
        }
    }
    if (missing > 0)
        Call(show_debug_message, Str("[LOAD]: the saved run lacks ") + Call(string, missing) +
                                     kiv::Value(missing == 1 ? " key" : " keys") + Str(" (the first: town \"") + firstMissing +
                                     Str("\"); each reads as its default"));
}

// [town] holds a saved run's keys but no "status", which every writer of
// the section writes: the run was lost with that key, cut off the file
// (whose first section this is) or damaged. It is not offered, as before,
// and the title menu says why; a file the reader did not find damaged (one
// written before saves ended in their end line, cut at a line end) is
// copied aside as a refused run's is. One written back
// from a damaged file keeps that refusal (its damaged mark).
//
// A damaged file that may have lost a run with its "status" and name (cut
// or zeroed inside [town]: see run_keys::MayHaveLostRun), and the file
// written back from it with the damaged mark alone, are told apart from a
// save without a run the same way: the title menu says the run in the
// damaged file cannot be continued, at this start and every later one.
void CheckLostStatus(kiv::Frame& frame) {
    using namespace run_keys;
    if (Call(ini_key_exists, Str("town"), Key(kStatus, 0)).truth()) return;
    const bool damaged = Ini_OpenWasDamaged();
    const bool named = Call(ini_key_exists, Str("town"), Key(kName, 3)).truth();
    if (!named && !MarkedDamaged(frame) && !(damaged && MayHaveLostRun(frame))) return;
    if (damaged || MarkedDamaged(frame)) {
        G(continue_refused) = kRefusedDamagedFile;
        Call(show_debug_message, damaged ? Str("[LOAD]: the saved run is not offered: the save file is damaged and "
                                               "lost the run's town \"status\"; the file is kept aside")
                                         : Str("[LOAD]: the saved run is not offered: it was read from a damaged save "
                                               "file, which lost the run's town \"status\"; the damaged file is kept aside"));
        return;
    }
    Refuse(frame, kRefusedMissing, "holds a saved run that lacks town \"status\"",
           Str("[LOAD]: the saved run is not offered: it lacks town \"status\", which the run cannot be played without"));
}

// [town]'s summary the title menu shows.
void ReadSummary(kiv::Frame& frame) {
    Line(14); G(can_load) = Call(ini_read_real, Str("town"), Str("status"), 0);
    Line(15); G(save_name) = Call(ini_read_string, Str("town"), Str("character[0,3]"), Str(""));
    Line(16); G(save_doom) = Call(ini_read_real, Str("town"), Str("doom[0,0]"), 0);
    Line(17); G(save_mys_01) = Call(ini_read_real, Str("town"), Str("story[1,0]"), 0);
    Line(18); G(save_mys_02) = Call(ini_read_real, Str("town"), Str("story[1,1]"), 0);
    Line(19); G(save_mys_03) = Call(ini_read_real, Str("town"), Str("story[1,2]"), 0);
    Line(20); G(save_mys_04) = Call(ini_read_real, Str("town"), Str("story[1,3]"), 0);
    Line(21); G(save_mys_05) = Call(ini_read_real, Str("town"), Str("story[1,4]"), 0);
    Line(22); G(temp_minute) = Call(ini_read_real, Str("town"), Str("doom[0,3]"), 0);
    Line(23); G(temp_second) = Call(ini_read_real, Str("town"), Str("doom[0,4]"), 0);
}

// A saved run that cannot be rebuilt is not offered.
void CheckSavedRun(kiv::Frame& frame) {
    if (run_keys::StatusClaimsRun(frame)) CheckRun(frame);
    else CheckLostStatus(frame);
    // The copy a refused run's file was kept as at this start (one refused
    // at an earlier start and written back since was kept then: the text
    // names the first copy's name).
    G(continue_refused_copy) = kiv::Value(Ini_OpenFileKeptAs());
}

}  // namespace

void run_keys::ReadRunBack(kiv::Frame& frame) {
    Script(scr_openini, Str("save.ekr"));
    ReadSummary(frame);
    ReadRun(frame);
    // The notice that the last save was not written stays before any other.
    const kiv::Value notice = G(continue_refused);
    G(continue_refused) = kRefusedNone;
    CheckSavedRun(frame);
    if (Ge(notice, kRefusedSaveUnreadable)) G(continue_refused) = notice;
    Call(ini_close);
}

kiv::Value run_keys::RefusedNotice(kiv::Frame& frame) {
    const kiv::Value text = Script(scrScript, kiv::Value(220) + G(continue_refused), G(LOC_ni));
    if (!Le(G(continue_refused), kRefusedMissing) || !Call(is_string, G(continue_refused_copy)).truth() ||
        Eq(Call(string_length, G(continue_refused_copy)), 0))
        return text;
    return Call(string_replace_all, text, Str("save.ekr.damaged"), G(continue_refused_copy));
}

KIV_SCRIPT(scr_systemload) {
    using namespace save_keys;
    kiv::Value text;  // the loaded buffer's text (console platform)
    Line(1); if (Eq(G(target_platform), 1)) {
    Line(2);     kiv::Value id = Call(ds_map_find_value, Self(async_load), Str("id"));
    Line(3);     kiv::Value status = Call(ds_map_find_value, Self(async_load), Str("status"));
    Line(4);     kiv::Value error = Call(ds_map_find_value, Self(async_load), Str("error"));
    Line(5);     if (Eq(id, G(saveid))) {
    Line(6);         Call(buffer_delete, G(savebuff));
    Line(7);         Call(show_debug_message, Str("saved data status ") + Call(string, status) + Str(" error ") + Call(string, error));
                     // A save's completion opens no document: nothing to read.
                     return result;
                 }
    Line(8);     if (!Eq(id, G(loadid))) return result;
                 // A console save waiter may have taken the buffer first.
    Line(9);     if (!Call(buffer_exists, G(loadbuff)).truth()) {
                     Call(show_debug_message, Str("[LOAD]: the loaded save buffer is gone; the save is not read"));
                     return result;
                 }
    Line(10);    text = Call(buffer_read, G(loadbuff), 11);
    Line(11);    G(console_savetext) = text;
    Line(12);    Call(ini_open_from_string, text);
             } else {
    Line(13);    Script(scr_openini, Str("save.ekr"));
             }
    // [town], the saved run's summary, which the title menu shows.
    ReadSummary(frame);
    // [translation]: the wrap mode is set again by the title menu.
    Line(24); G(short_ini) = 0;
    // [city]: the town planner's grid.
    Line(25); for (int i = 0; i < 23; ++i) G(cityaction).set(kCityCells[i].row, kCityCells[i].column, ReadCity(frame, i));
    // [options]; right after "bit" the two screen filters start off.
    Line(26); for (int i : kOptionsReadOrder) {
                  GId(kOptions[i].global.id) = ReadSetting(frame, i);
                  if (i == kOptionBit) {
    Line(27);         G(bit_line) = 0;
    Line(28);         G(bit_dirt) = 0;
                  }
              }
    // [achievement]: the grid, row 11 whatever the developer unlock, then
    // the run endings.
    Line(29); for (int i = 0; i < 99; ++i)
                  G(achiev).set(kAchiev.cell[i].row, kAchiev.cell[i].column,
                                Call(ini_read_string, Str("achievement"), AchievKey(i), Str("")));
    Line(30); for (int n = 1; n <= kEndings; ++n) G(ending).set(n, Call(ini_read_string, Str("achievement"), EndingKey(n), Str("")));
    // [mysteries]: every flag with a global, "orvik_c" too.
    Line(31); for (int i = 0; i < 69; ++i)
                  if (kMysteries[i].global)
                      GId(kMysteries[i].global->id) = Call(ini_read_string, Str("mysteries"), MysteryKey(i), Str(""));
    Line(32); for (int n = 1; n <= kPantheon; ++n) G(check_pantheon).set(n, 0, Call(ini_read_string, Str("pantheon"), ThreeDigits(n), Str("")));
    Line(33); for (int n = 1; n <= kEnemies; ++n) G(check_enemy).set(n, 0, Call(ini_read_string, Str("enemies"), ThreeDigits(n), Str("")));
    Line(34); for (int n = 1; n <= kEvents; ++n) G(check_event).set(n, 0, Call(ini_read_string, Str("events"), ThreeDigits(n), Str("")));
    // [town], the saved run, into `continue_data` for the continue; a run
    // that cannot be rebuilt is not offered.
    Line(35); ReadRun(frame);
    Line(36); G(continue_refused) = kRefusedNone;
              // What memory holds is what the file holds again.
              save_write::g_fullSavePending = false;
              save_write::g_memoryWhole =
                  File_ExistsInSaveArea("save.ekr") && !Ini_OpenWasDamaged() && !Ini_OpenCouldNotBeRead();
              if (Eq(G(target_platform), 0))
                  save_write::g_runOnDisk = save_write::g_memoryWhole ? save_write::CopyRun(frame) : save_write::RunCopy{};
              CheckSavedRun(frame);
              // A save file that cannot be read is never written over, so
              // nothing the player does is saved: the title menu says so.
              if (Ini_OpenCouldNotBeRead()) G(continue_refused) = kRefusedSaveUnreadable;
    Line(37); if (Eq(G(target_platform), 1)) {
    Line(38);     Call(ini_close);
    Line(39);     Call(buffer_delete, G(loadbuff));
    Line(40);     Call(show_debug_message, Str("read string from buffer ") + text);
              } else {
    Line(41);     Script(scr_closeini);
              }
    return result;
}
