// playthrough_save(): saves the run in progress and ends it, from the town's
// save prompt. The carried items go into the storage box first, then the
// run's section [town] is written key by key in the family table's order,
// with the stats and doom as the run stands once its passing effects are
// taken off: every equipped item's changes (its entry goes into the box, so
// the item comes off as its slot's clear takes it off, quietly: the stats,
// luck, faith, stamina, reason, doom and maxima it changed), the old god
// Diruzodi's gaze given back, each reached mayhem milestone's point taken
// back (the milestone is cleared, so it is reached again) and the time
// skip's doom taken; the strength ally Iwa and the hiker give theirs again
// when they come back, so what they gave is left out of the stored values
// only.
//
// On the desktop the file keeps every other section; the run ends at once
// with the end-of-run screen, whose own full save later writes "status"
// again from `can_load`. On the console the save group's completion ends it.
// A desktop save that cannot be written now (a full disk, a read-only
// folder, a save file that could not be read) is not made: nothing of the
// run is changed, the run goes on, the message log says so, the console
// says why, and the title menu says the last save could not be written.
// A write that fails all the same once the run is taken apart leaves the
// file as it was, its run status too (the title then offers the run the
// file holds, or none): the run ends, the end-of-run screen says it was not
// saved, and that notice stays until a run save is written (a full save
// that succeeds meanwhile does not clear it).
//
// No value of the run stops the save halfway: a mystery the run's list lacks
// is written as "" (and refused when the run is continued), a spell whose
// name is not loaded matches no card, and a value of the last three
// families that the run never set is not written (an earlier run's goes).
#include <cerrno>
#include <cstring>
#include <vector>

#include "game/Known.h"
#include "game/kiv.h"
#include "game/scripts/cards/Cards.h"
#include "game/scripts/items/Items.h"
#include "game/scripts/save/RunKeys.h"
#include "game/scripts/save/SaveWrite.h"
#include "game/scripts/shops/Storage.h"
#include "runtime/builtins/Function_Ini.h"
#include "runtime/files/LoadSave.h"

namespace {

using namespace run_keys;

void Write(kiv::Frame& frame, int family, int k, const kiv::Value& value) {
    if (kFamily[family].form == Form::Real || family == kTownPlan)
        Call(ini_write_real, Str("town"), Key(family, k), value);
    else
        Call(ini_write_string, Str("town"), Key(family, k), value);
}
void WriteAll(kiv::Frame& frame, int family, const VariableRef* const* globals) {
    for (int k = kFamily[family].first; k <= kFamily[family].last; ++k)
        Write(frame, family, k, globals[k] ? GId(globals[k]->id).get() : kiv::Value(0));
}

// A value the run never set is not written, and the key goes: the continue
// then keeps the value its way back to the run chose, where an earlier
// run's value, left in the file, would come back with this one.
void WriteIfSet(kiv::Frame& frame, int family, int k, const kiv::Value& value) {
    if (!value.isUndefined()) Write(frame, family, k, value);
    else Call(ini_key_delete, Str("town"), Key(family, k));
}

// The five stats, in the order every adjustment walks them.
const VariableRef* const kFiveStats[5] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                          &kv_global::knowledge, &kv_global::charisma};

// Room the run's section may add to the save file.
constexpr int32_t kRunSectionRoom = 16 * 1024;

// Whether the desktop save can be written now; when not, the run is told and
// nothing is saved.
bool CanSave(kiv::Frame& frame) {
    if (!Eq(G(target_platform), 0)) return true;
    std::string why;
    if (Eq(G(continue_refused), kRefusedSaveUnreadable)) why = "the save file cannot be read, so it is not written over";
    else if (!File_CanSaveToSaveArea("save.ekr", kRunSectionRoom)) why = std::strerror(errno);
    else return true;
    const kiv::Value reason(why.c_str());
    Call(show_debug_message, Str("[SAVE]: the run is not saved and goes on: 'save.ekr' cannot be written (") + reason +
                                 Str(")"));
    Script(log, Script(scrScript, 226, G(LOC_ni)));
    if (!Eq(G(continue_refused), kRefusedSaveUnreadable)) G(continue_refused) = kRefusedSaveFailed;
    return false;
}

}  // namespace

