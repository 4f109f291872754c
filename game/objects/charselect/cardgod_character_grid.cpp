// The character screen's grid: the headings, the fifteen built-in character
// buttons, up to twenty-one characters from mods and the thirteen
// backgrounds, each offered under its unlock; then the press of any of them
// handled in the same frame.
#include "game/scripts/charselect/CharacterScreen.h"

namespace kv_charselect {

namespace {

// How an element shows while its unlock does not hold: `kAlways` has no
// unlock, `kLock` shows the lock icon, `kHidden` shows nothing (and, when
// open, its own icon under the button).
enum Kind { kAlways, kLock, kHidden };

struct Element {
    const char* name;
    Kind kind;
    bool open;
    int icon;  // frame of the interface icon sheet (hidden elements)
    int x1, y1, x2, y2;
};

void Offer(kiv::Frame& frame, const Element& e) {
    if (e.kind == kHidden && e.open) Call(draw_sprite, 0, e.icon, e.x1, e.y1);
    if (e.kind == kAlways || e.open) Script(clickable, e.x1, e.y1, e.x2, e.y2, kiv::Value(e.name));
    else if (e.kind == kLock) Call(draw_sprite, 0, 30, e.x1, e.y1);
}

// A character button's press: its voice (and pitch, when it has one) and
// the character number. Buttons 12 to 14 answer only while open.
struct CharacterPress {
    const char* name;
    int sound;
    double pitch;  // 0: none
    int number;
};
const CharacterPress kCharacterPresses[] = {
    {"char00", 28, 0, 14},  {"char01", 68, 1.0, 0},  {"char02", 96, 0, 1},   {"char03", 98, 0, 2},
    {"char04", 71, 1.0, 3}, {"char05", 99, 0, 4},    {"char06", 95, 0, 5},   {"char07", 68, 0.9, 6},
    {"char08", 104, 0.9, 7}, {"char09", 107, 1.0, 8}, {"char10", 0, 0.9, 9},  {"char11", 105, 1.1, 10},
    {"char12", 101, 0, 11}, {"char13", 106, 0, 12},  {"char14", 1, 0, 13},
};

}  // namespace

void Grid(kiv::Frame& frame, DrawState& state) {
    const bool debug = Debug(frame);
    Line(100); if (!Eq(G(skip_options), true)) Call(draw_sprite, Self(sprite_index), 25, 0, 0);
    Line(101); kiv::Value heading1 = Script(scrScript, 398, G(LOC_ui));
               kiv::Value heading2 = Script(scrScript, 399, G(LOC_ui));
               state.textUi83 = Script(scrScript, 83, G(LOC_ui));
    Line(102); kiv::Value offset = (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) ? 3 : 2;
    Line(103); Script(text_init, 2, 0, 1, 1);
    Line(104); kiv::Value y = kiv::Value(8) + G(newvalign)[0] + offset;
               kiv::Value separation = Self(sep).get() + kiv::Value(1);
               Script(draw_text_hext, 85, y, heading1, separation, 142);
               Script(draw_text_hext, 86, y, heading1, separation, 142);
               Script(draw_text_hext, 382, y, heading2, separation, 142);
               Script(draw_text_hext, 383, y, heading2, separation, 142);
    Line(105); if (!Eq(G(skip_options), true)) {
                   const Element characters[] = {
                       {"char00", kAlways, true, 0, 150, 19, 167, 36},
                       {"char01", kAlways, true, 0, 3, 19, 20, 36},
                       {"char02", kAlways, true, 0, 24, 19, 41, 36},
                       {"char03", kAlways, true, 0, 45, 19, 62, 36},
                       {"char04", kAlways, true, 0, 66, 19, 83, 36},
                       {"char05", kAlways, true, 0, 87, 19, 104, 36},
                       {"char06", kLock, state.unlockChar06, 0, 108, 19, 125, 36},
                       {"char07", kLock, state.unlockChar07, 0, 129, 19, 146, 36},
                       {"char08", kLock, state.unlockChar08, 0, 3, 40, 21, 57},
                       {"char11", kHidden, state.unlockChar11, 162, 24, 40, 41, 57},
                       {"char09", kHidden, state.unlockChar09, 156, 45, 40, 62, 57},
                       {"char10", kHidden, Recorded(frame, 7, 7, kv_token::kAchiev_7_7) || debug, 157, 66, 40, 83, 57},
                       {"char12", kHidden, state.unlockChar12, 166, 108, 40, 125, 57},
                       {"char13", kHidden, state.unlockChar13, 171, 129, 40, 146, 57},
                       {"char14", kHidden, state.unlockChar14, 174, 87, 40, 104, 57},
                   };
    Line(106);     for (const Element& e : characters) Offer(frame, e);
                   // The characters from mods: slot k in row k div 7, column
                   // k mod 7, named "char" and 15 + k; an empty slot shows nothing.
    Line(107);     for (int i = 0; i <= 6; ++i) {
                       for (int r = 0; r <= 2; ++r) {
                           int k = 7 * r + i;
                           kiv::Value name = Str("char") + Call(string, 15 + k);
                           kiv::Value slot = G(custom_character)[k];
                           if (Ne(slot, Str(""))) {
    Line(108);                 Call(draw_sprite, 319, 10, 2 + 21 * i, 60 + 21 * r);
    Line(109);                 if (Call(sprite_exists, slot[18]).truth())
                                   Call(draw_sprite, slot[18], 0, 3 + 21 * i, 61 + 21 * r);
    Line(110);                 Script(clickable, 3 + 21 * i, 61 + 21 * r, 20 + 21 * i, 78 + 21 * r, name);
                           }
                       }
                   }
    Line(111);     for (int k = 0; k <= 20; ++k)
                       if (Eq(Self(thing_pressed), Str("char") + Call(string, 15 + k))) Script(moddedcharacter_init, k);
    Line(112);     const Element backgrounds[] = {
                       {"background00", kAlways, true, 0, 279, 19, 296, 36},
                       {"background01", kAlways, true, 0, 300, 19, 317, 36},
                       {"background02", kLock, Recorded(frame, 7, 2, kv_token::kAchiev_7_2), 0, 321, 19, 338, 36},
                       {"background03", kLock, Recorded(frame, 7, 3, kv_token::kAchiev_7_3), 0, 342, 19, 359, 36},
                       {"background04", kLock, Recorded(frame, 7, 4, kv_token::kAchiev_7_4), 0, 363, 19, 380, 36},
                       {"background05", kLock, Recorded(frame, 7, 5, kv_token::kAchiev_7_5), 0, 384, 19, 401, 36},
                       {"background06", kHidden, Recorded(frame, 2, 7, kv_token::kAchiev_2_7), 153, 405, 19, 422, 36},
                       {"background07", kHidden, Recorded(frame, 7, 8, kv_token::kAchiev_7_8) || debug, 159, 426, 19, 444, 36},
                       {"background08", kHidden, Recorded(frame, 10, 4, kv_token::kAchiev_10_4) || debug, 158, 447, 19, 464, 36},
                       {"background09", kHidden, Recorded(frame, 10, 5, kv_token::kAchiev_10_5) || debug, 154, 447, 40, 464, 57},
                       {"background10", kHidden, Recorded(frame, 10, 6, kv_token::kAchiev_10_6) || debug, 167, 426, 40, 444, 57},
                       {"background11", kHidden, Recorded(frame, 10, 7, kv_token::kAchiev_10_7) || debug, 168, 405, 40, 422, 57},
                       {"background12", kHidden, state.unlockBackground12 || Recorded(frame, 8, 0, kv_token::kAchiev_8_0), 72, 384, 40, 401, 57},
                   };
    Line(113);     for (const Element& e : backgrounds) Offer(frame, e);
               }
               // The presses, whatever skip_options says; each selection empties
               // thing_pressed, so one at most per frame.
    Line(114); if (Eq(Self(thing_pressed), Str("background00"))) Script(options_background, 16);
    Line(115); for (int n = 1; n <= 12; ++n) {
                   static const char* const kNames[13] = {"", "background01", "background02", "background03",
                                                          "background04", "background05", "background06",
                                                          "background07", "background08", "background09",
                                                          "background10", "background11", "background12"};
                   if (Eq(Self(thing_pressed), kiv::Value(kNames[n]))) Script(options_background, n);
               }
    Line(116); for (const CharacterPress& p : kCharacterPresses) {
                   if (!Eq(Self(thing_pressed), kiv::Value(p.name))) continue;
                   if (p.number == 11 && !state.unlockChar12) continue;
                   if (p.number == 12 && !state.unlockChar13) continue;
                   if (p.number == 13 && !state.unlockChar14) continue;
    Line(117);     Script(audio_play_sound_ext, p.sound, 1, 0);
    Line(118);     if (p.pitch > 0) Call(audio_sound_pitch, p.sound, p.pitch);
                   // Button 4 while character 3 is chosen gives its second
                   // look (15); the next press gives 3 again.
    Line(119);     int number = p.number == 3 && Eq(Self(progress_character), 3) ? 15 : p.number;
    Line(120);     Script(options_character, number);
               }
}

}  // namespace kv_charselect
