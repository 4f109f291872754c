// The steps the save writers share: opening the save for writing by
// platform, the settings writes of the full and the quick save, and the
// console form's close (the text handed to the asynchronous save group as
// "my_save_file.sav", one zero byte after it).
#pragma once

#include <utility>
#include <vector>

#include "game/Known.h"
#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/save/SaveKeys.h"
#include "runtime/builtins/Function_Ini.h"
#include "runtime/files/LoadSave.h"

namespace save_write {

// Opens the save as the INI document to write into: on the console form a
// new save group, its buffer and a document of the text `start` (no file
// name); on the desktop form the file "save.ekr" with all it holds. Any
// other platform value opens nothing.
//
// A desktop save file the reader finds damaged is copied aside and what
// could be read is written back over it with this save; when that holds a
// run (which the load refused), the run gets the damaged mark, so the file
// that now reads whole does not offer it with its lost keys at defaults.
// So does a run the damage may have cost its "status" and every key the
// load knows it by: the mark alone stands for it, and the title menu says
// at every start that the run in the damaged file cannot be continued.
inline void Open(kiv::Frame& frame, const kiv::Value& start) {
    Line(1); if (Eq(G(target_platform), 1)) {
    Line(2);     Call(buffer_async_group_begin, Str("save_folder"));
    Line(3);     Call(buffer_async_group_option, Str("showdialog"), 0);
    Line(4);     Call(buffer_async_group_option, Str("slottitle"), Str("SaveForMyGame"));
    Line(5);     Call(buffer_async_group_option, Str("subtitle"), Str("Save file for KELDRAVEN"));
    Line(6);     G(savebuff) = Call(buffer_create, 1, 1, 1);
    Line(7);     Call(ini_open_from_string, start);
             } else if (Eq(G(target_platform), 0)) {
    Line(8);     Script(scr_openini, Str("save.ekr"));
                 if (Ini_OpenWasDamaged() && (run_keys::HoldsRun(frame) || run_keys::MayHaveLostRun(frame)))
                     Call(ini_write_real, Str("town"), run_keys::DamagedMark(), 1);
             }
}

// The text a console writer that keeps what it does not write starts from:
// the console save as last loaded or written (the empty text before either).
inline kiv::Value ConsoleStart() {
    kiv::Value text = kv_known::Known(kv_global::console_savetext, Str(""));
    if (!text.isString()) text = Str("");
    return text;
}

// The console form's close: the rendered text and its zero byte go to the
// save group, whose request id is kept in `saveid`; the text is kept for the
// next writer that starts from it. The buffer is freed when the save's
// completion arrives.
inline void CloseConsole(kiv::Frame& frame) {
    Line(1); kiv::Value text = Call(ini_close);
    Line(2); Call(buffer_write, G(savebuff), 11, text);
    Line(3); Call(buffer_save_async, G(savebuff), Str("my_save_file.sav"), 0, Call(buffer_get_size, G(savebuff)));
    Line(4); G(saveid) = Call(buffer_async_group_end);
    Line(5); G(console_savetext) = text;
}

// Whether the last full save of the desktop form could not be written: the
// progress it was to store (the marks, endings, bestiary, the run's status)
// is then in memory alone, and the next save of the settings writes it all
// (scr_systemsave_quick). A full save written, or a load (memory and file
// alike again), ends it.
inline bool g_fullSavePending = false;
// Whether memory holds all that the desktop save file held when it was last
// read or written: the start-up load read it whole, or a full save wrote
// it. A settings save that then finds the file gone or damaged (deleted,
// cut or written over while the game ran) makes the full save: its few
// keys alone, or over what could be read, would leave the rest of the
// progress in memory (and a copy kept aside) only, and the next start would
// read it lost.
inline bool g_memoryWhole = false;

// The saved run as the desktop save file holds it: each [town] key the
// game reads that the file holds (the damaged mark too), as its text, from
// when the start-up load read the file whole or a save last wrote it.
// Unknown before either (no file, one damaged or unreadable at the start).
// The file's [town] changes only by those writes, so the copy is what the
// file holds for as long as nothing else touches it; a write that fails
// leaves the file, and the copy, as they were.
struct RunCopy {
    bool known = false;
    std::vector<kiv::Value> texts;  // by ForEachRunKey's count; undefined where the file lacks the key
};
inline RunCopy g_runOnDisk;

// Each [town] key the game reads, counted from 0, with its family; the
// damaged mark last, as family kFamilies.
template <class F>
void ForEachRunKey(F&& f) {
    int n = 0;
    for (int family = 0; family < run_keys::kFamilies; ++family)
        for (int k = run_keys::kFamily[family].first; k <= run_keys::kFamily[family].last; ++k)
            f(n++, family, run_keys::Key(family, k));
    f(n, run_keys::kFamilies, run_keys::DamagedMark());
}

// The open document's saved run, copied.
inline RunCopy CopyRun(kiv::Frame& frame) {
    RunCopy copy;
    copy.known = true;
    ForEachRunKey([&](int, int, const kiv::Value& key) {
        copy.texts.push_back(Call(ini_key_exists, Str("town"), key).truth()
                                 ? Call(ini_read_string, Str("town"), key, Str(""))
                                 : kiv::Value());
    });
    return copy;
}
// After the desktop save file's close: a copy of the run the document held
// becomes the file's when the close wrote it.
inline void NoteRunWritten(RunCopy&& copy) {
    if (Ini_LastCloseOutcome() == INI_CLOSE_WRITTEN) g_runOnDisk = std::move(copy);
}

// The saved run put back into the open document as the file last held it
// whole, when that is known: a save that finds the file gone, or damaged
// since (cut, written over), would otherwise write a run status without
// the run, or the run's surviving keys with the damaged mark, and the next
// start would refuse a run memory held whole. Keys the copy lacks go (the
// mark written over what could be read among them). The run status is left
// to the full save, which writes it from `can_load` in every case.
inline void PutRunBack(kiv::Frame& frame) {
    if (!g_runOnDisk.known) return;
    ForEachRunKey([&](int n, int family, const kiv::Value& key) {
        if (family == run_keys::kStatus) return;
        const kiv::Value& text = g_runOnDisk.texts[n];
        if (!text.isUndefined()) Call(ini_write_string, Str("town"), key, text);
        else if (Call(ini_key_exists, Str("town"), key).truth()) Call(ini_key_delete, Str("town"), key);
    });
}
// The title menu's notice after a close of the save file: that the last
// save could not be written, until a write succeeds. A save file that
// cannot be read keeps its own notice, and a run that was not saved its
// own until a run save is.
inline void NoteSaveFileClosed(IniCloseOutcome outcome) {
    if (outcome == INI_CLOSE_FAILED && !Eq(G(continue_refused), run_keys::kRefusedSaveUnreadable) &&
        !Eq(G(continue_refused), run_keys::kRefusedRunSaveFailed))
        G(continue_refused) = run_keys::kRefusedSaveFailed;
    if (outcome == INI_CLOSE_WRITTEN && Eq(G(continue_refused), run_keys::kRefusedSaveFailed))
        G(continue_refused) = run_keys::kRefusedNone;
}

inline void NoteFullSave(IniCloseOutcome outcome) {
    if (outcome == INI_CLOSE_FAILED) g_fullSavePending = true;
    if (outcome == INI_CLOSE_WRITTEN) {
        g_fullSavePending = false;
        g_memoryWhole = true;
    }
}

// For a writer that writes a few keys over the save and keeps the rest (the
// settings save, the purge): opens the save as Open does, unless the
// desktop file cannot take those keys alone without losing progress (a full
// save that failed, a file gone or damaged since memory held it whole).
// Then the full save is made in their place instead, the saved run's keys
// with it (what could be read of a damaged file goes back first), and the
// answer is true, nothing left open.
inline bool FullSaveInstead(kiv::Frame& frame) {
    const bool desktop = Eq(G(target_platform), 0);
    if (g_fullSavePending || (desktop && g_memoryWhole && !File_ExistsInSaveArea("save.ekr"))) {
        Script(scr_systemsave);
        return true;
    }
    Open(frame, ConsoleStart());
    if (desktop && g_memoryWhole && Ini_OpenWasDamaged()) {
        PutRunBack(frame);
        Call(ini_close);
        Script(scr_systemsave);
        return true;
    }
    return false;
}

// After the settings save a language pick makes: whether the game may
// restart to load the language. Not when the desktop save could not be
// written (nor the full save made in its place): the restart reads the file
// back, and what memory alone holds would go with it (settings changed
// since, a failed full save's marks, endings and bestiary), and with it the
// title menu's notice that the save was not written. The pick waits: the
// language stays as it was, the console says why, and the notice stays.
inline bool MayRestartForLanguage(kiv::Frame& frame, const kiv::Value& before) {
    if (!Eq(G(target_platform), 0) || Ini_LastCloseOutcome() != INI_CLOSE_FAILED) return true;
    G(language) = before;
    Call(show_debug_message, Str("[SAVE]: the language is not changed: the settings could not be saved, and the restart "
                                 "that loads the language would lose what is not saved"));
    return false;
}

// One [options] key from its global.
inline void WriteOption(kiv::Frame& frame, int i) {
    Call(ini_write_real, Str("options"), save_keys::OptionKey(i), GId(save_keys::kOptions[i].global.id));
}
// One [city] cell from `cityaction`.
inline void WriteCity(kiv::Frame& frame, int i) {
    const save_keys::Cell& cell = save_keys::kCityCells[i];
    Call(ini_write_real, Str("city"), save_keys::CityKey(i), G(cityaction)[cell.row][cell.column]);
}

// The settings writes, in the order both saves keep: the first stretch of
// [options], [town] "status" (full save only), the planner's row 0, [translation]
// "cut", the rest of the planner's grid (full save only), the four switch
// copies in [city], then the second stretch of [options]. The full save
// writes 53 keys, the quick save 31.
inline void WriteSettings(kiv::Frame& frame, bool full) {
    Line(10); for (int i = 0; i < save_keys::kOptionsFirstStretch; ++i) WriteOption(frame, i);
    Line(11); if (full) Call(ini_write_real, Str("town"), Str("status"), G(can_load));
    Line(12); for (int i = 0; i < save_keys::kCityRowZero; ++i) WriteCity(frame, i);
    Line(13); Call(ini_write_real, Str("translation"), Str("cut"), G(short_ini));
    Line(14); if (full)
                  for (int i = save_keys::kCityRowZero; i < 23; ++i) WriteCity(frame, i);
    Line(15); for (int i = save_keys::kFirstSwitch; i < 24; ++i)
                  Call(ini_write_real, Str("city"), save_keys::OptionKey(i), GId(save_keys::kOptions[i].global.id));
    Line(16); for (int i = save_keys::kOptionsFirstStretch; i < 24; ++i) WriteOption(frame, i);
}

}  // namespace save_write
