// roguelite_minordecks(): the run's minor pools, from which items, spells,
// curses, injuries and treatments are handed out. Each list is a fixed pool
// for the whole run (readers shuffle it and take entry 0); achievement-gated
// entries come in once their achievement has been recorded, most of them
// only while the unlockables are on. Every list is shuffled once, right
// after its last entry, in the order below.
#include "Unlocks.h"

KIV_SCRIPT(roguelite_minordecks) {
    // The spell group tests the unlockables switch as it stands now.
    Line(1); kiv::Value unlockables = G(additional_pack)[0];

    Line(2); Self(allitems_deck) = Call(ds_list_create);
    Line(3); Call(ds_list_add, Self(allitems_deck), kv_object::itm_001_steakknife, kv_object::itm_002_camera,
                  kv_object::itm_004_nicering, kv_object::itm_005_kendohelmet, kv_object::itm_006_sewingkit);
    Line(4); Call(ds_list_shuffle, Self(allitems_deck));

    Line(5); Self(cookbook_deck) = Call(ds_list_create);
    Line(6); Call(ds_list_add, Self(cookbook_deck), kv_object::itm_008_winebottle, kv_object::itm_022_longpigsteak,
                  kv_object::itm_026_lumpofflesh, kv_object::itm_037_bottlemilk, kv_object::itm_039_champagne,
                  kv_object::itm_047_pancakes, kv_object::itm_059_taiyaki, kv_object::itm_065_energydrink,
                  kv_object::itm_110_happylemon, kv_object::itm_141_quelmsgolonka, kv_object::itm_145_mysteryyakitori);
    Line(7); Call(ds_list_shuffle, Self(cookbook_deck));

    Line(8); Self(treatment_deck) = Call(ds_list_create);
    Line(9); Call(ds_list_add, Self(treatment_deck), kv_object::treat_001_stablecondition, kv_object::treat_002_hastyaid,
                  kv_object::treat_003_badlybruised, kv_object::treat_004_bloodloss, kv_object::treat_005_dischargesummary);
    Line(10); Call(ds_list_shuffle, Self(treatment_deck));

    Line(11); Self(spell_deck) = Call(ds_list_create);
    Line(12); Call(ds_list_add, Self(spell_deck), kv_object::spl_001_minddrain, kv_object::spl_002_regeneration,
                   kv_object::spl_003_skinpeel, kv_object::spl_004_multiplywound, kv_object::spl_005_ritualofknopha,
                   kv_object::spl_006_invisibility, kv_object::spl_007_abolish, kv_object::spl_008_absorb,
                   kv_object::spl_009_thirdeye, kv_object::spl_010_flameofithotu, kv_object::spl_015_enthrallment);
    Line(13); Call(ds_list_add, Self(spell_deck), kv_object::spl_021_void, kv_object::spl_022_cauterize,
                   kv_object::spl_023_memoryextract, kv_object::spl_026_fleshregrowth, kv_object::spl_027_expelevil,
                   kv_object::spl_028_growteeth);
    Line(14); if (Eq(unlockables, true)) {
    Line(15);     if (Earned(1, 5)) Call(ds_list_add, Self(spell_deck), kv_object::spl_025_midasutoch);
    Line(16);     if (Earned(2, 5)) Call(ds_list_add, Self(spell_deck), kv_object::spl_024_ashencontract);
    Line(17);     if (Earned(3, 1)) Call(ds_list_add, Self(spell_deck), kv_object::spl_011_sealofsavvesh);
    Line(18);     if (Earned(3, 4)) Call(ds_list_add, Self(spell_deck), kv_object::spl_013_threadoffate);
    Line(19);     if (Earned(3, 3)) Call(ds_list_add, Self(spell_deck), kv_object::spl_012_sealofbramel);
    Line(20);     if (Earned(9, 2)) Call(ds_list_add, Self(spell_deck), kv_object::spl_019_shadowshroud);
    Line(21);     if (Earned(9, 3)) Call(ds_list_add, Self(spell_deck), kv_object::spl_014_ancestralstrength);
    Line(22);     if (Earned(9, 6)) Call(ds_list_add, Self(spell_deck), kv_object::spl_018_witnesscurse);
    Line(23);     if (Earned(4, 8)) Call(ds_list_add, Self(spell_deck), kv_object::spl_029_brainworms);
    Line(24);     if (Earned(11, 4)) Call(ds_list_add, Self(spell_deck), kv_object::spl_030_protectivecarvings);
    Line(25);     if (Earned(7, 0)) Call(ds_list_add, Self(spell_deck), kv_object::spl_033_ghostlyspear);
    Line(26);     if (Earned(6, 0)) Call(ds_list_add, Self(spell_deck), kv_object::spl_035_holyglyphs);
              }
    Line(27); Call(ds_list_add, Self(spell_deck), kv_object::spl_031_unearthlysuture, kv_object::spl_032_bookofgore);
    Line(28); Call(ds_list_shuffle, Self(spell_deck));

    Line(29); Self(curses_deck) = Call(ds_list_create);
    Line(30); Call(ds_list_add, Self(curses_deck), kv_object::stat_003_suicidal, kv_object::stat_004_holes,
                   kv_object::stat_005_insmasulook, kv_object::stat_006_hunger, kv_object::stat_016_stalker,
                   kv_object::stat_017_branded, kv_object::stat_018_paranoia, kv_object::stat_020_cursedsigns,
                   kv_object::stat_030_traumatized, kv_object::stat_031_braindamage, kv_object::stat_033_panic);
    Line(31); if (Earned(5, 7) && Unlockables()) Call(ds_list_add, Self(curses_deck), kv_object::stat_051_insomnia);
    Line(32); Call(ds_list_add, Self(curses_deck), kv_object::stat_049_mindwipe, kv_object::stat_047_survivorsguilt,
                   kv_object::stat_053_fearful, kv_object::stat_055_masochistic);
    Line(33); if (Earned(11, 3)) Call(ds_list_add, Self(curses_deck), kv_object::stat_050_fungalgrowth);
    Line(34); if (Earned(11, 5)) Call(ds_list_add, Self(curses_deck), kv_object::stat_048_bloodfrenzy);
    Line(35); if (Earned(4, 0)) Call(ds_list_add, Self(curses_deck), kv_object::stat_063_flashbacks);
    Line(36); if (Earned(3, 0)) Call(ds_list_add, Self(curses_deck), kv_object::stat_062_hallucination);
    Line(37); Call(ds_list_shuffle, Self(curses_deck));

    Line(38); Self(curses_mutation_deck) = Call(ds_list_create);
    Line(39); Call(ds_list_add, Self(curses_mutation_deck), kv_object::stat_004_holes, kv_object::stat_005_insmasulook,
                   kv_object::stat_017_branded, kv_object::stat_020_cursedsigns, kv_object::stat_021_bloated);
    Line(40); if (Earned(11, 3)) Call(ds_list_add, Self(curses_mutation_deck), kv_object::stat_050_fungalgrowth);
    Line(41); Call(ds_list_shuffle, Self(curses_mutation_deck));

    Line(42); Self(searchroom_deck) = Call(ds_list_create);
    Line(43); Call(ds_list_add, Self(searchroom_deck), kv_object::itm_035_emptybottle, kv_object::itm_046_librarybook,
                   kv_object::itm_018_flashlight, kv_object::itm_065_energydrink, kv_object::itm_069_brokenbottle);
    Line(44); if (Earned(9, 1) && Unlockables()) Call(ds_list_add, Self(searchroom_deck), kv_object::itm_010_smallcandle);
    Line(45); Call(ds_list_shuffle, Self(searchroom_deck));

    Line(46); Self(nastyinjuries_deck) = Call(ds_list_create);
    Line(47); Call(ds_list_add, Self(nastyinjuries_deck), kv_object::stat_011_frostbite, kv_object::stat_009_tornmuscle,
                   kv_object::stat_028_mangledhand, kv_object::stat_010_leeches, kv_object::stat_013_infectedwound,
                   kv_object::stat_001_hangover, kv_object::stat_023_fracturedribs, kv_object::stat_027_exposedribs);
    Line(48); Call(ds_list_add, Self(nastyinjuries_deck), kv_object::stat_029_cutartery, kv_object::stat_025_cutarmsinew,
                   kv_object::stat_014_coughingblood, kv_object::stat_002_concussion, kv_object::stat_022_burn,
                   kv_object::stat_032_brokenjaw, kv_object::stat_007_brokenbone, kv_object::stat_008_badlybleeding);
    Line(49); if (Earned(10, 1) && Unlockables()) Call(ds_list_add, Self(nastyinjuries_deck), kv_object::stat_040_swollenjoint);
    Line(50); if (Earned(5, 8) && Unlockables()) Call(ds_list_add, Self(nastyinjuries_deck), kv_object::stat_052_dislocatedshoulder);
    Line(51); Call(ds_list_shuffle, Self(nastyinjuries_deck));

    Line(52); Self(injuries_deck) = Call(ds_list_create);
    Line(53); Call(ds_list_add, Self(injuries_deck), kv_object::stat_032_brokenjaw, kv_object::stat_029_cutartery,
                   kv_object::stat_028_mangledhand, kv_object::stat_027_exposedribs, kv_object::stat_026_abdominalcut,
                   kv_object::stat_025_cutarmsinew, kv_object::stat_024_brokennose, kv_object::stat_023_fracturedribs,
                   kv_object::stat_019_tinycuts, kv_object::stat_014_coughingblood, kv_object::stat_009_tornmuscle,
                   kv_object::stat_008_badlybleeding, kv_object::stat_007_brokenbone);
    Line(54); if (Earned(10, 1) && Unlockables()) Call(ds_list_add, Self(injuries_deck), kv_object::stat_040_swollenjoint);
    Line(55); if (Earned(5, 8) && Unlockables()) Call(ds_list_add, Self(injuries_deck), kv_object::stat_052_dislocatedshoulder);
    Line(56); Call(ds_list_shuffle, Self(injuries_deck));

    Line(57); Self(magicitem_deck) = Call(ds_list_create);
    Line(58); Call(ds_list_add, Self(magicitem_deck), kv_object::itm_012_holycandle, kv_object::itm_013_mummifiedheart,
                   kv_object::itm_027_ritualmask, kv_object::itm_029_ritualdagger, kv_object::itm_030_humanskull,
                   kv_object::itm_034_curseddoll, kv_object::itm_038_ritualrobe, kv_object::itm_050_eldritchamulet,
                   kv_object::itm_056_ghostdust, kv_object::itm_068_prayerbeads);
    Line(59); if (Earned(7, 1) && Unlockables()) Call(ds_list_add, Self(magicitem_deck), kv_object::itm_098_gruesometotem);
    Line(60); if (Earned(9, 1) && Unlockables()) Call(ds_list_add, Self(magicitem_deck), kv_object::itm_010_smallcandle);
    Line(61); Call(ds_list_shuffle, Self(magicitem_deck));

    Line(62); Self(ring_deck) = Call(ds_list_create);
    Line(63); Call(ds_list_add, Self(ring_deck), kv_object::itm_004_nicering, kv_object::itm_111_rockring,
                   kv_object::itm_112_patinaring);
    Line(64); Call(ds_list_shuffle, Self(ring_deck));

    Line(65); Self(book_deck) = Call(ds_list_create);
    Line(66); Call(ds_list_add, Self(book_deck), kv_object::itm_015_librarynotes, kv_object::itm_028_grimoire,
                   kv_object::itm_046_librarybook, kv_object::itm_096_fatalflora, kv_object::itm_129_occultdiary);
    Line(67); if (Earned(3, 2) && Unlockables()) Call(ds_list_add, Self(book_deck), kv_object::itm_095_tomeofrot);
    Line(68); Call(ds_list_shuffle, Self(book_deck));

    Line(69); Self(mask_deck) = Call(ds_list_create);
    Line(70); if (Eq(G(vekdemo), 0)) {
    Line(71);     Call(ds_list_add, Self(mask_deck), kv_object::itm_005_kendohelmet, kv_object::itm_027_ritualmask,
                       kv_object::itm_043_stalkersmask, kv_object::itm_084_karukosamask, kv_object::itm_113_demonmask,
                       kv_object::itm_163_funnymask);
              }
    Line(72); if (Eq(G(vekdemo), 1)) {
    Line(73);     Call(ds_list_add, Self(mask_deck), kv_object::itm_027_ritualmask, kv_object::itm_043_stalkersmask,
                       kv_object::itm_084_karukosamask);
              }
    Line(74); Call(ds_list_shuffle, Self(mask_deck));

    Line(75); Self(pooritem_deck) = Call(ds_list_create);
    Line(76); Call(ds_list_add, Self(pooritem_deck), kv_object::itm_018_flashlight, kv_object::itm_001_steakknife,
                   kv_object::itm_035_emptybottle, kv_object::itm_069_brokenbottle);
    Line(77); Call(ds_list_shuffle, Self(pooritem_deck));
    return result;
}
