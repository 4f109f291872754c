// roguelite_shop(): the stock of the run's shops, the history club's occult
// shelf and the shop-kind item rewards. Each list holds its fixed items and,
// when an achievement has been recorded and the unlockables are on, that
// achievement's item. Readers shuffle a list before every draw, so only the
// contents matter; the shuffles here still take their numbers in this order.
#include "Unlocks.h"

KIV_SCRIPT(roguelite_shop) {
    Line(1); Self(justoccult_deck) = Call(ds_list_create);
    Line(2); Call(ds_list_add, Self(justoccult_deck), kv_object::itm_027_ritualmask, kv_object::itm_030_humanskull,
                  kv_object::itm_034_curseddoll, kv_object::itm_038_ritualrobe, kv_object::itm_052_curiousstatuette,
                  kv_object::itm_056_ghostdust, kv_object::itm_093_blackhair, kv_object::itm_111_rockring,
                  kv_object::itm_112_patinaring, kv_object::itm_113_demonmask);
    Line(3); if (Earned(7, 1) && Unlockables()) Call(ds_list_add, Self(justoccult_deck), kv_object::itm_098_gruesometotem);
    Line(4); if (Earned(1, 4) && Unlockables()) Call(ds_list_add, Self(justoccult_deck), kv_object::itm_031_glasseye);
    Line(5); if (Earned(3, 2) && Unlockables()) Call(ds_list_add, Self(justoccult_deck), kv_object::itm_095_tomeofrot);
    Line(6); Call(ds_list_add, Self(justoccult_deck), kv_object::itm_129_occultdiary);
    Line(7); Call(ds_list_shuffle, Self(justoccult_deck));

    Line(8); Self(dogshop_deck) = Call(ds_list_create);
    Line(9); Call(ds_list_add, Self(dogshop_deck), kv_object::itm_001_steakknife, kv_object::itm_002_camera,
                  kv_object::itm_006_sewingkit, kv_object::itm_007_backpack, kv_object::itm_009_cigarettes,
                  kv_object::itm_018_flashlight, kv_object::itm_064_compass, kv_object::itm_065_energydrink,
                  kv_object::itm_066_salt);
    Line(10); if (Earned(1, 1) && Unlockables()) Call(ds_list_add, Self(dogshop_deck), kv_object::itm_045_foreigncigarettes);
    Line(11); if (Earned(1, 6) && Unlockables()) Call(ds_list_add, Self(dogshop_deck), kv_object::itm_097_dogtreats);
    Line(12); if (Earned(2, 1) && Unlockables()) Call(ds_list_add, Self(dogshop_deck), kv_object::itm_061_map);
    Line(13); Call(ds_list_shuffle, Self(dogshop_deck));

    // The village shop's list is left in build order: its readers shuffle it.
    Line(14); Self(dogvillageshop_deck) = Call(ds_list_create);
    Line(15); Call(ds_list_add, Self(dogvillageshop_deck), kv_object::itm_037_bottlemilk, kv_object::itm_058_happicoat,
                   kv_object::itm_059_taiyaki, kv_object::itm_068_prayerbeads, kv_object::itm_012_holycandle,
                   kv_object::itm_055_luckyearrings, kv_object::itm_130_ritualmaskpumpkin);
    Line(16); if (Earned(2, 1) && Unlockables()) Call(ds_list_add, Self(dogvillageshop_deck), kv_object::itm_061_map);
    Line(17); if (Earned(3, 6) && Unlockables()) Call(ds_list_add, Self(dogvillageshop_deck), kv_object::itm_047_pancakes);

    Line(18); Self(vendingshop_deck) = Call(ds_list_create);
    Line(19); Call(ds_list_add, Self(vendingshop_deck), kv_object::itm_009_cigarettes, kv_object::itm_110_happylemon,
                   kv_object::itm_065_energydrink, kv_object::itm_107_bottlewater);
    Line(20); Call(ds_list_shuffle, Self(vendingshop_deck));

    Line(21); Self(hardwareshop_deck) = Call(ds_list_create);
    Line(22); Call(ds_list_add, Self(hardwareshop_deck), kv_object::itm_071_canofacid, kv_object::itm_011_carpenterhammer,
                   kv_object::itm_075_crowbar, kv_object::itm_086_shovel, kv_object::itm_018_flashlight);
    Line(23); if (Earned(2, 4) && Unlockables()) Call(ds_list_add, Self(hardwareshop_deck), kv_object::itm_053_pocketknife);
    Line(24); if (Earned(1, 7) && Unlockables()) Call(ds_list_add, Self(hardwareshop_deck), kv_object::itm_120_heavydutyflashlight);
    Line(25); if (Earned(3, 7) && Unlockables()) Call(ds_list_add, Self(hardwareshop_deck), kv_object::itm_121_monkeywrench);
    Line(26); if (Earned(5, 2) && Unlockables()) Call(ds_list_add, Self(hardwareshop_deck), kv_object::itm_138_fuel);
    Line(27); if (Earned(1, 3) && Unlockables()) Call(ds_list_add, Self(hardwareshop_deck), kv_object::itm_017_flaregun);
    Line(28); Call(ds_list_shuffle, Self(hardwareshop_deck));

    Line(29); Self(pharmacyshop_deck) = Call(ds_list_create);
    Line(30); Call(ds_list_add, Self(pharmacyshop_deck), kv_object::itm_019_painkiller, kv_object::itm_042_prescriptionpills,
                   kv_object::itm_087_bandage, kv_object::itm_054_scalpel, kv_object::itm_035_emptybottle,
                   kv_object::itm_006_sewingkit);
    Line(31); if (Earned(6, 6) && Unlockables()) Call(ds_list_add, Self(pharmacyshop_deck), kv_object::itm_100_experimentaldrug);
    Line(32); if (Earned(6, 5) && Unlockables()) Call(ds_list_add, Self(pharmacyshop_deck), kv_object::itm_099_painmedication);
    Line(33); if (Earned(5, 4) && Unlockables()) Call(ds_list_add, Self(pharmacyshop_deck), kv_object::itm_033_bonesaw);
    Line(34); if (Earned(9, 7) && Unlockables()) Call(ds_list_add, Self(pharmacyshop_deck), kv_object::itm_135_armsling);
    Line(35); Call(ds_list_shuffle, Self(pharmacyshop_deck));

    Line(36); Self(magicshop_deck) = Call(ds_list_create);
    Line(37); Call(ds_list_add, Self(magicshop_deck), kv_object::itm_038_ritualrobe, kv_object::itm_012_holycandle,
                   kv_object::itm_013_mummifiedheart, kv_object::itm_026_lumpofflesh, kv_object::itm_027_ritualmask,
                   kv_object::itm_029_ritualdagger, kv_object::itm_034_curseddoll, kv_object::itm_163_funnymask);
    Line(38); if (Earned(7, 1) && Unlockables()) Call(ds_list_add, Self(magicshop_deck), kv_object::itm_098_gruesometotem);
    Line(39); if (Earned(1, 4) && Unlockables()) Call(ds_list_add, Self(magicshop_deck), kv_object::itm_031_glasseye);
    Line(40); if (Earned(4, 2) && Unlockables()) Call(ds_list_add, Self(magicshop_deck), kv_object::itm_050_eldritchamulet);
    Line(41); if (Earned(4, 3) && Unlockables()) Call(ds_list_add, Self(magicshop_deck), kv_object::itm_051_cursedcartridge);
    Line(42); if (Earned(9, 1) && Unlockables()) Call(ds_list_add, Self(magicshop_deck), kv_object::itm_010_smallcandle);
    Line(43); if (Earned(5, 0) && Unlockables()) Call(ds_list_add, Self(magicshop_deck), kv_object::itm_162_taintedviolin);
    Line(44); Call(ds_list_shuffle, Self(magicshop_deck));

    Line(45); Self(hideout_deck) = Call(ds_list_create);
    Line(46); Call(ds_list_add, Self(hideout_deck), kv_object::itm_087_bandage, kv_object::itm_092_meatcleaver,
                   kv_object::itm_071_canofacid, kv_object::itm_008_winebottle, kv_object::itm_009_cigarettes,
                   kv_object::itm_039_champagne);
    Line(47); if (Earned(2, 2) && Unlockables()) Call(ds_list_add, Self(hideout_deck), kv_object::itm_104_extraammo);
    Line(48); if (Earned(9, 4) && Unlockables()) Call(ds_list_add, Self(hideout_deck), kv_object::itm_057_huntingrifle);
    Line(49); if (Earned(4, 1) && Unlockables()) Call(ds_list_add, Self(hideout_deck), kv_object::itm_049_armyknife);
    Line(50); if (Earned(4, 3) && Unlockables()) Call(ds_list_add, Self(hideout_deck), kv_object::itm_051_cursedcartridge);
    Line(51); Call(ds_list_shuffle, Self(hideout_deck));
    return result;
}
