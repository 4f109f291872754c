#include "game/objects/mods/CustomEventCard.h"

#include <cmath>
#include <string>

#include "game/scripts/mods/CustomEventFile.h"
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/eventscreen/EventOptions.h"
#include "game/scripts/text/FittedText.h"
#include "game/scripts/text/TranslText.h"
#include "runtime/values/Conversion.h"

namespace kv_custom_event {

namespace {

constexpr int kWhite = 16777215;

// The columns of an option's texts, for options a, b and c.
struct OptionColumns {
    int winKind, winNumber, failKind, failNumber;
    int extraWinKind, extraWinNumber, extraFailKind, extraFailNumber;
    int winEffect, failEffect;
};
constexpr OptionColumns kOptions[3] = {
    {9, 10, 12, 13, 40, 41, 42, 43, 32, 33},
    {17, 18, 20, 21, 44, 45, 46, 47, 34, 35},
    {27, 28, 30, 31, 48, 49, 50, 51, 36, 37},
};
const VariableRef* const kTests[3] = {&kv_self::testa, &kv_self::testb, &kv_self::testc};

// The prize words, rows 1 to 11 of the mod text grid.
enum Word : int {
    kWordStamina = 1, kWordReason, kWordDoom, kWordExperience, kWordFunds, kWordCurse, kWordInjury, kWordItem,
    kWordSpell, kWordAlly, kWordEnding
};

std::string Text(const kiv::Value& v) { return kv_mods::Text(v); }

// A global the card reads that a run may not have set; undefined then.
#define CardGlobal(frame, name, var) \
    (Call(variable_global_exists, Str(name)).truth() ? kiv::Value((var).get()) : kiv::Value())

// A text from a mod file as the result line shows it.
kiv::Value AsText(kiv::Frame& frame, const kiv::Value& v) { return v.isString() ? v : kiv::Value(Call(string, v)); }

// Writes "custom event FILE: WHAT" to the debug console.
// The file a card plays: the dealt card's `my_card`, the triggered card's path.
kiv::Value CardFile(kiv::Frame& frame) {
    if (Call(variable_instance_exists, Self(id), Str("my_card")).truth()) return Self(my_card).get();
    if (Call(is_array, Self(custom_event).get()).truth() &&
        Lt(kiv::Value(kRow), Call(array_length, Self(custom_event).get())))
        return Self(custom_event)[kRow];
    return Str("");
}

void Refuse(kiv::Frame& frame, const std::string& what) {
    std::string line = "custom event " + Text(Call(string, CardFile(frame))) + ": " + what;
    Call(show_debug_message, kiv::Value(line.c_str()));
}

// Whether a prize amount reads as a finite number the way `real` reads it.
bool IsAmount(const kiv::Value& v) {
    double d = 0;
    if (v.isReal()) return std::isfinite(v.real());
    if (!v.isString()) return false;
    return Text_ToReal(RValue_Text(&v.v), &d) && std::isfinite(d);
}

// The slot a prize handler serves: its kind and number, and the fragment
// and sign it writes.
struct Slot {
    bool main;
    const kiv::Value& kind;
    const kiv::Value& number;
    kiv::Value& text;
    kiv::Value& sign;
};

using Handler = void (*)(kiv::Frame&, Press&, Slot&);

// ---- Stat prizes: the amount goes through `real`; the fragment shows the
// number as the file wrote it, behind a "+" when the amount is above 0.
void Stat(kiv::Frame& frame, Press& press, Slot& slot, int word, const char* separator,
          void (*change)(kiv::Frame&, const kiv::Value&)) {
    if (!IsAmount(slot.number)) {
        Refuse(frame, "prize " + Text(slot.kind) + ": \"" + Text(AsText(frame, slot.number)) +
                          "\" is not a number; the prize is not given");
        return;
    }
    kiv::Value amount = Call(real, slot.number);
    if (Gt(amount, 0)) slot.sign = Str("+");
    change(frame, amount);
    slot.text = (slot.main ? Str("#(") : Str(" / ")) + slot.sign + AsText(frame, slot.number) + kiv::Value(separator) +
                press.word[word];
}
void Stamina(kiv::Frame& frame, Press& press, Slot& slot) {
    Stat(frame, press, slot, kWordStamina, " ", [](kiv::Frame& frame, const kiv::Value& n) {
        Script(event_stamina_loss, kiv::Value(-1) * n);
    });
}
void Reason(kiv::Frame& frame, Press& press, Slot& slot) {
    Stat(frame, press, slot, kWordReason, " ", [](kiv::Frame& frame, const kiv::Value& n) {
        Script(event_reason_loss, kiv::Value(-1) * n);
    });
}
void Doom(kiv::Frame& frame, Press& press, Slot& slot) {
    Stat(frame, press, slot, kWordDoom, "% ", [](kiv::Frame& frame, const kiv::Value& n) { Script(doom_add, n); });
}
void Experience(kiv::Frame& frame, Press& press, Slot& slot) {
    Stat(frame, press, slot, kWordExperience, " ", [](kiv::Frame&, const kiv::Value& n) { G(experience) += n; });
}
void Funds(kiv::Frame& frame, Press& press, Slot& slot) {
    Stat(frame, press, slot, kWordFunds, " ", [](kiv::Frame&, const kiv::Value& n) { G(funds) += n; });
}

// ---- Hand-overs: the file a trigger names, relative to the working
// folder, is kept for the closing press.
bool HandOverName(kiv::Frame& frame, Slot& slot) {
    std::string name = Text(AsText(frame, slot.number)), why = kv_mods::NameRefusal(name);
    if (why.empty()) return true;
    Refuse(frame, "prize " + Text(slot.kind) + ": \"" + name + "\": " + why + "; the hand-over is not made");
    return false;
}
void TriggerEvent(kiv::Frame& frame, Press&, Slot& slot) {
    if (!HandOverName(frame, slot)) return;
    G(triggered_event) = slot.number;
    Script(event_end, Str("trigger_event"));
}
void TriggerEnemy(kiv::Frame& frame, Press&, Slot& slot) {
    if (!HandOverName(frame, slot)) return;
    G(triggered_event) = slot.number;
    Script(event_end, Str("trigger_combat"));
}
void EndingTrigger(kiv::Frame& frame, Press& press, Slot& slot) {
    if (!IsAmount(slot.number)) {
        Refuse(frame, "prize ending_trigger: \"" + Text(AsText(frame, slot.number)) +
                          "\" is not a number; no ending is chosen");
        return;
    }
    G(mystery_end_choice) = Call(real, slot.number);
    slot.text = Str(" / ") + press.word[kWordEnding];
}

// ---- Card prizes the game's own grants choose.
void Granted(kiv::Frame&, Press& press, Slot& slot, int word) { slot.text = Str("#(+") + press.word[word]; }
void Curse(kiv::Frame& frame, Press& press, Slot& slot) {
    Script(newcard_random, Str("curse"));
    Granted(frame, press, slot, kWordCurse);
}
void Injury(kiv::Frame& frame, Press& press, Slot& slot) {
    Script(newcard_random, Str("injury"));
    Granted(frame, press, slot, kWordInjury);
}
void ItemPool(kiv::Frame& frame, Press& press, Slot& slot) {
    Script(newcard_random, slot.number);
    Granted(frame, press, slot, kWordItem);
}
void Spell(kiv::Frame& frame, Press& press, Slot& slot) {
    Script(newcard_spell);
    Granted(frame, press, slot, kWordSpell);
}
void Ally(kiv::Frame& frame, Press& press, Slot& slot) {
    Script(script_newally);
    Granted(frame, press, slot, kWordAlly);
}

// ---- Cards the file names: one side-panel entry by that name, a log line
// and the fragment. Entries of the status and ally column stand by the hub
// menu; without it there is no column and the card is not given.
bool HubColumn(kiv::Frame& frame, Slot& slot, kiv::Value* x) {
    if (!Call(instance_exists, kv_object::o_newgod).truth()) {
        Refuse(frame, "prize " + Text(slot.kind) + ": no side panel to put \"" + Text(AsText(frame, slot.number)) +
                          "\" in; the card is not given");
        return false;
    }
    *x = Of(kv_object::o_newgod, x).get() + kiv::Value(57);
    return true;
}
void Named(kiv::Frame& frame, Press& press, Slot& slot, const kiv::Value& x, int32_t entry, int32_t notice, int element,
           int word) {
    Self(a) = Script(instance_create, x, 0, entry);
    if (Call(instance_exists, Self(a)).truth()) Of(Self(a).get(), spell_name) = slot.number;
    Script(log, kv_text::Transl(frame, notice, element) + Str(" ") + AsText(frame, slot.number) + Str("!"));
    slot.text = Str("#(+") + press.word[word];
}
void Item(kiv::Frame& frame, Press& press, Slot& slot) {
    Named(frame, press, slot, 511, kv_object::o_item_small, kv_self::popup_newcard.id, 0, kWordItem);
}
void SpellEx(kiv::Frame& frame, Press& press, Slot& slot) {
    Named(frame, press, slot, 511, kv_object::o_spell_small, kv_self::popup_newspell.id, 0, kWordSpell);
}
void AllyEx(kiv::Frame& frame, Press& press, Slot& slot) {
    kiv::Value x;
    if (HubColumn(frame, slot, &x))
        Named(frame, press, slot, x, kv_object::o_perk_small, kv_self::popup_newcard.id, 2, kWordAlly);
}
void CurseEx(kiv::Frame& frame, Press& press, Slot& slot) {
    kiv::Value x;
    if (HubColumn(frame, slot, &x))
        Named(frame, press, slot, x, kv_object::o_status_small, kv_self::popup_newcard.id, 1, kWordCurse);
}
void InjuryEx(kiv::Frame& frame, Press& press, Slot& slot) {
    kiv::Value x;
    if (HubColumn(frame, slot, &x))
        Named(frame, press, slot, x, kv_object::o_status_small, kv_self::popup_newinjury.id, 0, kWordInjury);
}

// ---- Status cards added and removed by name. "CARD_AAA" and "CARD_BBB"
// are the custom mystery's own two cards: only they write a fragment, with
// the display name the mystery's row gives (none without that row).
void CardFragment(kiv::Frame& frame, Slot& slot, bool add, bool opens) {
    int element = Eq(slot.number, Str("CARD_AAA")) ? 79 : Eq(slot.number, Str("CARD_BBB")) ? 93 : -1;
    if (element < 0) return;
    kiv::Value table = CardGlobal(frame, "custom_mystery", G(custom_mystery));
    kiv::Value id = CardGlobal(frame, "cusMys_id", G(cusMys_id));
    kiv::Value row;
    if (Call(is_array, table).truth() && id.isReal() && id.real() >= 0 &&
        Lt(kiv::Value(std::floor(id.real())), Call(array_length, table)))
        row = table[(int)id.real()];
    if (!Call(is_array, row).truth() || !Lt(kiv::Value(element), Call(array_length, row))) {
        Refuse(frame, "prize " + Text(slot.kind) + ": " + Text(slot.number) + " without a custom mystery being played");
        return;
    }
    kiv::Value opening = slot.main || opens ? (add ? Str("#(+") : Str("#(-")) : (add ? Str(" / +") : Str(" / -"));
    slot.text = opening + Call(string, row[element]);
}
void CardAdd(kiv::Frame& frame, Press&, Slot& slot) {
    kiv::Value x;
    if (!HubColumn(frame, slot, &x)) return;
    Self(a) = Script(instance_create, x, 0, kv_object::o_status_small);
    if (Call(instance_exists, Self(a)).truth()) Of(Self(a).get(), spell_name) = slot.number;
    CardFragment(frame, slot, true, false);
}
void CardRemove(kiv::Frame& frame, Press& press, Slot& slot) {
    kiv::Value name = slot.number;
    With(kv_object::o_status_small) {
        if (Eq(Self(spell_name).get(), name)) Call(instance_destroy, Self(id));
    }
    CardFragment(frame, slot, false, press.extraRemoveOpens);
}

struct Kind {
    const char* name;
    Handler handler;
    bool extraCard;  // one of the "_ex" kinds
};
constexpr Kind kMainKinds[] = {
    {"stamina", Stamina, false},    {"reason", Reason, false},     {"trigger_event", TriggerEvent, false},
    {"trigger_enemy", TriggerEnemy, false}, {"doom", Doom, false}, {"experience", Experience, false},
    {"funds", Funds, false},        {"curse", Curse, false},       {"injury", Injury, false},
    {"item", Item, false},          {"itempool", ItemPool, false}, {"spell", Spell, false},
    {"ally", Ally, false},          {"spell_ex", SpellEx, true},   {"ally_ex", AllyEx, true},
    {"curse_ex", CurseEx, true},    {"injury_ex", InjuryEx, true}, {"card_add", CardAdd, false},
    {"card_remove", CardRemove, false},
};
constexpr Kind kExtraKinds[] = {
    {"stamina", Stamina, false},     {"reason", Reason, false},          {"funds", Funds, false},
    {"doom", Doom, false},           {"experience", Experience, false},  {"ending_trigger", EndingTrigger, false},
    {"card_add", CardAdd, false},    {"card_remove", CardRemove, false},
};

template <std::size_t N>
void Prize(kiv::Frame& frame, Press& press, Slot& slot, const Kind (&kinds)[N], bool extraCards) {
    for (const Kind& k : kinds) {
        if (k.extraCard && !extraCards) continue;
        if (Eq(slot.kind, kiv::Value(k.name))) {
            k.handler(frame, press, slot);
            return;
        }
    }
}

// The effect an outcome names.
void Effect(kiv::Frame& frame, const kiv::Value& effect) {
    if (Eq(effect, Str("bloodsplat"))) Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    if (Eq(effect, Str("whiteflash"))) Script(instance_create, 0, 0, kv_object::o_curtain_white);
    if (Eq(effect, Str("blackflash"))) Script(instance_create, 0, 0, kv_object::o_curtain_event);
    if (Eq(effect, Str("glitch"))) Script(create_glitch, 20);
    if (Eq(effect, Str("sound"))) {
        if (Call(variable_instance_exists, Self(id), Str("sound_added")).truth())
            Script(audio_play_sound_ext, Self(sound_added), 1, 0);
        else
            Refuse(frame, "effect sound: the event brings no sound; nothing is played");
    }
}

// A number column read as a number; `fallback` when it does not read as one.
double Number(kiv::Frame& frame, int column, double fallback) {
    kiv::Value v = Cell(frame, column);
    return IsAmount(v) ? Call(real, v).real() : fallback;
}

// The event's own picture, when it is one that can be drawn.
bool HasPicture(kiv::Frame& frame) {
    kiv::Value image = Self(event_image).get();
    return image.isReal() && image.real() >= 0 && Call(sprite_exists, image).truth();
}

// The threat level of custom events, the calm level where the map has none.
kiv::Value Threat(kiv::Frame& frame) {
    kiv::Value place = Self(my_location).get();
    kiv::Value threat = CardGlobal(frame, "map_threat", G(map_threat));
    if (!place.isReal() || !Call(is_array, threat).truth()) return 0;
    if (place.real() < 0 || !Lt(place, Call(array_length, threat))) return 0;
    return threat[place.int32()];
}

// The option buttons of the three layouts: position, box and locked mark.
struct Button {
    int layout, option, x, y, x1, y1, x2, y2, mark;
};
constexpr Button kButtons[] = {
    {3, 1, 90, 248, 5, 223, 170, 274, 15},  {3, 2, 258, 248, 173, 223, 338, 274, 16},
    {3, 3, 425, 248, 341, 223, 506, 274, 17}, {2, 1, 128, 248, 5, 223, 254, 274, 13},
    {2, 2, 384, 248, 257, 223, 506, 274, 14}, {1, 1, 256, 248, 5, 223, 506, 274, 12},
};
const VariableRef* const kFlags[3] = {&kv_self::allowA, &kv_self::allowB, &kv_self::allowC};

}  // namespace

kiv::Value Cell(kiv::Frame& frame, int column) {
    kiv::Value rows = Self(custom_fanevent).get();
    if (!Call(is_array, rows).truth() || !Lt(kiv::Value(kRow), Call(array_length, rows))) return Str("");
    kiv::Value row = rows[kRow];
    if (!Call(is_array, row).truth() || !Lt(kiv::Value(column), Call(array_length, row))) return Str("");
    kiv::Value cell = row[column];
    return cell.isUndefined() ? Str("") : cell;
}

void Prepare(kiv::Frame& frame, Press& press) {
    for (int i = 0; i < 3; ++i) {
        const OptionColumns& c = kOptions[i];
        press.winKind[i] = Cell(frame, c.winKind);
        press.winNumber[i] = Cell(frame, c.winNumber);
        press.failKind[i] = Cell(frame, c.failKind);
        press.failNumber[i] = Cell(frame, c.failNumber);
        press.extraWinKind[i] = Cell(frame, c.extraWinKind);
        press.extraWinNumber[i] = Cell(frame, c.extraWinNumber);
        press.extraFailKind[i] = Cell(frame, c.extraFailKind);
        press.extraFailNumber[i] = Cell(frame, c.extraFailNumber);
    }
    press.resultText = press.resultSign = press.extraText = press.extraSign = Str("");
    for (int row = 1; row <= 11; ++row) press.word[row] = Script(scrScript, row, G(LOC_mod));
}

void Outcome(kiv::Frame& frame, Press& press, int option, bool success, bool extraCards) {
    const int i = option - 1;
    const OptionColumns& c = kOptions[i];
    Line(1); Effect(frame, Cell(frame, success ? c.winEffect : c.failEffect));
    Line(2); if (success) Script(event_success, option, Str("resolve"));
             else Script(event_failure, option, Str("resolve"));
    Line(3); if (success) {
                 kiv::Value test = kiv::Var(frame.self, kTests[i]->id).get();
                 if (Eq(test, Str("funds1"))) G(funds) -= 1;
                 if (Eq(test, Str("funds2"))) G(funds) -= 2;
             }
    Line(4); Slot main{true, success ? press.winKind[i] : press.failKind[i],
                       success ? press.winNumber[i] : press.failNumber[i], press.resultText, press.resultSign};
             Prize(frame, press, main, kMainKinds, extraCards);
    Line(5); Slot extra{false, success ? press.extraWinKind[i] : press.extraFailKind[i],
                        success ? press.extraWinNumber[i] : press.extraFailNumber[i], press.extraText, press.extraSign};
             if (!Eq(extra.kind, Str(""))) Prize(frame, press, extra, kExtraKinds, true);
    Line(6); if (!Eq(press.resultText, Str("")))
                 Self(event_flavor) = Self(event_flavor).get() + press.resultText + press.extraText + Str(")");
}

void OptionTest(kiv::Frame& frame, Press& press, int option, bool oneOption) {
    kiv::Value test = kiv::Var(frame.self, kTests[option - 1]->id).get();
    kiv::Value funds = CardGlobal(frame, "funds", G(funds));
    Line(1); if (!Eq(test, Str("funds1")) && !Eq(test, Str("funds2")) && !Eq(test, Str("story")))
                 Script(event_test, option);
    Line(2); if (Eq(test, Str("funds1"))) Self(passed) = funds.isReal() && Gt(funds, 0);
    Line(3); if (Eq(test, Str("funds2"))) Self(passed) = funds.isReal() && Gt(funds, 1);
    Line(4); if (Eq(test, Str("story"))) Self(passed) = true;
    Line(5); if (Eq(Self(passed), true)) {
                 Outcome(frame, press, option, true, true);
             } else if (Eq(Self(passed), false)) {
    Line(6);     Outcome(frame, press, option, false, !oneOption);
             }
}

kiv::Value Resolve(kiv::Frame& frame, int k) { return kv_text::Transl(frame, kv_self::evt_resolve.id, k); }

kiv::Value Caption(kiv::Frame& frame, int n) {
    kiv::Value rows = Self(event).get();
    if (!Call(is_array, rows).truth() || !Lt(kiv::Value(n), Call(array_length, rows))) return kiv::Value();
    kiv::Value row = rows[n];
    if (!Call(is_array, row).truth() || !Lt(kiv::Value(0), Call(array_length, row))) return kiv::Value();
    return row[0];
}

void Create(kiv::Frame& frame) {
    Line(1); Self(event_location) = Str("");
    Line(2); Self(active) = 0;
    Line(3); Self(event_index) = Call(choose, 0, 1, 2);
    Line(4); Self(alarm).set(5, 1);
    Line(5); Self(allow_require) = 0;
    Line(6); Self(allowA) = true;
             Self(allowB) = true;
             Self(allowC) = true;
}

void Step(kiv::Frame& frame) {
    Line(1); if (Eq(Self(active), 1)) Script(event_step);
    Line(2); if (Eq(Self(active), true)) {
                 kiv::Value label = Caption(frame, 1);
                 if (Eq(label, Resolve(frame, 0))) Self(allowA) = true;
                 if (Eq(label, Resolve(frame, 5))) Self(allowA) = true;
                 if (Eq(label, Resolve(frame, 6))) Self(allowA) = true;
             }
}

void ToTriggeredEvent(kiv::Frame& frame) {
    Call(instance_destroy);
    Script(thing);
    Script(instance_create, 0, 0, kv_object::evt_xxx_custom_trigger);
}

void ToFight(kiv::Frame& frame) {
    Call(instance_destroy);
    Script(thing);
    Self(d) = Script(instance_create, 0, 0, kv_object::nenm_xxx_custom_ext);
    Of(Self(d).get(), my_card) = Call(string, Self(working_directory)) + Str("\\") + G(triggered_event);
}

void Draw(kiv::Frame& frame) {
    // Deeper than the hub, drawn first in its frame: it sets the run's palette.
    Script(palette_basic);
    Line(1); if (!Eq(Self(active), 1)) return;
    const kiv::Value big = Cell(frame, kBig), wavy = Cell(frame, kWavyArt), ui = Cell(frame, kDrawUi);
    const bool picture = HasPicture(frame);
    const double speed = Number(frame, kWavySpeed, 0);
    Line(2); if (Eq(big, Str("0"))) {
                 if (Eq(Self(has_image), true) && picture && Eq(wavy, Str("0")))
                     Call(draw_sprite, Self(event_image), 0, 16, 53);
                 else if (Eq(Self(has_image), true) && picture && Eq(wavy, Str("1")))
                     Script(draw_wavy, 16, 53, Self(event_image), 0, 1, 0.05, Self(sinus).get() * kiv::Value(speed));
                 else if (!Eq(Self(has_image), true) || !picture)
                     Script(draw_wavy, 16, 53, 108, Self(event_index), kiv::Value(4) - kiv::Value(4) * Self(amp_mix),
                            Self(freq), 0);
                 Call(draw_sprite, 117, 0, 0, 0);
                 Call(draw_sprite, 115, 0, 0, 0);
             }
    Line(3); if ((Eq(big, Str("1")) || Eq(big, Str("2"))) && picture) {
                 if (Eq(wavy, Str("0")))
                     Call(draw_sprite_ext, Self(event_image), 0, 3, 3, 1, 1, 0, kWhite, 1);
                 else
                     Script(draw_wavy, 3, 3, Self(event_image), 0, 1, 0.05, Self(sinus).get() * kiv::Value(speed));
             }
    Line(4); int panel = 0;
             for (int layout : {1, 2, 3, 5, 7, 8, 9})
                 if (Eq(Self(event_choices), layout)) panel = layout == 1 ? 0 : layout == 2 ? 1 : layout == 3 ? 2 : layout;
             Self(choice_img) = panel;
             Call(draw_sprite, 114, Self(choice_img), Self(xx), Self(yy).get() + 223);
    Line(5); if (!Eq(big, Str("2"))) {
                 Script(text_init, 7, 0, 0, 0);
                 Script(draw_text_zel, 37, 11, kv_text::EventCardTitle(frame, Self(event_name)), 0, 2, 0);
                 Script(text_init, Self(my_font), kWhite, 1, 1);
                 Self(message_draw) = Call(string_copy, Self(event_flavor), 0, Self(characters));
                 Script(draw_text_event, 362, Self(hh).get() + 140, Call(string_hash_to_newline, Self(message_draw)), 1);
             } else {
    Line(6);     if (Eq(ui, Str("1"))) {
                     Call(draw_sprite, 115, 76, 0, 0);
                     Script(text_init, 7, 0, 0, 0);
                     Script(draw_text_zel, 37, 11, kv_text::EventCardTitle(frame, Self(event_name)), 0, 2, 0);
                 }
                 // A box that cannot hold a line of text (or is given in words) is the file format's default box.
                 double x1 = Number(frame, kBoxX1, 100), y1 = Number(frame, kBoxY1, 100);
                 double x2 = Number(frame, kBoxX2, 150), y2 = Number(frame, kBoxY2, 150);
                 if (x2 < x1 + 8 || y2 < y1) x1 = 100, y1 = 100, x2 = 150, y2 = 150;
                 Call(draw_sprite_ext, 75, 0, x1, y1, x2 - x1, y2 - y1, 0, kWhite, 1);
                 Script(text_init, Self(my_font), kWhite, 1, 0);
                 Self(message_draw) = Call(string_copy, Self(event_flavor), 0, Self(characters));
                 Script(draw_text_hext, x1 + (x2 - x1) / 2, y1 + 5, Call(string_hash_to_newline, Self(message_draw)),
                        Self(sep), x2 - x1 - 8);
             }
    Line(7); if (Eq(G(mechanics_threat), 1) && Eq(G(spell_shroud), 0))
                 Call(draw_sprite, 243, Threat(frame), 304, 0);
             else
                 Call(draw_sprite, 243, 0, 304, 0);
    Line(8); Script(text_init, 2, 0, 1, 1);
    Line(9); if (!Call(instance_exists, kv_object::o_cardupgrade).truth())
                 for (const Button& b : kButtons) {
                     if (!Eq(Self(event_choices), b.layout)) continue;
                     kiv::Value flag = kiv::Var(frame.self, kFlags[b.option - 1]->id).get();
                     // The button holds three lines, fitted in the option font; the press goes by
                     // the hotspot, not the text.
                     Script(text_init, 2, 0, 1, 1);
                     kiv::Value caption =
                         kv_text::FittedLines(frame, Caption(frame, b.option), kv_eventscreen::WrapWidth(frame), 3);
                     if (Eq(flag, true)) {
                         Script(event_option, b.x, b.y, caption, b.x1, b.y1, b.x2, b.y2, 0, b.option);
                     } else {
                         Call(draw_sprite, 114, b.mark, Self(xx), Self(yy).get() + 223);
                         Script(event_option_ext, b.x, b.y, caption, b.x1, b.y1, b.x2, b.y2, kWhite, b.option, flag);
                     }
                 }
    Line(10); kiv::Value author = Cell(frame, kAuthor);
              if (!Eq(author, Str(""))) {
                  Script(text_init, 4, 0, 0, 0);
                  Script(draw_text_zel, 5, 275, Str("by: ") + AsText(frame, author), 1);
              }
    Line(11); if (Eq(ui, Str("1"))) {
                  Script(draw_script_event_location);
                  Script(draw_cardpack);
                  Script(draw_timecard);
              }
}

namespace {

// The closing press of a one-button card, or option a's test.
void OneButton(kiv::Frame& frame, Press& press) {
    kiv::Value label = Caption(frame, 1);
    kiv::Value ending = Cell(frame, kEnding);
    Line(10); if (Eq(label, Resolve(frame, 0)) && !Eq(ending, 1)) {
                  // Only 1 ends the mystery; any other value closes the card as 0 does.
                  if (!Eq(ending, 0))
                      Call(show_debug_message, Str("custom event ") + Call(string, CardFile(frame)) +
                                                   Str(": ending ") + Call(string, ending) +
                                                   Str(" is neither 0 nor 1; the card closes as 0"));
                  Script(draw_card, 0);
    Line(11); } else if (Eq(label, Resolve(frame, 0)) && Eq(ending, 1)) {
                  Script(instance_create, 0, 0, kv_object::o_curtain_big);
                  Self(death) = 1;
                  Self(depth) += 1;
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::o_quest_xxx_ending);
    Line(12); } else if (Eq(label, Resolve(frame, 5))) {
                  ToTriggeredEvent(frame);
    Line(13); } else if (Eq(label, Resolve(frame, 6))) {
                  ToFight(frame);
              } else {
    Line(14);     OptionTest(frame, press, 1, true);
              }
}

// A press on button 1, 2 or 3 of a card with several options.
void Options(kiv::Frame& frame, Press& press) {
    kiv::Value pressed = Self(button_pressed);
    for (int n = 1; n <= 3; ++n) {
        if (!Eq(pressed, n)) continue;
        Line(20 + n); if (Eq(Caption(frame, n), Resolve(frame, 0))) {
                          Script(draw_card, 0);
                      } else if (n == 1 && Eq(Caption(frame, 1), Resolve(frame, 5))) {
                          ToTriggeredEvent(frame);
                      } else {
                          OptionTest(frame, press, n, false);
                      }
        return;
    }
}

}  // namespace

void OptionPress(kiv::Frame& frame, bool triggered) {
    // A card that has not read its event yet has no row to copy from.
    Line(1); if (!Eq(Self(active), 1)) return;
    Line(2); Press press;
             press.extraRemoveOpens = triggered;
             Prepare(frame, press);
    Line(3); Script(event_canpress);
             if (!Eq(Self(canpress), true)) return;
    Line(4); Script(event_choice_ext);
    Line(5); if (Eq(Self(event_choices), 1) && Eq(Self(button_pressed), 1)) OneButton(frame, press);
    Line(6); if (Gt(Self(event_choices), 1)) Options(frame, press);
}

void Release(kiv::Frame& frame) {
    Line(1); if (Call(variable_instance_exists, Self(id), Str("sound_added")).truth())
                 Call(audio_destroy_stream, Self(sound_added));
    Line(2); if (Call(variable_instance_exists, Self(id), Str("q")).truth()) kv_custom::DropDocument(frame);
}

}  // namespace kv_custom_event

#undef CardGlobal
