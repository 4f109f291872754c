// option_tab_mods(): the title menu's mods page, one pass a frame while the
// menu's `tab` is 4. Three tests of `mod_preview`, each on the value it has
// then: 0 the list screen (backdrop, drag, rows, frame, header, folder
// switch, counts, mods-only switch, "bye", details, footer), 2 the enemy
// preview, 1 the event preview with its outcome tests, its "back" and the
// file line. A row chosen in the list thus shows its preview in the same
// frame, over the list.
#include "game/scripts/modstab/ModsTab.h"
#include "game/scripts/ui/ShadeBeside.h"

namespace {

// The three mods folders: the button, its caption (and the caption while
// the folder is in use) and box.
struct ModsTabFolder {
    const char* name;
    const char* caption;
    const char* chosen;
    int y1, y2;
};
const ModsTabFolder kModsTabFolders[] = {
    {"custom", "CUSTOM", "> CUSTOM <", 4, 15},
    {"sandbox", "SANDBOX A", "> SANDBOX A <", 20, 31},
    {"test", "TEST", "> TEST <", 36, 47},
};

// The drag of the list, right of x 370 only: a press anchors it, a release
// lets it go, a held button moves the list from the anchor; 50 is its top.
void ModsTabDrag(kiv::Frame& frame) {
    Line(3); if (!Gt(Self(mouse_x), 370)) return;
    Line(4); if (Call(mouse_check_button_pressed, 1).truth()) {
                 Self(newmouse_y) = Self(new_y).get() + Self(mouse_y).get();
                 Self(t_clicked) = true;
             }
    Line(5); if (Call(mouse_check_button_released, 1).truth() && Self(t_clicked).truth()) Self(t_clicked) = false;
    Line(6); if (Call(mouse_check_button, 1).truth() && Self(t_clicked).truth() && Gt(Self(new_y), 49))
                 Self(new_y) = Self(newmouse_y).get() - Self(mouse_y).get();
    Line(7); if (Lt(Self(new_y), 51)) Self(new_y) = 50;
}

void ModsTabHeader(kiv::Frame& frame) {
    Line(20); Script(text_init, 2, 0, 0, 0);
    Line(21); Script(draw_text_hext, 140, 2, Script(scrScript, 12, G(LOC_mod)) + Str("#") + G(mod_folder), Self(sep), 102);
}

// The folder switch: a missing folder's button is marked and only clicks;
// "custom" is rescanned whether it is there or not. A relative name is
// looked up in the save area, then beside the game. The captions are in the
// small font, which fits the buttons' 11-pixel boxes (the label font's
// 12-pixel lines stood past them), set 3 pixels higher than the label
// font's so they stand in the middle; the folder in use shows its caption
// between arrows, so a press that switches shows on its button.
void ModsTabFolders(kiv::Frame& frame) {
    static kiv::Value names[3], captions[3], chosen[3];
    Line(30); Script(text_init, 4, 0, 1, 1);
    Line(31); for (int i = 0; i < 3; ++i) {
                  const ModsTabFolder& f = kModsTabFolders[i];
                  kiv::Value caption = Eq(G(mod_folder), kiv::Literal(names[i], f.name))
                                           ? kiv::Literal(chosen[i], f.chosen)
                                           : kiv::Literal(captions[i], f.caption);
                  Script(clickable_text, 265, f.y1, 355, f.y2, names[i], 0, G(newvalign)[2] - kiv::Value(4), caption);
              }
    Line(34); for (int i = 0; i < 3; ++i) {
                  const ModsTabFolder& f = kModsTabFolders[i];
                  if (!Call(directory_exists, names[i]).truth()) {
                      // Shaded beside the caption (centred at 310 in font
                      // 4), which keeps the button's plain plate.
                      kiv::Value caption = Eq(G(mod_folder), kiv::Literal(names[i], f.name))
                                               ? kiv::Literal(chosen[i], f.chosen)
                                               : kiv::Literal(captions[i], f.caption);
                      kv_ui::ShadeBeside(frame, 265, f.y1, 355, f.y2, 0, 0, {kv_ui::CaptionColumns(frame, caption, 4, 310, 1)});
                  }
              }
    Line(37); for (int i = 0; i < 3; ++i) {
                  if (!kiv::Pressed(frame, names[i])) continue;
    Line(38);     Script(thing);
    Line(39);     if (i == 0 || Call(directory_exists, names[i]).truth()) {
    Line(40);         G(mod_folder) = names[i];
    Line(41);         Script(modevent_quickinit);
                  }
              }
}

// The thirteen count lines: events per place (with the characters' lists
// for downtown and the school), enemies per place, events per old god.
struct ModsTabCount {
    const char* label;
    std::initializer_list<const VariableRef*> events;
    const VariableRef* enemies;  // nullptr: the line has no enemy count
    int characters;              // 0 none, 1 downtown's, 2 the school's
};

const VariableRef* const kModsTabDowntownCharacters[] = {
    &kv_global::zodav_downtown_fanlist,  &kv_global::raze_downtown_fanlist,    &kv_global::dede_downtown_fanlist,
    &kv_global::zizava_downtown_fanlist, &kv_global::ruved_downtown_fanlist,   &kv_global::dodo_downtown_fanlist,
    &kv_global::rioter_downtown_fanlist, &kv_global::zadazu_downtown_fanlist,  &kv_global::vazader_downtown_fanlist,
    &kv_global::dazer_downtown_fanlist,  &kv_global::toshiaki_downtown_fanlist, &kv_global::juri_downtown_fanlist,
};
const VariableRef* const kModsTabSchoolCharacters[] = {
    &kv_global::zodav_school_fanlist,  &kv_global::raze_school_fanlist,    &kv_global::dede_school_fanlist,
    &kv_global::zizava_school_fanlist, &kv_global::ruved_school_fanlist,   &kv_global::dodo_school_fanlist,
    &kv_global::rioter_school_fanlist, &kv_global::zadazu_school_fanlist,  &kv_global::vazader_school_fanlist,
    &kv_global::dazer_school_fanlist,  &kv_global::toshiaki_school_fanlist, &kv_global::juri_school_fanlist,
};

double ModsTabSize(kiv::Frame& frame, const VariableRef* list) {
    return Call(ds_list_size, kiv::Var(g_GlobalObject, list->id).get()).real();
}

void ModsTabCounts(kiv::Frame& frame) {
    using namespace kv_global;
    static const ModsTabCount lines[] = {
        {"DOWNTOWN: ", {&downtown_fanlist}, &downtown_fanlist_enemy, 1},
        {"SCHOOL: ", {&school_fanlist, &schoolhospital_fanlist}, &school_fanlist_enemy, 2},
        {"HOSPITAL: ", {&hospital_fanlist, &schoolhospital_fanlist}, &hospital_fanlist_enemy, 0},
        {"SEASIDE: ", {&seaside_fanlist}, &seaside_fanlist_enemy, 0},
        {"FOREST: ", {&forest_fanlist}, &forest_fanlist_enemy, 0},
        {"MANSION: ", {&mansion_fanlist}, &mansion_fanlist_enemy, 0},
        {"VILLAGE: ", {&village_fanlist}, &village_fanlist_enemy, 0},
        {"APARTMENT: ", {&apartment_fanlist}, &apartments_fanlist_enemy, 0},
        {"ZAVADEV: ", {&zavadev_fanlist}, nullptr, 0},
        {"ITHOTU: ", {&ithotu_fanlist}, nullptr, 0},
        {"ATH-YOLAZSTH: ", {&athyola_fanlist}, nullptr, 0},
        {"GOIZO: ", {&goizu_fanlist}, nullptr, 0},
        {"YGOTHAEG: ", {&ygothaeg_fanlist}, nullptr, 0},
    };
    Line(50); if (!Call(directory_exists, Self(dir)).truth() || !Gt(Self(n).get() - kiv::Value(1), 0)) return;
    Line(51); Script(text_init, 4, 0, 0, 0);
    Line(52); Script(draw_text_hext, 221, 83, Script(scrScript, 13, G(LOC_mod)), Self(sep), 139);
    Line(53); double d = 0, s = 0;
              for (const VariableRef* l : kModsTabDowntownCharacters) d += ModsTabSize(frame, l);
              for (const VariableRef* l : kModsTabSchoolCharacters) s += ModsTabSize(frame, l);
    Line(54); int k = Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4) ? 1 : 0;
    Line(55); if (!Eq(G(justmods), true)) return;
    Line(56); kiv::Value text = Str("");
              for (const ModsTabCount& c : lines) {
                  double events = c.characters == 1 ? d : c.characters == 2 ? s : 0;
                  for (const VariableRef* l : c.events) events += ModsTabSize(frame, l);
                  if (&c != &lines[0]) text += Str("\r\n\t");
                  text += kiv::Value(c.label) + Call(string, events);
                  if (c.enemies) text += Str(" (+") + Call(string, ModsTabSize(frame, c.enemies)) + Str(")");
              }
    Line(57); Script(draw_text_hext, 199, 156, text, Self(sep).get() - kiv::Value(k), 660);
}

