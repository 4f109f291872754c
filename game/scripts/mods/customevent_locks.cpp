// customevent_locks([card object]): settles which options of a custom event
// card the player may choose. An option whose requirement (row 999 of
// `custom_fanevent`, columns 66, 68, 70) is not met by a light, or by the
// name of an item, spell, status or ally and perk the player holds, gets its
// allow flag false and the test "story"; a met one gets it true; an option
// without a requirement is left as it is. Checks run light, item, spell,
// status, perk, and the first match skips the later ones. The card is
// reached through its object's name (evt_xxx_custom unless another object
// is passed), as the only instance of it, or self when the object has
// none. Every step writes debug lines.
#include "game/kiv.h"

namespace {

struct Lock {
    int required, test;
    const VariableRef* allow;
    const char* prefix;  // "a", "b", "c"
    const char* final_true;
    const char* final_false;
};
const Lock kLocks[3] = {
    {66, 7, &kv_self::allowA, "a", "final A: true", "final A: false"},
    {68, 15, &kv_self::allowB, "b", "final B: true", "final B: false"},
    {70, 25, &kv_self::allowC, "c", "final C: true", "final C: false"},
};

struct Entries {
    int32_t object;
    const char* check;
};
const Entries kEntries[4] = {
    {kv_object::o_item_small, " item/"},
    {kv_object::o_spell_small, " spell/"},
    {kv_object::o_status_small, " status/"},
    {kv_object::o_perk_small, " perk/"},
};

kiv::Value CheckLine(kiv::Frame& frame, const Lock& l, const char* check, bool allow) {
    // The id as its digits.
    return kiv::Value(l.prefix) + kiv::Value(check) + Call(string, Call(real, Self(id))) +
           (allow ? Str(": allow true") : Str(": allow false"));
}

}  // namespace

KIV_SCRIPT(customevent_locks) {
    Line(1); kiv::Value card = Argc() > 0 ? kiv::Value(Arg(0)) : kiv::Value(kv_object::evt_xxx_custom);
             // Read on an instance of another object, the card is the caller itself.
             if (!Call(instance_exists, card).truth()) card = Self(id);
    for (const Lock& l : kLocks) {
        bool first = &l == &kLocks[0];
    Line(2); if (!first) Self(allow_require) = 0;
    Line(3); if (Eq(Self(custom_fanevent)[999][l.required], Str(""))) continue;
    Line(4); if (Eq(Self(allow_require), 0) && Eq(Self(custom_fanevent)[999][l.required], Str("LIGHTSOURCE"))) {
                 if (Script(checkfor_lightsource).truth()) {
                     OfQuiet(card, allow_require) = 1;
                     Call(show_debug_message, CheckLine(frame, l, " light source/", true));
                 } else if (Eq(Of(card, allow_require), 0)) {
                     Call(show_debug_message, CheckLine(frame, l, " light source/", false));
                 }
             }
        for (const Entries& e : kEntries) {
    Line(5);     if (!Eq(Self(allow_require), 0)) continue;
                 With(e.object) {
                     if (Eq(Self(spell_name), Of(card, custom_fanevent)[999][l.required])) {
                         OfQuiet(card, allow_require) = 1;
                         Call(show_debug_message, CheckLine(frame, l, e.check, true));
                     } else if (first && Eq(Of(card, allow_require), 0)) {
                         Call(show_debug_message, CheckLine(frame, l, e.check, false));
                     }
                 }
        }
    Line(6); kiv::Value met = Of(card, allow_require);
             if (Eq(met, 1)) {
                 kiv::TargetVar(card, l.allow->id, true) = true;
                 Call(show_debug_message, kiv::Value(l.final_true));
             } else if (Eq(met, 0)) {
                 kiv::TargetVar(card, l.allow->id, true) = false;
                 // The test column goes into the row of the object's first instance.
                 kiv::Value holder = Lt(card, 100000) ? kiv::Value(Call(instance_find, card, 0)) : card;
                 With(holder) { Self(custom_fanevent).set(999, l.test, Str("story")); }
                 Call(show_debug_message, kiv::Value(l.final_false));
             }
    }
    return result;
}
