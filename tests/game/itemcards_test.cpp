// Item card objects set themselves up when created: each reads its own row
// of the item table and its own text array, and keeps the picture, action
// kind, background, slot and look of its record; the steel pipe uses the
// older initialiser and reads no row; a lighthouse key takes its picture
// from the run's key list and the broken box cutter keeps a name of its own.
#include "RealGame.h"

#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"

void kiv_Object_itm_117_necronomicon_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

// An item card's row of the tables: its object, number, texts, picture,
// kind, background frame and slot letter.
struct ItemCase {
    int object;
    int number;
    const VariableRef& texts;
    int picture;  // -1: taken from the run
    const char* asset;
    int background;  // -1: none of its own
    const char* slot;
};

// Every item card of the item card pattern and of the older initialiser,
// in item number order.
const ItemCase kItemCases[] = {
    {kv_object::itm_001_steakknife, 1, kv_self::trnsl_steakknife, 2, "equipment", 161, "A"},
    {kv_object::itm_002_camera, 2, kv_self::trnsl_camera, 3, "equipment", 161, "B"},
    {kv_object::itm_003_steelpipe, 3, kv_self::trnsl_steelpipe, 4, "usable", 172, "D"},
    {kv_object::itm_004_nicering, 4, kv_self::trnsl_nicering, 5, "equipmentusable", 161, "C"},
    {kv_object::itm_005_kendohelmet, 5, kv_self::trnsl_kendohelmet, 6, "equipment", 161, "B"},
    {kv_object::itm_006_sewingkit, 6, kv_self::trnsl_sewingkit, 10, "usable", 172, "D"},
    {kv_object::itm_007_backpack, 7, kv_self::trnsl_backpack, 7, "equipment", 161, "B"},
    {kv_object::itm_008_winebottle, 8, kv_self::trnsl_winebottle, 14, "usable", 172, "A"},
    {kv_object::itm_009_cigarettes, 9, kv_self::trnsl_cigarettes, 8, "usable", 161, "D"},
    {kv_object::itm_010_smallcandle, 10, kv_self::trnsl_smallcandle, 19, "equipment", 161, "A"},
    {kv_object::itm_011_carpenterhammer, 11, kv_self::trnsl_carpenterhammer, 26, "equipment", 161, "A"},
    {kv_object::itm_012_holycandle, 12, kv_self::trnsl_holycandle, 27, "usable", 180, "D"},
    {kv_object::itm_013_mummifiedheart, 13, kv_self::trnsl_mummifiedheart, 32, "usable", 180, "D"},
    {kv_object::itm_014_humansuit, 14, kv_self::trnsl_humansuit, 37, "equipment", 161, "B"},
    {kv_object::itm_015_librarynotes, 15, kv_self::trnsl_librarynotes, 49, "usable", 161, "D"},
    {kv_object::itm_016_msixty, 16, kv_self::trnsl_policerevolver, 50, "equipment", 161, "A"},
    {kv_object::itm_017_flaregun, 17, kv_self::trnsl_flaregun, 44, "usable", 161, "D"},
    {kv_object::itm_018_flashlight, 18, kv_self::trnsl_flashlight, 39, "equipment", 172, "B"},
    {kv_object::itm_019_painkiller, 19, kv_self::trnsl_painkiller, 40, "usable", 163, "D"},
    {kv_object::itm_020_bluegem, 20, kv_self::trnsl_bluegem, 36, "look and store", 180, "D"},
    {kv_object::itm_021_boxcutter, 21, kv_self::trnsl_boxcutter, 63, "equipment", 172, "A"},
    {kv_object::itm_022_longpigsteak, 22, kv_self::trnsl_longpigsteak, 16, "usable", 161, "D"},
    {kv_object::itm_024_cassettea, 24, kv_self::trnsl_cassettea, -1, "cassette", -1, "C"},
    {kv_object::itm_025_cassetteb, 25, kv_self::trnsl_cassetteb, -1, "cassette", -1, "C"},
    {kv_object::itm_026_lumpofflesh, 26, kv_self::trnsl_lumpofflesh, 186, "usable", 180, "D"},
    {kv_object::itm_027_ritualmask, 27, kv_self::trnsl_ritualmask, 28, "equipment", 161, "B"},
    {kv_object::itm_028_grimoire, 28, kv_self::trnsl_grimoire, 29, "usable", 161, "D"},
    {kv_object::itm_029_ritualdagger, 29, kv_self::trnsl_ritualdagger, 30, "equipment", 161, "A"},
    {kv_object::itm_030_humanskull, 30, kv_self::trnsl_humanskull, 31, "equipment", 180, "B"},
    {kv_object::itm_031_glasseye, 31, kv_self::trnsl_glasseye, 35, "usable", 172, "D"},
    {kv_object::itm_032_katana, 32, kv_self::trnsl_katana, 51, "equipment", 172, "A"},
    {kv_object::itm_033_bonesaw, 33, kv_self::trnsl_bonesaw, 52, "equipment", 180, "A"},
    {kv_object::itm_034_curseddoll, 34, kv_self::trnsl_curseddoll, 21, "usable", 180, "D"},
    {kv_object::itm_035_emptybottle, 35, kv_self::trnsl_emptybottle, 85, "discard", 161, "A"},
    {kv_object::itm_036_bottlesludge, 36, kv_self::trnsl_bottlesludge, 86, "discard", 172, "D"},
    {kv_object::itm_037_bottlemilk, 37, kv_self::trnsl_bottlemilk, 87, "usable", 172, "D"},
    {kv_object::itm_038_ritualrobe, 38, kv_self::trnsl_ritualrobe, 190, "equipment", 180, "C"},
    {kv_object::itm_039_champagne, 39, kv_self::trnsl_champagne, 199, "usable", 161, "D"},
    {kv_object::itm_040_foresttapes, 40, kv_self::trnsl_foresttapes, 108, "look and store", 161, "D"},
    {kv_object::itm_041_dustofseeing, 41, kv_self::trnsl_dustofseeing, 109, "usable", 180, "D"},
    {kv_object::itm_042_prescriptionpills, 42, kv_self::trnsl_prescriptionpills, 40, "usable", 172, "D"},
    {kv_object::itm_043_stalkersmask, 43, kv_self::trnsl_stalkersmask, 54, "equipment", 161, "B"},
    {kv_object::itm_044_baseballbat, 44, kv_self::trnsl_baseballbat, 88, "equipment", 172, "A"},
    {kv_object::itm_045_foreigncigarettes, 45, kv_self::trnsl_foreigncigarettes, 117, "usable", 172, "D"},
    {kv_object::itm_046_librarybook, 46, kv_self::trnsl_librarybook, 126, "usable", 172, "D"},
    {kv_object::itm_047_pancakes, 47, kv_self::trnsl_pancakes, 128, "usable", 172, "D"},
    {kv_object::itm_048_curiouspackage, 48, kv_self::trnsl_curiouspackage, 131, "look and store", 180, "D"},
    {kv_object::itm_049_armyknife, 49, kv_self::trnsl_armyknife, 133, "equipment", 172, "A"},
    {kv_object::itm_050_eldritchamulet, 50, kv_self::trnsl_eldritchamulet, 104, "equipment", 161, "B"},
    {kv_object::itm_051_cursedcartridge, 51, kv_self::trnsl_cursedcartridge, 100, "equipment", 161, "C"},
    {kv_object::itm_052_curiousstatuette, 52, kv_self::trnsl_cursedstatuette, 141, "look and store", 180, "D"},
    {kv_object::itm_053_pocketknife, 53, kv_self::trnsl_pocketknife, 142, "usable", 172, "D"},
    {kv_object::itm_054_scalpel, 54, kv_self::trnsl_scalpel, 143, "equipment", 172, "A"},
    {kv_object::itm_055_luckyearrings, 55, kv_self::trnsl_luckyearrings, 146, "equipment", 172, "C"},
    {kv_object::itm_056_ghostdust, 56, kv_self::trnsl_corpsedust, 155, "usable", 172, "D"},
    {kv_object::itm_057_huntingrifle, 57, kv_self::trnsl_huntingrifle, 156, "equipment", 161, "A"},
    {kv_object::itm_058_happicoat, 58, kv_self::trnsl_happicoat, 119, "equipment", 180, "C"},
    {kv_object::itm_059_taiyaki, 59, kv_self::trnsl_taiyaki, 157, "usable", 172, "D"},
    {kv_object::itm_060_woodenbat, 60, kv_self::trnsl_woodenbat, 74, "equipment", 172, "A"},
    {kv_object::itm_061_map, 61, kv_self::trnsl_map, 158, "equipment", 161, "C"},
    {kv_object::itm_062_prescription, 62, kv_self::trnsl_prescription, 159, "look and store", 161, "D"},
    {kv_object::itm_063_woodenstick, 63, kv_self::trnsl_branch, 160, "equipment", 172, "A"},
    {kv_object::itm_064_compass, 64, kv_self::trnsl_compass, 167, "equipment", 161, "C"},
    {kv_object::itm_065_energydrink, 65, kv_self::trnsl_energydrink, 166, "usable", 163, "D"},
    {kv_object::itm_066_salt, 66, kv_self::trnsl_salt, 168, "usable", 161, "D"},
    {kv_object::itm_067_straightrazor, 67, kv_self::trnsl_straightrazor, 175, "equipment", 161, "A"},
    {kv_object::itm_068_prayerbeads, 68, kv_self::trnsl_prayerbeads, 179, "equipment", 180, "C"},
    {kv_object::itm_069_brokenbottle, 69, kv_self::trnsl_brokenbottle, 181, "equipment", 172, "A"},
    {kv_object::itm_071_canofacid, 71, kv_self::trnsl_canofacid, 191, "usable", 172, "D"},
    {kv_object::itm_072_tinykey, 72, kv_self::trnsl_tinykey, 192, "look and store", 180, "D"},
    {kv_object::itm_073_goblet, 73, kv_self::trnsl_goblet, 193, "look and store", 180, "D"},
    {kv_object::itm_074_smellymeat, 74, kv_self::trnsl_smellymeat, 194, "look and store", 161, "D"},
    {kv_object::itm_075_crowbar, 75, kv_self::trnsl_crowbar, 195, "equipment", 161, "A"},
    {kv_object::itm_076_fireaxe, 76, kv_self::trnsl_fireaxe, 197, "equipment", 172, "A"},
    {kv_object::itm_077_cassettec, 77, kv_self::trnsl_newcassettec, -1, "cassette", 161, "C"},
    {kv_object::itm_078_switchblade, 78, kv_self::trnsl_switchblade, 312, "equipment", 172, "A"},
    {kv_object::itm_079_lighthousekeya, 79, kv_self::trnsl_lighthousekeya, -1, "look and store", 180, "D"},
    {kv_object::itm_080_lighthousekeyb, 80, kv_self::trnsl_lighthousekeyb, -1, "look and store", 180, "D"},
    {kv_object::itm_081_lighthousekeyc, 81, kv_self::trnsl_lighthousekeyc, -1, "look and store", 180, "D"},
    {kv_object::itm_082_lighthousekeyd, 82, kv_self::trnsl_lighthousekeyd, -1, "look and store", 180, "D"},
    {kv_object::itm_083_lighthousekeye, 83, kv_self::trnsl_lighthousekeye, -1, "look and store", 180, "D"},
    {kv_object::itm_084_karukosamask, 84, kv_self::trnsl_karukosamask, 213, "equipment", 180, "B"},
    {kv_object::itm_085_ancientring, 85, kv_self::trnsl_ancientring, 221, "equipment", 161, "C"},
    {kv_object::itm_086_shovel, 86, kv_self::trnsl_shovel, 252, "equipment", 172, "A"},
    {kv_object::itm_087_bandage, 87, kv_self::trnsl_bandage, 229, "discard", 172, "D"},
    {kv_object::itm_088_scissors, 88, kv_self::trnsl_scissors, 230, "equipment", 172, "A"},
    {kv_object::itm_089_torch, 89, kv_self::trnsl_torch, 231, "equipment", 172, "A"},
    {kv_object::itm_090_crestfallenmask, 90, kv_self::trnsl_crestfallenmask, 235, "equipment", 180, "C"},
    {kv_object::itm_092_meatcleaver, 92, kv_self::trnsl_meatcleaver, 148, "equipment", 161, "A"},
    {kv_object::itm_093_blackhair, 93, kv_self::trnsl_blackhair, 246, "usable", 180, "D"},
    {kv_object::itm_094_sewingkithair, 94, kv_self::trnsl_sewingkithair, 247, "usable", 172, "D"},
    {kv_object::itm_095_tomeofrot, 95, kv_self::trnsl_tomeofrot, 248, "usable", 180, "D"},
    {kv_object::itm_096_fatalflora, 96, kv_self::trnsl_fatalflora, 249, "usable", 180, "D"},
    {kv_object::itm_097_dogtreats, 97, kv_self::trnsl_dogtreats, 254, "look and store", 180, "D"},
    {kv_object::itm_098_gruesometotem, 98, kv_self::trnsl_gruesometotem, 255, "equipment", 180, "C"},
    {kv_object::itm_099_painmedication, 99, kv_self::trnsl_painmedication, 256, "usable", 180, "D"},
    {kv_object::itm_100_experimentaldrug, 100, kv_self::trnsl_experimentaldrug, 257, "usable", 180, "D"},
    {kv_object::itm_104_extraammo, 104, kv_self::trnsl_extraammo, 258, "usable", 180, "D"},
    {kv_object::itm_105_sportrifle, 105, kv_self::trnsl_sportrifle, 253, "equipment", 161, "A"},
    {kv_object::itm_107_bottlewater, 107, kv_self::trnsl_bottlewater, 264, "usable", 172, "D"},
    {kv_object::itm_108_medicalkit, 108, kv_self::trnsl_medicalkit, 265, "usable", 163, "D"},
    {kv_object::itm_109_fathersshotgun, 109, kv_self::trnsl_oldshotgun, 266, "equipment", 161, "A"},
    {kv_object::itm_110_happylemon, 110, kv_self::trnsl_softdrink, -1, "usable", 172, "D"},
    {kv_object::itm_111_rockring, 111, kv_self::trnsl_rockring, 273, "equipment", 161, "C"},
    {kv_object::itm_112_patinaring, 112, kv_self::trnsl_patinaring, 274, "equipment", 161, "C"},
    {kv_object::itm_113_demonmask, 113, kv_self::trnsl_demonmask, 282, "equipment", 180, "B"},
    {kv_object::itm_114_flamethrower, 114, kv_self::trnsl_flamethrower, 283, "equipment", 161, "A"},
    {kv_object::itm_115_inspiringnovel, 115, kv_self::trnsl_inspiringnovel, 284, "usable", 172, "D"},
    {kv_object::itm_116_onyxmedallion, 116, kv_self::trnsl_onyxmedallion, 285, "equipment-important", 172, "C"},
    {kv_object::itm_118_oldcoin, 118, kv_self::trnsl_oldcoin, 294, "usable", 172, "D"},
    {kv_object::itm_119_brick, 119, kv_self::trnsl_brick, 313, "equipment", 172, "A"},
    {kv_object::itm_120_heavydutyflashlight, 120, kv_self::trnsl_heavydutyflashlight, 301, "equipment", 172, "A"},
    {kv_object::itm_121_monkeywrench, 121, kv_self::trnsl_monkeywrench, 297, "equipment", 172, "A"},
    {kv_object::itm_122_bronzecrucifix, 122, kv_self::trnsl_bronzecrucifix, 300, "equipmentusable", 172, "B"},
    {kv_object::itm_124_handcuffs, 124, kv_self::trnsl_handcuffs, 298, "usable", 172, "D"},
    {kv_object::itm_125_rustysickle, 125, kv_self::trnsl_rustysickle, 299, "equipment", 172, "A"},
    {kv_object::itm_127_gobletblood, 127, kv_self::trnsl_gobletblood, 302, "usable", 172, "D"},
    {kv_object::itm_128_bottleblood, 128, kv_self::trnsl_bottleblood, 86, "usable", 172, "D"},
    {kv_object::itm_129_occultdiary, 129, kv_self::trnsl_occultdiary, 307, "usable", 180, "D"},
    {kv_object::itm_130_ritualmaskpumpkin, 130, kv_self::trnsl_ritualmaskpumpkin, 310, "equipmentusable", 161, "B"},
    {kv_object::itm_131_spiralhood, 131, kv_self::trnsl_spiralhood, 311, "equipment", 180, "C"},
    {kv_object::itm_132_luckybat, 132, kv_self::trnsl_luckybat, 321, "equipment", 172, "A"},
    {kv_object::itm_133_hospitalpass, 133, kv_self::trnsl_hospitalpass, 327, "look and store and discard", 180, "D"},
    {kv_object::itm_134_semiauto, 134, kv_self::trnsl_semiauto, 328, "equipment", 161, "A"},
    {kv_object::itm_135_armsling, 135, kv_self::trnsl_armsling, 329, "equipment", 161, "B"},
    {kv_object::itm_136_rosary, 136, kv_self::trnsl_rosary, 333, "equipment", 180, "C"},
    {kv_object::itm_137_chainsawnofuel, 137, kv_self::trnsl_chainsawnofuel, 314, "look and store and discard", 172, "D"},
    {kv_object::itm_138_fuel, 138, kv_self::trnsl_fuel, 336, "usable", 172, "D"},
    {kv_object::itm_139_chainsaw, 139, kv_self::trnsl_chainsaw, 314, "equipment", 172, "D"},
    {kv_object::itm_141_quelmsgolonka, 141, kv_self::trnsl_vastelsgolonka, 355, "usable", 172, "D"},
    {kv_object::itm_142_stuffedtoy, 142, kv_self::trnsl_stuffedtoy, 361, "usable", 172, "D"},
    {kv_object::itm_143_fleshytoy, 143, kv_self::trnsl_fleshytoy, 362, "equipment", 172, "C"},
    {kv_object::itm_145_mysteryyakitori, 145, kv_self::trnsl_mysteryyakitori, 363, "usable", 172, "D"},
    {kv_object::itm_146_kiriesbag, 146, kv_self::trnsl_kiriesbag, 364, "look and store and discard", 172, "D"},
    {kv_object::itm_147_aikosplush, 147, kv_self::trnsl_aikosplush, 365, "equipment", 172, "C"},
    {kv_object::itm_148_cigarettecase, 148, kv_self::trnsl_cigarettecase, 366, "look and store and discard", 172, "D"},
    {kv_object::itm_149_vanitymirror, 149, kv_self::trnsl_vanitymirror, 367, "equipment", 172, "C"},
    {kv_object::itm_150_filmroll, 150, kv_self::trnsl_filmroll, 368, "usable", 172, "D"},
    {kv_object::itm_151_anatomybook, 151, kv_self::trnsl_anatomybook, 369, "usable", 172, "D"},
    {kv_object::itm_152_guitar, 152, kv_self::trnsl_guitar, 370, "look and store and discard", 172, "D"},
    {kv_object::itm_153_blessedshell, 153, kv_self::trnsl_blessedshell, 371, "usable", 172, "D"},
    {kv_object::itm_154_bible, 154, kv_self::trnsl_bible, 372, "look and store and discard", 172, "D"},
    {kv_object::itm_155_ayakaschalk, 155, kv_self::trnsl_ayakaschalk, 373, "equipment", 172, "C"},
    {kv_object::itm_156_bookstrap, 156, kv_self::trnsl_bookstrap, 374, "equipment", 172, "C"},
    {kv_object::itm_157_checkbook, 157, kv_self::trnsl_checkbook, 375, "usable", 172, "D"},
    {kv_object::itm_158_baseball, 158, kv_self::trnsl_baseball, 376, "usable", 172, "D"},
    {kv_object::itm_159_favoritesnacks, 159, kv_self::trnsl_favoritesnacks, 377, "usable", 172, "D"},
    {kv_object::itm_160_boxcutterbroken, 160, kv_self::trnsl_boxcutter, 66, "equipment", 172, "A"},
    {kv_object::itm_162_taintedviolin, 162, kv_self::trnsl_taintedviolin, 381, "equipment", 180, "C"},
    {kv_object::itm_163_funnymask, 163, kv_self::trnsl_funnymask, 383, "equipment", 161, "B"},
};

