// option_tab_options(): the title menu's options screen, drawn and handled in
// one pass every frame while the menu's `tab` is 1. The panel with its exit
// and page buttons, one of three pages by `options_tab` (2 languages, 0
// display and sound, 1 gameplay), then the side panel: palette name, the two
// levels and the hover help `shown`.
//
// Every row is a `clickable` hotspot and a handler in the same frame, so a
// press shows in the same frame's check marks. A handler that changes a
// setting ends with the quick settings save, so nothing chosen here is lost
// when the game ends; the language rows also restart the game a frame later,
// once their save is written.
#include "game/kiv.h"
#include "game/scripts/save/SaveWrite.h"
#include "game/scripts/text/BoldText.h"

namespace {

constexpr int kPanelX = 307, kPanelY = 63;
constexpr int kRowTop = kPanelY + 73, kRowBottom = kPanelY + 84;

// A box relative to the panel's origin.
struct OptBox {
    int x1, y1, x2, y2;
};

void OptCheck(kiv::Frame& frame, const OptBox& b) { Call(draw_sprite, 92, 0, b.x1, b.y1); }

bool OptPressed(kiv::Frame& frame, const char* name, kiv::Value& slot) {
    return kiv::Pressed(frame, kiv::Literal(slot, name));
}

// ---- The language page: a row for each language folder beside the game.

struct OptLanguage {
    const char* folder;
    const char* button;
    const char* caption;
    int top, bottom, lift, language;
};
const OptLanguage kLanguages[] = {
    {"language/engLanguage", "tEng", "ENGLISH", 48, 65, 1, 0},
    {"language/japLanguage", "tJap", "日本語", 67, 84, 2, 1},
    {"language/chtLanguage", "tCht", "繁體中文", 86, 103, 2, 3},
    {"language/chsLanguage", "tChs", "简体中文", 105, 122, 2, 2},
    {"language/korLanguage", "tKor", "한국어", 124, 141, 2, 4},
    {"language/fraLanguage", "tFra", "FRANÇAIS", 143, 160, 1, 5},
    {"language/gerLanguage", "tGer", "DEUTSCH", 162, 179, 1, 6},
};
// The handlers' order, which is not the rows' order.
const int kLanguageHandlers[] = {0, 1, 3, 2, 4, 5, 6};

void OptLanguagePage(kiv::Frame& frame) {
    static kiv::Value folders[7], buttons[7], captions[7];
    Line(40); Script(text_init, 2, 0, 1, 1);
    Line(41); for (int i = 0; i < 7; ++i) {
                  const OptLanguage& l = kLanguages[i];
                  kiv::Value path = Self(working_directory) + kiv::Literal(folders[i], l.folder);
                  if (Call(directory_exists, path).truth())
                      Script(clickable_text, kPanelX + 6, kPanelY + l.top, kPanelX + 120, kPanelY + l.bottom,
                             kiv::Literal(buttons[i], l.button), 0, G(newvalign)[2] + kiv::Value(l.lift),
                             kiv::Literal(captions[i], l.caption));
              }
    // A press stores the language, saves the settings and restarts the game
    // in the next frame; the press is not consumed and nothing sounds.
    Line(42); for (int i : kLanguageHandlers) {
                  const OptLanguage& l = kLanguages[i];
                  if (OptPressed(frame, l.button, buttons[i])) {
                      const kiv::Value before = G(language);
    Line(43);         G(language) = l.language;
    Line(44);         Script(scr_systemsave_quick);
    Line(45);         if (save_write::MayRestartForLanguage(frame, before)) Self(alarm).set(5, 1);
                  }
              }
    // While saves are not written a pick does not restart the game (the
    // restart would lose what is not saved): the title menu's notice says
    // why, below the sheet, which covers its own place.
    Line(46); if (Eq(G(target_platform), 0) && Ge(G(continue_refused), run_keys::kRefusedSaveUnreadable)) {
                  Script(text_init, 4, 16777215, 0, 0);
                  Script(draw_text_zel, Self(xx) + kiv::Value(166), 293,
                         run_keys::RefusedNotice(frame), 0);
              }
}

// ---- The display and sound page.

const OptBox kFps = {110, 121, 121, 132}, kFul = {36, 73, 47, 84}, kBorderA = {49, 73, 60, 84},
             kBorderB = {62, 73, 73, 84}, kScale1 = {36, 97, 47, 108}, kScale2 = {36, 121, 47, 132},
             kScale3 = {36, 145, 47, 156}, kStretch = {110, 97, 121, 108}, kPal0 = {110, 50, 121, 61},
             kPalMinus = {123, 50, 134, 61}, kPalPlus = {136, 50, 147, 61}, kPal1 = {149, 50, 160, 61},
             kBit1 = {110, 73, 121, 84}, kBit2 = {123, 73, 134, 84}, kSfxDown = {109, 144, 122, 157},
             kSfxUp = {123, 144, 135, 157}, kVolDown = {36, 50, 47, 61}, kVolUp = {49, 50, 60, 61};

OptBox OptAt(const OptBox& b) { return {kPanelX + b.x1, kPanelY + b.y1, kPanelX + b.x2, kPanelY + b.y2}; }

void OptButton(kiv::Frame& frame, const OptBox& rel, const char* name, kiv::Value& slot) {
    OptBox b = OptAt(rel);
    Script(clickable, b.x1, b.y1, b.x2, b.y2, kiv::Literal(slot, name));
}

// A toggle: any value but 1 counts as off, and a press turns it into 1.
void OptToggle(kiv::Frame& frame, const VariableRef& setting) {
    kiv::Var g = kiv::Var(g_GlobalObject, setting.id);
    if (Ne(g.get(), 1)) Self(new_value) = 1;
    else Self(new_value) = 0;
    g = Self(new_value).get();
}

// A button that gives its setting one value: the press is used up, the value
// stored and the settings saved.
void OptRadio(kiv::Frame& frame, int line, const char* name, kiv::Value& slot, const VariableRef& setting, int value) {
    Line(line); if (OptPressed(frame, name, slot)) {
    Line(line + 1); Script(thing);
    Line(line + 2); kiv::Var(g_GlobalObject, setting.id) = value;
    Line(line + 3); Script(scr_systemsave_quick);
                }
}

void OptDisplayPage(kiv::Frame& frame) {
    static kiv::Value n[18];
    kiv::Var fps = kiv::Var(g_GlobalObject, kv_global::screen_fps.id);
    // 1. The lighter effects.
    Line(50); OptButton(frame, kFps, "fps", n[0]);
    Line(51); if (OptPressed(frame, "fps", n[0])) {
    Line(52);     Script(thing);
    Line(53);     OptToggle(frame, kv_global::screen_fps);
    Line(54);     Script(scr_systemsave_quick);
              }
    Line(55); if (Eq(fps.get(), 1)) OptCheck(frame, OptAt(kFps));
    // 2. The effect and music levels, through their step scripts.
    Line(60); OptButton(frame, kSfxDown, "sfxvoldown", n[1]);
    Line(61); OptButton(frame, kSfxUp, "sfxvolup", n[2]);
    Line(62); if (OptPressed(frame, "sfxvoldown", n[1])) {
                  Script(options_sfxvolume, Str("down"));
                  Script(scr_systemsave_quick);
              }
    Line(63); if (OptPressed(frame, "sfxvolup", n[2])) {
                  Script(options_sfxvolume, Str("up"));
                  Script(scr_systemsave_quick);
              }
    Line(64); OptButton(frame, kVolDown, "voldown", n[3]);
    Line(65); OptButton(frame, kVolUp, "volup", n[4]);
    Line(66); if (OptPressed(frame, "voldown", n[3])) {
                  Script(options_volume, Str("down"));
                  Script(scr_systemsave_quick);
              }
    Line(67); if (OptPressed(frame, "volup", n[4])) {
                  Script(options_volume, Str("up"));
                  Script(scr_systemsave_quick);
              }
    // 3. Full screen.
    Line(70); OptButton(frame, kFul, "ful", n[5]);
    Line(71); if (OptPressed(frame, "ful", n[5])) {
    Line(72);     Script(thing);
    Line(73);     OptToggle(frame, kv_global::screen_full);
    Line(74);     Script(screen_check);
    Line(75);     Script(scr_systemsave_quick);
              }
    Line(76); if (Eq(G(screen_full), 1)) OptCheck(frame, OptAt(kFul));
    // 4. The full-screen border: a pair of radio buttons, applied by the
    // run-state object's next drawing.
    Line(80); OptButton(frame, kBorderA, "bordera", n[6]);
    Line(81); OptButton(frame, kBorderB, "borderb", n[7]);
    OptRadio(frame, 82, "bordera", n[6], kv_global::fullscreen_display, 1);
    OptRadio(frame, 86, "borderb", n[7], kv_global::fullscreen_display, 0);
    Line(90); if (Eq(G(fullscreen_display), 1)) OptCheck(frame, OptAt(kBorderA));
    Line(91); if (Eq(G(fullscreen_display), 0)) OptCheck(frame, OptAt(kBorderB));
    // 5. The window scale, each button handled at once.
    struct Scale {
        const OptBox* box;
        const char* name;
        int value, slot;
    };
    static const Scale kScales[] = {{&kScale1, "scale1", 1, 8}, {&kScale2, "scale2", 2, 9}, {&kScale3, "scale3", 3, 10}};
    for (const Scale& s : kScales) {
        Line(100 + 5 * (s.value - 1)); OptButton(frame, *s.box, s.name, n[s.slot]);
        Line(101 + 5 * (s.value - 1)); if (OptPressed(frame, s.name, n[s.slot])) {
                                           Script(thing);
                                           Self(new_value) = s.value;
                                           G(screen_scale) = Self(new_value).get();
                                           Script(screen_check);
                                           Script(scr_systemsave_quick);
                                       }
    }
    Line(115); for (const Scale& s : kScales)
                   if (Eq(G(screen_scale), s.value)) OptCheck(frame, OptAt(*s.box));
    // 6. The palette steps, which forget the press themselves.
    Line(120); OptButton(frame, kPal0, "pal0", n[11]);
    Line(121); OptButton(frame, kPalMinus, "pal-", n[12]);
    Line(122); OptButton(frame, kPalPlus, "pal+", n[13]);
    Line(123); OptButton(frame, kPal1, "pal1", n[14]);
    struct Step {
        const char* name;
        const char* mode;
        int slot;
    };
    static const Step kSteps[] = {{"pal0", "zero", 11}, {"pal-", "minus", 12}, {"pal+", "plus", 13}, {"pal1", "max", 14}};
    static kiv::Value modes[4];
    for (int i = 0; i < 4; ++i) {
        Line(124 + i); if (OptPressed(frame, kSteps[i].name, n[kSteps[i].slot])) {
                           Script(options_palette, kiv::Literal(modes[i], kSteps[i].mode));
                           Script(scr_systemsave_quick);
                       }
    }
    // 7. The colour depth.
    Line(130); OptButton(frame, kBit1, "1bit", n[15]);
    Line(131); OptButton(frame, kBit2, "2bit", n[16]);
    OptRadio(frame, 132, "1bit", n[15], kv_global::bit_ini, 1);
    OptRadio(frame, 136, "2bit", n[16], kv_global::bit_ini, 2);
    Line(140); if (Eq(G(bit_ini), 1)) OptCheck(frame, OptAt(kBit1));
    Line(141); if (Eq(G(bit_ini), 2)) OptCheck(frame, OptAt(kBit2));
    // 8. Stretching in full screen.
    Line(150); OptButton(frame, kStretch, "stretch", n[17]);
    Line(151); if (OptPressed(frame, "stretch", n[17])) {
    Line(152);     Script(thing);
    Line(153);     OptToggle(frame, kv_global::fullscreen_stretch);
    Line(154);     Script(screen_check);
    Line(155);     Script(scr_systemsave_quick);
               }
    Line(156); if (Eq(G(fullscreen_stretch), 1)) OptCheck(frame, OptAt(kStretch));
    // 9. The hover help: every text looked up, then the first box under the
    // pointer names its own.
    auto ui = [&](int row) { return Script(scrScript, row, G(LOC_ui)); };
    Line(160); kiv::Value space = Str(" ");
    kiv::Value help[18] = {
        ui(15), ui(16), ui(17), ui(18), ui(20), ui(19), ui(21), ui(22), ui(23), ui(24), ui(25), ui(26), ui(27), ui(28),
        ui(141) + space + ui(10), ui(141) + space + ui(11), ui(140) + space + ui(11), ui(140) + space + ui(10),
    };
    static const OptBox* const kHover[18] = {&kStretch, &kBit1,    &kBit2,    &kPal1,    &kPalPlus, &kPalMinus,
                                             &kPal0,    &kFps,     &kScale1,  &kScale2,  &kScale3,  &kBorderA,
                                             &kBorderB, &kFul,     &kSfxDown, &kSfxUp,   &kVolUp,   &kVolDown};
    Line(161); Self(shown) = Str("");
               for (int i = 0; i < 18; ++i) {
                   OptBox b = OptAt(*kHover[i]);
                   if (Eq(Script(check_mousehover, b.x1, b.y1, b.x2, b.y2), true)) {
                       Self(shown) = help[i];
                       break;
                   }
               }
}

// ---- The gameplay page: eleven switches.

struct OptSwitch {
    const char* name;
    OptBox box;
    const VariableRef* setting;
    bool tickedAtZero;  // "intro" is ticked while its setting is 0
    bool checksScreen;  // "trail" applies the window settings again
};
const OptSwitch kSwitches[] = {
    {"uiplus", {36, 50, 47, 61}, &kv_global::display_ui_plus, false, false},
    {"math", {36, 73, 47, 84}, &kv_global::display_math_event, false, false},
    {"pal_ask", {36, 97, 47, 108}, &kv_global::askagain_ini, false, false},
    {"trail", {36, 121, 47, 132}, &kv_global::screen_trail, false, true},
    {"mysteryhelp", {110, 50, 121, 61}, &kv_global::mystery_tip, false, false},
    {"intro", {110, 73, 121, 84}, &kv_global::intro_ini, true, false},
    {"wavy", {110, 97, 121, 108}, &kv_global::wavy_ini, false, false},
    {"controller", {110, 120, 121, 131}, &kv_global::controller_init, false, false},
    {"neighbor", {110, 143, 121, 154}, &kv_global::neighbor_init, false, false},
    {"suitcase", {184, 50, 195, 61}, &kv_global::suitcase_init, false, false},
    {"cardpack", {184, 73, 195, 84}, &kv_global::cardpack_init, false, false},
};
// The hover order (indices into the switches) and each one's help row.
const int kSwitchHover[11][2] = {{9, 83}, {10, 84}, {8, 85}, {7, 86}, {6, 87}, {5, 88},
                                 {4, 89}, {3, 90}, {2, 91}, {1, 92}, {0, 93}};

void OptGameplayPage(kiv::Frame& frame) {
    static kiv::Value names[11];
    for (int i = 0; i < 11; ++i) {
        const OptSwitch& s = kSwitches[i];
        kiv::Var g = kiv::Var(g_GlobalObject, s.setting->id);
        Line(200 + 4 * i); OptButton(frame, s.box, s.name, names[i]);
        Line(201 + 4 * i); if (OptPressed(frame, s.name, names[i])) {
                               Script(thing);
                               OptToggle(frame, *s.setting);
                               if (s.checksScreen) Script(screen_check);
                               Script(scr_systemsave_quick);
                           }
        Line(202 + 4 * i); if (Eq(g.get(), s.tickedAtZero ? 0 : 1)) OptCheck(frame, OptAt(s.box));
    }
    Line(250); Self(shown) = Str("");
               for (const auto& h : kSwitchHover) {
                   OptBox b = OptAt(kSwitches[h[0]].box);
                   if (Eq(Script(check_mousehover, b.x1, b.y1, b.x2, b.y2), true)) {
                       Self(shown) = Script(scrScript, h[1], G(LOC_hal));
                       break;
                   }
               }
}

}  // namespace

