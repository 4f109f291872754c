// The saved run: section [town] of the save file, which holds one run in
// progress from the moment the player saves it in the town until it is
// continued from the title menu. The run save writes the section, the
// start-up load reads it into `continue_data`, and the continue rebuilds the
// run from there; all three walk the family table below.
//
// A key is a family name with its numbers in square brackets ("slot[0]",
// "character[0,12]", "kyoto[1,70]"), decimal, no blanks; "status" alone has
// none. Each family has one form in the file: real keys hold the "%f" text
// of a number ("1.000000"), text keys hold a text as it stood ("150", a
// name, "" for an empty storage slot). The reader puts key number k of a
// family into `continue_data[row][k + shift]`.
//
// The writer writes 453 keys (441 while neither of the old god's two
// "chiba" lists exists), and one more for each name of the box's overflow. A key a saved run lacks reads as its family's
// default; a run with a key that holds what the run cannot use is refused
// at load (see Check).
//
// Five families came later, so that a continued run holds every value it was
// saved with, where the way back through the set-up screens and the new
// run's start would otherwise choose them anew: "vary[0]", the run's item
// randomisation (`stat_vary`); "kyoto[2,1]" to "kyoto[2,63]", whether the
// status of each position was held as an injury (or curse) or as a
// condition; "seed[0]", the run's seed word as shown in the run; "run[0]" to
// "run[6]", the values of the run's set-up and character that no other key
// holds (kRunValues); and "threat[1]" to "threat[10]", the threat of each
// place of the town's map. A run saved before them continues without item
// randomisation and with its statuses held as injuries, as such runs always
// came back, and with the values of the other three families as the way
// back chose them.
//
// A sixth, "slot[10]" to "slot[29]", holds the item names that the box's ten
// first slots could not: the box's last slot, then each carried item that
// found the ten full when the run was saved (a full box and items in hand
// lost them). The continue puts "slot[10]" back into the box's last slot
// and gives the names from "slot[11]" on back as carried items. The writer
// writes only the keys that hold a name and takes the others away, so a run
// whose items fit writes none, as before.
//
// A seventh, "kyoto[3,1]" to "kyoto[3,63]", counts the status cards of
// each position the run held, and "kyoto[2,k]" then counts those held as
// injuries (or curses): a run may hold two cards of one status, and the
// status's own value ("kyoto[0,k]") is no count of them (the cat's
// curiosity counts rescues, a dislocated shoulder counts nothing). A run
// saved before them gives back one card of each status whose value is
// above 0, as such runs always came back.
//
// A run lacking a key of the character (portrait, name, body, sanity, stats
// and maxima), of its old god, doom and level, or of its five mysteries is
// refused: read as 0 it would be another run, or one dead before it starts
// (`needed`). Any other key a run lacks reads as its family's default.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/kiv.h"

