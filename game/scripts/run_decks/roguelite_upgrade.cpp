// roguelite_upgrade(): the run's perk pool. The five perks every character
// can earn come first (on a continued run only those the saved run did not
// hold); then a built-in character's own perks through script_checkperks,
// or a mod character's two perk packs, each a label that stands for two
// perks.
#include "game/kiv.h"

namespace {
// The perk pack labels a mod character's file may name, with their perks.
struct PerkPack {
    const char* label;
    int32_t first, second;
};
constexpr PerkPack kPerkPacks[22] = {
    {"[SKILLED BUTCHER]", kv_object::upg_057_freshmeat, kv_object::upg_058_sharpeningstone},
    {"[HOUNDED ARTIST]", kv_object::upg_055_morbidinspiration, kv_object::upg_056_hauntingdreams},
    {"[OBSESSIVE SHOPPER]", kv_object::upg_059_quickshopper, kv_object::upg_060_bigspender},
    {"[TAROT READER]", kv_object::upg_063_premonition, kv_object::upg_064_starsareright},
    {"[INNER STRENGTH]", kv_object::upg_061_predestined, kv_object::upg_062_unrelenting},
    {"[PUSHING YOURSELF]", kv_object::upg_065_survivalinstinct, kv_object::upg_066_wingintit},
    {"[MAGIC CASTER]", kv_object::upg_003_ghostconnection, kv_object::upg_004_arcanegrasp},
    {"[LONE WOLF]", kv_object::upg_050_onyourown, kv_object::upg_051_hardknock},
    {"[ESCAPE ARTIST]", kv_object::upg_005_runningshoes, kv_object::upg_049_stealth},
    {"[CLOSE QUARTERS]", kv_object::upg_038_defthandling, kv_object::upg_009_cqctraining},
    {"[MAFIA MEMBER]", kv_object::upg_012_yakuzacard, kv_object::upg_010_irezumi},
    {"[MILITARY BACKGROUND]", kv_object::upg_036_ammostash, kv_object::upg_007_discipline},
    {"[SPORTS STAR]", kv_object::upg_008_fastswimmer, kv_object::upg_037_daddysgirl},
    {"[WITCH'S CHILD]", kv_object::upg_001_secondsight, kv_object::upg_014_occultsigns},
    {"[ME TIME]", kv_object::upg_006_hotbath, kv_object::upg_002_selftherapy},
    {"[ANXIOUS ATHLETE]", kv_object::upg_011_corestrength, kv_object::upg_018_fasthands},
    {"[AMATEUR DETECTIVE]", kv_object::upg_019_reportersbag, kv_object::upg_017_deduction},
    {"[PETTY THIEF]", kv_object::upg_028_looting, kv_object::upg_025_pickpocket},
    {"[SERIAL KILLER]", kv_object::upg_027_doomed, kv_object::upg_022_anatomyclass},
    {"[HOSPITAL STAFF]", kv_object::upg_023_firstaid, kv_object::upg_021_fastlearner},
    {"[HORROR WRITER]", kv_object::upg_013_signedcontract, kv_object::upg_048_myweirdcollection},
    {"[SMOOTH TALKER]", kv_object::upg_020_improvise, kv_object::upg_015_fame},
};
}  // namespace

KIV_SCRIPT(roguelite_upgrade) {
    Line(1); if (Eq(G(game_loaded), false)) {
    Line(2);     Self(available_upgrades) = Call(ds_list_create);
    Line(3);     Call(ds_list_add, Self(available_upgrades), kv_object::upg_029_folklorestudies, kv_object::upg_030_leadership,
                      kv_object::upg_031_quickthinking, kv_object::upg_032_artknowledge, kv_object::upg_034_outdoorsman);
    Line(4);     Call(ds_list_shuffle, Self(available_upgrades));
    Line(5);     Call(show_debug_message, Str("[LOAD]: new generic perks list created!"));
             }
    Line(6); if (Eq(G(game_loaded), true)) {
    Line(7);     Self(available_upgrades) = Call(ds_list_create);
    Line(8);     if (Eq(G(continue_data)[11][29], 0)) Call(ds_list_add, Self(available_upgrades), kv_object::upg_029_folklorestudies);
    Line(9);     if (Eq(G(continue_data)[11][30], 0)) Call(ds_list_add, Self(available_upgrades), kv_object::upg_030_leadership);
    Line(10);    if (Eq(G(continue_data)[11][31], 0)) Call(ds_list_add, Self(available_upgrades), kv_object::upg_031_quickthinking);
    Line(11);    if (Eq(G(continue_data)[11][32], 0)) Call(ds_list_add, Self(available_upgrades), kv_object::upg_032_artknowledge);
    Line(12);    if (Eq(G(continue_data)[11][34], 0)) Call(ds_list_add, Self(available_upgrades), kv_object::upg_034_outdoorsman);
    Line(13);    Call(ds_list_shuffle, Self(available_upgrades));
    Line(14);    Call(show_debug_message, Str("[LOAD]: loaded generic perks list inserted!"));
             }
    Line(15); if (Ne(G(start_bonus), 33)) {
    Line(16);     Script(script_checkperks);
    Line(17);     return result;
              }
    Line(18); kiv::Value record = G(custom_character)[G(chosen_modcharacter).get()];
    Line(19); for (int field = 16; field <= 17; ++field) {
    Line(20);     kiv::Value pack = record[field];
    Line(21);     for (const PerkPack& p : kPerkPacks) {
    Line(22);         if (Eq(pack, kiv::Value(p.label)))
                          Call(ds_list_add, Of(kv_object::overload, available_upgrades), p.first, p.second);
                  }
              }
    return result;
}