// The mods-only switch: new runs leave a place's own cards out where mods
// give it some.
void ModsTabJustMods(kiv::Frame& frame) {
    Line(60); Script(clickable, 346, 128, 357, 139, Str("modevents"));
    Line(61); if (kiv::Pressed(frame, "modevents")) {
                  Script(thing);
                  G(justmods) = !Eq(G(justmods), true);
              }
    Line(62); if (Eq(G(justmods), true)) Call(draw_sprite, 92, 0, 346, 128);
}

// The way to the event editor, under the folder switch and drawn as its
// buttons are: the press is the title menu's, which opens the editor's tab
// next frame. The menu's way out of the editor comes back here.
void ModsTabEditor(kiv::Frame& frame) {
    static kiv::Value caption;
    Line(63); Script(text_init, 4, 0, 1, 1);
    Line(64); Script(clickable_text, 265, 52, 355, 63, Str("eventedit"), 0, G(newvalign)[2] - kiv::Value(4),
                     kiv::Literal(caption, "EVENT EDITOR"));
}

}  // namespace

KIV_SCRIPT(option_tab_mods) {
    Line(1); if (Eq(Self(mod_preview), 0)) {
    Line(2);     Call(draw_sprite, 28, 0, 0, 0);
                 ModsTabDrag(frame);
    Line(8);     Script(text_init, 4, 0, 0, 0);
    // The debug sort of the Down arrow has no list to act on (the rows are an
    // array): the key is read and does nothing.
    Line(9);     if (Call(keyboard_check_pressed, 40).truth() && Eq(G(debug), 1)) {
                 }
    Line(10);    kv_modstab::List(frame);
    Line(11);    Call(draw_sprite, 28, 3, 0, 0);
    Line(12);    if (Eq(G(justmods), true)) Call(draw_sprite, 28, 2, 0, 0);
                 ModsTabHeader(frame);
                 ModsTabFolders(frame);
                 ModsTabCounts(frame);
                 ModsTabJustMods(frame);
                 ModsTabEditor(frame);
    // "bye" is there only while the folder holds a mod: its face (frame 1
    // of the sheet, the button's box alone) is drawn with it, so an empty
    // folder shows no button that does nothing.
    Line(70);    if (Ne(Self(custom_event)[0], Str(""))) {
                     Call(draw_sprite_part, 28, 1, 373, 3, 11, 11, 373, 3);
    Line(71);        Script(clickable, 373, 3, 383, 13, Str("bye"));
    Line(72);        if (kiv::Pressed(frame, "bye")) {
                         Script(thing);
                         Self(tab) = 0;
                     }
                     kv_modstab::Details(frame);
                 }
                 kv_modstab::Footer(frame);
             }
    Line(100); if (Eq(Self(mod_preview), 2)) kv_modstab::EnemyPreview(frame);
    Line(200); if (Eq(Self(mod_preview), 1)) {
                   kv_modstab::EventPreview(frame);
    Line(290);     if (kiv::Pressed(frame, "back")) {
                       Script(thing);
                       Self(mod_preview) = 0;
                       Self(newmouse_y) = Self(new_y);
                       // Closed, the preview's sound is freed; the menu holds no stream.
                       if (kv_modstab::FreeSound(frame, kv_modstab::PreviewSound(frame))) Self(sound_added) = -1;
                   }
    Line(291);     Script(text_init, 4, 16777215, 0, 0);
    Line(292);     Script(draw_text_zel, 10, 295, Self(preview_where), 0);
               }
    return result;
}
