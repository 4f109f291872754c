// draw_script_event_location(): the badge in the upper left corner of an
// open event card: the icon of the event's place, character or old god and,
// in English, the place's key beside the pointer resting on it.
#include <set>
#include <string>

#include "game/kiv.h"

namespace {

// The location keys in the order they are compared, each with its frame of
// the location icon strip.
const struct {
    const char* key;
    int frame;
} kKeys[] = {
    {"forest", 0},        {"city", 1},           {"downtown", 1},       {"hospital", 12},  {"school", 20},
    {"seaside", 21},      {"mansion", 22},       {"village", 27},       {"item", 31},      {"festival", 79},
    {"apartment", 84},    {"apartments", 84},    {"global", 61},        {"camp", 38},      {"train", 94},
    {"otherworld", 95},   {"lighthouse", 142},   {"gem", 146},          {"zodav", 63},     {"raze", 67},
    {"dede", 68},         {"ruved", 70},         {"dodo", 71},          {"rioter", 144},   {"zizava", 69},
    {"vazader", 162},     {"dazer", 156},        {"ruvazaz", 157},      {"rurure", 166},   {"nails", 151},
    {"zadazu", 172},      {"schoolhospital", 149}, {"seasideforest", 150}, {"ithotu", 33}, {"athyola", 35},
    {"gozu", 34},         {"zavadev", 32},       {"ygothaeg", 160},     {"diruzodi", 155}, {"herald", 169},
    {"kturufu", 48},      {"linked", 62},
};

// The run's custom character's icon sprite, or -1 when the run has no
// custom character or its row holds no sprite.
int CustomIcon(kiv::Frame& frame) {
    kiv::Value row = G(isCharacter_custom), characters = G(custom_character);
    if (!row.isReal() || !Call(is_array, characters).truth()) return -1;
    if (row.real() < 0 || row.real() >= Call(array_length, characters).real()) return -1;
    kiv::Value entry = characters[row.int32()];
    if (!Call(is_array, entry).truth() || Call(array_length, entry).real() <= 18) return -1;
    kiv::Value sprite = entry[18];
    if (!sprite.isReal() || !Call(sprite_exists, sprite).truth()) return -1;
    return sprite.int32();
}

}  // namespace

KIV_SCRIPT(draw_script_event_location) {
    Line(1); kiv::Value location = Self(event_location);
             bool matched = false;
             for (const auto& k : kKeys)
                 if (location.isString() && Eq(location, kiv::Value(k.key))) {
                     Self(location_icon) = k.frame;
                     matched = true;
                     break;
                 }
             if (!matched) Self(location_icon) = location;
    Line(2); kiv::Value y = Self(hh).get() + 36;
             bool menu = Call(instance_exists, kv_object::omenu_front).truth();
             if (Eq(location, Str("linked")) && !menu && CustomIcon(frame) >= 0) {
                 Call(draw_sprite_ext, CustomIcon(frame), 0, 11, y, 1, 1, 0, 16777215, 1);
             } else if (location.isReal() || matched) {
    Line(3);     Call(draw_sprite_ext, 0, Self(location_icon), 11, y, 1, 1, 0, 16777215, 1);
             } else {
                  // A mod's location that is neither a key nor a number names
                 // no frame: the card goes on without an icon, said once a run
                 // for each such location rather than every frame.
                 static std::set<std::string> told;
                 std::string name;
                 RValue_AppendText(name, location.ptr());
                 if (told.insert(name).second)
                     Call(show_debug_message, Str("Event location is no known place: ") + Call(string, location));
             }
    Line(4); Script(text_init, 2, 0, 0, 0);
    Line(5); if (Script(check_mousehover, 11, 36, 29, 54).truth() && Eq(G(language), 0)) {
    Line(6);     if (!Eq(G(device), 99))
                     Script(draw_text_zel, Of(kv_object::o_cursor, x).get() + 9, Of(kv_object::o_cursor, y), location, 1, 0, 0);
    Line(7);     if (Eq(G(device), 99))
                     Script(draw_text_zel, Self(mouse_x).get() + 9, Self(mouse_y), location, 1, 0, 0);
             }
    return result;
}
