// The mods tab's previews. An enemy mod is shown as the combat screen shows
// an enemy; an event mod as its event card, in one of three layouts by its
// "big" key, with a column of test buttons: "flavor" puts the card's own
// text back, "win1" to "fail3" play an option's outcome on the card through
// the event flow's own outcome scripts, with the outcome's screen effect
// and a note of its prizes. Nothing reaches the player: the prizes are
// only the note.
//
// The preview row (custom_fanevent[999]) holds the file's texts as read.
// The numbers the event preview takes from it (the picture's wave speed,
// the text box's corners, the outcome amounts' signs) are read once, when
// the preview opens: a text that holds no finite number takes its key's
// default, with a console line, and a box narrower than its margins or
// upside down takes the default box. The test buttons follow the options
// the loader set up ("1" one, "3" three, any other text two).
#include <cmath>

#include "game/scripts/eventscreen/EventOptions.h"
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/modstab/ModsTab.h"
#include "game/scripts/text/FittedText.h"
#include "runtime/values/Conversion.h"

namespace {

// A preview's text as its screen can show it: no box of the previews
// holds more than kPreviewTextCap characters, so a longer text (a mod file
// may hold a mebibyte in one key) is drawn cut there, and is not wrapped,
// measured and copied whole every frame.
kiv::Value Shown(kiv::Frame& frame, const kiv::Value& text) {
    if (RValue_Kind(text.v) != VALUE_STRING) return text;
    return Call(string_copy, text, 1, kv_modstab::kPreviewTextCap);
}

std::string ModsTabFile(kiv::Frame& frame);

// Says once, when a preview opens, which of its texts are longer than it
// shows.
void NoteLongTexts(kiv::Frame& frame, std::initializer_list<std::pair<const char*, kiv::Value>> texts) {
    for (const auto& [key, text] : texts) {
        if (RValue_Kind(text.v) != VALUE_STRING) continue;
        double length = Call(string_length, text).real();
        if (length > kv_modstab::kPreviewTextCap)
            kv_mods::Refuse(frame, ModsTabFile(frame), key,
                            "a text of " + std::to_string((long long)length) + " characters, the preview shows its first " +
                                std::to_string(kv_modstab::kPreviewTextCap));
    }
}

// ---- The enemy preview.

// What the enemy preview reads once, when it opens: where its file lies
// (a look at the file system, not one a frame) and its long texts.
void ModsTabOpenEnemy(kiv::Frame& frame) {
    if (Eq(Self(preview_checked), true)) return;
    Self(preview_checked) = true;
    Self(preview_where) = Str("file: ") + kv_modstab::WhereFound(frame, Self(custom_event)[999]);
    NoteLongTexts(frame, {{"intro", Self(custom_fanevent)[999][4]},
                          {"name", Self(enemy_name).get()},
                          {"subtitle", Self(subtitle).get()},
                          {"hit1", Self(monster_hit01).get()},
                          {"hit2", Self(monster_hit02).get()},
                          {"hit3", Self(monster_hit03).get()}});
}

void ModsTabEnemy(kiv::Frame& frame) {
    ModsTabOpenEnemy(frame);
    Line(101); Call(draw_sprite_ext, 130, 10, 0, 0, 1, 1, 0, 16777215, 1);
    Line(102); Script(draw_wavy, 0, 0, 104, Self(my_background), 1, 0.05, Self(sinus));
    Line(103); Script(combat_drawenemy);
    Line(104); if (Ne(Self(subtitle), Str(""))) {
                   Call(draw_sprite, 187, 14, 0, 0);
                   Script(text_init, 4, 16777215, 1, 0);
                   Script(draw_text_zel, 176, 22, Shown(frame, Self(subtitle)), 0);
               } else {
                   Call(draw_sprite, 187, 13, 0, 0);
               }
    Line(105); Call(draw_sprite, 130, 41, 0, 0);
    Line(106); Script(text_init, 2, 0, 1, 0);
               Call(draw_text, 596, 7, Script(scrScript, 392, G(LOC_ui)));
               Script(clickable, 511, 4, 664, 23, Str("back"));
    Line(107); Script(text_init, 4, 0, 0, 0);
               Script(draw_text_zel, 32, 7, Shown(frame, Self(enemy_name)), 0);
    Line(108); Script(combat_enemytype);
    Line(109); Script(text_init, 2, 0, 0, 0);
               Script(draw_text_zel, 4, 29, Call(string, Self(enemy_health)), 0);
    Line(110); Script(text_init, 2, 0, 0, 0);
               kiv::Value penalty = Self(enemy_penalty)[0];
               kiv::Value sign = Eq(penalty[1], Str("DOOM")) ? Str("+") : Str("-");
               Script(draw_text_zel, 4, 50, sign + Call(string, penalty[0]) + Call(string, penalty[1]), 0);
    Line(111); Script(draw_text_zel, 4, 71, Call(string, Self(enemy_power)), 0);
    Line(112); if (kiv::Pressed(frame, "back")) {
                   Script(thing);
                   Self(mod_preview) = 0;
                   Self(newmouse_y) = Self(new_y);
               }
    Line(113); Script(text_init, 4, 16777215, 0, 0);
               Script(draw_text_hext, 4, 186,
                      Str("INTRO: ") + Call(string_hash_to_newline, Shown(frame, Self(custom_fanevent)[999][4])), Self(sep).get() - kiv::Value(1), 256);
    Line(114); Script(draw_text_hext, 260, 186,
                      Str("hit1: ") + Call(string_hash_to_newline, Shown(frame, Self(monster_hit01))) + Str("\r\n\thit2: ") +
                          Call(string_hash_to_newline, Shown(frame, Self(monster_hit02))) + Str("\r\n\thit3: ") +
                          Call(string_hash_to_newline, Shown(frame, Self(monster_hit03))),
                      Self(sep).get() - kiv::Value(1), 256);
    Line(115); Script(draw_text_zel, 4, 305, Self(preview_where), 0);
}

// ---- The outcome tests, in the order the buttons are tested.

struct ModsTabOutcome {
    const char* button;
    int option;
    bool success;
    int effect, prize, amount, extra, extraAmount;
    const char *amountKey, *extraKey;
};
const ModsTabOutcome kModsTabOutcomes[] = {
    {"win1", 1, true, 32, 9, 10, 40, 41, "winnumbera", "extra_winnumbera"},
    {"fail1", 1, false, 33, 12, 13, 42, 43, "failnumbera", "extra_failnumbera"},
    {"win2", 2, true, 34, 17, 18, 44, 45, "winnumberb", "extra_winnumberb"},
    {"fail2", 2, false, 35, 20, 21, 46, 47, "failnumberb", "extra_failnumberb"},
    {"win3", 3, true, 36, 27, 28, 48, 49, "winnumberc", "extra_winnumberc"},
    {"fail3", 3, false, 37, 30, 31, 50, 51, "failnumberc", "extra_failnumberc"},
};

// The note of a prize kind: an amount kind shows its sign and amount before
// its word, any other kind its word alone.
struct ModsTabPrize {
    const char* kind;
    const char* word;
    bool amount;
};
const ModsTabPrize kModsTabPrizes[] = {
    {"stamina", " STAMINA", true}, {"reason", " REASON", true}, {"doom", "% DOOM", true},
    {"experience", " EXPERIENCE", true}, {"funds", " FUNDS", true}, {"curse", "+CURSE", false},
    {"injury", "+INJURY", false}, {"item", "+ITEM", false}, {"itempool", "+ITEM", false},
    {"spell", "+SPELL", false}, {"ally", "+ALLY", false},
};
// The extra note knows only the first four amount kinds.
constexpr int kModsTabExtraKinds = 4;

const ModsTabPrize* ModsTabFindPrize(const kiv::Value& kind, int count) {
    for (int i = 0; i < count; ++i)
        if (Eq(kind, kiv::Value(kModsTabPrizes[i].kind))) return &kModsTabPrizes[i];
    return nullptr;
}

std::string ModsTabFile(kiv::Frame& frame) {
    std::string path = kv_mods::Text(Self(custom_event)[999]);
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The number of a layout key; its default, with a console line, when the
// text holds none.
double ModsTabLayoutNumber(kiv::Frame& frame, const kiv::Value& text, const char* key, double fallback) {
    double d;
    if (kv_modstab::NumberOf(text, &d)) return d;
    kv_mods::Refuse(frame, ModsTabFile(frame), key,
                    "\"" + kv_mods::Text(text) + "\" is not a number, " + kv_mods::Text(Call(string, fallback)) + " used");
    return fallback;
}

// The sign before an amount: "+" above 0, none for 0, a negative amount and
// a text that holds no number (a console line).
kiv::Value ModsTabSign(kiv::Frame& frame, const kiv::Value& amount, const char* key) {
    double d;
    if (kv_modstab::NumberOf(amount, &d)) return d > 0 ? Str("+") : Str("");
    kv_mods::Refuse(frame, ModsTabFile(frame), key, "\"" + kv_mods::Text(amount) + "\" is not a number, shown without a sign");
    return Str("");
}

// The numbers of the opened preview, read once.
void ModsTabOpen(kiv::Frame& frame) {
    if (Eq(Self(preview_checked), true)) return;
    Self(preview_checked) = true;
    kiv::Value row = Self(custom_fanevent)[999];
    Self(preview_wave) = ModsTabLayoutNumber(frame, row[39], "wavy_speed", 0);
    double x1 = ModsTabLayoutNumber(frame, row[61], "x1", 100), y1 = ModsTabLayoutNumber(frame, row[62], "y1", 100),
           x2 = ModsTabLayoutNumber(frame, row[63], "x2", 150), y2 = ModsTabLayoutNumber(frame, row[64], "y2", 150);
    if (x2 < x1 + 8 || y2 < y1) {
        kv_mods::Refuse(frame, ModsTabFile(frame), "x1", "the text box is narrower than its margins or upside down, the default box used");
        x1 = 100, y1 = 100, x2 = 150, y2 = 150;
    }
    const double box[] = {x1, y1, x2, y2};
    for (int i = 3; i >= 0; --i) Self(preview_box).set(i, box[i]);
    Self(preview_options) = kv_modstab::LoadedOptions(row[23]);
    Self(preview_where) = Str("file: ") + kv_modstab::WhereFound(frame, Self(custom_event)[999]) + Str("\r\n\timage path: ") +
                          kv_modstab::WhereFound(frame, Self(working_directory).get() + G(mod_folder).get() + Str("\\") + row[22]);
    NoteLongTexts(frame, {{"name", Self(event_name).get()}, {"author", row[2]}, {"flavor", row[4]},
                          {"option1", row[6]}, {"option2", row[14]}, {"option3", row[24]},
                          {"success1", row[8]}, {"failure1", row[11]}, {"success2", row[16]},
                          {"failure2", row[19]}, {"success3", row[26]}, {"failure3", row[29]}});
    for (int i = 5; i >= 0; --i) {
        const ModsTabOutcome& t = kModsTabOutcomes[i];
        const ModsTabPrize* p = ModsTabFindPrize(row[t.prize], 11);
        const ModsTabPrize* e = ModsTabFindPrize(row[t.extra], kModsTabExtraKinds);
        Self(preview_signs).set(2 * i + 1, e ? ModsTabSign(frame, row[t.extraAmount], t.extraKey) : Str(""));
        Self(preview_signs).set(2 * i, p && p->amount ? ModsTabSign(frame, row[t.amount], t.amountKey) : Str(""));
    }
}

void ModsTabOutcomeTest(kiv::Frame& frame, int index) {
    static kiv::Value names[6];
    const ModsTabOutcome& t = kModsTabOutcomes[index];
    // A press names an option the loader set up: an option's own text can
    // name a test button of an option that is not there.
    Line(250); if (!kiv::Pressed(frame, kiv::Literal(names[index], t.button)) || t.option > Self(preview_options).get().real()) return;
    Line(251); Script(thing);
    Line(252); kiv::Value row = Self(custom_fanevent)[999];
               kiv::Value effect = row[t.effect], prize = row[t.prize], prize_number = row[t.amount];
               kiv::Value extra_prize = row[t.extra], extra_number = row[t.extraAmount];
               kiv::Value prize_text = Str(""), extra_text = Str("");
    Line(253); if (Eq(effect, Str("bloodsplat"))) Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Line(254); if (Eq(effect, Str("whiteflash"))) Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(255); if (t.success) Script(event_success, t.option, Str("resolve"));
               else Script(event_failure, t.option, Str("resolve"));
    Line(256); if (const ModsTabPrize* p = ModsTabFindPrize(prize, 11)) {
                   if (p->amount)
                       prize_text = Str("#(") + Self(preview_signs)[2 * index] + Call(string, prize_number) + kiv::Value(p->word);
                   else
                       prize_text = Str("#(") + kiv::Value(p->word);
               }
    Line(257); if (Ne(extra_prize, Str("")))
                   if (const ModsTabPrize* e = ModsTabFindPrize(extra_prize, kModsTabExtraKinds))
                       extra_text = Str(" / ") + Self(preview_signs)[2 * index + 1] + Call(string, extra_number) +
                                    kiv::Value(e->word);
    Line(258); if (Ne(prize_text, Str("")) || Ne(extra_text, Str("")))
                   Self(event_flavor) = Self(event_flavor) + prize_text + extra_text + Str(")");
}

// ---- The event preview.

// The option buttons by the number of options: the text's place and the box.
struct ModsTabOption {
    int choices, i, x, y, x1, y1, x2, y2;
};
const ModsTabOption kModsTabOptions[] = {
    {3, 1, 90, 248, 5, 223, 170, 274},  {3, 2, 258, 248, 173, 223, 338, 274}, {3, 3, 425, 248, 341, 223, 506, 274},
    {2, 1, 128, 248, 5, 223, 254, 274}, {2, 2, 384, 248, 257, 223, 506, 274}, {1, 1, 256, 248, 5, 223, 506, 274},
};

// The test buttons: "flavor", then each option's pair by column; an option
// not set up shows two blanks in its column.
struct ModsTabTest {
    const char* name;
    int x, y, option;
};
const ModsTabTest kModsTabTests[] = {
    {"flavor", 603, 156, 1}, {"win1", 582, 177, 1}, {"fail1", 582, 198, 1}, {"win2", 603, 177, 2},
    {"fail2", 603, 198, 2},  {"win3", 624, 177, 3}, {"fail3", 624, 198, 3},
};

void ModsTabTitleText(kiv::Frame& frame) {
    Script(text_init, 7, 0, 0, 0);
    Script(draw_text_zel, 37, 11, kv_text::EventCardTitle(frame, Shown(frame, Self(event_name))), 0, 2, 0);
}

void ModsTabEvent(kiv::Frame& frame) {
    ModsTabOpen(frame);
    kiv::Value row = Self(custom_fanevent)[999];
    kiv::Value big = row[5], wavy = row[38];
    kiv::Value phase = Self(sinus).get() * Self(preview_wave).get();
    Line(201); Call(draw_sprite_ext, 130, 33, 0, 0, 1, 1, 0, 16777215, 1);
    Line(202); if (Eq(big, Str("0"))) {
                   if (Eq(Self(has_image), true) && Eq(wavy, Str("0"))) Call(draw_sprite, Self(event_image), 0, 16, 53);
                   if (Eq(Self(has_image), true) && Eq(wavy, Str("1")))
                       Script(draw_wavy, 16, 53, Self(event_image), 0, 1, 0.05, phase);
                   if (Eq(Self(has_image), false))
                       Script(draw_wavy, 16, 53, 108, Self(event_index), kiv::Value(4) - Self(amp_mix).get() * kiv::Value(4),
                              Self(freq), 0);
                   Call(draw_sprite_ext, 130, 33, 0, 0, 1, 1, 0, 16777215, 1);
               }
    Line(203); if (Eq(big, Str("1")) || Eq(big, Str("2"))) {
                   if (Eq(wavy, Str("0"))) Call(draw_sprite_ext, Self(event_image), 0, 3, 3, 1, 1, 0, 16777215, 1);
                   else Script(draw_wavy, 3, 3, Self(event_image), 0, 1, 0.05, phase);
               }
    Line(204); static const int kChoiceImages[][2] = {{1, 0}, {2, 1}, {3, 2}, {5, 5}, {7, 7}, {8, 8}, {9, 9}};
               Self(choice_img) = 0;
               for (const auto& c : kChoiceImages)
                   if (Eq(Self(event_choices), c[0])) Self(choice_img) = c[1];
               Call(draw_sprite, 114, Self(choice_img), 0, 223);
    Line(205); if (Ne(big, Str("2"))) {
                   ModsTabTitleText(frame);
                   Script(text_init, Self(my_font), 16777215, 1, 1);
                   Script(draw_text_event, 362, Self(hh).get() + kiv::Value(140), Call(string_hash_to_newline, Shown(frame, Self(event_flavor))), 1);
               } else {
    Line(206);     if (Eq(row[60], Str("1"))) {
                       Call(draw_sprite, 115, 76, 0, 0);
                       ModsTabTitleText(frame);
                   }
    Line(207);     kiv::Value box = Self(preview_box);
                   kiv::Value x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
                   Call(draw_sprite_ext, 75, 0, x1, y1, x2 - x1, y2 - y1, 0, 16777215, 1);
    Line(208);     Script(text_init, Self(my_font), 16777215, 1, 0);
                   Script(draw_text_hext, x1 + (x2 - x1) / kiv::Value(2), y1 + kiv::Value(5),
                          Call(string_hash_to_newline, Shown(frame, Self(event_flavor))), Self(sep), x2 - x1 - kiv::Value(8));
               }
    Line(209); Script(text_init, 2, 0, 1, 1);
               for (const ModsTabOption& o : kModsTabOptions)
                   if (Eq(Self(event_choices), o.choices) && !Call(instance_exists, kv_object::o_cardupgrade).truth()) {
                       // Fitted in the option font: the option before left the requirement's font set.
                       Script(text_init, 2, 0, 1, 1);
                       Script(event_option, o.x, o.y,
                              kv_text::FittedLines(frame, Shown(frame, Self(event)[o.i][0]), kv_eventscreen::WrapWidth(frame), 3), o.x1,
                              o.y1, o.x2, o.y2, 0, o.i);
                   }
    Line(210); if (Ne(row[2], Str(""))) {
                   Script(text_init, 4, 0, 0, 0);
                   Script(draw_text_zel, 5, 275, Str("by: ") + Shown(frame, row[2]), 1);
               }
    Line(211); Script(draw_script_event_location);
               Script(draw_cardpack);
    Line(212); Script(text_init, 2, 0, 1, 0);
               Call(draw_text, 596, 7, Script(scrScript, 392, G(LOC_ui)));
               Script(clickable, 511, 4, 664, 23, Str("back"));
    Line(213); static kiv::Value tests[7];
               for (int i = 0; i < 7; ++i) {
                   const ModsTabTest& b = kModsTabTests[i];
                   if (Self(preview_options).get().real() >= b.option)
                       Script(clickable, b.x, b.y, b.x + 17, b.y + 17, kiv::Literal(tests[i], b.name));
                   else
                       Call(draw_sprite, 0, 78, b.x, b.y);
               }
    // The option count the loader set up, not the text: a text such as
    // "3x" would draw three options of a card the loader gave two.
    Line(214); if (kiv::Pressed(frame, "flavor")) {
                   Script(thing);
                   Self(event_choices) = kv_modstab::LoadedOptions(row[23]);
                   Self(event_flavor) = row[4];
                   Self(event).set(1, 0, row[6]);
               }
    Line(215); for (int i = 0; i < 6; ++i) ModsTabOutcomeTest(frame, i);
}

}  // namespace

namespace kv_modstab {

bool NumberOf(const kiv::Value& value, double* out) {
    if (value.isReal()) {
        *out = value.real();
        return std::isfinite(*out);
    }
    if (RValue_Kind(value.v) != VALUE_STRING) return false;
    return Text_ToReal(kv_mods::Text(value).c_str(), out) && std::isfinite(*out);
}

int LoadedOptions(const kiv::Value& options) {
    if (Eq(options, kiv::Value("1"))) return 1;
    if (Eq(options, kiv::Value("3"))) return 3;
    return 2;
}

void EnemyPreview(kiv::Frame& frame) { ModsTabEnemy(frame); }
void EventPreview(kiv::Frame& frame) { ModsTabEvent(frame); }

kiv::Value WhereFound(kiv::Frame& frame, const kiv::Value& path) {
    return kiv::Value(kv_mods::WhereFound(kv_mods::Text(Call(string, path))).c_str());
}

}  // namespace kv_modstab
