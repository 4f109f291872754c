// The mod index: the 145 routing lists in the order the loader creates
// them, the order the rescan empties them in, and the tables that route a
// mod file's name by its header row.
#include "game/scripts/mods/ModRoutes.h"

#include "game/Known.h"

#include <vector>

namespace kv_mods {

namespace {
using namespace kv_global;

// Place keys, tested in this order everywhere.
const char* const kPlaceKeys[8] = {"downtown", "school", "hospital", "seaside",
                                   "forest",   "mansion", "village", "apartment"};
#define KV_PLACE_LISTS(prefix)                                                                      \
    {&prefix##downtown_fanlist, &prefix##school_fanlist, &prefix##hospital_fanlist,                  \
     &prefix##seaside_fanlist,  &prefix##forest_fanlist, &prefix##mansion_fanlist,                   \
     &prefix##village_fanlist,  &prefix##apartment_fanlist}

struct PlaceSet {
    const char* key;  // the difficulty or character that selects the set
    VariableRef* lists[8];
};
const PlaceSet kDifficultySets[3] = {
    {"all", KV_PLACE_LISTS()},
    {"skeptic", KV_PLACE_LISTS(skeptic_)},
    {"harbinger of doom", KV_PLACE_LISTS(harbringerofdoom_)},
};
const PlaceSet kCharacterSets[12] = {
    {"zodav", KV_PLACE_LISTS(zodav_)},       {"raze", KV_PLACE_LISTS(raze_)},
    {"dede", KV_PLACE_LISTS(dede_)},         {"zizava", KV_PLACE_LISTS(zizava_)},
    {"ruved", KV_PLACE_LISTS(ruved_)},       {"dodo", KV_PLACE_LISTS(dodo_)},
    {"rioter", KV_PLACE_LISTS(rioter_)},     {"zadazu", KV_PLACE_LISTS(zadazu_)},
    {"vazader", KV_PLACE_LISTS(vazader_)},   {"dazer", KV_PLACE_LISTS(dazer_)},
    {"toshiaki", KV_PLACE_LISTS(toshiaki_)}, {"juri", KV_PLACE_LISTS(juri_)},
};

struct Row {
    const char* key;
    VariableRef* list;
    VariableRef* second;  // the other place of a combined place
};
const Row kGodRows[6] = {
    {"ithotu", &ithotu_fanlist, nullptr},   {"athyola", &athyola_fanlist, nullptr},
    {"gozu", &goizu_fanlist, nullptr},      {"zavadev", &zavadev_fanlist, nullptr},
    {"ygothaeg", &ygothaeg_fanlist, nullptr}, {"herald", &herald_fanlist, nullptr},
};
const Row kCombinedRows[2] = {
    {"schoolhospital", &school_fanlist, &hospital_fanlist},
    {"seasideforest", &seaside_fanlist, &forest_fanlist},
};
const Row kEnemyRows[15] = {
    {"downtown", &downtown_fanlist_enemy, nullptr}, {"school", &school_fanlist_enemy, nullptr},
    {"hospital", &hospital_fanlist_enemy, nullptr}, {"seaside", &seaside_fanlist_enemy, nullptr},
    {"forest", &forest_fanlist_enemy, nullptr},     {"mansion", &mansion_fanlist_enemy, nullptr},
    {"village", &village_fanlist_enemy, nullptr},   {"apartment", &apartments_fanlist_enemy, nullptr},
    {"ithotu", &ithotu_fanlist_enemy, nullptr},     {"athyola", &athyola_fanlist_enemy, nullptr},
    {"gozu", &goizu_fanlist_enemy, nullptr},        {"zavadev", &zavadev_fanlist_enemy, nullptr},
    {"ygothaeg", &ygothaeg_fanlist_enemy, nullptr}, {"diruzodi", &diruzodi_fanlist_enemy, nullptr},
    {"herald", &herald_fanlist_enemy, nullptr},
};
// Locations that name an old god without a list of its own for events.
const char* const kListlessGods[2] = {"diruzodi", "kturufu"};

// The families that are no place set: the enemy lists (by place, then by
// old god), the event lists by old god (kturufu_fanlist last: the rescan
// leaves it as it is) and the two combined places.
VariableRef* const kEnemyLists[15] = {
    &downtown_fanlist_enemy, &school_fanlist_enemy,  &hospital_fanlist_enemy, &seaside_fanlist_enemy,
    &forest_fanlist_enemy,   &mansion_fanlist_enemy, &village_fanlist_enemy,  &apartments_fanlist_enemy,
    &zavadev_fanlist_enemy,  &athyola_fanlist_enemy, &goizu_fanlist_enemy,    &ithotu_fanlist_enemy,
    &ygothaeg_fanlist_enemy, &diruzodi_fanlist_enemy, &herald_fanlist_enemy,
};
VariableRef* const kGodLists[8] = {
    &zavadev_fanlist,  &athyola_fanlist,  &goizu_fanlist,  &ithotu_fanlist,
    &ygothaeg_fanlist, &diruzodi_fanlist, &herald_fanlist, &kturufu_fanlist,
};
VariableRef* const kCombinedLists[2] = {&schoolhospital_fanlist, &seasideforest_fanlist};

using ListOrder = std::vector<VariableRef*>;
void Append(ListOrder& order, VariableRef* const* lists, int count) { order.insert(order.end(), lists, lists + count); }
void AppendCharacters(ListOrder& order) {
    for (const PlaceSet& set : kCharacterSets) Append(order, set.lists, 8);
}
void AppendDifficulties(ListOrder& order) {
    Append(order, kDifficultySets[1].lists, 8);
    Append(order, kDifficultySets[2].lists, 8);
}

// Creation order: enemy lists, event lists by place and by old god, the
// combined places, characters, then difficulty groups.
const ListOrder& Created() {
    static const ListOrder order = [] {
        ListOrder o;
        Append(o, kEnemyLists, 15);
        Append(o, kDifficultySets[0].lists, 8);
        Append(o, kGodLists, 8);
        Append(o, kCombinedLists, 2);
        AppendCharacters(o);
        AppendDifficulties(o);
        return o;
    }();
    return order;
}

// The rescan's emptying order: enemy lists, event lists by place and by old
// god but kturufu_fanlist, difficulty groups, characters, the combined places.
const ListOrder& Emptied() {
    static const ListOrder order = [] {
        ListOrder o;
        Append(o, kEnemyLists, 15);
        Append(o, kDifficultySets[0].lists, 8);
        Append(o, kGodLists, 7);
        AppendDifficulties(o);
        AppendCharacters(o);
        Append(o, kCombinedLists, 2);
        return o;
    }();
    return order;
}

kiv::Value List(VariableRef* ref) { return kiv::Var(g_GlobalObject, ref->id).get(); }

void Add(kiv::Frame& frame, VariableRef* list, const kiv::Value& name) { Call(ds_list_add, List(list), name); }

// Each row of a table is tested on its own (no else chain).
void RouteRows(kiv::Frame& frame, const Row* rows, int count, const kiv::Value& value, const kiv::Value& name) {
    for (int i = 0; i < count; ++i) {
        if (!Eq(value, kiv::Value(rows[i].key))) continue;
        Add(frame, rows[i].list, name);
        if (rows[i].second) Add(frame, rows[i].second, name);
    }
}

void RoutePlaces(kiv::Frame& frame, const PlaceSet& set, const kiv::Value& location, const kiv::Value& name) {
    for (int p = 0; p < 8; ++p)
        if (Eq(location, kiv::Value(kPlaceKeys[p]))) Add(frame, set.lists[p], name);
}

bool IsPlace(const kiv::Value& v) {
    for (const char* key : kPlaceKeys)
        if (Eq(v, kiv::Value(key))) return true;
    return false;
}
bool InRows(const Row* rows, int count, const kiv::Value& v) {
    for (int i = 0; i < count; ++i)
        if (Eq(v, kiv::Value(rows[i].key))) return true;
    return false;
}

// One line for a header value that no table knows; the routing goes on as it would.
void ReportUnknown(kiv::Frame& frame, const kiv::Value& row, const kiv::Value& name) {
    kiv::Value location = row[1], character = row[56], difficulty = row[59];
    if (!Eq(row[52], kiv::Value(""))) {
        if (!InRows(kEnemyRows, 15, row[55])) Refuse(frame, Text(name), "[enemy] location", "unknown place \"" + Text(row[55]) + "\", routed nowhere");
        return;
    }
    bool known = Eq(location, kiv::Value("disabled")) || IsPlace(location) || InRows(kGodRows, 6, location) ||
                 InRows(kCombinedRows, 2, location);
    for (const char* god : kListlessGods) known = known || Eq(location, kiv::Value(god));
    if (!known) Refuse(frame, Text(name), "[event] location", "unknown place \"" + Text(location) + "\", routed nowhere");
    if (Eq(character, kiv::Value(""))) {
        bool difficultyKnown = false;
        for (const PlaceSet& set : kDifficultySets) difficultyKnown = difficultyKnown || Eq(difficulty, kiv::Value(set.key));
        if (!difficultyKnown) Refuse(frame, Text(name), "[event] difficulty", "unknown difficulty \"" + Text(difficulty) + "\", no place list");
    } else {
        bool characterKnown = false;
        for (const PlaceSet& set : kCharacterSets) characterKnown = characterKnown || Eq(character, kiv::Value(set.key));
        if (!characterKnown) Refuse(frame, Text(name), "[event] character", "unknown character \"" + Text(character) + "\", no character list");
    }
}
}  // namespace

void RenewList(kiv::Frame& frame, const VariableRef& global) {
    kiv::Value old = kv_known::Known(global, kiv::Value());
    if (old.isReal() && Call(ds_exists, old, 2).truth()) Call(ds_list_destroy, old);
    kiv::Var(g_GlobalObject, global.id) = Call(ds_list_create);
}

void CreateLists(kiv::Frame& frame) {
    for (VariableRef* list : Created()) RenewList(frame, *list);
}

void EmptyLists(kiv::Frame& frame) {
    for (VariableRef* list : Emptied()) Call(ds_list_clear, List(list));
}

VariableRef* const* CreatedLists() { return Created().data(); }

void Route(kiv::Frame& frame, const kiv::Value& row, const kiv::Value& name, bool first) {
    ReportUnknown(frame, row, name);
    kiv::Value location = row[1];
    bool event = Eq(row[52], kiv::Value(""));
    if (event) {
        if (Eq(row[56], kiv::Value(""))) {
            for (const PlaceSet& set : kDifficultySets)
                if (Eq(row[59], kiv::Value(set.key))) RoutePlaces(frame, set, location, name);
        } else {
            for (const PlaceSet& set : kCharacterSets)
                if (Eq(row[56], kiv::Value(set.key))) RoutePlaces(frame, set, location, name);
        }
        RouteRows(frame, kGodRows, 6, location, name);
        if (first) RouteRows(frame, kCombinedRows, 2, location, name);
    } else {
        RouteRows(frame, kEnemyRows, 15, row[55], name);
    }
    if (!first) RouteRows(frame, kCombinedRows, 2, location, name);
}

void ReadHeader(kiv::Frame& frame, int r, bool drawPack) {
    kiv::Value file = Self(custom_event)[r];
    auto text = [&](int column, const char* section, const char* key, const kiv::Value& fallback) {
        Self(custom_fanevent).set(r, column, Call(ini_read_string, kiv::Value(section), kiv::Value(key), fallback));
    };
    auto number = [&](int column, const char* section, const char* key, double fallback) {
        Self(custom_fanevent).set(r, column, Real(frame, file, section, key, fallback));
    };
    text(0, "event", "name", kiv::Value(""));
    text(1, "event", "location", kiv::Value(""));
    text(2, "event", "author", kiv::Value(""));
    text(20, "event", "about", kiv::Value(""));
    if (drawPack) {
        kiv::Value pack = Call(choose, kiv::Value("A"), kiv::Value("B"), kiv::Value("C"), kiv::Value("D"), kiv::Value("E"),
                               kiv::Value("F"), kiv::Value("G"), kiv::Value("H"), kiv::Value("I"));
        text(22, "event", "pack", pack);
        number(23, "event", "active", 1);
        text(52, "enemy", "name", kiv::Value(""));
        text(53, "enemy", "type", kiv::Value(""));
        text(54, "enemy", "author", kiv::Value(""));
        text(55, "enemy", "location", kiv::Value(""));
        text(59, "event", "difficulty", kiv::Value("all"));
        number(58, "enemy", "ending", 0);
        text(56, "event", "character", kiv::Value(""));
        number(57, "event", "ending", 0);
    } else {
        text(22, "event", "pack", kiv::Value("A"));
        number(23, "event", "active", 1);
        text(56, "event", "character", kiv::Value(""));
        number(57, "event", "ending", 0);
        text(52, "enemy", "name", kiv::Value(""));
        text(53, "enemy", "type", kiv::Value(""));
        text(54, "enemy", "author", kiv::Value(""));
        text(55, "enemy", "location", kiv::Value(""));
        text(59, "event", "difficulty", kiv::Value("all"));
        number(58, "enemy", "ending", 0);
    }
    kiv::Value row = Self(custom_fanevent)[r];
    if (!Eq(row[52], kiv::Value(""))) Call(show_debug_message, Call(string, row[52]));
    if (Eq(row[23], 0)) {
        Self(custom_fanevent).set(r, 128, row[1]);
        Self(custom_fanevent).set(r, 1, kiv::Value("disabled"));
    }
}

void ScanModsFolder(kiv::Frame& frame, bool drawPack) {
    if (!Call(directory_exists, Self(dir)).truth()) return;
    Self(custom_event).set(0, Call(file_find_first, Self(dir) + kiv::Value("*.ekr"), 0));
    if (Eq(Self(custom_event)[0], kiv::Value(""))) return;
    OpenIni(frame, Self(dir), Self(custom_event)[0]);
    ReadHeader(frame, 0, false);
    Route(frame, Self(custom_fanevent)[0], Self(custom_event)[0], true);
    Script(scr_closeini);
    Self(n) = 1;
    while (!Eq(Self(custom_event)[Self(n).get().int32() - 1], kiv::Value(""))) {
        int n = Self(n).get().int32();
        Self(custom_event).set(n, Call(file_find_next));
        if (!Eq(Self(custom_event)[n], kiv::Value(""))) {
            OpenIni(frame, Self(dir), Self(custom_event)[n]);
            ReadHeader(frame, n, drawPack);
            Route(frame, Self(custom_fanevent)[n], Self(custom_event)[n], false);
            Script(scr_closeini);
        }
        Self(n) += 1;
    }
}

}  // namespace kv_mods
