// statperk_show(): opens the full card of the side-panel entry that calls it.
// The entry's display name is compared with the current language's name of
// every status, treatment, perk and ally that has a full card, group by
// group; every row that matches opens its card at (16, 16), so a name two
// rows share opens two cards. A gated group is tested once, as it is
// reached. Whatever matched, the entry becomes the card the actions work on.
#include "game/Switches.h"
#include "game/kiv.h"
#include "game/scripts/cards/Cards.h"

namespace statperk_show_rows {

enum Gate {
    kAlways,
    kDeveloper,   // `vormelin` element 4 holds its unlock
    kHeiress,     // the heiress content is on
    kNoFight,     // no combat screen is open
    kPerkUnlock,  // `vormelin` element 3 holds its unlock
};

// The holiday rot's texts are rows whose column 0 holds the text.
constexpr int kRotColumn = -1;

struct Row {
    int group;
    Gate gate;
    const VariableRef* texts;  // null: a student, `element` its letter
    int element;
    int32_t object;
};

const Row kRows[] = {
    {1, kAlways, &kv_self::trnsl_hangover, 0, kv_object::stat_001_hangover},
    {1, kAlways, &kv_self::trnsl_concussion, 0, kv_object::stat_002_concussion},
    {1, kAlways, &kv_self::trnsl_suicidal, 0, kv_object::stat_003_suicidal},
    {1, kAlways, &kv_self::trnsl_holes, 0, kv_object::stat_004_holes},
    {1, kAlways, &kv_self::trnsl_insmasulook, 0, kv_object::stat_005_insmasulook},
    {1, kAlways, &kv_self::trnsl_hunger, 0, kv_object::stat_006_hunger},
    {1, kAlways, &kv_self::trnsl_brokenbone, 0, kv_object::stat_007_brokenbone},
    {1, kAlways, &kv_self::trnsl_badlybleeding, 0, kv_object::stat_008_badlybleeding},
    {1, kAlways, &kv_self::trnsl_tornmuscle, 0, kv_object::stat_009_tornmuscle},
    {1, kAlways, &kv_self::trnsl_leeches, 0, kv_object::stat_010_leeches},
    {1, kAlways, &kv_self::trnsl_frostbite, 0, kv_object::stat_011_frostbite},
    {1, kAlways, &kv_self::trnsl_bite, 0, kv_object::stat_012_bite},
    {1, kAlways, &kv_self::trnsl_infectedwound, 0, kv_object::stat_013_infectedwound},
    {1, kAlways, &kv_self::trnsl_coughingblood, 0, kv_object::stat_014_coughingblood},
    {1, kAlways, &kv_self::trnsl_slitmouth, 0, kv_object::stat_015_slitmouth},
    {1, kAlways, &kv_self::trnsl_stalker, 0, kv_object::stat_016_stalker},
    {1, kAlways, &kv_self::trnsl_branded, 0, kv_object::stat_017_branded},
    {1, kAlways, &kv_self::trnsl_paranoia, 0, kv_object::stat_018_paranoia},
    {1, kAlways, &kv_self::trnsl_tinycuts, 0, kv_object::stat_019_tinycuts},
    {1, kAlways, &kv_self::trnsl_cursedsigns, 0, kv_object::stat_020_cursedsigns},
    {1, kAlways, &kv_self::trnsl_bloated, 0, kv_object::stat_021_bloated},
    {1, kAlways, &kv_self::trnsl_stat_burn, 0, kv_object::stat_022_burn},
    {1, kAlways, &kv_self::trnsl_stat_fracturedribs, 0, kv_object::stat_023_fracturedribs},
    {1, kAlways, &kv_self::trnsl_stat_brokennose, 0, kv_object::stat_024_brokennose},
    {1, kAlways, &kv_self::trnsl_stat_cutarmsinew, 0, kv_object::stat_025_cutarmsinew},
    {1, kAlways, &kv_self::trnsl_stat_abdominalcut, 0, kv_object::stat_026_abdominalcut},
    {1, kAlways, &kv_self::trnsl_stat_exposedribs, 0, kv_object::stat_027_exposedribs},
    {1, kAlways, &kv_self::trnsl_stat_mangledhand, 0, kv_object::stat_028_mangledhand},
    {1, kAlways, &kv_self::trnsl_stat_cutartery, 0, kv_object::stat_029_cutartery},
    {1, kAlways, &kv_self::trnsl_stat_traumatized, 0, kv_object::stat_030_traumatized},
    {1, kAlways, &kv_self::trnsl_stat_braindamage, 0, kv_object::stat_031_braindamage},
    {1, kAlways, &kv_self::trnsl_stat_brokenjaw, 0, kv_object::stat_032_brokenjaw},
    {1, kAlways, &kv_self::trnsl_stat_panic, 0, kv_object::stat_033_panic},
    {1, kAlways, &kv_self::trnsl_stat_nicotinerush, 0, kv_object::stat_034_nicotinerush},
    {1, kAlways, &kv_self::trnsl_stat_nicotinewithdrawal, 0, kv_object::stat_035_nicotinewithdrawal},
    {1, kAlways, &kv_self::trnsl_stat_drenched, 0, kv_object::stat_036_drenched},
    {1, kAlways, &kv_self::trnsl_stat_mayhem, 0, kv_object::stat_037_mayhem},
    {1, kAlways, &kv_self::trnsl_stat_faceless, 0, kv_object::stat_038_faceless},
    {1, kAlways, &kv_self::trnsl_stat_mimisobsession, 0, kv_object::stat_039_mimisobsession},
    {1, kAlways, &kv_self::trnsl_stat_swollenjoint, 0, kv_object::stat_040_swollenjoint},
    {1, kAlways, &kv_self::trnsl_stat_ringingears, 0, kv_object::stat_041_ringingears},
    {1, kAlways, &kv_self::trnsl_weirdlump, 0, kv_object::stat_042_weirdlump},
    {1, kAlways, &kv_self::trnsl_stat_collapsedlung, 0, kv_object::stat_043_collapsedlung},
    {1, kAlways, &kv_self::trnsl_stat_facialtrauma, 0, kv_object::stat_044_facialtrauma},
    {1, kAlways, &kv_self::trnsl_stat_ominousletter, 0, kv_object::stat_045_ominousletter},
    {1, kAlways, &kv_self::trnsl_stat_alwaysthere, 0, kv_object::stat_046_alwaysthere},
    {1, kAlways, &kv_self::trnsl_survivorsguilt, 0, kv_object::stat_047_survivorsguilt},
    {2, kDeveloper, &kv_self::trnsl_bloodfrenzy, 0, kv_object::stat_048_bloodfrenzy},
    {3, kAlways, &kv_self::trnsl_mindwipe, 0, kv_object::stat_049_mindwipe},
    {4, kDeveloper, &kv_self::trnsl_fungalgrowth, 0, kv_object::stat_050_fungalgrowth},
    {5, kAlways, &kv_self::trnsl_insomnia, 0, kv_object::stat_051_insomnia},
    {5, kAlways, &kv_self::trnsl_dislocatedshoulder, 0, kv_object::stat_052_dislocatedshoulder},
    {5, kAlways, &kv_self::trnsl_fearful, 0, kv_object::stat_053_fearful},
    {5, kAlways, &kv_self::trnsl_irrational, 0, kv_object::stat_054_irrational},
    {5, kAlways, &kv_self::trnsl_masochistic, 0, kv_object::stat_055_masochistic},
    {5, kAlways, &kv_self::trnsl_stat_ghastlypresence, 0, kv_object::stat_056_ghastlypresence},
    {5, kAlways, &kv_self::trnsl_stat_catscuriosity, 0, kv_object::stat_057_catscuriosity},
    {5, kAlways, &kv_self::trnsl_stat_strengthinnumbers, 0, kv_object::stat_058_strengthinnumbers},
    {5, kAlways, &kv_self::trnsl_stat_miseryparasite, 0, kv_object::stat_059_miseryparasite},
    {6, kHeiress, &kv_self::trnsl_stat_ontherun, 0, kv_object::stat_060_ontherun},
    {6, kHeiress, &kv_self::trnsl_upgrade, 67, kv_object::upg_067_elusive},
    {7, kAlways, &kv_self::trnsl_stat_wasitalladream, 0, kv_object::stat_061_wasitalladream},
    {7, kAlways, &kv_self::trnsl_hallucination, 0, kv_object::stat_062_hallucination},
    {7, kAlways, &kv_self::trnsl_flashbacks, 0, kv_object::stat_063_flashbacks},
    {7, kAlways, &kv_self::trnsl_holiday_rot, kRotColumn, kv_object::stat_h01_rot},
    {8, kNoFight, &kv_self::trnsl_treatment, 1, kv_object::treat_001_stablecondition},
    {8, kNoFight, &kv_self::trnsl_treatment, 2, kv_object::treat_002_hastyaid},
    {8, kNoFight, &kv_self::trnsl_treatment, 3, kv_object::treat_003_badlybruised},
    {8, kNoFight, &kv_self::trnsl_treatment, 4, kv_object::treat_004_bloodloss},
    {8, kNoFight, &kv_self::trnsl_treatment, 5, kv_object::treat_005_dischargesummary},
    {8, kNoFight, &kv_self::trnsl_treatment, 6, kv_object::treat_006_horriblememories},
    {9, kAlways, &kv_self::trnsl_upgrade, 1, kv_object::upg_001_secondsight},
    {9, kAlways, &kv_self::trnsl_upgrade, 2, kv_object::upg_002_selftherapy},
    {9, kAlways, &kv_self::trnsl_upgrade, 3, kv_object::upg_003_ghostconnection},
    {9, kAlways, &kv_self::trnsl_upgrade, 4, kv_object::upg_004_arcanegrasp},
    {9, kAlways, &kv_self::trnsl_upgrade, 5, kv_object::upg_005_runningshoes},
    {9, kAlways, &kv_self::trnsl_upgrade, 6, kv_object::upg_006_hotbath},
    {9, kAlways, &kv_self::trnsl_upgrade, 7, kv_object::upg_007_discipline},
    {9, kAlways, &kv_self::trnsl_upgrade, 8, kv_object::upg_008_fastswimmer},
    {9, kAlways, &kv_self::trnsl_upgrade, 9, kv_object::upg_009_cqctraining},
    {9, kAlways, &kv_self::trnsl_upgrade, 10, kv_object::upg_010_irezumi},
    {9, kAlways, &kv_self::trnsl_upgrade, 11, kv_object::upg_011_corestrength},
    {9, kAlways, &kv_self::trnsl_upgrade, 12, kv_object::upg_012_yakuzacard},
    {9, kAlways, &kv_self::trnsl_upgrade, 13, kv_object::upg_013_signedcontract},
    {9, kAlways, &kv_self::trnsl_upgrade, 14, kv_object::upg_014_occultsigns},
    {9, kAlways, &kv_self::trnsl_upgrade, 15, kv_object::upg_015_fame},
    {9, kAlways, &kv_self::trnsl_upgrade, 16, kv_object::upg_016_partinggift},
    {9, kAlways, &kv_self::trnsl_upgrade, 17, kv_object::upg_017_deduction},
    {9, kAlways, &kv_self::trnsl_upgrade, 18, kv_object::upg_018_fasthands},
    {9, kAlways, &kv_self::trnsl_upgrade, 19, kv_object::upg_019_reportersbag},
    {9, kAlways, &kv_self::trnsl_upgrade, 20, kv_object::upg_020_improvise},
    {9, kAlways, &kv_self::trnsl_upgrade, 21, kv_object::upg_021_fastlearner},
    {9, kAlways, &kv_self::trnsl_upgrade, 22, kv_object::upg_022_anatomyclass},
    {9, kAlways, &kv_self::trnsl_upgrade, 23, kv_object::upg_023_firstaid},
    {9, kAlways, &kv_self::trnsl_upgrade, 25, kv_object::upg_025_pickpocket},
    {9, kAlways, &kv_self::trnsl_upgrade, 26, kv_object::upg_026_adrenaline},
    {9, kAlways, &kv_self::trnsl_upgrade, 27, kv_object::upg_027_doomed},
    {9, kAlways, &kv_self::trnsl_upgrade, 28, kv_object::upg_028_looting},
    {9, kAlways, &kv_self::trnsl_upgrade, 29, kv_object::upg_029_folklorestudies},
    {9, kAlways, &kv_self::trnsl_upgrade, 30, kv_object::upg_030_leadership},
    {9, kAlways, &kv_self::trnsl_upgrade, 31, kv_object::upg_031_quickthinking},
    {9, kAlways, &kv_self::trnsl_upgrade, 32, kv_object::upg_032_artknowledge},
    {9, kAlways, &kv_self::trnsl_upgrade, 34, kv_object::upg_034_outdoorsman},
    {9, kAlways, &kv_self::trnsl_upgrade, 36, kv_object::upg_036_ammostash},
    {9, kAlways, &kv_self::trnsl_upgrade, 37, kv_object::upg_037_daddysgirl},
    {9, kAlways, &kv_self::trnsl_upgrade, 38, kv_object::upg_038_defthandling},
    {9, kAlways, &kv_self::trnsl_upgrade, 39, kv_object::upg_039_doomeffigy},
    {9, kAlways, &kv_self::trnsl_upgrade, 40, kv_object::upg_040_bloodmania},
    {9, kAlways, &kv_self::trnsl_upgrade, 41, kv_object::upg_041_eldritchpossession},
    {9, kAlways, &kv_self::trnsl_upgrade, 47, kv_object::upg_047_zeal},
    {9, kAlways, &kv_self::trnsl_upgrade, 48, kv_object::upg_048_myweirdcollection},
    {9, kAlways, &kv_self::trnsl_upgrade, 49, kv_object::upg_049_stealth},
    {9, kAlways, &kv_self::trnsl_upgrade, 50, kv_object::upg_050_onyourown},
    {9, kAlways, &kv_self::trnsl_upgrade, 51, kv_object::upg_051_hardknock},
    {9, kAlways, &kv_self::trnsl_upgrade, 52, kv_object::upg_052_swingandhit},
    {9, kAlways, &kv_self::trnsl_upgrade, 53, kv_object::upg_053_swiftmaneuver},
    {9, kAlways, &kv_self::trnsl_upgrade, 55, kv_object::upg_055_morbidinspiration},
    {9, kAlways, &kv_self::trnsl_upgrade, 56, kv_object::upg_056_hauntingdreams},
    {9, kAlways, &kv_self::trnsl_upgrade, 57, kv_object::upg_057_freshmeat},
    {9, kAlways, &kv_self::trnsl_upgrade, 58, kv_object::upg_058_sharpeningstone},
    {9, kAlways, &kv_self::trnsl_upgrade, 59, kv_object::upg_059_quickshopper},
    {9, kAlways, &kv_self::trnsl_upgrade, 60, kv_object::upg_060_bigspender},
    {9, kAlways, &kv_self::trnsl_upgrade, 61, kv_object::upg_061_predestined},
    {9, kAlways, &kv_self::trnsl_upgrade, 62, kv_object::upg_062_unrelenting},
    {9, kAlways, &kv_self::trnsl_upgrade, 63, kv_object::upg_063_premonition},
    {9, kAlways, &kv_self::trnsl_upgrade, 64, kv_object::upg_064_starsareright},
    {9, kAlways, &kv_self::trnsl_upgrade, 65, kv_object::upg_065_survivalinstinct},
    {9, kAlways, &kv_self::trnsl_upgrade, 66, kv_object::upg_066_wingintit},
    {10, kPerkUnlock, &kv_self::trnsl_upgrade, 67, kv_object::upg_067_elusive},
    {10, kPerkUnlock, &kv_self::trnsl_upgrade, 68, kv_object::upg_068_testofwill},
    {10, kPerkUnlock, &kv_self::trnsl_upgrade, 69, kv_object::upg_069_escapee},
    {11, kAlways, &kv_self::ally01, 0, kv_object::fol_001_junko},
    {11, kAlways, &kv_self::ally02, 0, kv_object::fol_002_kazumi},
    {11, kAlways, &kv_self::ally03, 0, kv_object::fol_003_iwa},
    {11, kAlways, &kv_self::ally04, 0, kv_object::fol_004_asato},
    {11, kAlways, &kv_self::ally05, 0, kv_object::fol_005_dog},
    {11, kAlways, &kv_self::ally06, 0, kv_object::fol_006_yoichi},
    {11, kAlways, &kv_self::ally07, 0, kv_object::fol_007_hermit},
    {11, kAlways, &kv_self::ally08, 0, kv_object::fol_008_parkranger},
    {11, kAlways, &kv_self::ally09, 0, kv_object::fol_009_campdog},
    {11, kAlways, &kv_self::ally10, 0, kv_object::fol_010_ghosthunter},
    {11, kAlways, &kv_self::ally11, 0, kv_object::fol_011_hauntedartist},
    {11, kAlways, &kv_self::ally12, 0, kv_object::fol_012_attackdog},
    {11, kAlways, nullptr, 0, kv_object::fol_013_studenta},
    {11, kAlways, nullptr, 1, kv_object::fol_014_studentb},
    {11, kAlways, nullptr, 2, kv_object::fol_015_studentc},
    {11, kAlways, nullptr, 3, kv_object::fol_016_studentd},
    {11, kAlways, nullptr, 4, kv_object::fol_017_studente},
    {11, kAlways, nullptr, 5, kv_object::fol_018_studentf},
    {11, kAlways, &kv_self::ally19, 0, kv_object::fol_019_architecturestudent},
    {11, kAlways, &kv_self::ally20, 0, kv_object::fol_020_uchida},
    {11, kAlways, &kv_self::ally21, 0, kv_object::fol_021_masako},
    {11, kAlways, &kv_self::ally22, 0, kv_object::fol_022_ryuichi},
    {11, kAlways, &kv_self::ally24, 0, kv_object::fol_024_kana},
    {11, kAlways, &kv_self::ally25, 0, kv_object::fol_025_hiker},
    {11, kAlways, &kv_self::ally26, 0, kv_object::fol_026_aikosfriend},
    {11, kAlways, &kv_self::ally27, 0, kv_object::fol_027_eimi},
    {11, kAlways, &kv_self::ally28, 0, kv_object::fol_028_hiroyuki},
    {11, kAlways, &kv_self::ally29, 0, kv_object::fol_029_reiko},

};

}  // namespace statperk_show_rows