namespace run_keys {

enum class Form { Real, Text };
// What a missing key reads as: the empty text, the text "0", the number 0,
// the number 1 or the number 99; or undefined (Keep), and the continue then
// keeps the value the way back to the run chose.
enum class Missing { Empty, ZeroText, Zero, One, NinetyNine, Keep };
// What the load accepts in a key of a saved run that holds one: what the
// continue can rebuild the run from. Real keys must hold a finite number in
// every case; on top of that:
enum class Check {
    None,        // a text key of any content (names, card names, board slots)
    Number,      // a finite number
    Whole,       // a finite whole number (the portrait)
    Mystery,     // a whole number 0 to 21 (the run's five mysteries)
    Difficulty,  // a number 0 to 4
    God,         // a number 0 to 10, or 99
    Optional,    // a finite number, in a family a run may lack: the old god's lists, and
                 // the families added later, which a run saved before them lacks
};

// Why the title menu does not offer a saved run (`continue_refused`).
constexpr int kRefusedNone = 0;
constexpr int kRefusedDamagedFile = 1;  // the save file was damaged: the run may have lost keys
constexpr int kRefusedUnreadable = 2;   // a key holds what the run cannot use
constexpr int kRefusedMissing = 3;      // a key the run cannot be played without is missing
constexpr int kRefusedSaveUnreadable = 4;  // the save file is there but cannot be read: nothing is saved
constexpr int kRefusedSaveFailed = 5;      // the last save could not be written (until one is)
constexpr int kRefusedRunSaveFailed = 6;   // the town's run save could not be written (until one is)

// [town] "damaged" ("1.000000"): the run the section holds was read from a
// save file the INI reader found damaged, and what could be read of that
// file was written back over it by a later save, so the file now reads
// whole. The load refuses such a run as it refused it from the damaged file
// (its lost keys would read as defaults), until a run save writes a new run
// and takes the mark away. The damaged bytes are in the copy kept aside.
inline const kiv::Value& DamagedMark() {
    static kiv::Value slot;
    return kiv::Literal(slot, "damaged");
}

struct Family {
    const char* prefix;  // the key up to its last number ("character[0,")
    int first, last;     // the key numbers, both included; -1 for "status"
    Form form;
    int row, shift;      // continue_data[row][k + shift]
    Missing missing;
    Check check;
    bool needed = false;  // a run without one of its keys is refused
};

// The families in the order the reader reads them (rows 0 to 22 of
// `continue_data`). The writer writes them in its own order: slot, status,
// character, lock, key, stir, board, doom, inventory, story, apartment,
// padlock, the two kyoto families, chiba, the three osaka families, then
// vary, the injury marks, the status cards, the seed word, the run's
// values, the threats and the box's overflow.
enum : int {
    kSlot, kStatus, kPortrait, kBodySanity, kName, kStats, kLock, kKey, kDoom, kClock, kInventory, kStory, kSolved,
    kApartment, kApartmentLate, kPadlock, kStatusFlags, kTownStatus, kPerkFlags, kBoard, kTownPlan, kAllyFlags,
    kSpellMarks, kZalList, kZalActive, kItemVary, kInjuryMarks, kSeedWord, kRunValues, kThreat, kBoxOverflow,
    kStatusCopies, kFamilies
};
inline constexpr Family kFamily[kFamilies] = {
    {"slot[", 0, 9, Form::Text, 0, 0, Missing::Empty, Check::None},
    {"status", -1, -1, Form::Real, 1, 1, Missing::Zero, Check::Number},
    {"character[0,", 0, 0, Form::Text, 2, 0, Missing::ZeroText, Check::Whole, true},
    {"character[0,", 1, 2, Form::Real, 2, 0, Missing::Zero, Check::Number, true},
    {"character[0,", 3, 3, Form::Text, 2, 0, Missing::Empty, Check::None, true},
    {"character[0,", 4, 12, Form::Real, 2, 0, Missing::Zero, Check::Number, true},
    {"lock[", 0, 4, Form::Real, 3, 0, Missing::Zero, Check::Number},
    {"key[", 0, 1, Form::Real, 3, 5, Missing::Zero, Check::Number},
    {"doom[0,", 0, 2, Form::Real, 4, 0, Missing::Zero, Check::Number, true},
    {"doom[0,", 3, 4, Form::Real, 4, 0, Missing::Zero, Check::Number},
    {"inventory[0,", 0, 2, Form::Real, 5, 0, Missing::Zero, Check::Number},
    {"story[0,", 0, 4, Form::Text, 6, 0, Missing::ZeroText, Check::Mystery, true},
    {"story[1,", 0, 9, Form::Real, 7, 0, Missing::Zero, Check::Number},
    {"apartment[0,", 0, 4, Form::Real, 8, 0, Missing::Zero, Check::Number},
    {"apartment[0,", 5, 6, Form::Real, 8, 5, Missing::Zero, Check::Number},
    {"padlock[0,", 1, 5, Form::Real, 8, 4, Missing::Zero, Check::Number},
    {"kyoto[0,", 1, 63, Form::Real, 9, 0, Missing::Zero, Check::Number},
    {"stir[", 0, 14, Form::Real, 10, 1, Missing::Zero, Check::Number},
    {"kyoto[1,", 1, 70, Form::Real, 11, 0, Missing::Zero, Check::Number},
    {"board[", 0, 9, Form::Text, 12, 1, Missing::Empty, Check::None},
    // Written as numbers, read back as their text ("2.000000").
    {"osaka[0,", 0, 16, Form::Text, 13, 1, Missing::Empty, Check::Number},
    {"osaka[1,", 0, 19, Form::Real, 14, 1, Missing::Zero, Check::Number},
    {"osaka[2,", 1, 35, Form::Real, 15, 0, Missing::Zero, Check::Number},
    {"chiba[0,", 0, 6, Form::Real, 16, 1, Missing::Zero, Check::Optional},
    {"chiba[1,", 0, 4, Form::Real, 16, 8, Missing::NinetyNine, Check::Optional},
    {"vary[", 0, 0, Form::Real, 17, 0, Missing::Zero, Check::Optional},
    {"kyoto[2,", 1, 63, Form::Real, 18, 0, Missing::One, Check::Optional},
    {"seed[", 0, 0, Form::Text, 19, 0, Missing::Keep, Check::None},
    {"run[", 0, 6, Form::Real, 20, 0, Missing::Keep, Check::Optional},
    {"threat[", 1, 10, Form::Real, 21, 0, Missing::Keep, Check::Optional},
    {"slot[", 10, 29, Form::Text, 22, 0, Missing::Keep, Check::None},
    {"kyoto[3,", 1, 63, Form::Real, 23, 0, Missing::Keep, Check::Optional},
};
// The box's slot that the overflow's first key holds ("slot[10]"); the keys
// after it are items the run carried.
constexpr int kBoxLastSlot = 10;
// The run's values of "run[0]" to "run[6]": the variant code of its seed
// word, its death mode, the character's luck (which no other key holds) and
// start kit with the kit's combat speed, and the apartment's two looks.
inline const VariableRef* const kRunValueGlobals[] = {
    &kv_global::seedcode,   &kv_global::temp_death,              &kv_global::luck,
    &kv_global::start_bonus, &kv_global::startbonus_combatspeed, &kv_global::house_painting,
    &kv_global::house_table,
};
// Of them, the ones the cards given back by the continue change as they
// take hold, which the continue puts back once they have.
constexpr int kLuckValue = 2, kStartKitValue = 3;
// More cards of one status, or of one spell, than a run can come to hold:
// a hand-edited count beyond it gives back no more.
constexpr int kMostCopies = 12;
// Two keys with a range of their own.
constexpr int kGodKey = 1;         // doom[0,1]: `chosen_god`
constexpr int kDifficultyKey = 5;  // apartment[0,5]: `difficulty`

// Cell k of a Keep family back into its global, when the saved run holds
// the key; else the global keeps what the way back to the run chose.
inline void RestoreKept([[maybe_unused]] kiv::Frame& frame, const VariableRef& global, int family, int k) {
    kiv::Value v = G(continue_data)[kFamily[family].row][k + kFamily[family].shift];
    if (!v.isUndefined()) GId(global.id) = v;
}

// Key k of a family as a script value, made once.
inline const kiv::Value& Key(int family, int k) {
    static std::string texts[kFamilies][71];
    static kiv::Value slots[kFamilies][71];
    const Family& f = kFamily[family];
    int at = f.first < 0 ? 0 : k;
    if (texts[family][at].empty())
        texts[family][at] = f.first < 0 ? std::string(f.prefix) : f.prefix + std::to_string(k) + "]";
    return kiv::Literal(slots[family][at], texts[family][at].c_str());
}
// The number a stored text holds, when the whole text is one finite number
// in the writer's forms ("150", "-5.000000"); false otherwise.
inline bool StoredNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}
// Whether the open save's "status" claims a run: it is there and holds
// anything but the 0 of a run that ended. Besides 1, that is a value this
// game never writes (a later version's, a damaged one): the load refuses
// such a run rather than take it for none, which the next run save would
// write over unseen.
inline bool StatusClaimsRun(kiv::Frame& frame) {
    if (!Call(ini_key_exists, Str("town"), Key(kStatus, 0)).truth()) return false;
    std::string text;
    kiv::Value stored = Call(ini_read_string, Str("town"), Key(kStatus, 0), Str(""));
    RValue_AppendText(text, &stored.v);
    double v = 0;
    return !StoredNumber(text, &v) || v != 0;
}
// Whether the open save's section holds a run: its "status" claims one, or
// it has no "status" but the character's name (a run that lost its status).
inline bool HoldsRun(kiv::Frame& frame) {
    if (Call(ini_key_exists, Str("town"), Key(kStatus, 0)).truth()) return StatusClaimsRun(frame);
    return Call(ini_key_exists, Str("town"), Key(kName, 3)).truth();
}
// Whether the open save's section carries the damaged mark.
inline bool MarkedDamaged(kiv::Frame& frame) {
    return Call(ini_read_real, Str("town"), DamagedMark(), 0).truth();
}
// Whether the open save, which the reader found damaged, may have lost a
// saved run with its "status": [town] is there without it, or a section
// only the full save writes is (the full save writes "status" with them,
// into [town], the first section of every file it writes).
inline bool MayHaveLostRun(kiv::Frame& frame) {
    if (Call(ini_key_exists, Str("town"), Key(kStatus, 0)).truth()) return false;
    for (const char* section : {"town", "achievement", "mysteries", "pantheon", "enemies", "events"})
        if (Call(ini_section_exists, kiv::Value(section)).truth()) return true;
    return false;
}
// The value a missing key of the family reads as.
inline kiv::Value MissingValue(int family) {
    switch (kFamily[family].missing) {
        case Missing::Empty: return kiv::Value("");
        case Missing::ZeroText: return kiv::Value(0);  // ini_read_string makes it "0"
        case Missing::Zero: return kiv::Value(0);
        case Missing::One: return kiv::Value(1);
        case Missing::NinetyNine: return kiv::Value(99);
        case Missing::Keep: return kiv::Value();
    }
    return kiv::Value(0);
}

