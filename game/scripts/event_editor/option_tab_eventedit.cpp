// option_tab_eventedit(): the title menu's event editor tab, run once per
// drawn frame while `tab` is 5, with the title menu as self. Immediate mode:
// every frame it draws the whole form, lays every button and handles a press
// in the frame that reports it, in a fixed order of stages (the picture and
// background, the hover help, the header buttons and their presses, the
// place buttons, the options page, the outcome pages, the page tabs, the
// selection markers, the typed text, the field texts, the card preview, the
// place icon). A page tab changes `state` at once: the stages after it draw
// the new page in the same frame, the page's own controls follow next frame.
// All the form's state is the menu's instance variables, which mod_init sets
// once.
//
// The file "generate" writes holds, besides the form's 24 keys, "options"
// = "2" right after "buttons": the event reader takes the option count from
// "options" (one option when it is missing), so without it a written event
// would play with option A alone although it holds option B too.
//
// A "generate" that writes nothing (a file name refused, a file that cannot
// be written) says so where the help texts show, whenever no help is shown,
// until a later "generate" writes: the form stays as it is, and the player
// knows the event is not yet kept anywhere (the console says why too).
#include <string>

#include "game/kiv.h"
#include "game/scripts/event_editor/EventEditorText.h"
#include "game/scripts/mods/ModGuard.h"
#include "runtime/builtins/Function_Ini.h"

