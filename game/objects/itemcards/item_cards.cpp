// The Create event every item card object shares. Each card is one record of
// the table below: its item number (its row of the item table), its text
// array on the text object, its picture, action kind, background, slot
// letter and weight word, the initialiser form it uses and what it adds.
//
// The current form makes four calls on the card, in this order, because the
// art and description set-ups read the `numer` and `card` the first one
// sets: smallcard_item_init(number, texts, picture, asset, "zovar"),
// smallcard_art_init(background), smallcard_description_init(false),
// small_card_item_init_ext(slot, weight). The older form (the steel pipe)
// takes a plain name in place of its text array, a fixed sound and card
// frame, and labels its own tag strip; its initialisers read no row of the
// item table, so the card then takes the fields of its row that the face,
// the shelves and the actions read, as the current form has them.
#include "game/objects/itemcards/ItemCards.h"

namespace {

enum Form { kCommon, kOlder };

// What a card does beyond its form. A picture source is read before the
// first call, as part of its arguments.
enum Extra {
    kNone,
    kLookFrame,     // draws frame 15 of the card-frame sprite in place of the standard face
    kPharmacy,      // at the pharmacy: its pharmacy flavour text, and usable
    kOwnName,       // shares another item's texts but keeps a name of its own
    kKeyPicture,    // a lighthouse key: its picture is its element of `mystery_key`
    kLemonPicture,  // the soft drink: its picture is the run's `happylemon`
    kUfoFlavour,    // the blue gem: a flavour of its own at the place of the UFO's stage
};

struct ItemCard {
    int object;
    int number;
    const VariableRef& texts;
    int picture;  // with kKeyPicture, the element of `mystery_key`
    const char* asset;
    const char* background;
    const char* slot;
    const char* weight;  // dropped by the initialiser; "" where the card names none
    Form form;
    Extra extra;
};

const ItemCard kItemCards[] = {
    {kv_object::itm_001_steakknife, 1, kv_self::trnsl_steakknife, 2, "equipment", "item", "A", "heavy", kCommon, kNone},
    {kv_object::itm_002_camera, 2, kv_self::trnsl_camera, 3, "equipment", "item", "B", "medium", kCommon, kNone},
    {kv_object::itm_003_steelpipe, 3, kv_self::trnsl_steelpipe, 4, "usable", "itemdark", "D", "heavy", kOlder, kNone},
    {kv_object::itm_004_nicering, 4, kv_self::trnsl_nicering, 5, "equipmentusable", "item", "C", "light", kCommon, kNone},
    {kv_object::itm_005_kendohelmet, 5, kv_self::trnsl_kendohelmet, 6, "equipment", "item", "B", "light", kCommon, kNone},
    {kv_object::itm_006_sewingkit, 6, kv_self::trnsl_sewingkit, 10, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_007_backpack, 7, kv_self::trnsl_backpack, 7, "equipment", "item", "B", "light", kCommon, kNone},
    {kv_object::itm_008_winebottle, 8, kv_self::trnsl_winebottle, 14, "usable", "itemdark", "A", "heavy", kCommon, kNone},
    {kv_object::itm_009_cigarettes, 9, kv_self::trnsl_cigarettes, 8, "usable", "item", "D", "light", kCommon, kNone},
    {kv_object::itm_010_smallcandle, 10, kv_self::trnsl_smallcandle, 19, "equipment", "item", "A", "medium", kCommon, kNone},
    {kv_object::itm_011_carpenterhammer, 11, kv_self::trnsl_carpenterhammer, 26, "equipment", "item", "A", "heavy", kCommon, kNone},
    {kv_object::itm_012_holycandle, 12, kv_self::trnsl_holycandle, 27, "usable", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_013_mummifiedheart, 13, kv_self::trnsl_mummifiedheart, 32, "usable", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_014_humansuit, 14, kv_self::trnsl_humansuit, 37, "equipment", "item", "B", "heavy", kCommon, kNone},
    {kv_object::itm_015_librarynotes, 15, kv_self::trnsl_librarynotes, 49, "usable", "item", "D", "light", kCommon, kNone},
    {kv_object::itm_016_msixty, 16, kv_self::trnsl_policerevolver, 50, "equipment", "item", "A", "medium", kCommon, kNone},
    {kv_object::itm_017_flaregun, 17, kv_self::trnsl_flaregun, 44, "usable", "item", "D", "light", kCommon, kNone},
    {kv_object::itm_018_flashlight, 18, kv_self::trnsl_flashlight, 39, "equipment", "itemdark", "B", "medium", kCommon, kNone},
    {kv_object::itm_019_painkiller, 19, kv_self::trnsl_painkiller, 40, "usable", "hospital", "D", "light", kCommon, kNone},
    {kv_object::itm_020_bluegem, 20, kv_self::trnsl_bluegem, 36, "look and store", "carcosa", "D", "heavy", kCommon, kUfoFlavour},
    {kv_object::itm_021_boxcutter, 21, kv_self::trnsl_boxcutter, 63, "equipment", "itemdark", "A", "light", kCommon, kNone},
    {kv_object::itm_022_longpigsteak, 22, kv_self::trnsl_longpigsteak, 16, "usable", "item", "D", "light", kCommon, kNone},
    {kv_object::itm_026_lumpofflesh, 26, kv_self::trnsl_lumpofflesh, 186, "usable", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_027_ritualmask, 27, kv_self::trnsl_ritualmask, 28, "equipment", "item", "B", "light", kCommon, kNone},
    {kv_object::itm_028_grimoire, 28, kv_self::trnsl_grimoire, 29, "usable", "item", "D", "medium", kCommon, kNone},
    {kv_object::itm_029_ritualdagger, 29, kv_self::trnsl_ritualdagger, 30, "equipment", "item", "A", "light", kCommon, kNone},
    {kv_object::itm_030_humanskull, 30, kv_self::trnsl_humanskull, 31, "equipment", "carcosa", "B", "medium", kCommon, kNone},
    {kv_object::itm_031_glasseye, 31, kv_self::trnsl_glasseye, 35, "usable", "itemdark", "D", "light", kCommon, kNone},
    {kv_object::itm_032_katana, 32, kv_self::trnsl_katana, 51, "equipment", "itemdark", "A", "medium", kCommon, kNone},
    {kv_object::itm_033_bonesaw, 33, kv_self::trnsl_bonesaw, 52, "equipment", "carcosa", "A", "medium", kCommon, kNone},
    {kv_object::itm_034_curseddoll, 34, kv_self::trnsl_curseddoll, 21, "usable", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_035_emptybottle, 35, kv_self::trnsl_emptybottle, 85, "discard", "item", "A", "medium", kCommon, kNone},
    {kv_object::itm_036_bottlesludge, 36, kv_self::trnsl_bottlesludge, 86, "discard", "itemdark", "D", "heavy", kCommon, kNone},
    {kv_object::itm_037_bottlemilk, 37, kv_self::trnsl_bottlemilk, 87, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_038_ritualrobe, 38, kv_self::trnsl_ritualrobe, 190, "equipment", "carcosa", "C", "light", kCommon, kNone},
    {kv_object::itm_039_champagne, 39, kv_self::trnsl_champagne, 199, "usable", "item", "D", "heavy", kCommon, kLookFrame},
    {kv_object::itm_040_foresttapes, 40, kv_self::trnsl_foresttapes, 108, "look and store", "item", "D", "heavy", kCommon, kNone},
    {kv_object::itm_041_dustofseeing, 41, kv_self::trnsl_dustofseeing, 109, "usable", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_042_prescriptionpills, 42, kv_self::trnsl_prescriptionpills, 40, "usable", "itemdark", "D", "light", kCommon, kNone},
    {kv_object::itm_043_stalkersmask, 43, kv_self::trnsl_stalkersmask, 54, "equipment", "item", "B", "medium", kCommon, kNone},
    {kv_object::itm_044_baseballbat, 44, kv_self::trnsl_baseballbat, 88, "equipment", "itemdark", "A", "medium", kCommon, kNone},
    {kv_object::itm_045_foreigncigarettes, 45, kv_self::trnsl_foreigncigarettes, 117, "usable", "itemdark", "D", "light", kCommon, kNone},
    {kv_object::itm_046_librarybook, 46, kv_self::trnsl_librarybook, 126, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_047_pancakes, 47, kv_self::trnsl_pancakes, 128, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_048_curiouspackage, 48, kv_self::trnsl_curiouspackage, 131, "look and store", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_049_armyknife, 49, kv_self::trnsl_armyknife, 133, "equipment", "itemdark", "A", "medium", kCommon, kNone},
    {kv_object::itm_050_eldritchamulet, 50, kv_self::trnsl_eldritchamulet, 104, "equipment", "item", "B", "medium", kCommon, kNone},
    {kv_object::itm_051_cursedcartridge, 51, kv_self::trnsl_cursedcartridge, 100, "equipment", "item", "C", "light", kCommon, kNone},
    {kv_object::itm_052_curiousstatuette, 52, kv_self::trnsl_cursedstatuette, 141, "look and store", "carcosa", "D", "light", kCommon, kNone},
    {kv_object::itm_053_pocketknife, 53, kv_self::trnsl_pocketknife, 142, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_054_scalpel, 54, kv_self::trnsl_scalpel, 143, "equipment", "itemdark", "A", "light", kCommon, kNone},
    {kv_object::itm_055_luckyearrings, 55, kv_self::trnsl_luckyearrings, 146, "equipment", "itemdark", "C", "light", kCommon, kNone},
    {kv_object::itm_056_ghostdust, 56, kv_self::trnsl_corpsedust, 155, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_057_huntingrifle, 57, kv_self::trnsl_huntingrifle, 156, "equipment", "item", "A", "medium", kCommon, kNone},
    {kv_object::itm_058_happicoat, 58, kv_self::trnsl_happicoat, 119, "equipment", "carcosa", "C", "light", kCommon, kNone},
    {kv_object::itm_059_taiyaki, 59, kv_self::trnsl_taiyaki, 157, "usable", "itemdark", "D", "medium", kCommon, kNone},
    {kv_object::itm_060_woodenbat, 60, kv_self::trnsl_woodenbat, 74, "equipment", "itemdark", "A", "medium", kCommon, kNone},
    {kv_object::itm_061_map, 61, kv_self::trnsl_map, 158, "equipment", "item", "C", "", kCommon, kNone},
    {kv_object::itm_062_prescription, 62, kv_self::trnsl_prescription, 159, "look and store", "item", "D", "light", kCommon, kPharmacy},
    {kv_object::itm_063_woodenstick, 63, kv_self::trnsl_branch, 160, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_064_compass, 64, kv_self::trnsl_compass, 167, "equipment", "item", "C", "", kCommon, kNone},
    {kv_object::itm_065_energydrink, 65, kv_self::trnsl_energydrink, 166, "usable", "hospital", "D", "", kCommon, kNone},
    {kv_object::itm_066_salt, 66, kv_self::trnsl_salt, 168, "usable", "item", "D", "", kCommon, kNone},
    {kv_object::itm_067_straightrazor, 67, kv_self::trnsl_straightrazor, 175, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_068_prayerbeads, 68, kv_self::trnsl_prayerbeads, 179, "equipment", "carcosa", "C", "", kCommon, kNone},
    {kv_object::itm_069_brokenbottle, 69, kv_self::trnsl_brokenbottle, 181, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_071_canofacid, 71, kv_self::trnsl_canofacid, 191, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_072_tinykey, 72, kv_self::trnsl_tinykey, 192, "look and store", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_073_goblet, 73, kv_self::trnsl_goblet, 193, "look and store", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_074_smellymeat, 74, kv_self::trnsl_smellymeat, 194, "look and store", "item", "D", "", kCommon, kNone},
    {kv_object::itm_075_crowbar, 75, kv_self::trnsl_crowbar, 195, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_076_fireaxe, 76, kv_self::trnsl_fireaxe, 197, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_078_switchblade, 78, kv_self::trnsl_switchblade, 312, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_079_lighthousekeya, 79, kv_self::trnsl_lighthousekeya, 0, "look and store", "carcosa", "D", "", kCommon, kKeyPicture},
    {kv_object::itm_080_lighthousekeyb, 80, kv_self::trnsl_lighthousekeyb, 1, "look and store", "carcosa", "D", "", kCommon, kKeyPicture},
    {kv_object::itm_081_lighthousekeyc, 81, kv_self::trnsl_lighthousekeyc, 2, "look and store", "carcosa", "D", "", kCommon, kKeyPicture},
    {kv_object::itm_082_lighthousekeyd, 82, kv_self::trnsl_lighthousekeyd, 3, "look and store", "carcosa", "D", "", kCommon, kKeyPicture},
    {kv_object::itm_083_lighthousekeye, 83, kv_self::trnsl_lighthousekeye, 4, "look and store", "carcosa", "D", "", kCommon, kKeyPicture},
    {kv_object::itm_084_karukosamask, 84, kv_self::trnsl_karukosamask, 213, "equipment", "carcosa", "B", "", kCommon, kNone},
    {kv_object::itm_085_ancientring, 85, kv_self::trnsl_ancientring, 221, "equipment", "item", "C", "", kCommon, kNone},
    {kv_object::itm_086_shovel, 86, kv_self::trnsl_shovel, 252, "equipment", "itemdark", "A", "heavy", kCommon, kNone},
    {kv_object::itm_087_bandage, 87, kv_self::trnsl_bandage, 229, "discard", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_088_scissors, 88, kv_self::trnsl_scissors, 230, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_089_torch, 89, kv_self::trnsl_torch, 231, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_090_crestfallenmask, 90, kv_self::trnsl_crestfallenmask, 235, "equipment", "carcosa", "C", "", kCommon, kNone},
    {kv_object::itm_092_meatcleaver, 92, kv_self::trnsl_meatcleaver, 148, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_093_blackhair, 93, kv_self::trnsl_blackhair, 246, "usable", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_094_sewingkithair, 94, kv_self::trnsl_sewingkithair, 247, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_095_tomeofrot, 95, kv_self::trnsl_tomeofrot, 248, "usable", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_096_fatalflora, 96, kv_self::trnsl_fatalflora, 249, "usable", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_097_dogtreats, 97, kv_self::trnsl_dogtreats, 254, "look and store", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_098_gruesometotem, 98, kv_self::trnsl_gruesometotem, 255, "equipment", "carcosa", "C", "", kCommon, kNone},
    {kv_object::itm_099_painmedication, 99, kv_self::trnsl_painmedication, 256, "usable", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_100_experimentaldrug, 100, kv_self::trnsl_experimentaldrug, 257, "usable", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_104_extraammo, 104, kv_self::trnsl_extraammo, 258, "usable", "carcosa", "D", "medium", kCommon, kNone},
    {kv_object::itm_105_sportrifle, 105, kv_self::trnsl_sportrifle, 253, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_107_bottlewater, 107, kv_self::trnsl_bottlewater, 264, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_108_medicalkit, 108, kv_self::trnsl_medicalkit, 265, "usable", "hospital", "D", "", kCommon, kNone},
    {kv_object::itm_109_fathersshotgun, 109, kv_self::trnsl_oldshotgun, 266, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_110_happylemon, 110, kv_self::trnsl_softdrink, 0, "usable", "itemdark", "D", "medium", kCommon, kLemonPicture},
    {kv_object::itm_111_rockring, 111, kv_self::trnsl_rockring, 273, "equipment", "item", "C", "", kCommon, kNone},
    {kv_object::itm_112_patinaring, 112, kv_self::trnsl_patinaring, 274, "equipment", "item", "C", "", kCommon, kNone},
    {kv_object::itm_113_demonmask, 113, kv_self::trnsl_demonmask, 282, "equipment", "carcosa", "B", "", kCommon, kNone},
    {kv_object::itm_114_flamethrower, 114, kv_self::trnsl_flamethrower, 283, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_115_inspiringnovel, 115, kv_self::trnsl_inspiringnovel, 284, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_116_onyxmedallion, 116, kv_self::trnsl_onyxmedallion, 285, "equipment-important", "itemdark", "C", "", kCommon, kNone},
    {kv_object::itm_118_oldcoin, 118, kv_self::trnsl_oldcoin, 294, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_119_brick, 119, kv_self::trnsl_brick, 313, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_120_heavydutyflashlight, 120, kv_self::trnsl_heavydutyflashlight, 301, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_121_monkeywrench, 121, kv_self::trnsl_monkeywrench, 297, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_122_bronzecrucifix, 122, kv_self::trnsl_bronzecrucifix, 300, "equipmentusable", "itemdark", "B", "", kCommon, kNone},
    {kv_object::itm_124_handcuffs, 124, kv_self::trnsl_handcuffs, 298, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_125_rustysickle, 125, kv_self::trnsl_rustysickle, 299, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_127_gobletblood, 127, kv_self::trnsl_gobletblood, 302, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_128_bottleblood, 128, kv_self::trnsl_bottleblood, 86, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_129_occultdiary, 129, kv_self::trnsl_occultdiary, 307, "usable", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_130_ritualmaskpumpkin, 130, kv_self::trnsl_ritualmaskpumpkin, 310, "equipmentusable", "item", "B", "", kCommon, kNone},
    {kv_object::itm_131_spiralhood, 131, kv_self::trnsl_spiralhood, 311, "equipment", "carcosa", "C", "", kCommon, kNone},
    {kv_object::itm_132_luckybat, 132, kv_self::trnsl_luckybat, 321, "equipment", "itemdark", "A", "", kCommon, kNone},
    {kv_object::itm_133_hospitalpass, 133, kv_self::trnsl_hospitalpass, 327, "look and store and discard", "carcosa", "D", "", kCommon, kNone},
    {kv_object::itm_134_semiauto, 134, kv_self::trnsl_semiauto, 328, "equipment", "item", "A", "", kCommon, kNone},
    {kv_object::itm_135_armsling, 135, kv_self::trnsl_armsling, 329, "equipment", "item", "B", "", kCommon, kNone},
    {kv_object::itm_136_rosary, 136, kv_self::trnsl_rosary, 333, "equipment", "carcosa", "C", "", kCommon, kNone},
    {kv_object::itm_137_chainsawnofuel, 137, kv_self::trnsl_chainsawnofuel, 314, "look and store and discard", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_138_fuel, 138, kv_self::trnsl_fuel, 336, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_139_chainsaw, 139, kv_self::trnsl_chainsaw, 314, "equipment", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_141_quelmsgolonka, 141, kv_self::trnsl_vastelsgolonka, 355, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_142_stuffedtoy, 142, kv_self::trnsl_stuffedtoy, 361, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_143_fleshytoy, 143, kv_self::trnsl_fleshytoy, 362, "equipment", "itemdark", "C", "", kCommon, kNone},
    {kv_object::itm_145_mysteryyakitori, 145, kv_self::trnsl_mysteryyakitori, 363, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_146_kiriesbag, 146, kv_self::trnsl_kiriesbag, 364, "look and store and discard", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_147_aikosplush, 147, kv_self::trnsl_aikosplush, 365, "equipment", "itemdark", "C", "", kCommon, kNone},
    {kv_object::itm_148_cigarettecase, 148, kv_self::trnsl_cigarettecase, 366, "look and store and discard", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_149_vanitymirror, 149, kv_self::trnsl_vanitymirror, 367, "equipment", "itemdark", "C", "", kCommon, kNone},
    {kv_object::itm_150_filmroll, 150, kv_self::trnsl_filmroll, 368, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_151_anatomybook, 151, kv_self::trnsl_anatomybook, 369, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_152_guitar, 152, kv_self::trnsl_guitar, 370, "look and store and discard", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_153_blessedshell, 153, kv_self::trnsl_blessedshell, 371, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_154_bible, 154, kv_self::trnsl_bible, 372, "look and store and discard", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_155_ayakaschalk, 155, kv_self::trnsl_ayakaschalk, 373, "equipment", "itemdark", "C", "", kCommon, kNone},
    {kv_object::itm_156_bookstrap, 156, kv_self::trnsl_bookstrap, 374, "equipment", "itemdark", "C", "", kCommon, kNone},
    {kv_object::itm_157_checkbook, 157, kv_self::trnsl_checkbook, 375, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_158_baseball, 158, kv_self::trnsl_baseball, 376, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_159_favoritesnacks, 159, kv_self::trnsl_favoritesnacks, 377, "usable", "itemdark", "D", "", kCommon, kNone},
    {kv_object::itm_160_boxcutterbroken, 160, kv_self::trnsl_boxcutter, 66, "equipment", "itemdark", "A", "light", kCommon, kOwnName},
    {kv_object::itm_162_taintedviolin, 162, kv_self::trnsl_taintedviolin, 381, "equipment", "carcosa", "C", "", kCommon, kNone},
    {kv_object::itm_163_funnymask, 163, kv_self::trnsl_funnymask, 383, "equipment", "item", "B", "", kCommon, kNone},
};

const ItemCard* Find(int object) {
    for (const ItemCard& c : kItemCards)
        if (c.object == object) return &c;
    return nullptr;
}

}  // namespace