class ItemCards : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::upgrade_yakuzacard, 0);
        SetGlobal(kv_global::item_eq_damage, 3);
        SetGlobal(kv_global::item_eq_time, 80);
        SetGlobal(kv_global::item_eq_basechance, 70);
        B("instance_destroy", {kv_object::dtb});
        dtb_ = Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        errors().clear();
    }
    kiv::Value Field(QVObjectBase* card, const VariableRef& v) { return kiv::Var(card, v.id).get(); }
    kiv::Value Texts(const VariableRef& v) { return kiv::Var(transl_, v.id).get(); }
    kiv::Value Row(int n) { return kiv::Var(dtb_, kv_self::idb.id).get()[n]; }
    QVObjectBase* dtb_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};

// Each card of the item card pattern reads its own row and its own texts.
// The older cards (the steel pipe and the cassettes) read neither table in
// their set-up; their own tests show what they take.
TEST_F(ItemCards, EachCardReadsItsOwnRowAndTextsAndKeepsItsRecord) {
    for (const ItemCase& c : kItemCases) {
        if (c.number == 3 || c.number == 24 || c.number == 25 || c.number == 77) continue;
        SCOPED_TRACE(c.number);
        QVObjectBase* card = Make(c.object, 16, 16);
        ASSERT_NE(card, nullptr);
        kiv::Value row = Row(c.number);
        kiv::Value texts = Texts(c.texts);
        EXPECT_EQ(Field(card, kv_self::numer).real(), c.number);
        EXPECT_EQ(Text(Field(card, kv_self::spell_name)), Text(texts[0]));
        EXPECT_EQ(Text(Field(card, kv_self::opis)), Text(texts[2]));
        EXPECT_EQ(Text(Field(card, kv_self::item_flavor)), Text(B("string_hash_to_newline", {texts[1]})));
        EXPECT_EQ(Text(Field(card, kv_self::item_tags)), Text(texts[11]));
        EXPECT_EQ(Text(Field(card, kv_self::card_set)), "zovar");
        // The fields copied from the card's own row.
        EXPECT_EQ(Text(Field(card, kv_self::what)), Text(row[1]));
        EXPECT_EQ(Field(card, kv_self::price).real(), row[2].real());
        EXPECT_EQ(Field(card, kv_self::my_damage).real(), row[3].real());
        EXPECT_EQ(Field(card, kv_self::my_speed).real(), row[4].real());
        EXPECT_EQ(Field(card, kv_self::my_chance).real(), row[5].real());
        EXPECT_EQ(Text(Field(card, kv_self::type)), Text(row[6]));
        EXPECT_EQ(Field(card, kv_self::item_weight).real(), row[11].real());
        EXPECT_EQ(Field(card, kv_self::illicit).truth(), row[12].truth());
        EXPECT_EQ(Text(Field(card, kv_self::is_book)), Text(row[13]));
        EXPECT_FALSE(Field(card, kv_self::description_sanity).truth());
        B("instance_destroy", {Field(card, kv_self::id)});
    }
    // Spot values, so a wrong row cannot pass as the right one.
    EXPECT_EQ(Text(Row(16)[6]), "firearm");
    EXPECT_TRUE(Row(16)[12].truth()) << "the revolver is contraband";
    EXPECT_EQ(Text(Row(2)[1]), "item");
    // The table gives the brick the flamethrower's flavour line; it has one
    // of its own.
    EXPECT_NE(Text(Texts(kv_self::trnsl_brick)[1]), Text(Texts(kv_self::trnsl_flamethrower)[1]));
    EXPECT_EQ(Text(Texts(kv_self::trnsl_brick)[1]).find("flamethrower"), std::string::npos);
    // And the switchblade the branch's.
    EXPECT_NE(Text(Texts(kv_self::trnsl_switchblade)[1]), Text(Texts(kv_self::trnsl_branch)[1]));
    EXPECT_EQ(Text(Texts(kv_self::trnsl_switchblade)[1]).find("branch"), std::string::npos);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The actions a card's bar offers, by its kind, out of a fight and in one,
// as the card action menu lists them in its row order.
std::string KindActions(const std::string& kind, bool fight, bool inspect) {
    struct Kind {
        const char* kind;
        const char* out;
        const char* in;
    };
    static const Kind kinds[] = {
        {"equipment", "equip,inspect,storage,discard,hide,sell", "equip,inspect,storage,throw,hide"},
        {"equipmentusable", "use,equip,inspect,storage,discard,hide,sell", "use,equip,inspect,storage,throw,hide"},
        {"equipment-important", "equip,hide", "equip,hide"},
        {"usable", "use,inspect,storage,discard,hide,sell", "use,inspect,storage,discard,hide"},
        {"look and store", "inspect,storage,hide", "inspect,storage,hide"},
        {"look and store and discard", "inspect,storage,discard,hide", "inspect,storage,discard,hide"},
        {"discard", "inspect,storage,discard,hide,sell", "inspect,storage,throw,hide"},
        {"cassette", "use,inspect,storage,discard,hide", "use,inspect,storage,discard,hide"},
    };
    for (const Kind& k : kinds) {
        if (kind != k.kind) continue;
        std::string s = fight ? k.in : k.out;
        // A card with nothing to inspect offers no "inspect".
        if (!inspect && s.find("inspect,") != std::string::npos) s.erase(s.find("inspect,"), 8);
        return s;
    }
    return "unknown kind " + kind;
}

// Every item card as the game meets it: given (the grant names the new
// entry by the name its Create sets), put on a shelf (a shelf copies its
// picture, name, flavour, price, tags and number) and opened; open, it holds
// its row of the tables and offers the actions of its kind out of a fight
// and in one, and nothing it sets up or draws reads a field left unset. The
// older cards (the steel pipe and the cassettes) among them.
TEST_F(ItemCards, EveryItemCardIsGivenShelvedAndOpenedWithItsRecordAndActions) {
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    SetGlobal(kv_global::free_spell, 0);
    SetGlobal(kv_global::status_meme, 0);
    Run(kiv_Script_roguelite_cassette, {}, FirstInstance(kv_object::overload));
    Run(kiv_Script_gameinit_cardnames, {});
    SetGlobal(kv_global::townstatus_pricehike, 0);
    SetGlobal(kv_global::upgrade_irezumi, 0);
    // A bare instance to hold a shop's shelves: the lost wallet's card sets
    // nothing but its kind.
    QVObjectBase* shelf = Make(kv_object::itm_h03_lostwallet, 0, 0);
    for (const ItemCase& c : kItemCases) {
        SCOPED_TRACE(c.number);
        const std::string name = Text(c.number == 160 ? Texts(kv_self::trnsl_boxcutterbroken)[0] : Texts(c.texts)[0]);
        ASSERT_NE(name, "");
        B("instance_destroy", {kv_object::o_item_small});
        Run(kiv_Script_newcard_item, {c.object});
        QVObjectBase* entry = FirstInstance(kv_object::o_item_small);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Text(Field(entry, kv_self::spell_name)), name) << "the entry's name";
        EXPECT_EQ(Count(c.object), 0) << "the grant's card is gone";
        B("instance_destroy", {kv_object::o_item_small});

        kiv::Value deck = B("ds_list_create", {});
        B("ds_list_add", {deck, c.object});
        Run(kiv_Script_scriptshop_init, {deck, 0, false}, shelf);
        B("ds_list_destroy", {deck});
        const kiv::Value shelfRow = Field(shelf, kv_self::shop)[0];
        EXPECT_EQ(Text(shelfRow[2]), name) << "the shelf's name";
        EXPECT_EQ(shelfRow[6].real(), c.number) << "the shelf's number";
        EXPECT_EQ(shelfRow[4].real(), Row(c.number)[2].real()) << "the shelf's price";
        EXPECT_EQ(Count(c.object), 0) << "the shelf's card is gone";

        QVObjectBase* card = Make(c.object, 16, 16);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Field(card, kv_self::numer).real(), c.number);
        EXPECT_EQ(Text(Field(card, kv_self::item_name)), name);
        if (c.picture >= 0) {
            EXPECT_EQ(Field(card, kv_self::item_image).real(), c.picture);
        }
        EXPECT_EQ(Text(Field(card, kv_self::asset)), c.asset);
        if (c.background >= 0) {
            EXPECT_EQ(Field(card, kv_self::item_background).real(), c.background);
        }
        EXPECT_EQ(Text(Field(card, kv_self::item_equip_type)), c.slot);
        if (c.number == 39) {
            EXPECT_EQ(Field(card, kv_self::card_look).real(), 15);
        } else {
            EXPECT_EQ(Text(Field(card, kv_self::card_look)), "standard");
        }
        EXPECT_EQ(Field(card, kv_self::price).real(), Row(c.number)[2].real());
        EXPECT_EQ(Field(card, kv_self::item_weight).real(), Row(c.number)[11].real());
        const bool inspect = Text(Field(card, kv_self::opis)) != "";
        for (bool fight : {false, true}) {
            B("instance_destroy", {kv_object::parent_newcombat});
            if (fight) Make(kv_object::parent_newcombat, 0, 0);
            Event_Perform(static_cast<CInstance*>(card), static_cast<CInstance*>(card), EVENT_DRAW, 0);
            const kiv::Value action = Field(card, kv_self::action);
            std::string offered;
            for (int r = 0; r < 27; ++r)
                if (action[r][1].real() == 1) offered += (offered.empty() ? "" : ",") + Text(action[r][0]);
            EXPECT_EQ(offered, KindActions(c.asset, fight, inspect)) << (fight ? "in a fight" : "out of a fight");
        }
        B("instance_destroy", {kv_object::parent_newcombat});
        B("instance_destroy", {Field(card, kv_self::id)});
        const std::vector<std::string> errors = ScriptErrors();
        EXPECT_TRUE(errors.empty()) << errors.front();
        this->errors().clear();
    }
}

