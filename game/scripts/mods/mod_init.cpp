// mod_init(): stands in for the mod loader's start-up pass until it is built.
// It scans no mod folder: it makes every mod list the run's decks read a new
// empty list, as the loader leaves them when no mod is installed, and gives
// the calling title menu the event editor's working fields as the loader
// leaves them. The character records and the god enemy lists are left out.
#include "game/kiv.h"

namespace {
// The mod lists of the run's decks: per place an event list and an enemy
// list, per selector and place a list, per old god an event list.
VariableRef* const kModLists[] = {
    &kv_global::downtown_fanlist, &kv_global::school_fanlist, &kv_global::hospital_fanlist,
    &kv_global::seaside_fanlist, &kv_global::forest_fanlist, &kv_global::mansion_fanlist,
    &kv_global::village_fanlist, &kv_global::apartment_fanlist, &kv_global::downtown_fanlist_enemy,
    &kv_global::school_fanlist_enemy, &kv_global::hospital_fanlist_enemy, &kv_global::seaside_fanlist_enemy,
    &kv_global::forest_fanlist_enemy, &kv_global::mansion_fanlist_enemy, &kv_global::village_fanlist_enemy,
    &kv_global::apartments_fanlist_enemy, &kv_global::skeptic_downtown_fanlist, &kv_global::skeptic_school_fanlist,
    &kv_global::skeptic_hospital_fanlist, &kv_global::skeptic_seaside_fanlist, &kv_global::skeptic_forest_fanlist,
    &kv_global::skeptic_mansion_fanlist, &kv_global::skeptic_village_fanlist, &kv_global::skeptic_apartment_fanlist,
    &kv_global::harbringerofdoom_downtown_fanlist, &kv_global::harbringerofdoom_school_fanlist,
    &kv_global::harbringerofdoom_hospital_fanlist, &kv_global::harbringerofdoom_seaside_fanlist,
    &kv_global::harbringerofdoom_forest_fanlist, &kv_global::harbringerofdoom_mansion_fanlist,
    &kv_global::harbringerofdoom_village_fanlist, &kv_global::harbringerofdoom_apartment_fanlist,
    &kv_global::zodav_downtown_fanlist, &kv_global::zodav_school_fanlist, &kv_global::zodav_hospital_fanlist,
    &kv_global::zodav_seaside_fanlist, &kv_global::zodav_forest_fanlist, &kv_global::zodav_mansion_fanlist,
    &kv_global::zodav_village_fanlist, &kv_global::zodav_apartment_fanlist, &kv_global::raze_downtown_fanlist,
    &kv_global::raze_school_fanlist, &kv_global::raze_hospital_fanlist, &kv_global::raze_seaside_fanlist,
    &kv_global::raze_forest_fanlist, &kv_global::raze_mansion_fanlist, &kv_global::raze_village_fanlist,
    &kv_global::raze_apartment_fanlist, &kv_global::dede_downtown_fanlist, &kv_global::dede_school_fanlist,
    &kv_global::dede_hospital_fanlist, &kv_global::dede_seaside_fanlist, &kv_global::dede_forest_fanlist,
    &kv_global::dede_mansion_fanlist, &kv_global::dede_village_fanlist, &kv_global::dede_apartment_fanlist,
    &kv_global::zizava_downtown_fanlist, &kv_global::zizava_school_fanlist, &kv_global::zizava_hospital_fanlist,
    &kv_global::zizava_seaside_fanlist, &kv_global::zizava_forest_fanlist, &kv_global::zizava_mansion_fanlist,
    &kv_global::zizava_village_fanlist, &kv_global::zizava_apartment_fanlist, &kv_global::ruved_downtown_fanlist,
    &kv_global::ruved_school_fanlist, &kv_global::ruved_hospital_fanlist, &kv_global::ruved_seaside_fanlist,
    &kv_global::ruved_forest_fanlist, &kv_global::ruved_mansion_fanlist, &kv_global::ruved_village_fanlist,
    &kv_global::ruved_apartment_fanlist, &kv_global::dodo_downtown_fanlist, &kv_global::dodo_school_fanlist,
    &kv_global::dodo_hospital_fanlist, &kv_global::dodo_seaside_fanlist, &kv_global::dodo_forest_fanlist,
    &kv_global::dodo_mansion_fanlist, &kv_global::dodo_village_fanlist, &kv_global::dodo_apartment_fanlist,
    &kv_global::rioter_downtown_fanlist, &kv_global::rioter_school_fanlist, &kv_global::rioter_hospital_fanlist,
    &kv_global::rioter_seaside_fanlist, &kv_global::rioter_forest_fanlist, &kv_global::rioter_mansion_fanlist,
    &kv_global::rioter_village_fanlist, &kv_global::rioter_apartment_fanlist, &kv_global::zadazu_downtown_fanlist,
    &kv_global::zadazu_school_fanlist, &kv_global::zadazu_hospital_fanlist, &kv_global::zadazu_seaside_fanlist,
    &kv_global::zadazu_forest_fanlist, &kv_global::zadazu_mansion_fanlist, &kv_global::zadazu_village_fanlist,
    &kv_global::zadazu_apartment_fanlist, &kv_global::vazader_downtown_fanlist, &kv_global::vazader_school_fanlist,
    &kv_global::vazader_hospital_fanlist, &kv_global::vazader_seaside_fanlist, &kv_global::vazader_forest_fanlist,
    &kv_global::vazader_mansion_fanlist, &kv_global::vazader_village_fanlist, &kv_global::vazader_apartment_fanlist,
    &kv_global::dazer_downtown_fanlist, &kv_global::dazer_school_fanlist, &kv_global::dazer_hospital_fanlist,
    &kv_global::dazer_seaside_fanlist, &kv_global::dazer_forest_fanlist, &kv_global::dazer_mansion_fanlist,
    &kv_global::dazer_village_fanlist, &kv_global::dazer_apartment_fanlist, &kv_global::toshiaki_downtown_fanlist,
    &kv_global::toshiaki_school_fanlist, &kv_global::toshiaki_hospital_fanlist,
    &kv_global::toshiaki_seaside_fanlist, &kv_global::toshiaki_forest_fanlist, &kv_global::toshiaki_mansion_fanlist,
    &kv_global::toshiaki_village_fanlist, &kv_global::toshiaki_apartment_fanlist, &kv_global::juri_downtown_fanlist,
    &kv_global::juri_school_fanlist, &kv_global::juri_hospital_fanlist, &kv_global::juri_seaside_fanlist,
    &kv_global::juri_forest_fanlist, &kv_global::juri_mansion_fanlist, &kv_global::juri_village_fanlist,
    &kv_global::juri_apartment_fanlist, &kv_global::zavadev_fanlist, &kv_global::ithotu_fanlist,
    &kv_global::athyola_fanlist, &kv_global::goizu_fanlist, &kv_global::ygothaeg_fanlist,
    &kv_global::herald_fanlist, &kv_global::diruzodi_fanlist, &kv_global::kturufu_fanlist,
};
}  // namespace

KIV_STANDIN(mod_init) {
    Line(1); Call(show_debug_message, Str("mod_init: the mod loader is not built yet; no mods are read"));
    for (VariableRef* list : kModLists) {
        Line(2); kiv::Var(g_GlobalObject, list->id) = Call(ds_list_create);
    }
    Line(3); Self(inputText) = Str("");
    Line(4); Self(cursorPos) = 1;
    return result;
}