namespace {

struct Box {
    int x1, y1, x2, y2;
};

void Clickable(kiv::Frame& frame, const Box& b, const char* name) {
    Script(clickable, b.x1, b.y1, b.x2, b.y2, kiv::Value(name));
}

bool Hover(kiv::Frame& frame, const Box& b) { return Eq(Script(check_mousehover, b.x1, b.y1, b.x2, b.y2), true); }

std::string Text(const kiv::Value& v) { return kv_mods::Text(v); }

void Console(kiv::Frame& frame, const std::string& line) { Call(show_debug_message, kiv::Value(line.c_str())); }

// ---- Stage 1: the card picture and the form's background

void PictureAndBackground(kiv::Frame& frame) {
    Line(1); Call(draw_sprite, Self(event_image), 0, 16, 53);
    Line(2); Call(draw_sprite, 260, Self(temp_set), 322, 4);
}

// ---- Stage 2: the hover help of the form's head

struct Help {
    Box box;
    const char* text;
};
const Help kHelp[] = {
    {{537, 7, 575, 24}, "AUTHOR: Your credits, displayed on a card."},
    {{579, 7, 617, 24}, "CONTACT INFO: available from main menu,#email/twitter/website address"},
    {{359, 20, 439, 24}, "FILENAME: Filename of a 195x164 .png file#present in the CUSTOM folder"},
};
const Box kPremiseHelp = {621, 7, 659, 24};

void HoverHelp(kiv::Frame& frame) {
    Line(3); bool found = false;
             for (const Help& h : kHelp)
                 if (!found && Hover(frame, h.box)) {
                     Self(shown) = kiv::Value(h.text);
                     found = true;
                 }
             if (!found) {
                 Script(text_init, 2, 16777215, 1, 0);
                 Self(shown) = Hover(frame, kPremiseHelp) ? Str("") : kiv::Value(Self(generate_notice));
             }
    Line(4); if (Hover(frame, kPremiseHelp)) {
                 kiv::Value t = Eq(Self(typing_what), Str("premise")) ? kiv::Value(Self(displayText)) : kiv::Value(Self(temp_premise));
    Line(5);     Call(draw_text, 256, 300, Call(string_hash_to_newline, Str("PREMISE: Short, 1-sentence premise of this event.:#") + t));
             }
    Line(6); Script(text_init, 2, 16777215, 1, 0);
    Line(7); Call(draw_text, 256, 300, Call(string_hash_to_newline, Self(shown)));
}

// ---- Stage 3: the header buttons

struct Button {
    const char* name;
    Box box;
};
const Button kHeader[] = {
    {"image", {537, 30, 554, 47}},     {"author", {537, 7, 575, 24}},       {"filename", {359, 3, 439, 20}},
    {"generate", {359, 25, 439, 42}},  {"clear", {359, 47, 439, 64}},       {"contact info", {579, 7, 617, 24}},
    {"premise", {621, 7, 659, 24}},    {"set", {642, 30, 659, 47}},         {"name", {558, 30, 596, 47}},
};

// ---- Text entry: a press on a field's button starts its entry, a second
// press commits the working text into the field.

// A committed name loads its picture again, into the sprite of the last
// commit: committing picture after picture keeps one sprite.
void CommitPicture(kiv::Frame& frame) {
    kv_mods::PictureReuse pictures(kv_global::mod_editor_sprites);
    Line(20); Self(temp_image) = kiv::Value(kv_editor::CommittedText(Text(Call(string, Self(inputText)))).c_str());
              std::string name = Text(Self(temp_image)), why = kv_editor::TypedNameRefusal(name);
              if (!why.empty()) {
                  Console(frame, "event editor: picture \"" + name + "\": " + why + ", not loaded");
                  Self(event_image) = kv_mods::kMissingPicture;
    Line(21); } else if (Call(file_exists, Self(dir) + Self(temp_image)).truth()) {
    Line(22);     Self(event_image) = kv_mods::Picture(frame, Self(dir), Str("event editor"), "image", Self(temp_image), 0, 0, 0);
              } else {
    Line(23);     Self(event_image) = kv_mods::kMissingPicture;
              }
}

void Entry(kiv::Frame& frame, const char* name, const VariableRef& field) {
    kiv::Value button(name);
    Line(10); if (Eq(Self(thing_pressed), button) && Ne(Self(typing_what), button)) {
    Line(11);     Self(thing_pressed) = Str("");
    Line(12);     Self(cursorPos) = 1;
    Line(13);     Self(inputText) = Str("");
    Line(14);     Call(io_clear);
    Line(15);     Self(typing) = 1;
    Line(16);     Self(typing_what) = button;
              }
    Line(17); if (Eq(Self(thing_pressed), button) && Eq(Self(typing_what), button)) {
                  if (&field == &kv_self::temp_image) CommitPicture(frame);
                  else SelfId(field.id) = kiv::Value(kv_editor::CommittedText(Text(Self(inputText))).c_str());
    Line(18);     Script(thing);
    Line(19);     Self(typing) = 0;
                  Self(typing_what) = Str("");
              }
}

// ---- "generate": the form into the event mod file

struct Key {
    const char* key;
    const VariableRef* value;  // null: the text itself
    bool asString;             // passed through `string` first
    const char* text;
};
const Key kKeys[] = {
    {"name", &kv_self::temp_name, false, nullptr},
    {"location", &kv_self::temp_location, false, nullptr},
    {"author", &kv_self::temp_author, false, nullptr},
    {"contact", &kv_self::temp_contact, false, nullptr},
    {"premise", &kv_self::temp_premise, false, nullptr},
    {"flavor", &kv_self::temp_flavor, false, nullptr},
    {"buttons", nullptr, true, nullptr},
    {"options", nullptr, false, "2"},
    {"optiona", &kv_self::temp_optiona, false, nullptr},
    {"testa", &kv_self::temp_testa, true, nullptr},
    {"successa", &kv_self::temp_successa, false, nullptr},
    {"winprizea", &kv_self::temp_winprizea, false, nullptr},
    {"winnumbera", &kv_self::temp_winnumbera, true, nullptr},
    {"failurea", &kv_self::temp_failurea, false, nullptr},
    {"failprizea", &kv_self::temp_failprizea, false, nullptr},
    {"failnumbera", &kv_self::temp_failnumbera, true, nullptr},
    {"optionb", &kv_self::temp_optionb, false, nullptr},
    {"testb", &kv_self::temp_testb, true, nullptr},
    {"successb", &kv_self::temp_successb, false, nullptr},
    {"winprizeb", &kv_self::temp_winprizeb, false, nullptr},
    {"winnumberb", &kv_self::temp_winnumberb, true, nullptr},
    {"failureb", &kv_self::temp_failureb, false, nullptr},
    {"failprizeb", &kv_self::temp_failprizeb, false, nullptr},
    {"failnumberb", &kv_self::temp_failnumberb, true, nullptr},
    {"image", &kv_self::temp_image, false, nullptr},
};

void Generate(kiv::Frame& frame) {
    Line(30); if (!Pressed(frame, "generate")) return;
    Line(31); Self(thing_pressed) = Str("");
    Line(32); if (Eq(Self(temp_filename), Str(""))) return;
              std::string name = Text(Self(temp_filename)), why = kv_editor::TypedNameRefusal(name);
              if (!why.empty()) {
                  Console(frame, "event editor: file name \"" + name + "\": " + why + ", nothing written");
                  Self(generate_notice) = kiv::Value(("NOT SAVED: file name \"" + name + "\"#" + why).c_str());
                  return;
              }
    Line(33); Self(filename) = Self(dir) + Self(temp_filename) + Str(".ekr");
    Line(34); Script(scr_openini, Self(filename));
    Line(35); for (const Key& k : kKeys) {
                  kiv::Value v = k.text ? kiv::Value(k.text) : k.value ? kiv::Value(SelfId(k.value->id)) : kiv::Value(2);
                  if (k.asString) v = Call(string, v);
                  Call(ini_write_string, Str("event"), kiv::Value(k.key), v);
              }
    Line(36); Script(scr_closeini);
              if (Ini_LastCloseOutcome() == INI_CLOSE_FAILED)
                  Self(generate_notice) = kiv::Value(("NOT SAVED: " + name + ".ekr could not be written#(the console says why)").c_str());
              else
                  Self(generate_notice) = Str("");
}

// The "set" press steps the background's subimage through 0 to 3.
void Set(kiv::Frame& frame) {
    Line(40); if (Pressed(frame, "set")) {
    Line(41);     Self(thing_pressed) = Str("");
    Line(42);     if (Lt(Self(temp_set), 3)) Self(temp_set) += 1;
                  else Self(temp_set) = 0;
              }
}

// ---- The place buttons and the place icon

struct Place {
    const char* name;
    int x, y;
};
const Place kPlaces[] = {
    {"downtown", 558, 54}, {"school", 579, 54}, {"hospital", 600, 54}, {"seaside", 621, 54},
    {"forest", 558, 75},   {"mansion", 579, 75}, {"village", 600, 75},  {"apartment", 621, 75},
};

void Places(kiv::Frame& frame) {
    Line(50); for (const Place& p : kPlaces) Clickable(frame, {p.x, p.y, p.x + 17, p.y + 17}, p.name);
    Line(51); for (const Place& p : kPlaces)
                  if (Pressed(frame, p.name)) {
                      Self(thing_pressed) = Str("");
                      Self(temp_location) = kiv::Value(p.name);
                  }
}

struct Icon {
    const char* place;
    int subimage;
};
const Icon kIcons[] = {
    {"forest", 0},   {"city", 1},      {"hospital", 12},   {"school", 20},  {"seaside", 21},  {"mansion", 22},
    {"village", 27}, {"item", 31},     {"festival", 79},   {"apartment", 84}, {"global", 61}, {"camp", 38},
    {"train", 94},   {"otherworld", 95}, {"athyola", 35},  {"gozu", 34},    {"zavadev", 32},
};

void PlaceIcon(kiv::Frame& frame) {
    Line(140); Self(location_icon) = 1;
               for (const Icon& i : kIcons)
                   if (Eq(Self(temp_location), kiv::Value(i.place))) {
                       Self(location_icon) = i.subimage;
                       break;
                   }
    Line(141); Call(draw_sprite_ext, 0, Self(location_icon), 11, 36, 1, 1, 0, 16777215, 1);
}

// ---- The options page: flavour and option texts, each option's test

const char* const kTests[] = {"strength", "dexterity", "perception", "knowledge", "charisma", "luck", "story"};
// Where option A's seven test buttons stand; option B's are 63 to the right.
const Box kTestA[] = {
    {537, 121, 554, 138}, {558, 121, 575, 138}, {579, 121, 596, 138}, {537, 142, 554, 159},
    {558, 142, 575, 159}, {579, 142, 596, 159}, {558, 163, 575, 180},
};

void TestButtons(kiv::Frame& frame, const char* prefix, int dx, const VariableRef& test) {
    for (int k = 0; k < 7; ++k) {
        const Box& b = kTestA[k];
        Clickable(frame, {b.x1 + dx, b.y1, b.x2 + dx, b.y2}, (std::string(prefix) + std::to_string(k + 1)).c_str());
    }
    for (int k = 0; k < 7; ++k)
        if (Pressed(frame, (std::string(prefix) + std::to_string(k + 1)).c_str())) {
            Self(thing_pressed) = Str("");
            SelfId(test.id) = kiv::Value(kTests[k]);
        }
}

void OptionsPage(kiv::Frame& frame) {
    Line(60); if (!Eq(Self(state), 0)) return;
    Line(61); Clickable(frame, {600, 30, 638, 47}, "flavor");
              Clickable(frame, {558, 98, 596, 115}, "option1");
              Clickable(frame, {600, 98, 638, 115}, "option2");
    Line(62); Entry(frame, "flavor", kv_self::temp_flavor);
              Entry(frame, "option1", kv_self::temp_optiona);
              Entry(frame, "option2", kv_self::temp_optionb);
    Line(63); TestButtons(frame, "testa", 0, kv_self::temp_testa);
    Line(64); TestButtons(frame, "testb", 63, kv_self::temp_testb);
}

// ---- The outcome pages: text field, amount stepper, prize buttons

const char* const kPrizes[] = {"stamina", "reason", "funds", "experience", "doom", "nothing", "curse", "injury"};

struct Outcome {
    int page;
    const char* field;
    const VariableRef* text;
    Box fieldBox, stepper;
    const VariableRef* amount;
    const VariableRef* prize;
    const char* prefix;
    int columns[3], extra, rows[2];
};
const Outcome kOutcomes[] = {
    {1, "temp_successa", &kv_self::temp_successa, {537, 186, 575, 203}, {579, 186, 596, 203}, &kv_self::temp_winnumbera,
     &kv_self::temp_winprizea, "winprizea", {526, 545, 564}, 507, {209, 230}},
    {2, "temp_failurea", &kv_self::temp_failurea, {537, 253, 575, 270}, {579, 253, 596, 270}, &kv_self::temp_failnumbera,
     &kv_self::temp_failprizea, "failprizea", {526, 545, 564}, 507, {276, 297}},
    {3, "temp_successb", &kv_self::temp_successb, {621, 186, 659, 203}, {600, 186, 617, 203}, &kv_self::temp_winnumberb,
     &kv_self::temp_winprizeb, "winprizeb", {589, 608, 627}, 646, {209, 230}},
    {4, "temp_failureb", &kv_self::temp_failureb, {621, 253, 659, 270}, {600, 253, 617, 270}, &kv_self::temp_failnumberb,
     &kv_self::temp_failprizeb, "failprizeb", {589, 608, 627}, 646, {276, 297}},
};

// Where prize button k (0 to 7) of an outcome stands. Each option's four
// columns stand 19 apart (option A's extra column left of its grid, option
// B's right of it) and the two options' 8 apart, so all end inside the view
// (x 669); 21 apart, option B's extra column stood at 663 to 680, past it.
Box PrizeBox(const Outcome& o, int k) {
    int x = k < 6 ? o.columns[k % 3] : o.extra, y = o.rows[k < 6 ? k / 3 : k - 6];
    return {x, y, x + 17, y + 17};
}

// A press of the mouse button strictly inside the box, in the step it went down.
bool MousePress(kiv::Frame& frame, int button, const Box& b) {
    return Call(mouse_check_button_pressed, button).truth() && Gt(Self(mouse_x), b.x1) && Lt(Self(mouse_x), b.x2) &&
           Gt(Self(mouse_y), b.y1) && Lt(Self(mouse_y), b.y2);
}

void OutcomePage(kiv::Frame& frame, const Outcome& o) {
    Line(70); if (!Eq(Self(state), o.page)) return;
    Line(71); Clickable(frame, o.fieldBox, o.field);
    Line(72); Entry(frame, o.field, *o.text);
    Line(73); Script(script_button, o.stepper.x1, o.stepper.y1, o.stepper.x2, o.stepper.y2);
              kiv::Var amount = SelfId(o.amount->id);
    Line(74); if (MousePress(frame, 1, o.stepper)) {
                  if (Eq(amount, -1)) amount = 1;
                  else amount += 1;
              }
    Line(75); if (MousePress(frame, 2, o.stepper)) {
                  if (Eq(amount, 1)) amount = -1;
                  else amount -= 1;
              }
    Line(76); for (int k = 0; k < 8; ++k) Clickable(frame, PrizeBox(o, k), (std::string(o.prefix) + std::to_string(k + 1)).c_str());
    Line(77); for (int k = 0; k < 8; ++k)
                  if (Pressed(frame, (std::string(o.prefix) + std::to_string(k + 1)).c_str())) {
                      Self(thing_pressed) = Str("");
                      SelfId(o.prize->id) = kiv::Value(kPrizes[k]);
                  }
}

// ---- The page tabs and the selection markers

const Button kTabs[] = {
    {"state0", {456, 9, 473, 26}}, {"state1", {456, 30, 473, 47}}, {"state3", {477, 30, 494, 47}},
    {"state2", {456, 51, 473, 68}}, {"state4", {477, 51, 494, 68}},
};

// Each tab is followed by one test; the tests run through the pages in
// number order, whatever the order the tabs are laid in.
void PageTabs(kiv::Frame& frame) {
    Line(80); for (int i = 0; i < 5; ++i) {
                  Clickable(frame, kTabs[i].box, kTabs[i].name);
                  if (Pressed(frame, ("state" + std::to_string(i)).c_str())) {
                      Self(thing_pressed) = Str("");
                      Self(state) = i;
                  }
              }
}

void Marker(kiv::Frame& frame, int x, int y) { Call(draw_sprite, 259, 0, x, y); }

void Markers(kiv::Frame& frame) {
    Line(90); for (int i = 0; i < 5; ++i) {
                  const Button& tab = kTabs[i];
                  if (Eq(Self(state), tab.name[5] - '0')) Marker(frame, tab.box.x1, tab.box.y1);
              }
    Line(91); for (int k = 0; k < 7; ++k)
                  if (Eq(Self(temp_testb), kiv::Value(kTests[k]))) Marker(frame, kTestA[k].x1 + 63, kTestA[k].y1);
    Line(92); for (int k = 0; k < 7; ++k)
                  if (Eq(Self(temp_testa), kiv::Value(kTests[k]))) Marker(frame, kTestA[k].x1, kTestA[k].y1);
    Line(93); for (const Place& p : kPlaces)
                  if (Eq(Self(temp_location), kiv::Value(p.name))) Marker(frame, p.x, p.y);
    Line(94); for (const Outcome& o : kOutcomes)
                  for (int k = 0; k < 8; ++k)
                      if (Eq(SelfId(o.prize->id), kiv::Value(kPrizes[k]))) {
                          Box b = PrizeBox(o, k);
                          Marker(frame, b.x1, b.y1);
                      }
}

// ---- The typed text and the field texts

struct FieldText {
    const char* entry;
    const VariableRef* value;
    const char* label;
    int font, colour, halign, valign, x, y;
    bool optionsPageOnly;
};
const FieldText kFieldTexts[] = {
    {"filename", &kv_self::temp_filename, "filename: ", 4, 0, 0, 0, 35, 30, false},
    {"image", &kv_self::temp_image, "path to image: ", 4, 0, 0, 0, 35, 42, false},
    {"author", &kv_self::temp_author, "By: ", 4, 0, 2, 0, 504, 275, false},
    {"name", &kv_self::temp_name, "", 7, 0, 0, 0, 37, 11, false},
    {"flavor", &kv_self::temp_flavor, "", 2, 16777215, 1, 1, 362, 140, true},
    {"option1", &kv_self::temp_optiona, "", 2, 0, 1, 1, 128, 248, true},
    {"option2", &kv_self::temp_optionb, "", 2, 0, 1, 1, 384, 248, true},
};

void FieldTexts(kiv::Frame& frame) {
    Line(100); Self(displayText) = Call(string_insert, Str("|"), Self(inputText), Self(cursorPos));
    Line(101); for (const FieldText& f : kFieldTexts) {
                   if (f.optionsPageOnly && !Eq(Self(state), 0)) continue;
                   Script(text_init, f.font, f.colour, f.halign, f.valign);
                   kiv::Value value = Eq(Self(typing_what), kiv::Value(f.entry)) ? kiv::Value(Self(displayText))
                                                                                 : kiv::Value(SelfId(f.value->id));
                   Call(draw_text, f.x, f.y, kiv::Value(f.label) + value);
               }
}

// ---- The card preview of the open outcome page

// The test line of an outcome: which stat and whether the test passed.
kiv::Value TestLine(const kiv::Value& test, bool success) {
    for (int k = 0; k < 6; ++k)
        if (Eq(test, kiv::Value(kTests[k])))
            return kiv::Value((std::string("(") + kTests[k] + " check: " + (success ? "success" : "failure") + ")#").c_str());
    return kiv::Value("");
}

struct PrizeLine {
    const char* prize;
    const char* word;  // null: no amount shown
    const char* fixed; // the text shown whatever the amount
};
const PrizeLine kPrizeLines[] = {
    {"stamina", " STAMINA)", nullptr}, {"reason", " REASON)", nullptr}, {"funds", " FUNDS)", nullptr},
    {"experience", " EXPERIENCE)", nullptr}, {"doom", "% DOOM)", nullptr}, {"nothing", nullptr, ""},
    {"injury", nullptr, "#(+INJURY)"}, {"curse", nullptr, "#(+CURSE)"},
};

// The prize line for an amount on one side of 0: the first prize word equal
// to the prize gives it; another prize gives the empty text.
kiv::Value PrizeText(kiv::Frame& frame, const kiv::Value& prize, const kiv::Value& amount, const char* prefix) {
    for (const PrizeLine& p : kPrizeLines)
        if (Eq(prize, kiv::Value(p.prize))) {
            if (!p.word) return kiv::Value(p.fixed);
            return kiv::Value(prefix) + Call(string, amount) + kiv::Value(p.word);
        }
    return kiv::Value("");
}

void Preview(kiv::Frame& frame, const Outcome& o) {
    Line(110); if (!Eq(Self(state), o.page)) return;
               bool success = o.page == 1 || o.page == 3;
    Line(111); Self(buildup) = TestLine(o.page <= 2 ? kiv::Value(Self(temp_testa)) : kiv::Value(Self(temp_testb)), success);
               kiv::Value amount = SelfId(o.amount->id), prize = SelfId(o.prize->id);
    Line(112); if (Gt(amount, 0)) Self(builddown) = PrizeText(frame, prize, amount, "#(+");
    Line(113); if (Lt(amount, 0)) Self(builddown) = PrizeText(frame, prize, amount, "#(");
    Line(114); kiv::Value text = Eq(Self(typing_what), kiv::Value(o.field)) ? kiv::Value(Self(displayText))
                                                                             : kiv::Value(SelfId(o.text->id));
    Line(115); Script(text_init, 2, 16777215, 1, 1);
    Line(116); Call(draw_text, 362, 140, Call(string_hash_to_newline, Self(buildup) + text + Self(builddown)));
    Line(117); Script(text_init, 2, 0, 1, 1);
    Line(118); Call(draw_text, 256, 248, Str("resolve this event"));
}

}  // namespace

KIV_SCRIPT(option_tab_eventedit) {
    PictureAndBackground(frame);
    HoverHelp(frame);
    Line(8); for (const Button& b : kHeader) Clickable(frame, b.box, b.name);
    Line(9); Entry(frame, "image", kv_self::temp_image);
             Entry(frame, "author", kv_self::temp_author);
             Entry(frame, "filename", kv_self::temp_filename);
    Generate(frame);
    Line(9); Entry(frame, "premise", kv_self::temp_premise);
    Set(frame);
    Line(9); Entry(frame, "name", kv_self::temp_name);
    Places(frame);
    OptionsPage(frame);
    for (const Outcome& o : kOutcomes) OutcomePage(frame, o);
    PageTabs(frame);
    Markers(frame);
    FieldTexts(frame);
    for (const Outcome& o : kOutcomes) Preview(frame, o);
    PlaceIcon(frame);
    return result;
}

KIV_BINDER(option_tab_eventedit)
