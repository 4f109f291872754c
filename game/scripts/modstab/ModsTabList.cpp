// The mods tab's list: one row per mod file of the folder, an enemy row when
// the file names an enemy, else an event row; a right click opens the
// preview. Entry 0 is drawn wherever the scroll puts it; the loop draws the
// entries 1 to n - 2 whose row top lies inside (-20, 280). Then the details
// of the row under the pointer, the footer and the list's "back".
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/modstab/ModsTab.h"
#include "game/scripts/text/FittedText.h"

namespace {

// A tag icon: the value it stands for, its sprite and sub-image.
struct ModsTabIcon {
    const char* value;
    int sprite, subimage;
};

const ModsTabIcon kModsTabPlaces[] = {
    {"downtown", 1, 0}, {"school", 2, 0},  {"hospital", 3, 0}, {"seaside", 5, 0},
    {"forest", 7, 0},   {"mansion", 8, 0}, {"village", 9, 0},  {"apartment", 10, 0},
};
const ModsTabIcon kModsTabEnemyTypes[] = {
    {"human", 0, 6},  {"monster", 0, 9}, {"ghost", 0, 8},   {"eldritch", 0, 7},
    {"undead", 0, 11}, {"plant", 0, 152}, {"vampire", 0, 36}, {"circle", 0, 59},
};
const ModsTabIcon kModsTabPacks[] = {
    {"A", 27, 0}, {"B", 27, 1}, {"C", 27, 2}, {"D", 27, 3}, {"E", 27, 4},
    {"F", 27, 5}, {"G", 27, 6}, {"H", 27, 7}, {"I", 27, 8},
};
const ModsTabIcon kModsTabCharacters[] = {
    {"zodav", 313, 0},   {"raze", 312, 0},  {"dede", 299, 0},   {"zizava", 305, 0},
    {"ruved", 320, 0},   {"dodo", 309, 0},  {"rioter", 306, 0}, {"zadazu", 315, 0},
    {"vazader", 310, 0}, {"dazer", 129, 0}, {"toshiaki", 11, 0}, {"juri", 321, 0},
};
const ModsTabIcon kModsTabGods[] = {
    {"athyola", 15, 0}, {"zavadev", 18, 0},        {"gozu", 17, 0},          {"ithotu", 16, 0},
    {"ygothaeg", 22, 0}, {"schoolhospital", 4, 0}, {"seasideforest", 6, 0},
};
const ModsTabIcon kModsTabDifficulties[] = {{"skeptic", 0, 178}, {"harbinger of doom", 0, 179}};

// Each icon whose value the element equals, in the table's order.
void ModsTabIcons(kiv::Frame& frame, const kiv::Value& element, const ModsTabIcon* icons, int count, int x, double y) {
    for (int i = 0; i < count; ++i)
        if (Eq(element, kiv::Value(icons[i].value))) Call(draw_sprite, icons[i].sprite, icons[i].subimage, x, y);
}
template <int N>
void ModsTabIcons(kiv::Frame& frame, const kiv::Value& element, const ModsTabIcon (&icons)[N], int x, double y) {
    ModsTabIcons(frame, element, icons, N, x, y);
}

// "NAME" [by author], with "#" as a line break.
kiv::Value ModsTabTitle(kiv::Frame& frame, const kiv::Value& name, const kiv::Value& author) {
    return Str("\"") + Call(string_upper, name) + Str("\" ") + Str("[by ") + author;
}

// A row's title as its box can show it: the title starts at x 402 and the
// row's box ends at 664, so a long name or author is cut before "(…)"
// rather than running past the list's frame and off the screen.
kiv::Value ModsTabFitted(kiv::Frame& frame, const kiv::Value& title) {
    return kv_text::Fitted(frame, Call(string_hash_to_newline, Call(string, title)), 664 - 2 - 402, Str(""));
}

void ModsTabEnemyRow(kiv::Frame& frame, const kiv::Value& row, const kiv::Value& button, double o) {
    Line(20); Call(draw_sprite_ext, 75, 0, 378, o + 81, 286, 24, 0, 16777215, 1);
    Line(21); Script(text_init, 4, 16777215, 0, 0);
    Line(22); Script(clickable, 378, o + 81, 664, o + 105, button);
    Line(23); Call(draw_text, 402, o + 84, ModsTabFitted(frame, ModsTabTitle(frame, row[52], row[54]) + Str("]")));
    Line(24); Call(draw_sprite, 23, 0, 379, o + 84);
    Line(25); ModsTabIcons(frame, row[55], kModsTabPlaces, 379, o + 84);
    Line(26); ModsTabIcons(frame, row[53], kModsTabEnemyTypes, 370, o + 84);
}

// Entry 0 tests "disabled" among the old gods, the loop's entries among the
// places: only which icon lies over a character's changes.
void ModsTabEventRow(kiv::Frame& frame, const kiv::Value& row, const kiv::Value& button, double o, bool first) {
    static const ModsTabIcon disabled[] = {{"disabled", 14, 0}}, linked[] = {{"linked", 0, 62}},
                             global[] = {{"global", 13, 0}};
    Line(40); Script(text_init, 4, 0, 0, 0);
    Line(41); Script(clickable, 378, o + 81, 664, o + 105, button);
    Line(42); kiv::Value title = ModsTabTitle(frame, row[0], row[2]);
              Call(draw_text, 402, o + 84, ModsTabFitted(frame, title + Str("]")));
    Line(43); if (Eq(G(debug), 1))
                  Call(draw_text, 402, o + 84, ModsTabFitted(frame, title + Str("] (") + Call(string, row[5]) + Str(")")));
    Line(44); Call(draw_sprite, 23, 0, 379, o + 84);
    Line(45); ModsTabIcons(frame, row[22], kModsTabPacks, 370, o + 84);
    Line(46); ModsTabIcons(frame, row[1], kModsTabPlaces, 379, o + 84);
              ModsTabIcons(frame, row[1], global, 379, o + 84);
              if (!first) ModsTabIcons(frame, row[1], disabled, 379, o + 84);
              ModsTabIcons(frame, row[1], linked, 379, o + 84);
    Line(47); if (Ne(row[56], Str(""))) ModsTabIcons(frame, row[56], kModsTabCharacters, 370, o + 84);
    Line(48); ModsTabIcons(frame, row[1], kModsTabGods, 379, o + 84);
              if (first) ModsTabIcons(frame, row[1], disabled, 379, o + 84);
    Line(49); ModsTabIcons(frame, row[59], kModsTabDifficulties, 379, o + 84);
}

// The threat mechanic as the player's runs have it, put back when the
// preview's loader is done: the loader sets the card up with the mechanic
// off (no threat of the map on a card shown from the title), and nothing
// the preview draws or tests reads it afterwards. A new run switches it on
// again as it resets the run state, before its decks and threats are dealt;
// the title menu leaves it as it found it all the same. Before the first
// run it is not set at all, and stays so.
class ModsTabThreatOff {
public:
    explicit ModsTabThreatOff(kiv::Frame& frame) {
        set_ = Call(variable_global_exists, Str("mechanics_threat")).truth();
        if (set_) kept_ = G(mechanics_threat);
    }
    ~ModsTabThreatOff() { G(mechanics_threat) = set_ ? kept_ : kiv::Value::Adopt(RValue_Unset()); }
    ModsTabThreatOff(const ModsTabThreatOff&) = delete;
    ModsTabThreatOff& operator=(const ModsTabThreatOff&) = delete;

private:
    bool set_ = false;
    kiv::Value kept_;
};

// The list's window, the opening in its frame (rows 29 to 279): a row's
// band counts as the pointer's only where the window shows it, so a row
// scrolled out under the footer or the header is neither detailed nor
// opened by a pointer that stands on them. The bands' own test gives the
// pointer's x; this one reads its y alone (a hover box would stand in the
// screen's record as a control of its own).
bool ModsTabInWindow(kiv::Frame& frame) { return Gt(Self(mouse_y), 29) && Lt(Self(mouse_y), 279); }

// A right press inside the row opens its preview: the threat mechanic off
// for the loader, then for an event the stock picture drawn, the mode, the
// loader. Each opening loads the mod's pictures again: they go into the
// sprites of the last preview of their kind, so opening previews one after
// another adds no sprite past the first ones (the preview shows only what
// its loader has just set, on the menu's own variables).
void ModsTabSelect(kiv::Frame& frame, int k, bool enemy, double o) {
    Line(60); if (!Eq(Call(mouse_check_button_pressed, 2), true) ||
                  !Script(check_mousehover, 378, o + 81, 664, o + 105).truth() || !ModsTabInWindow(frame))
                  return;
    ModsTabThreatOff threat(frame);
    kv_mods::PictureReuse pictures(enemy ? kv_global::mod_enemy_preview_sprites : kv_global::mod_event_preview_sprites);
    Line(61); G(mechanics_threat) = false;
    Line(62); if (enemy) {
                  Self(mod_preview) = 2;
                  Self(preview_checked) = false;
                  Script(customenemy_init, Self(custom_event)[k]);
                  return;
              }
    Line(63); Self(event_index) = Call(choose, 0, 1, 2);
    Line(64); Self(mod_preview) = 1;
              Self(preview_checked) = false;
    kiv::Value before = kv_modstab::PreviewSound(frame);
    Line(65); Script(customevent_init, Self(custom_event)[k]);
    // The loader opens the file's sound anew: the last opening's stream,
    // replaced, is freed.
    if (Ne(kv_modstab::PreviewSound(frame), before)) kv_modstab::FreeSound(frame, before);
}

void ModsTabEntry(kiv::Frame& frame, int k, const kiv::Value& button, bool first) {
    double o = k * Self(tyy).get().real() - Self(new_y).get().real();
    kiv::Value row = Self(custom_fanevent)[k];
    bool enemy = Ne(row[52], Str(""));
    if (enemy) ModsTabEnemyRow(frame, row, button, o);
    else ModsTabEventRow(frame, row, button, o, first);
    ModsTabSelect(frame, k, enemy, o);
}

}  // namespace