KIV_SCRIPT(playthrough_save) {
    Line(0); if (!CanSave(frame)) return result;
    // The equipped items' entries go into the box with the carried ones, so
    // the items come off: the run is saved as if each had been unequipped,
    // and equipping it again in the continued run gives what it gave.
    // What the box's ten saved slots cannot hold is kept in the overflow
    // keys: the box's last slot, then each carried item that finds the ten
    // full.
    Line(1); std::vector<kiv::Value> overflow;
             if (Ne(G(storage)[kBoxLastSlot], Str(""))) overflow.push_back(G(storage)[kBoxLastSlot]);
             With(kv_object::o_item_small) {
                 if (kv_storage::FirstEmpty(frame, kBoxLastSlot) < 0) overflow.push_back(Self(spell_name).get());
                 else Script(playsave_storage);
             }
             kv_items::TakeOffEverything(frame);
    Line(2); G(can_load) = 1;
    Line(3); save_write::Open(frame, save_write::ConsoleStart());
             // A new run takes the place of one refused as read from a
             // damaged file: its mark goes with it.
             Call(ini_key_delete, Str("town"), DamagedMark());
             // The run status the file holds now, which stays if the write
             // fails: a saved run already on disk is still offered, and no
             // status claims a run the file does not hold.
             const kiv::Value statusOnDisk =
                 Eq(G(target_platform), 0) ? Call(ini_read_real, Str("town"), Str("status"), 0) : kiv::Value(0);
    Line(4); for (int k = 0; k <= 9; ++k) Write(frame, kSlot, k, G(storage)[k]);
             // An overflow key this run leaves empty goes, so that no name an
             // earlier run saved there comes back with this one.
             for (int k = kFamily[kBoxOverflow].first; k <= kFamily[kBoxOverflow].last; ++k) {
                 const size_t i = (size_t)(k - kBoxLastSlot);
                 if (i < overflow.size()) Write(frame, kBoxOverflow, k, overflow[i]);
                 else Call(ini_key_delete, Str("town"), Key(kBoxOverflow, k));
             }
             Write(frame, kStatus, -1, G(can_load));
             Write(frame, kPortrait, 0, G(char_portrait));
             Write(frame, kBodySanity, 1, G(body));
             Write(frame, kBodySanity, 2, G(sanity));
             Write(frame, kName, 3, G(character_name));
    // The stats as they stand without the run's passing effects.
    Line(5); if (Eq(G(chosen_god), 1))
                 for (const VariableRef* stat : kFiveStats) GId(stat->id) += G(diruzodi_gaze);
    Line(6); for (int k = 3; k >= 0; --k) {
                 if (!Eq(G(milestone_milestone)[k], true)) continue;
                 G(milestone_milestone).set(k, false);
                 for (const VariableRef* stat : kFiveStats) GId(stat->id) -= 1;
             }
    Line(7); Write(frame, kStats, 4, G(strength) - kiv::Value(2) * G(ally_iwa));
             Write(frame, kStats, 5, G(dexterity));
             Write(frame, kStats, 6, G(perception));
             Write(frame, kStats, 7, G(knowledge));
             Write(frame, kStats, 8, G(charisma));
             Write(frame, kStats, 9, G(body_max));
             Write(frame, kStats, 10, G(sanity_max));
             Write(frame, kStats, 11, G(ruza_faith));
             Write(frame, kStats, 12, G(heiress)[0]);
    Line(8); for (int k = 0; k <= 4; ++k) Write(frame, kLock, k, G(lighthousekey_open)[k]);
             Write(frame, kKey, 0, G(mystery_ended));
             Write(frame, kKey, 1, G(timeline));
             WriteAll(frame, kTownStatus, kTownStatuses);
    Line(9); for (int k = 0; k <= 4; ++k) Write(frame, kBoard, k, Call(string, G(lighthouse_mystery)[k + 1]));
             for (int k = 5; k <= 9; ++k) Write(frame, kBoard, k, Call(string, G(lighthouse_enemy)[k - 4]));
    // Doom as it stands without the time skip (the mask's and the totem's
    // came back with the take-off).
    Line(12); if (Eq(G(townstatus_timeskip), 1)) Script(doom_add, -5);
    Line(13); Write(frame, kDoom, 0, G(doom) - kiv::Value(5) * G(ally_hiker));
              Write(frame, kDoom, 1, G(chosen_god));
              Write(frame, kDoom, 2, G(level));
              Write(frame, kDoom, 3, Of(kv_object::o_newgod, my_minute));
              Write(frame, kDoom, 4, Of(kv_object::o_newgod, my_second));
              Write(frame, kInventory, 0, G(cigarettes));
              Write(frame, kInventory, 1, G(ammo));
              Write(frame, kInventory, 2, G(funds));
    Line(14); {
                  kiv::Value list = Of(kv_object::overload, mysteries);
                  for (int k = 0; k <= 4; ++k) {
                      kiv::Value mystery = Call(ds_list_find_value, list, k);
                      if (mystery.isUndefined()) {
                          Call(show_debug_message, Str("[SAVE]: the run's mystery list has no position ") +
                                                       Call(string, k) + Str("; \"\" is saved"));
                          mystery = Str("");
                      }
                      Write(frame, kStory, k, mystery);
                  }
              }
    Line(15); for (int k = 0; k <= 4; ++k) Write(frame, kSolved, k, G(mystery_solved)[k + 1]);
              for (int k = 5; k <= 9; ++k) Write(frame, kSolved, k, G(ritual)[0][k - 4]);
    Line(16); Write(frame, kApartment, 0, G(mystery_neighbor));
              Write(frame, kApartment, 1, G(experience));
              Write(frame, kApartment, 2, G(chosen_mystery));
              Write(frame, kApartment, 3, G(house)[0]);
              Write(frame, kApartment, 4, G(additional_action)[0][1]);
              Write(frame, kApartmentLate, 5, G(difficulty));
              Write(frame, kApartmentLate, 6, G(backstory));
    Line(17); Write(frame, kPadlock, 1, G(item_lighthousekeya));
              Write(frame, kPadlock, 2, G(item_lighthousekeyb));
              Write(frame, kPadlock, 3, G(item_lighthousekeyc));
              Write(frame, kPadlock, 4, G(item_lighthousekeyd));
              Write(frame, kPadlock, 5, G(item_lighthousekeye));
    Line(18); WriteAll(frame, kStatusFlags, kStatuses);
              WriteAll(frame, kPerkFlags, kPerks);
    Line(19); if (Call(variable_global_exists, Str("zal_list")).truth())
                  for (int k = 0; k <= 6; ++k)
                      Write(frame, kZalList, k, Call(real, Call(ds_list_find_value, G(zal_list), k)));
    Line(20); if (Call(variable_global_exists, Str("zal_active")).truth())
                  for (int k = 0; k <= 4; ++k) Write(frame, kZalActive, k, G(zal_active)[k]);
    Line(21); for (int k = 0; k <= 16; ++k) Write(frame, kTownPlan, k, G(townaction)[kPlanCells[k].row][kPlanCells[k].column]);
              for (int k = 0; k <= 19; ++k) Write(frame, kAllyFlags, k, GId(kAllies[k]->id));
              for (int k = 1; k <= 35; ++k) Write(frame, kSpellMarks, k, 0);
    // Every held spell's mark; each card is tested against all 35 names.
    // The mark counts the cards of its spell, so two of one come back two
    // (a mark of 1 gave back one of them).
    Line(22); int copies[36] = {};
              With(kv_object::o_spell_small) {
                  for (int k = 1; k <= 35; ++k)
                      if (kv_cards::Named(frame, kSpellNames[k]->id, 0)) ++copies[k];
              }
              for (int k = 1; k <= 35; ++k)
                  if (copies[k] > 0) Write(frame, kSpellMarks, k, copies[k]);
    // The run's item randomisation, and the status cards the run holds:
    // how many of each status, and how many of them are injuries (or
    // curses) rather than conditions, so the continue gives each back as
    // it was, two of one status as two.
    Line(23); Write(frame, kItemVary, 0, G(stat_vary));
              {
                  int held[64] = {}, injuries[64] = {};
                  With(kv_object::o_status_small) {
                      const bool injury = Eq(Self(spell_type), Str("injury"));
                      for (int k = 1; k <= 63; ++k)
                          if (kStatusNames[k] && kv_cards::Named(frame, kStatusNames[k]->id, 0)) {
                              ++held[k];
                              if (injury) ++injuries[k];
                          }
                  }
                  for (int k = 1; k <= 63; ++k) Write(frame, kInjuryMarks, k, injuries[k]);
                  for (int k = 1; k <= 63; ++k) Write(frame, kStatusCopies, k, held[k]);
              }
    // The seed word, the run's values no other key holds, and the threat of
    // each place of the map.
    Line(24); WriteIfSet(frame, kSeedWord, 0, kv_known::Known(kv_global::seedword, kiv::Value()));
              for (int k = 0; k <= 6; ++k) WriteIfSet(frame, kRunValues, k, kv_known::Known(*kRunValueGlobals[k], kiv::Value()));
              {
                  kiv::Value threat = kv_known::Known(kv_global::map_threat, kiv::Value());
                  const bool held = Call(is_array, threat).truth();
                  for (int k = 1; k <= 10; ++k)
                      WriteIfSet(frame, kThreat, k, held && Lt(k, Call(array_length, threat)) ? threat[k] : kiv::Value());
              }
    Line(25); if (Eq(G(target_platform), 1)) save_write::CloseConsole(frame);
    Line(26); Call(instance_create_depth, 0, 0, 999, kv_object::obj_Xbox_Saveprogress);
    Line(27); if (Eq(G(target_platform), 0)) {
                  save_write::RunCopy run = save_write::CopyRun(frame);
                  Call(ini_close);
                  save_write::NoteRunWritten(std::move(run));
                  // A run that could not be written is ended all the same
                  // (its passing effects are off), but the end-of-run
                  // screen and the full save that follows go by the file
                  // as it stayed.
                  if (Ini_LastCloseOutcome() == INI_CLOSE_FAILED) {
                      G(can_load) = statusOnDisk;
                      G(continue_refused) = kRefusedRunSaveFailed;
                  } else if (Eq(G(continue_refused), kRefusedSaveFailed) || Eq(G(continue_refused), kRefusedRunSaveFailed)) {
                      G(continue_refused) = kRefusedNone;
                  }
                  With(kv_object::o_newgod) {
                      Self(endscreen) = true;
                      Script(endgame_check);
                      G(death_screen) = 7;
                  }
              }
    return result;
}