// The steel pipe's older initialisers read no row of the item table; the
// card then takes the fields of its row that its face, the shelves and its
// actions read, a plain look and an empty tag line.
TEST_F(ItemCards, TheSteelPipeUsesTheOlderInitialiserThenTakesItsRow) {
    QVObjectBase* card = Make(kv_object::itm_003_steelpipe, 16, 16);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Field(card, kv_self::numer).real(), 3);
    EXPECT_EQ(Text(Field(card, kv_self::item_name)), Text(Texts(kv_self::trnsl_steelpipe)[0]));
    EXPECT_EQ(Text(Field(card, kv_self::spell_flavor)), "STEEL PIPE");
    EXPECT_EQ(Text(Field(card, kv_self::asset)), "usable");
    EXPECT_EQ(Field(card, kv_self::item_image).real(), 4);
    EXPECT_EQ(Field(card, kv_self::item_sound).real(), 26);
    EXPECT_EQ(Field(card, kv_self::item_background).real(), 172);
    EXPECT_EQ(Field(card, kv_self::card_type).real(), 6);
    EXPECT_EQ(Field(card, kv_self::sprite_index).real(), 179);
    EXPECT_EQ(Text(Field(card, kv_self::opis)), "");
    EXPECT_EQ(Text(Field(card, kv_self::item_equip_type)), "D");
    EXPECT_EQ(Text(Field(card, kv_self::typ)), "I");
    EXPECT_EQ(Text(Field(card, kv_self::atr1)), "WEAPON");
    EXPECT_EQ(Text(Field(card, kv_self::atr2)), "BLUNT");
    EXPECT_EQ(Text(Field(card, kv_self::card_look)), "standard");
    EXPECT_EQ(Text(Field(card, kv_self::what)), Text(Row(3)[1]));
    EXPECT_EQ(Field(card, kv_self::price).real(), Row(3)[2].real());
    EXPECT_EQ(Text(Field(card, kv_self::type)), Text(Row(3)[6]));
    EXPECT_EQ(Field(card, kv_self::item_weight).real(), Row(3)[11].real());
    EXPECT_EQ(Field(card, kv_self::illicit).truth(), Row(3)[12].truth());
    EXPECT_EQ(Text(Field(card, kv_self::is_book)), Text(Row(3)[13]));
    EXPECT_EQ(Text(Field(card, kv_self::item_tags)), "");
    // Cassette C hands its plain name in place of its texts; its card then
    // carries its list name and its flavour throughout, over the items'
    // common background.
    Run(kiv_Script_roguelite_cassette, {}, FirstInstance(kv_object::overload));
    QVObjectBase* c = Make(kv_object::itm_077_cassettec, 16, 16);
    ASSERT_NE(c, nullptr);
    const std::string name = Text(Texts(kv_self::trnsl_newcassettec)[0]);
    EXPECT_EQ(Text(Field(c, kv_self::card)), "CASSETTE C");
    EXPECT_EQ(Text(Field(c, kv_self::item_name)), name);
    EXPECT_EQ(Text(Field(c, kv_self::spell_name)), name);
    EXPECT_EQ(Text(Field(c, kv_self::spell_flavor)), Text(Field(c, kv_self::item_flavor)));
    EXPECT_EQ(Field(c, kv_self::item_background).real(), 161);
    EXPECT_EQ(Field(c, kv_self::price).real(), Row(77)[2].real());
    // Cassette B's texts hold its name alone: its short flavour is empty.
    QVObjectBase* b = Make(kv_object::itm_025_cassetteb, 16, 16);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(B("array_length", {Texts(kv_self::trnsl_cassetteb)}).real(), 1);
    EXPECT_EQ(Text(Field(b, kv_self::spell_flavor)), "");
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(ItemCards, CardsThatAddToTheirRecord) {
    SetGlobal(kv_global::mystery_key, ArrayOf({208, 209, 214, 215, 216}));
    QVObjectBase* key = Make(kv_object::itm_081_lighthousekeyc, 16, 16);
    EXPECT_EQ(Field(key, kv_self::item_image).real(), 214);
    EXPECT_EQ(Field(key, kv_self::numer).real(), 81);

    QVObjectBase* champagne = Make(kv_object::itm_039_champagne, 16, 16);
    EXPECT_EQ(Field(champagne, kv_self::card_look).real(), 15);

    QVObjectBase* broken = Make(kv_object::itm_160_boxcutterbroken, 16, 16);
    EXPECT_EQ(Field(broken, kv_self::numer).real(), 160);
    EXPECT_EQ(Text(Field(broken, kv_self::spell_name)), Text(Texts(kv_self::trnsl_boxcutter)[0]));
    EXPECT_EQ(Text(Field(broken, kv_self::item_name)), Text(Texts(kv_self::trnsl_boxcutterbroken)[0]));
    EXPECT_NE(Text(Field(broken, kv_self::item_name)), Text(Field(broken, kv_self::spell_name)));
}

