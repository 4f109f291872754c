#include "game/scripts/mods/ModCharacter.h"

#include "game/scripts/mods/ModGuard.h"

namespace kv_mods {

namespace {

struct TextKey {
    const char* section;
    const char* key;
    int column;
};
// Texts and numbers in the order of the read; the six stats are numbers.
const TextKey kTexts[25] = {
    {"character", "name", 0},          {"character", "strength", 1},       {"character", "dexterity", 2},
    {"character", "perception", 3},    {"character", "charisma", 4},       {"character", "knowledge", 5},
    {"character", "luck", 6},          {"character", "menu_tag", 13},      {"character", "menu_desc", 14},
    {"character", "perkpack_a", 16},   {"character", "perkpack_b", 17},    {"starting_bonus", "type_a", 30},
    {"starting_bonus", "name_a", 31},  {"starting_bonus", "type_b", 32},   {"starting_bonus", "name_b", 33},
    {"linked_events", "event_a", 34},  {"linked_events", "location_a", 35}, {"linked_events", "event_b", 36},
    {"linked_events", "location_b", 37}, {"linked_events", "event_c", 38}, {"linked_events", "location_c", 39},
    {"linked_events", "event_d", 40},  {"linked_events", "location_d", 41}, {"linked_events", "event_e", 42},
    {"linked_events", "location_e", 43},
};
bool IsNumber(int column) { return column >= 1 && column <= 6; }

// The sixteen picture keys in the order they are read.
enum PictureSlot { kBack, kHouse, kPortraitA, kPortraitB, kIcon, kChibi, kFirstLook };
struct PictureKey {
    const char* section;
    const char* key;
    const char* fallback;
};
const PictureKey kPictures[16] = {
    {"character", "sprite_back", "not found"}, {"character", "sprite_house", "not found"},
    {"character", "portrait_a", ""},           {"character", "portrait_b", ""},
    {"character", "sprite_icon", ""},          {"character", "sprite_chibi", ""},
    {"status", "low_stamina", ""},             {"status", "low_reason", ""},
    {"status", "ritual_mask", ""},             {"status", "cursed_signs", ""},
    {"status", "karukosa_mask", ""},           {"status", "crestfallen_mask", ""},
    {"status", "broken_nose", ""},             {"status", "insmasu_look", ""},
    {"status", "slit_mouth", ""},              {"status", "hunger", ""},
};
// The looks' lines after their load (the last two have none).
const char* const kLookLines[10] = {" low stamina loaded",  " low reason loaded",       " ritual mask loaded",
                                    " cursed signs loaded", " karukosa mast loaded",    " crestfallen mask loaded",
                                    " broken nose loaded",  " insmasu look loaded",     nullptr,
                                    nullptr};

const char* const kBonusKinds[9] = {"item", "spell", "injury", "curse", "status", "funds", "doom", "bullets", "cigarettes"};
const char* const kLinkedPlaces[9] = {"downtown", "school", "hospital", "forest",   "village",
                                      "seaside",  "mansion", "global",  "apartment"};

bool Known(const kiv::Value& v, const char* const* words, int count) {
    for (int i = 0; i < count; ++i)
        if (Eq(v, kiv::Value(words[i]))) return true;
    return false;
}

}  // namespace

void ReadCharacter(kiv::Frame& frame, const kiv::Value& folder, int r) {
    kiv::Value file = G(custom_character)[r];
    OpenIni(frame, folder, file);
    ReportUnknownKeys(frame, folder, file,
                      {{"character",
                        {"name", "strength", "dexterity", "perception", "charisma", "knowledge", "luck", "menu_tag",
                         "menu_desc", "perkpack_a", "perkpack_b", "sprite_back", "sprite_house", "portrait_a",
                         "portrait_b", "sprite_icon", "sprite_chibi", "name_a", "name_b"}},
                       {"starting_bonus", {"type_a", "name_a", "type_b", "name_b"}},
                       {"linked_events",
                        {"event_a", "location_a", "event_b", "location_b", "event_c", "location_c", "event_d",
                         "location_d", "event_e", "location_e"}},
                       {"status",
                        {"low_stamina", "low_reason", "ritual_mask", "cursed_signs", "karukosa_mask",
                         "crestfallen_mask", "broken_nose", "insmasu_look", "slit_mouth", "hunger"}}});
    for (const TextKey& k : kTexts) {
        kiv::Value v = IsNumber(k.column) ? Real(frame, file, k.section, k.key, 0)
                                          : kiv::Value(Call(ini_read_string, kiv::Value(k.section), kiv::Value(k.key), kiv::Value("")));
        G(custom_character).set(r, k.column, v);
    }
    kiv::Value row = G(custom_character)[r];
    for (int column : {30, 32})
        if (!Eq(row[column], kiv::Value("")) && !Known(row[column], kBonusKinds, 9))
            Refuse(frame, Text(file), column == 30 ? "[starting_bonus] type_a" : "[starting_bonus] type_b",
                   "unknown bonus kind \"" + Text(row[column]) + "\"");
    for (int column = 35; column <= 43; column += 2)
        if (!Eq(row[column], kiv::Value("")) && !Known(row[column], kLinkedPlaces, 9))
            Refuse(frame, Text(file), "[linked_events] location", "unknown place \"" + Text(row[column]) + "\"");

    kiv::Value names[16];
    for (int i = 0; i < 16; ++i)
        names[i] = Call(ini_read_string, kiv::Value(kPictures[i].section), kiv::Value(kPictures[i].key),
                        kiv::Value(kPictures[i].fallback));
    Call(show_debug_message, names[kPortraitB]);
    for (int look = 0; look < 10; ++look) {
        const PictureKey& k = kPictures[kFirstLook + look];
        if (Eq(names[kFirstLook + look], kiv::Value(""))) {
            G(custom_character).set(r, 20 + look, 999);
            continue;
        }
        G(custom_character).set(r, 20 + look, Picture(frame, folder, file, k.key, names[kFirstLook + look], 1, 8, 116));
        if (kLookLines[look])
            Call(show_debug_message, G(custom_character)[r][0] + kiv::Value(kLookLines[look]));
    }
    G(custom_character).set(r, 7, Picture(frame, folder, file, "sprite_back", names[kBack], 1, 0, 0));
    G(custom_character).set(r, 8, Picture(frame, folder, file, "sprite_house", names[kHouse], 1, 85, 214));
    G(custom_character).set(r, 19, Picture(frame, folder, file, "sprite_chibi", names[kChibi], 1, 52, 54));
    G(custom_character).set(r, 9, Picture(frame, folder, file, "portrait_a", names[kPortraitA], 1, 8, 116));
    G(custom_character).set(r, 10, Call(ini_read_string, kiv::Value("character"), kiv::Value("name_a"), kiv::Value("")));
    G(custom_character).set(r, 11, Picture(frame, folder, file, "portrait_b", names[kPortraitB], 1, 8, 116));
    G(custom_character).set(r, 12, Call(ini_read_string, kiv::Value("character"), kiv::Value("name_b"), kiv::Value("")));
    // The icon stands in an 18 x 18 slot of the character selection and in
    // the badge of event cards: without a picture of its own it holds -1 and
    // the slot and the badge show none (the card-sized "no picture" sprite
    // covered the selection's left half).
    kiv::Value icon = Picture(frame, folder, file, "sprite_icon", names[kIcon], 0, 0, 0);
    G(custom_character).set(r, 18, Eq(icon, kMissingPicture) ? kiv::Value(-1) : icon);
    Call(show_debug_message, names[kPortraitA]);
    Script(scr_closeini);
}

}  // namespace kv_mods