namespace kv_modstab {

kiv::Value PreviewSound(kiv::Frame& frame) {
    if (!Call(variable_instance_exists, Self(id), Str("sound_added")).truth()) return kiv::Value(-1);
    return Self(sound_added).get();
}

bool FreeSound(kiv::Frame& frame, const kiv::Value& sound) {
    if (!sound.isReal() || sound.real() < 0 || Call(audio_is_playing, sound).truth()) return false;
    Call(audio_destroy_stream, sound);
    return true;
}

void List(kiv::Frame& frame) {
    Line(10); if (Ne(Self(custom_event)[0], Str(""))) ModsTabEntry(frame, 0, Str("0"), true);
    Line(11); Self(m) = 1;
    Line(12); while (Lt(Self(m), Self(n).get() - kiv::Value(1))) {
                  int m = Self(m).get().int32();
    Line(13);     kiv::Value top = Self(m).get() * Self(tyy).get() + kiv::Value(81) - Self(new_y).get();
                  if (Lt(top, 280) && Gt(top, -20)) ModsTabEntry(frame, m, Call(string, Self(m)), false);
    Line(14);     Self(m) += 1;
              }
}

void Details(kiv::Frame& frame) {
    Line(80); if (!Gt(Self(n).get() - kiv::Value(1), 0)) return;
    const bool inWindow = ModsTabInWindow(frame);
    Line(81); for (int k = 0; k <= 30 && inWindow; ++k) {
                  double top = 81 + k * Self(tyy).get().real() - Self(new_y).get().real();
                  // The band of an entry past the list is never the pointer's (the
                  // hover test draws nothing, so it comes second).
                  if (Gt(Self(n).get() - kiv::Value(1), k) && Script(check_mousehover, 378, top, 664, top + 24).truth()) {
    Line(82);         Script(scriptmod_display, k);
                      return;
                  }
              }
    Line(83); Self(shown) = Call(string, Self(n).get() - kiv::Value(1)) + Str(" ") + Script(scrScript, 14, G(LOC_mod)) +
                            (Eq(G(language), 1) ? Str("。") : Str("."));
}

void Footer(kiv::Frame& frame) {
    Line(90); Script(text_init, 2, 0, 0, 0);
    Line(91); if (Call(directory_exists, Self(dir)).truth() && Gt(Self(n).get() - kiv::Value(1), 0)) {
                  Call(draw_text, 378, 285, Self(shown));
              } else {
    Line(92);     Script(draw_text_hext, 403, 31, Script(scrScript, 15, G(LOC_mod)), Self(sep), 198);
              }
    Line(93); Script(clickable, 128, 283, 146, 301, Str("back"));
    Line(94); if (kiv::Pressed(frame, "back")) {
                  Script(thing);
                  Self(tab) = 0;
              }
}

}  // namespace kv_modstab