// The cards that are screens of their own set no card up from the item
// table, yet each names the entry the grant makes by its texts' name; the
// holiday wallet only marks itself as an item card.
TEST_F(ItemCards, TheScreensOfTheirOwnNameTheEntryTheyAreGivenAs) {
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    SetGlobal(kv_global::mystery_diary1, 2);
    SetGlobal(kv_global::mystery_diary2, 7);
    struct Case {
        int object;
        const VariableRef& texts;
        int element;
    };
    const Case cases[] = {
        {kv_object::itm_023_cassetteplayer, kv_self::trnsl_cassetteplayer, 0},
        {kv_object::itm_070_friendsdiary, kv_self::trnsl_friendsdiary, 0},
        {kv_object::itm_091_vigilpamphlet, kv_self::trnsl_vigilpamphlet, 0},
        {kv_object::itm_101_rodovezoheraldjune71, kv_self::trnsl_rodovezoheraldjune71, 0},
        {kv_object::itm_102_architectsjournalfebruary82, kv_self::trnsl_architectsjournalfebruary82, 0},
        {kv_object::itm_106_burntnotes, kv_self::trnsl_burntnotes, 0},
        {kv_object::itm_126_forestnote, kv_self::trnsl_forestnote, 0},
        {kv_object::itm_140_researchnotes, kv_self::trnsl_researchnotes, 0},
        {kv_object::itm_117_necronomicon, kv_self::trnsl_necronomicon, 0},
        {kv_object::itm_144_cookbook, kv_self::trnsl_cookbook, 0},
        {kv_object::itm_161_mimislittleproject, kv_self::trnsl_december, 1},
    };
    for (const Case& c : cases) {
        const std::string name = Text(Texts(c.texts)[c.element]);
        SCOPED_TRACE(name);
        ASSERT_NE(name, "");
        B("instance_destroy", {kv_object::o_item_small});
        Run(kiv_Script_newcard_item, {c.object});
        QVObjectBase* entry = FirstInstance(kv_object::o_item_small);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Text(Field(entry, kv_self::spell_name)), name);
    }
    QVObjectBase* wallet = Make(kv_object::itm_h03_lostwallet, 16, 16);
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(Text(Field(wallet, kv_self::typ)), "I");
    EXPECT_FALSE(B("variable_instance_exists", {Field(wallet, kv_self::id), "item_name"}).truth());
    EXPECT_FALSE(B("variable_instance_exists", {Field(wallet, kv_self::id), "numer"}).truth());
    B("instance_destroy", {Field(wallet, kv_self::id)});
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The blue gem shows its second flavour only while an event card is open at
// the place of the UFO road's stage: the seaside at 1, the school at 2, the
// forest at 3.
TEST_F(ItemCards, TheBlueGemsFlavourFollowsTheUfoStageAndTheOpenEventsPlace) {
    const kiv::Value texts = Texts(kv_self::trnsl_bluegem);
    const std::string plain = Text(B("string_hash_to_newline", {texts[1]})), place = Text(texts[4]);
    ASSERT_NE(plain, place);
    struct Case {
        double ufo;
        const char* location;  // nullptr: no event card open
        bool swapped;
    };
    const Case cases[] = {
        {1, "seaside", true}, {2, "school", true},  {3, "forest", true},  {2, "seaside", false},
        {1, "school", false}, {0, "seaside", false}, {4, "forest", false}, {3, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string((int)c.ufo) + " " + (c.location ? c.location : "no event"));
        B("instance_destroy", {kv_object::o_event});
        if (c.location) kiv::Var(Make(kv_object::o_event, 0, 0), kv_self::event_location.id) = kiv::Value(c.location);
        SetGlobal(kv_global::ending_ufo, c.ufo);
        QVObjectBase* gem = Make(kv_object::itm_020_bluegem, 16, 16);
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(Text(Field(gem, kv_self::item_flavor)), c.swapped ? place : plain);
        B("instance_destroy", {Field(gem, kv_self::id)});
    }
    B("instance_destroy", {kv_object::o_event});
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The necronomicon, a start kit's book: its entry and its card carry the
// book's name (not the object's), the card builds a page text for each
// written page, and pressing a written tab casts that page's spell with the
// book left open; the killing spell outside a fight and "bye" close it.
TEST_F(ItemCards, TheNecronomiconIsNamedAndCastsItsWrittenPages) {
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    // The side menu the item's entry stands in.
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    const std::string name = Text(Texts(kv_self::trnsl_necronomicon)[0]);
    ASSERT_NE(name, "");
    Run(kiv_Script_newcard_item, {kv_object::itm_117_necronomicon});
    QVObjectBase* entry = FirstInstance(kv_object::o_item_small);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(Field(entry, kv_self::spell_name)), name) << "the entry's name";

    B("instance_destroy", {kv_object::itm_117_necronomicon});
    // Pages of values 1, 2 and 4 behind tabs 2, 3 and 4.
    SetGlobal(kv_global::necronomicon, ArrayOf({1, 2, 4, 0, 0, 0, 0}));
    QVObjectBase* card = Make(kv_object::itm_117_necronomicon, 16, 16);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Text(Field(card, kv_self::item_name)), name);
    const kiv::Value titles = Texts(kv_self::trnsl_upgrade), bodies = Texts(kv_self::trnsl_upgrade_name);
    EXPECT_EQ(Text(Field(card, kv_self::text)[1]), Text(titles[43]) + "\r\n\r\n" + Text(bodies[43])) << "page 3's text";
    int32_t id = kiv::Var(card, kv_self::id.id).get().int32();
    auto press = [&](const char* button) {
        kiv::Var(card, kv_self::thing_pressed.id) = kiv::Value(button);
        kiv_Object_itm_117_necronomicon_Draw_0(card, card);
        RunFrames(1);
        return B("instance_exists", {id}).truth();
    };
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::mystery_damage, 0);
    SetGlobal(kv_global::experience, 16);
    struct Case {
        const char* button;
        double doom, damage, experience;
        bool open;
    };
    const Case cases[] = {
        {"page2", 16, 1, 16, true},  // page value 1: sharper hands for doom
        {"page3", 13, 1, 1, true},   // value 2: experience spent for less doom
        {"page3", 13, 1, 1, true},   // too little experience: only its line
        {"page4", 13, 1, 1, false},  // the killing spell with no fight: refused, the book closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(press(c.button), c.open);
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom);
        EXPECT_EQ(Global(kv_global::mystery_damage).real(), c.damage);
        EXPECT_EQ(Global(kv_global::experience).real(), c.experience);
    }
    card = Make(kv_object::itm_117_necronomicon, 16, 16);
    ASSERT_NE(card, nullptr);
    id = kiv::Var(card, kv_self::id.id).get().int32();
    EXPECT_FALSE(press("bye")) << "bye closes the book";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

