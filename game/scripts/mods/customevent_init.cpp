// customevent_init(file): reads the [event] section of an event mod in the
// mods folder into the calling instance (an event card, or the title menu
// for the mods tab's preview): every key into its column of row 999 of
// `custom_fanevent`, the event card's standard state with the mod's title,
// text, place, picture, sound and number of options, the options' locks
// (during a run only), their tests, buttons and outcome texts; `active`
// becomes 1 last.
#include "game/scripts/mods/CustomEventFile.h"
#include "game/scripts/mods/ModGuard.h"

namespace {

constexpr int kRow = 999;

// One option's columns and variables.
struct Option {
    int index;
    int text, test, success, failure, locked;
    const VariableRef* test_value;
    const VariableRef* allow;
    const char* test_key;
};
const Option kOptions[3] = {
    {1, 6, 7, 8, 11, 67, &kv_self::testa, &kv_self::allowA, "testa"},
    {2, 14, 15, 16, 19, 69, &kv_self::testb, &kv_self::allowB, "testb"},
    {3, 24, 25, 26, 29, 71, &kv_self::testc, &kv_self::allowC, "testc"},
};

kiv::Value Cell(kiv::Frame& frame, int column) { return Self(custom_fanevent)[kRow][column]; }
kiv::Var Mine(kiv::Frame& frame, const VariableRef* ref) { return SelfId(ref->id); }

// The test value of a test name: a stat's number as it is now, or one of
// the texts "story", "funds1" and "funds2"; any other name is "story".
kiv::Value TestValue(kiv::Frame& frame, const kiv::Value& file, const Option& o, const kiv::Value& name) {
    const struct {
        const char* name;
        const VariableRef* stat;
    } stats[6] = {{"strength", &kv_global::strength},   {"dexterity", &kv_global::dexterity},
                  {"perception", &kv_global::perception}, {"knowledge", &kv_global::knowledge},
                  {"charisma", &kv_global::charisma},   {"luck", &kv_global::luck}};
    for (const auto& s : stats)
        if (Eq(name, kiv::Value(s.name))) return kiv::Var(g_GlobalObject, s.stat->id).get();
    for (const char* text : {"story", "funds1", "funds2"})
        if (Eq(name, kiv::Value(text))) return kiv::Value(text);
    if (!Eq(name, Str("")))
        kv_mods::Refuse(frame, kv_mods::Text(file), o.test_key, "\"" + kv_mods::Text(name) + "\" is no test, \"story\" used");
    return Str("story");
}

// Where a picture or sound the file names lies: beside the file for a dealt
// card; for a triggered card the name is relative to the game's folder and
// must lie in one of its mod folders (else the empty name: none is loaded).
void Media(kiv::Frame& frame, bool triggered, const kiv::Value& folder, const kiv::Value& file, const char* key,
           const kiv::Value& value, kiv::Value* at, kiv::Value* name) {
    *at = folder;
    *name = value;
    if (!triggered || !value.isString() || kv_mods::Text(value).empty()) return;
    std::string dir, rest;
    std::string path = kv_mods::Text(Self(working_directory)) + "\\" + kv_mods::Text(value);
    if (kv_custom::SplitGamePath(frame, path, &dir, &rest)) {
        *at = kiv::Value(dir.c_str());
        *name = kiv::Value(rest.c_str());
        return;
    }
    kv_mods::Refuse(frame, kv_mods::Text(file), key, "\"" + kv_mods::Text(value) + "\" lies in no mod folder, refused");
    *name = Str("");
}

}  // namespace

namespace kv_custom {

void SetUpEvent(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, int32_t card, bool triggered) {
    // A triggered card counts as read from the start.
    Line(1); if (triggered) Self(active) = 1;
             ReadEvent(frame, folder, file, !triggered);
    SetUpReadEvent(frame, folder, file, card, triggered);
}

void SetUpReadEvent(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, int32_t card, bool triggered) {
    // The card's set-up: its sound, the standard state, the mod's texts and picture, its options.
    kiv::Value at, name;
    Line(10); Media(frame, triggered, folder, file, "load_sound", Cell(frame, 65), &at, &name);
              kiv::Value sound = Sound(frame, at, file, name);
              if (!sound.isUndefined()) Self(sound_added) = sound;
    Line(11); Script(event_status_ini);
    Line(12); Script(event_threat_ini, 99);
    Line(13); Script(event_init, Str("XX"), Str("city"), 2, 2, Str("zovar"), 2);
    Line(14); Self(event_name) = Cell(frame, 0);
              Self(event_flavor) = Cell(frame, 4);
              Self(event_location) = Cell(frame, 1);
    Line(15); Media(frame, triggered, folder, file, "image", Cell(frame, 22), &at, &name);
              kiv::Value picture = Picture(frame, at, file, "image", name, -1);
              if (Ne(picture, -1)) {
                  Self(event_image) = picture;
                  Self(has_image) = true;
              } else {
                  Self(has_image) = false;
              }
    Line(16); if (Eq(Cell(frame, 23), Str("1"))) Self(event_choices) = 1;
              else if (Eq(Cell(frame, 23), Str("3"))) Self(event_choices) = 3;
              else Self(event_choices) = 2;
    // The locks: a dealt card checks them during a run only (the mods tab
    // previews it on the title menu), a triggered card always.
    const bool preview = !triggered && Call(instance_exists, kv_object::omenu_front).truth();
    Line(17); if (!preview) Script(customevent_locks, card);
    // Tests, buttons and outcome texts.
    Line(18); for (const Option& o : kOptions)
                  if (Gt(Self(event_choices), o.index - 1)) Mine(frame, o.test_value) = TestValue(frame, file, o, Cell(frame, o.test));
    Line(19); if (preview) {
                  Self(allowA) = true;
                  Self(allowB) = true;
                  Self(allowC) = true;
              }
    Line(20); for (const Option& o : kOptions) {
                  if (!Gt(Self(event_choices), o.index - 1)) continue;
                  if (Eq(Mine(frame, o.allow), true))
                      Script(event_button, o.index, Cell(frame, o.text), Mine(frame, o.test_value).get(), Cell(frame, o.test));
                  if (Eq(Mine(frame, o.allow), false))
                      Script(event_button, o.index, Cell(frame, o.locked), 12, Str("story"));
              }
    Line(21); for (const Option& o : kOptions) {
                  if (o.index > 1 && !Gt(Self(event_choices), o.index - 1)) continue;
                  Self(flavor_success).set(o.index, Cell(frame, o.success));
                  Self(flavor_failure).set(o.index, Cell(frame, o.failure));
              }
    Line(22); Self(active) = 1;
}

}  // namespace kv_custom

KIV_SCRIPT(customevent_init) {
    kv_custom::SetUpEvent(frame, kv_custom::ModsFolder(frame), Arg(0), kv_object::evt_xxx_custom, false);
    return result;
}