// Whether key k of a family may hold `text` in a saved run.
inline bool Accepts(int family, int k, const std::string& text) {
    Check check = kFamily[family].check;
    if (check == Check::None) return true;
    double v = 0;
    if (!StoredNumber(text, &v)) return false;
    // A run's status is 1 while it waits and 0 once it ended; no writer
    // writes another.
    if (family == kStatus) return v == 0 || v == 1;
    if (family == kDoom && k == kGodKey) return (v >= 0 && v <= 10) || v == 99;
    if (family == kApartmentLate && k == kDifficultyKey) return v >= 0 && v <= 4;
    // The item randomisation is off or on: the old god's card has a line
    // for each and none for any other value.
    if (family == kItemVary) return v == 0 || v == 1;
    if (check == Check::Whole) return v == std::floor(v);
    if (check == Check::Mystery) return v == std::floor(v) && v >= 0 && v <= 21;
    return true;
}

// ---- What the families hold, by position ----

// The town statuses of "stir[0]" to "stir[14]"; status n (1 to 15) of the
// town is element n - 1.
inline const VariableRef* const kTownStatuses[] = {
    &kv_global::townstatus_dog, &kv_global::townstatus_roadsclosed, &kv_global::town_burned,
    &kv_global::townstatus_riots, &kv_global::townstatus_plague, &kv_global::townstatus_mast,
    &kv_global::townstatus_fumes, &kv_global::townstatus_oilywater, &kv_global::townstatus_arcane,
    &kv_global::townstatus_pricehike, &kv_global::townstatus_flood, &kv_global::townstatus_heart,
    &kv_global::townstatus_curfew, &kv_global::townstatus_timeskip, &kv_global::townstatus_bloodmoon,
};
// Status positions 1 to 63 (element 0 unused); null where no status stands.
inline const VariableRef* const kStatuses[] = {
    nullptr, &kv_global::status_hangover, &kv_global::status_concussion, &kv_global::status_suicidal,
    &kv_global::status_holes, &kv_global::status_insmasulook, &kv_global::status_hunger,
    &kv_global::status_brokenbone, &kv_global::status_badlybleeding, &kv_global::status_tornmuscle,
    &kv_global::status_leeches, &kv_global::status_frostbite, &kv_global::status_bite,
    &kv_global::status_infectedwound, &kv_global::status_coughingblood, &kv_global::status_slitmouth,
    &kv_global::status_stalker, &kv_global::status_branded, &kv_global::status_paranoia, &kv_global::status_tinycuts,
    &kv_global::status_cursedsigns, &kv_global::status_bloated, &kv_global::status_burn,
    &kv_global::status_fracturedribs, &kv_global::status_brokennose, &kv_global::status_cutarmsinew,
    &kv_global::status_abdominalcut, &kv_global::status_exposedribs, &kv_global::status_mangledhand,
    &kv_global::status_cutartery, &kv_global::status_traumatized, &kv_global::status_braindamage,
    &kv_global::status_brokenjaw, &kv_global::status_panic, &kv_global::status_nicotinerush,
    &kv_global::status_nicotinewithdrawal, &kv_global::status_drenched, &kv_global::status_mayhem,
    &kv_global::status_faceless, &kv_global::status_mimisobsession, &kv_global::status_swollenjoint,
    &kv_global::status_ringingears, &kv_global::status_weirdlump, &kv_global::status_collapsedlung,
    &kv_global::status_facialtrauma, &kv_global::status_ominousletter, &kv_global::status_alwaysthere,
    &kv_global::status_survivorsguilt, &kv_global::status_bloodfrenzy, &kv_global::status_mindwipe,
    &kv_global::status_fungalgrowth, &kv_global::status_insomnia, &kv_global::status_dislocatedshoulder,
    &kv_global::status_fearful, &kv_global::status_irrational, &kv_global::status_masochistic,
    &kv_global::status_ghastlypresence, &kv_global::status_catscuriosity, &kv_global::status_strengthinnumbers,
    nullptr, nullptr, nullptr, &kv_global::status_hallucination, &kv_global::status_flashbacks,
};
// Perk positions 1 to 70 (element 0 unused); null where no perk stands.
inline const VariableRef* const kPerks[] = {
    nullptr, &kv_global::upgrade_secondsight, &kv_global::upgrade_selftherapy, &kv_global::upgrade_ghostconnection,
    &kv_global::upgrade_arcanegrasp, &kv_global::upgrade_runningshoes, &kv_global::upgrade_hotbath,
    &kv_global::upgrade_discipline, &kv_global::upgrade_fastswimmer, &kv_global::upgrade_cqctraining,
    &kv_global::upgrade_irezumi, &kv_global::upgrade_corestrength, &kv_global::upgrade_yakuzacard,
    &kv_global::upgrade_contract, &kv_global::upgrade_occultsigns, &kv_global::upgrade_fame,
    &kv_global::upgrade_partinggift, &kv_global::upgrade_deduction, &kv_global::upgrade_fasthands,
    &kv_global::upgrade_reportersbag, &kv_global::upgrade_improvise, &kv_global::upgrade_fastlearner,
    &kv_global::upgrade_anatomyclass, &kv_global::upgrade_firstaid, nullptr, &kv_global::upgrade_pickpocket,
    &kv_global::upgrade_adrenaline, &kv_global::upgrade_doomed, &kv_global::upgrade_looting,
    &kv_global::upgrade_folklorestudies, &kv_global::upgrade_leadership, &kv_global::upgrade_quickthinking,
    &kv_global::upgrade_artknowledge, nullptr, &kv_global::upgrade_outdoorsman, nullptr,
    &kv_global::upgrade_ammostash, &kv_global::upgrade_daddysgirl, &kv_global::upgrade_defthandling,
    &kv_global::upgrade_doomeffigy, &kv_global::upgrade_bloodmania, &kv_global::upgrade_eldritchpossession,
    &kv_global::upgrade_rageofraghzhull, &kv_global::upgrade_fthothflash, &kv_global::upgrade_shebbessurge,
    &kv_global::upgrade_krootkyskill, &kv_global::upgrade_cureofcthurizto, &kv_global::upgrade_zeal,
    &kv_global::upgrade_myweirdcollection, &kv_global::upgrade_stealth, &kv_global::upgrade_onyourown,
    &kv_global::upgrade_hardknock, &kv_global::upgrade_swingandhit, &kv_global::upgrade_swiftmaneuver, nullptr,
    &kv_global::upgrade_morbidinspiration, &kv_global::upgrade_hauntingdreams, &kv_global::upgrade_freshmeat,
    &kv_global::upgrade_sharpeningstone, &kv_global::upgrade_quickshopper, &kv_global::upgrade_bigspender,
    &kv_global::upgrade_predestined, &kv_global::upgrade_unrelenting, &kv_global::upgrade_premonition,
    &kv_global::upgrade_starsareright, &kv_global::upgrade_survivalinstinct, &kv_global::upgrade_wingingit,
    &kv_global::upgrade_elusive, &kv_global::upgrade_testofwill, &kv_global::upgrade_escapee, nullptr,
};
// The ally flags of "osaka[1,0]" to "osaka[1,19]", and the text array that
// names each ally.
inline const VariableRef* const kAllies[] = {
    &kv_global::ally_junko, &kv_global::ally_kazumi, &kv_global::ally_iwa, &kv_global::ally_asato,
    &kv_global::ally_dog, &kv_global::ally_hermit, &kv_global::ally_ryoko, &kv_global::ally_campdog,
    &kv_global::ally_maria, &kv_global::ally_attackdog, &kv_global::ally_voded, &kv_global::ally_uchida,
    &kv_global::ally_masako, &kv_global::ally_ryuichi, &kv_global::ally_kana, &kv_global::ally_hiker,
    &kv_global::ally_aikosfriend, &kv_global::ally_eimi, &kv_global::ally_hiroyuki, &kv_global::ally_reiko,
};
inline const VariableRef* const kAllyNames[] = {
    &kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally05, &kv_self::ally07,
    &kv_self::ally08, &kv_self::ally09, &kv_self::ally11, &kv_self::ally12, &kv_self::ally19, &kv_self::ally20,
    &kv_self::ally21, &kv_self::ally22, &kv_self::ally24, &kv_self::ally25, &kv_self::ally26, &kv_self::ally27,
    &kv_self::ally28, &kv_self::ally29,
};
// Spell positions 1 to 35 (element 0 unused).
inline const VariableRef* const kSpellNames[] = {
    nullptr, &kv_self::trnsl_minddrain, &kv_self::trnsl_regeneration, &kv_self::trnsl_skinpeel,
    &kv_self::trnsl_multiplywound, &kv_self::trnsl_ritualofknopha, &kv_self::trnsl_invisibility,
    &kv_self::trnsl_abolish, &kv_self::trnsl_absorb, &kv_self::trnsl_thirdeye, &kv_self::trnsl_ithotuflame,
    &kv_self::trnsl_sealofsavvesh, &kv_self::trnsl_sealofbramel, &kv_self::trnsl_threadoffate,
    &kv_self::trnsl_ancestralstrength, &kv_self::trnsl_enthrallment, &kv_self::trnsl_awaken,
    &kv_self::trnsl_bindingagony, &kv_self::trnsl_witnesscurse, &kv_self::trnsl_shadowshroud, &kv_self::trnsl_mend,
    &kv_self::trnsl_void, &kv_self::trnsl_cauterize, &kv_self::trnsl_memoryextract, &kv_self::trnsl_ashencontract,
    &kv_self::trnsl_midasutouch, &kv_self::trnsl_fleshregrowth, &kv_self::trnsl_expelevil, &kv_self::trnsl_growteeth,
    &kv_self::trnsl_brainworms, &kv_self::trnsl_protectivecarvings, &kv_self::trnsl_unearthlysuture,
    &kv_self::trnsl_bookofgore, &kv_self::trnsl_ghostlyspear, &kv_self::trnsl_bloodchirograph,
    &kv_self::trnsl_holyglyphs,
};
// The status card of each status position (0 where none).
inline const int32_t kStatusCards[64] = {
    0, kv_object::stat_001_hangover, kv_object::stat_002_concussion, kv_object::stat_003_suicidal,
    kv_object::stat_004_holes, kv_object::stat_005_insmasulook, kv_object::stat_006_hunger,
    kv_object::stat_007_brokenbone, kv_object::stat_008_badlybleeding, kv_object::stat_009_tornmuscle,
    kv_object::stat_010_leeches, kv_object::stat_011_frostbite, kv_object::stat_012_bite,
    kv_object::stat_013_infectedwound, kv_object::stat_014_coughingblood, kv_object::stat_015_slitmouth,
    kv_object::stat_016_stalker, kv_object::stat_017_branded, kv_object::stat_018_paranoia,
    kv_object::stat_019_tinycuts, kv_object::stat_020_cursedsigns, kv_object::stat_021_bloated,
    kv_object::stat_022_burn, kv_object::stat_023_fracturedribs, kv_object::stat_024_brokennose,
    kv_object::stat_025_cutarmsinew, kv_object::stat_026_abdominalcut, kv_object::stat_027_exposedribs,
    kv_object::stat_028_mangledhand, kv_object::stat_029_cutartery, kv_object::stat_030_traumatized,
    kv_object::stat_031_braindamage, kv_object::stat_032_brokenjaw, kv_object::stat_033_panic,
    kv_object::stat_034_nicotinerush, kv_object::stat_035_nicotinewithdrawal, kv_object::stat_036_drenched,
    kv_object::stat_037_mayhem, kv_object::stat_038_faceless, kv_object::stat_039_mimisobsession,
    kv_object::stat_040_swollenjoint, kv_object::stat_041_ringingears, kv_object::stat_042_weirdlump,
    kv_object::stat_043_collapsedlung, kv_object::stat_044_facialtrauma, kv_object::stat_045_ominousletter,
    kv_object::stat_046_alwaysthere, kv_object::stat_047_survivorsguilt, kv_object::stat_048_bloodfrenzy,
    kv_object::stat_049_mindwipe, kv_object::stat_050_fungalgrowth, kv_object::stat_051_insomnia,
    kv_object::stat_052_dislocatedshoulder, kv_object::stat_053_fearful, kv_object::stat_054_irrational,
    kv_object::stat_055_masochistic, kv_object::stat_056_ghastlypresence, kv_object::stat_057_catscuriosity,
    kv_object::stat_058_strengthinnumbers, 0, 0, 0, kv_object::stat_062_hallucination,
    kv_object::stat_063_flashbacks,
};