namespace {

// Each written page of the necronomicon, pressed in and out of a fight: what
// its spell costs and gives, what it does to the enemy, and whether the book
// stays open. The killing spell needs a living enemy; against the truly evil
// one it only glitches the screen.
TEST_F(ItemCards, TheNecronomiconsPagesCastTheirSpellsInAndOutOfAFight) {
    enum Fight { kNone, kAlive, kDown, kEvil };
    struct Case {
        const char* what;
        double page;
        Fight fight;
        double experience;
        double doom, damage, experienceAfter, stat, bonus, reason, stamina, enemy;
        bool open;
    };
    const Case cases[] = {
        {"sharper hands", 1, kNone, 16, 16, 1, 16, 5, 0, 10, 10, -1, true},
        {"sharper hands in a fight", 1, kAlive, 16, 16, 1, 16, 5, 0, 10, 10, 7, true},
        {"experience spent", 2, kNone, 16, 7, 0, 1, 5, 0, 10, 10, -1, true},
        {"too little experience", 2, kNone, 15, 10, 0, 15, 5, 0, 10, 10, -1, true},
        {"every strength for the mystery", 3, kNone, 16, 13, 0, 16, 6, 1, 10, 10, -1, true},
        {"the killing spell with no fight", 4, kNone, 16, 10, 0, 16, 5, 0, 10, 10, -1, false},
        {"the killing spell", 4, kAlive, 16, 25, 0, 16, 5, 0, 10, 10, 0, true},
        {"the killing spell on a fallen enemy", 4, kDown, 16, 10, 0, 16, 5, 0, 10, 10, 0, false},
        {"the killing spell on the truly evil", 4, kEvil, 16, 10, 0, 16, 5, 0, 10, 10, 7, false},
        {"wounds closed", 5, kNone, 16, 17, 0, 16, 5, 0, 13, 13, -1, true},
    };
    const VariableRef* stats[] = {&kv_global::dexterity, &kv_global::strength, &kv_global::knowledge, &kv_global::charisma,
                                  &kv_global::perception};
    const VariableRef* bonuses[] = {&kv_global::bonus_dexterity, &kv_global::bonus_strength, &kv_global::bonus_knowledge,
                                    &kv_global::bonus_charisma, &kv_global::bonus_perception};
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::chosen_god, 0);
    SetGlobal(kv_global::status_cursedsigns, 0);
    SetGlobal(kv_global::item_acc_name, "Nothing");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        B("instance_destroy", {kv_object::parent_newcombat});
        B("instance_destroy", {kv_object::o_glitch});
        QVObjectBase* enemy = nullptr;
        if (c.fight != kNone) enemy = Make(c.fight == kEvil ? kv_object::nenm_059_somethingtrulyevil : kv_object::parent_newcombat, 0, 0);
        if (enemy) {
            kiv::Var(enemy, kv_self::enemy_health.id) = c.fight == kDown ? 0 : 7;
            kiv::Var(enemy, kv_self::s_enemy_health.id) = c.fight == kDown ? 0 : 7;
        }
        SetGlobal(kv_global::necronomicon, ArrayOf({c.page, 0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::mystery_damage, 0);
        SetGlobal(kv_global::experience, c.experience);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        for (int i = 0; i < 5; ++i) {
            SetGlobal(*stats[i], 5);
            SetGlobal(*bonuses[i], 0);
        }
        QVObjectBase* card = Make(kv_object::itm_117_necronomicon, 16, 16);
        ASSERT_NE(card, nullptr);
        const int32_t id = kiv::Var(card, kv_self::id.id).get().int32();
        kiv::Var(card, kv_self::thing_pressed.id) = kiv::Value("page2");
        kiv_Object_itm_117_necronomicon_Draw_0(card, card);
        EXPECT_EQ(B("instance_exists", {id}).truth(), c.open);
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom);
        EXPECT_EQ(Global(kv_global::mystery_damage).real(), c.damage);
        EXPECT_EQ(Global(kv_global::experience).real(), c.experienceAfter);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Global(*stats[i]).real(), c.stat) << i;
            EXPECT_EQ(Global(*bonuses[i]).real(), c.bonus) << i;
        }
        EXPECT_EQ(Global(kv_global::sanity).real(), c.reason);
        EXPECT_EQ(Global(kv_global::body).real(), c.stamina);
        if (enemy) {
            EXPECT_EQ(kiv::Var(enemy, kv_self::enemy_health.id).get().real(), c.enemy);
            EXPECT_EQ(kiv::Var(enemy, kv_self::s_enemy_health.id).get().real(), c.enemy);
        }
        EXPECT_EQ(Count(kv_object::o_glitch), c.fight == kEvil ? 20 : 0);
        EXPECT_EQ(Count(kv_object::o_curtain_white), 1) << "one white flash";
        B("instance_destroy", {kv_object::o_curtain_white});
        B("instance_destroy", {id});
    }
    B("instance_destroy", {kv_object::parent_newcombat});
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

