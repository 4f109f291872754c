// newgod_debug(): the in-run debug keys, run by the hub at the end of every
// step. While the global debug is 1, keypad 0, 4, 9 and 1 open a typed
// prompt and, pressed again, grant the item, perk, spell or status card of
// the typed name; keypad 2 opens the debug console and, pressed again, runs
// its command: "kill" closes every open event card, "001" to "183" open the
// event card of that number. While a prompt is open the typed text follows
// into key_input every step, whatever debug holds.
#include "game/kiv.h"
#include "game/scripts/debug/DebugCommands.h"
#include "game/scripts/mods/ModGuard.h"

namespace {

enum Kind { kItem, kPerk, kSpell, kStatus, kCommand };

struct Key {
    int key;
    const VariableRef* flag;
    Kind kind;
};
const Key kKeys[] = {
    {96, &kv_self::debug_item, kItem},     {100, &kv_self::debug_perk, kPerk},      {105, &kv_self::debug_spell, kSpell},
    {97, &kv_self::debug_status, kStatus}, {98, &kv_self::debug_command, kCommand},
};
const VariableRef* const kCaptureOrder[] = {&kv_self::debug_spell, &kv_self::debug_item, &kv_self::debug_perk,
                                            &kv_self::debug_status, &kv_self::debug_command};

// Gives the card of the typed name: its list entry at the prompt's place,
// and a line in the message log.
void Grant(kiv::Frame& frame, Kind kind) {
    Line(10); switch (kind) {
                  case kItem: Self(a) = Script(instance_create, 519, 0, kv_object::o_item_small); break;
                  case kPerk: Self(a) = Script(instance_create, Self(x) + kiv::Value(57), 0, kv_object::o_perk_small); break;
                  case kSpell: Self(a) = Script(instance_create, Self(x) + kiv::Value(57), 0, kv_object::o_spell_small); break;
                  default: Self(a) = Script(instance_create, Self(x) + kiv::Value(57), 0, kv_object::o_status_small); break;
              }
    Line(11); Of(Self(a), spell_name) = Self(key_input);
              Self(spell_name) = Self(key_input);
    Line(12); if (kind == kItem)
                  Script(log, kiv::Value(Of(kv_object::_transl, popup_newcard)[0]) + Str(" ") + Self(spell_name) + Str("!"));
              else if (kind == kSpell)
                  Script(log, Str("You've got a new spell: ") + Self(spell_name) + Str("!"));
              else
                  Script(log, Str("You've got a new item card: ") + Self(spell_name) + Str("!"));
}

// Runs the console's command and closes the console.
void Command(kiv::Frame& frame) {
    Line(20); kiv::Value command = Self(key_input);
    Line(21); if (Eq(command, Str("kill"))) {
                  With(kv_object::o_event) Call(instance_destroy);
              }
    Line(22); int number = command.isString() ? kv_debug::CommandNumber(kv_mods::Text(command)) : 0;
              if (number) {
                  int card = kv_debug::NumberedCard(number);
                  if (card >= 0) Script(debug_evt, card);
                  else Call(show_debug_message, Str("debug console: no event card of that number"));
              }
    Line(23); Self(debug_command) = false;
}

}  // namespace

KIV_SCRIPT(newgod_debug) {
    Line(1); for (const Key& k : kKeys) {
                 if (!Call(keyboard_check_pressed, k.key).truth() || !Eq(G(debug), 1)) continue;
    Line(2);     if (Eq(SelfId(k.flag->id), true)) {
                     if (k.kind == kCommand) Command(frame);
                     else {
                         Grant(frame, k.kind);
                         SelfId(k.flag->id) = false;
                     }
                 } else {
    Line(3);         Call(io_clear);
                     SelfId(k.flag->id) = true;
                 }
             }
    Line(4); for (const VariableRef* flag : kCaptureOrder)
                 if (Eq(SelfId(flag->id), true)) Self(key_input) = Self(keyboard_string);
    return result;
}