// The text array of each status position, whose element 0 is the name its
// list entry carries (null where no status stands).
inline const VariableRef* const kStatusNames[64] = {
    nullptr, &kv_self::trnsl_hangover, &kv_self::trnsl_concussion, &kv_self::trnsl_suicidal, &kv_self::trnsl_holes,
    &kv_self::trnsl_insmasulook, &kv_self::trnsl_hunger, &kv_self::trnsl_brokenbone, &kv_self::trnsl_badlybleeding,
    &kv_self::trnsl_tornmuscle, &kv_self::trnsl_leeches, &kv_self::trnsl_frostbite, &kv_self::trnsl_bite,
    &kv_self::trnsl_infectedwound, &kv_self::trnsl_coughingblood, &kv_self::trnsl_slitmouth, &kv_self::trnsl_stalker,
    &kv_self::trnsl_branded, &kv_self::trnsl_paranoia, &kv_self::trnsl_tinycuts, &kv_self::trnsl_cursedsigns,
    &kv_self::trnsl_bloated, &kv_self::trnsl_stat_burn, &kv_self::trnsl_stat_fracturedribs,
    &kv_self::trnsl_stat_brokennose, &kv_self::trnsl_stat_cutarmsinew, &kv_self::trnsl_stat_abdominalcut,
    &kv_self::trnsl_stat_exposedribs, &kv_self::trnsl_stat_mangledhand, &kv_self::trnsl_stat_cutartery,
    &kv_self::trnsl_stat_traumatized, &kv_self::trnsl_stat_braindamage, &kv_self::trnsl_stat_brokenjaw,
    &kv_self::trnsl_stat_panic, &kv_self::trnsl_stat_nicotinerush, &kv_self::trnsl_stat_nicotinewithdrawal,
    &kv_self::trnsl_stat_drenched, &kv_self::trnsl_stat_mayhem, &kv_self::trnsl_stat_faceless,
    &kv_self::trnsl_stat_mimisobsession, &kv_self::trnsl_stat_swollenjoint, &kv_self::trnsl_stat_ringingears,
    &kv_self::trnsl_weirdlump, &kv_self::trnsl_stat_collapsedlung, &kv_self::trnsl_stat_facialtrauma,
    &kv_self::trnsl_stat_ominousletter, &kv_self::trnsl_stat_alwaysthere, &kv_self::trnsl_survivorsguilt,
    &kv_self::trnsl_bloodfrenzy, &kv_self::trnsl_mindwipe, &kv_self::trnsl_fungalgrowth, &kv_self::trnsl_insomnia,
    &kv_self::trnsl_dislocatedshoulder, &kv_self::trnsl_fearful, &kv_self::trnsl_irrational,
    &kv_self::trnsl_masochistic, &kv_self::trnsl_stat_ghastlypresence, &kv_self::trnsl_stat_catscuriosity,
    &kv_self::trnsl_stat_strengthinnumbers, nullptr, nullptr, nullptr, &kv_self::trnsl_hallucination,
    &kv_self::trnsl_flashbacks,
};

// The seventeen `townaction` cells of "osaka[0,0]" to "osaka[0,16]".
struct PlanCell {
    int row, column;
};
inline constexpr PlanCell kPlanCells[17] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2},
                                            {2, 3}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 2}, {5, 0}, {9, 0}};

// The saved run the desktop save file holds read back as the start-up
// load reads it (scr_systemload): the title menu's summary, `continue_data`
// and the check of the run, the file closed unwritten; the rest of memory
// is left as it is. A notice that the last save was not written stays.
void ReadRunBack(kiv::Frame& frame);
// The title menu's notice of why the saved run is not offered, or that saves
// are not written (`continue_refused`): its row of the text table, naming
// the copy kept aside at this start where it is not the first of its series.
kiv::Value RefusedNotice(kiv::Frame& frame);

}  // namespace run_keys