KIV_SCRIPT(statperk_show) {
    using namespace statperk_show_rows;
    static const char* const kLetters[] = {" A", " B", " C", " D", " E", " F"};
    int group = 0;
    bool open = false;
    for (const Row& row : kRows) {
        if (row.group != group) {
            group = row.group;
            Line(group);
            switch (row.gate) {
            case kAlways: open = true; break;
            case kDeveloper: open = Eq(G(vormelin)[4], kv_switch::kSwitch4); break;
            case kHeiress: open = Eq(G(content_heiress), kv_switch::kHeiressContent); break;
            case kNoFight: open = !Call(instance_exists, kv_object::parent_newcombat).truth(); break;
            case kPerkUnlock: open = Eq(G(vormelin)[3], kv_switch::kSwitch3); break;
            }
        }
        if (!open) continue;
        bool match;
        if (!row.texts) {
            match = kv_cards::NamedAs(frame, Script(scrScript, 196, G(LOC_cha)) + kiv::Value(kLetters[row.element]));
        } else if (row.element == kRotColumn) {
            kiv::Value rows = kv_cards::NameOf(frame, row.texts->id, 0);
            match = Call(is_array, rows).truth() && Call(array_length, rows).int32() > 0 && kv_cards::NamedAs(frame, rows[0]);
        } else {
            match = kv_cards::Named(frame, row.texts->id, row.element);
        }
        if (match) Script(instance_create, 16, 16, row.object);
    }
    Line(12); G(item_taken) = Self(id);
              G(item_taken_acc) = Str("");
              G(item_taken_sml) = Str("");
    return result;
}
