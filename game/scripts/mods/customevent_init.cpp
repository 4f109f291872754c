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

}  // namespace

KIV_SCRIPT(customevent_init) {
    Line(1); kiv::Value folder = kv_custom::ModsFolder(frame);
             kv_custom::ReadEvent(frame, folder, Arg(0));
    // The card's set-up: its sound, the standard state, the mod's texts and picture, its options.
    Line(10); kiv::Value sound = kv_custom::Sound(frame, folder, Arg(0), Cell(frame, 65));
              if (!sound.isUndefined()) Self(sound_added) = sound;
    Line(11); Script(event_status_ini);
    Line(12); Script(event_threat_ini, 99);
    Line(13); Script(event_init, Str("XX"), Str("city"), 2, 2, Str("zovar"), 2);
    Line(14); Self(event_name) = Cell(frame, 0);
              Self(event_flavor) = Cell(frame, 4);
              Self(event_location) = Cell(frame, 1);
    Line(15); kiv::Value picture = kv_custom::Picture(frame, folder, Arg(0), "image", Cell(frame, 22), -1);
              if (Ne(picture, -1)) {
                  Self(event_image) = picture;
                  Self(has_image) = true;
              } else {
                  Self(has_image) = false;
              }
    Line(16); if (Eq(Cell(frame, 23), Str("1"))) Self(event_choices) = 1;
              else if (Eq(Cell(frame, 23), Str("3"))) Self(event_choices) = 3;
              else Self(event_choices) = 2;
    // The locks, during a run only.
    Line(17); if (!Call(instance_exists, kv_object::omenu_front).truth()) Script(customevent_locks, kv_object::evt_xxx_custom);
    // Tests, buttons and outcome texts.
    Line(18); for (const Option& o : kOptions)
                  if (Gt(Self(event_choices), o.index - 1)) Mine(frame, o.test_value) = TestValue(frame, Arg(0), o, Cell(frame, o.test));
    Line(19); if (Call(instance_exists, kv_object::omenu_front).truth()) {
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
    return result;
}