KIV_SCRIPT(option_tab_options) {
    Line(1); Script(palette_basic);
    Line(2); Call(draw_sprite, 295, Self(options_tab), kPanelX, kPanelY);
    Line(3); Script(text_init, 4, 0, 1, 0);
    // The page labels, the chosen one drawn twice a pixel apart (bold), both
    // its copies in the body font's spaced twin.
    auto label = [&](int i, int dx) {
        auto draw = [&] { Call(draw_text, kPanelX + 42 + 78 * i + dx, kPanelY + 23, Script(scrScript, 400 + i, G(LOC_ui))); };
        if (Eq(Self(options_tab), i)) kv_text::Bold(frame, draw);
        else draw();
    };
    Line(4); for (int i = 0; i < 3; ++i) label(i, 0);
    for (int i = 0; i < 3; ++i) {
        Line(5 + i); if (Eq(Self(options_tab), i)) label(i, 1);
    }
    // The exit button: back to the front screen from the next frame.
    Line(8); Script(clickable, kPanelX + 11, kPanelY + 6, kPanelX + 21, kPanelY + 16, Str("ex"));
    Line(9); if (Eq(Self(thing_pressed), Str("ex"))) {
    Line(10);     Script(thing);
    Line(11);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(12);     Self(tab) = 0;
             }
    // The page buttons: the new page runs in this frame, its picture and
    // bold label follow in the next.
    static kiv::Value tabs[3];
    static const char* const kTabs[3] = {"tab1", "tab2", "tab3"};
    Line(13); for (int i = 0; i < 3; ++i)
                  Script(clickable, kPanelX + 4 + 78 * i, kPanelY + 22, kPanelX + 80 + 78 * i, kPanelY + 36,
                         kiv::Literal(tabs[i], kTabs[i]));
    Line(14); for (int i = 0; i < 3; ++i)
                  if (OptPressed(frame, kTabs[i], tabs[i])) {
                      Script(thing);
                      Script(audio_play_sound_ext, 27, 1, 0);
                      Self(options_tab) = i;
                  }
    Line(15); if (Eq(Self(options_tab), 2)) OptLanguagePage(frame);
    Line(16); if (Eq(Self(options_tab), 0)) OptDisplayPage(frame);
    Line(17); if (Eq(Self(options_tab), 1)) OptGameplayPage(frame);
    // The side panel, on every page.
    Line(20); kiv::Value volume_label = Script(scrScript, 140, G(LOC_ui)) + Str(" ") + Script(scrScript, 29, G(LOC_ui));
    Line(21); kiv::Value sfxvolume_label = Script(scrScript, 141, G(LOC_ui)) + Str(" ") + Script(scrScript, 29, G(LOC_ui));
    Line(22); Script(text_init, 2, 16777215, 2, 0);
    Line(23); kiv::Value palette = Script(scrScript, G(my_palette), G(LOC_pal));
              Call(draw_text, 626, 174, palette);
    Line(24); if (Ne(G(language), 1) && Ne(G(language), 2) && Ne(G(language), 3)) Call(draw_text, 625, 174, palette);
    Line(25); Call(draw_text, 626, 186, volume_label + Str(": ") + Call(string, G(volume_ini)));
    Line(26); Call(draw_text, 626, 199, sfxvolume_label + Str(": ") + Call(string, G(sfxvolume_ini)));
    Line(27); Script(text_init, 4, 0, 1, 1);
    Line(28); Script(draw_text_hext, 536, kiv::Value(234) + G(newvalign)[0] - 2, Self(shown), Self(sep), 170);
    return result;
}