namespace {

// The page the necronomicon shows follows the pointer: the first page over
// tab 1, a written page over its tab, and the hint two lines down over an
// unwritten tab or anywhere else; a press on a written tab shows its page in
// that frame too, chosen before the spell is cast.
TEST_F(ItemCards, TheNecronomiconShowsThePageUnderThePointer) {
    SetGlobal(kv_global::device, 99);
    SetGlobal(kv_global::necronomicon, ArrayOf({3, 0, 0, 0, 0, 0, 0}));
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::item_acc_name, "Nothing");
    QVObjectBase* card = Make(kv_object::itm_117_necronomicon, 16, 16);
    ASSERT_NE(card, nullptr);
    const std::string first = Text(Run(kiv_Script_scrScript, {590, Global(kv_global::LOC_small)}));
    const std::string hint = "##" + Text(Run(kiv_Script_scrScript, {591, Global(kv_global::LOC_small)}));
    const std::string page = Text(Field(card, kv_self::text)[0]);
    ASSERT_NE(page, "");
    struct Case {
        const char* what;
        int x, y;
        bool press;
        std::string shown;
    };
    const Case cases[] = {
        {"tab 1", 16 + 14, 16 + 170, false, first},
        {"the written tab 2", 16 + 38, 16 + 170, false, page},
        {"the unwritten tab 3", 16 + 62, 16 + 170, false, hint},
        {"off the tabs", 16 + 200, 16 + 100, false, hint},
        {"a press on tab 2", 16 + 38, 16 + 170, true, page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGlobal(kv_global::doom, 10);
        Mouse(c.x, c.y, false);
        if (c.press) kiv::Var(card, kv_self::thing_pressed.id) = kiv::Value("page2");
        kiv_Object_itm_117_necronomicon_Draw_0(card, card);
        EXPECT_EQ(Text(Field(card, kv_self::text_shown)), c.shown);
        EXPECT_EQ(Global(kv_global::doom).real(), c.press ? 13 : 10) << "the page's spell only on a press";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