KIV_EVENT(o_item, CardCreate) {
    const ItemCard* c = Find(Self(object_index).get().int32());
    if (!c) return;
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, c->texts.id).get();
    if (c->form == kOlder) {
        Line(1); Script(small_card_item_init, Str("STEEL PIPE"), kiv::Value(c->asset), c->number, c->picture, Str("zovar"), 6);
        Line(2); Script(small_card_background, kiv::Value(c->background), 26);
        Line(3); Script(small_card_itemdescription, texts, false);
        Line(4); Script(small_card_item_init_ext, kiv::Value(c->slot), kiv::Value(c->weight));
        Line(5); Script(small_card_typedeck, Str("I"), Str("KELDRAVEN - BASE GAME"), Str("WEAPON"), Str("BLUNT"), Str("COMMON"));
        Line(6); kv_itemcards::OlderCardRecord(frame);
        return;
    }
    kiv::Value picture = c->picture;
    Line(1); if (c->extra == kKeyPicture) picture = G(mystery_key).get()[c->picture];
             if (c->extra == kLemonPicture) picture = G(happylemon).get();
    Line(2); Script(smallcard_item_init, c->number, texts, picture, kiv::Value(c->asset), Str("zovar"));
    Line(3); Script(smallcard_art_init, kiv::Value(c->background));
    Line(4); Script(smallcard_description_init, false);
    Line(5); Script(small_card_item_init_ext, kiv::Value(c->slot), kiv::Value(c->weight));
    switch (c->extra) {
        case kLookFrame:
            Line(6); Self(card_look) = 15;
            break;
        case kPharmacy:
            Line(6); if (Call(instance_exists, kv_object::card_shop_pharmacy).truth()) {
                         Self(item_flavor) = Self(card).get()[4];
                         Self(asset) = Str("usable");
                     }
            break;
        // Each stage of the UFO's road has its place; at any other stage or
        // place, or with no event card open, the flavour stays.
        case kUfoFlavour:
            Line(6); if (Call(instance_exists, kv_object::o_event).truth()) {
                         if (Eq(G(ending_ufo), 1) && Eq(Of(kv_object::o_event, event_location), Str("seaside")))
                             Self(item_flavor) = Self(card).get()[4];
                         if (Eq(G(ending_ufo), 2) && Eq(Of(kv_object::o_event, event_location), Str("school")))
                             Self(item_flavor) = Self(card).get()[4];
                         if (Eq(G(ending_ufo), 3) && Eq(Of(kv_object::o_event, event_location), Str("forest")))
                             Self(item_flavor) = Self(card).get()[4];
                     }
            break;
        case kOwnName:
            Line(6); Self(item_name) = kiv::TargetVar(kv_object::_transl, kv_self::trnsl_boxcutterbroken.id).get()[0];
            break;
        default:
            break;
    }
}
