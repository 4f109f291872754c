// o_newgod's OPTIONS tab: the run's two-press exit, the music and effect
// volumes, the window scale, full screen with its border and stretch, the
// roll arithmetic, the extra help, the palette and the one- or two-bit look,
// and a footer naming the palette and the two volumes. The buttons of each
// group are offered, then their presses handled, in the same pass; the
// settings live in their globals, which the save writer keeps.
#include "game/objects/hub/HubTabs.h"

namespace {

// The buttons: name, box (from the hub's position), and the grid row of the
// hover help (-1: entry 2 of dec_misc, -2: entry 3; 0 for the volumes, whose
// help is built from two rows).
struct Button {
    const char* name;
    int x1, y1, x2, y2;
    int help;
};
constexpr Button kButtons[] = {
    {"voldown", 56, 51, 67, 62, 0},     {"volup", 69, 51, 80, 62, 0},      {"sfxvoldown", 56, 75, 67, 86, 0},
    {"sfxvolup", 69, 75, 80, 86, 0},    {"scale1", 137, 51, 148, 62, 23},  {"scale2", 137, 75, 148, 86, 24},
    {"scale3", 137, 99, 148, 110, 25},  {"ful", 56, 123, 67, 134, 28},     {"bordera", 69, 123, 80, 134, 26},
    {"borderb", 82, 123, 93, 134, 27},  {"pal0", 56, 147, 67, 158, 21},    {"pal-", 69, 147, 80, 158, 19},
    {"pal+", 82, 147, 93, 158, 20},     {"pal1", 95, 147, 106, 158, 18},   {"stretch", 137, 147, 148, 158, 15},
    {"1bit", 56, 171, 67, 182, 16},     {"2bit", 69, 171, 80, 182, 17},    {"math", 56, 99, 67, 110, -1},
    {"uiplus", 137, 123, 148, 134, -2},
};

const Button& Find(const char* name) {
    for (const Button& b : kButtons)
        if (std::string_view(b.name) == name) return b;
    return kButtons[0];
}

void Offer(kiv::Frame& frame, const char* name) {
    const Button& b = Find(name);
    if (!Self(shut).truth()) Script(clickable, b.x1, b.y1, b.x2, b.y2, kiv::Value(name), 512, 0);
}

// The check mark at the box's corner while the setting holds.
void Mark(kiv::Frame& frame, const char* name, bool holds) {
    const Button& b = Find(name);
    if (holds) Call(draw_sprite, 92, 0, Self(x) + b.x1, b.y1);
}

// A switch: 1 turns off, anything else (also a value never set to 0 or 1)
// turns on.
void Toggle(kiv::Frame& frame, kiv::Var v) {
    Script(thing);
    Self(new_value) = Eq(v, 1) ? 0 : 1;
    v = Self(new_value).get();
}

}  // namespace

namespace kv_hub {

void TabOptions(kiv::Frame& frame) {
    const double white = 16777215;
    Opening(frame, Self(sprite_index), 9, 8, false);
    // The exit: the first press arms it, a press while armed ends the run.
    Script(text_init, 2, white, 1, 0);
    Call(draw_text, Self(x) + 78, 25, Transl(frame, kv_self::dec_misc.id, Self(clicked_exit).truth() ? 1 : 0));
    // The button's plate stands as far in from the panel's right border as
    // from its left, so the caption (centred on x + 78, the panel's middle)
    // stands in the plate's middle and the plate clear of the border; the
    // box reached 10 pixels past the panel, and then met its border.
    if (!Self(shut).truth()) Script(clickable, 23, 21, 133, 37, Str("exit"), 512, 0);
    if (Pressed(frame, "exit")) {
        Script(thing);
        if (!Self(clicked_exit).truth()) {
            Self(clicked_exit) = true;
        } else {
            Self(endscreen) = true;
            Script(endgame_check);
        }
    }
    // The hover help, looked up every pass and tested on the boxes, so it
    // shows also while the buttons are held back.
    kiv::Value help[std::size(kButtons)];
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const Button& b = kButtons[i];
        if (b.help > 0) help[i] = Script(scrScript, b.help, G(LOC_ui));
        else if (b.help < 0) help[i] = Transl(frame, kv_self::dec_misc.id, 1 - b.help);
        else {
            const bool music = b.name[0] == 'v', up = std::string_view(b.name).ends_with("up");
            help[i] = Script(scrScript, music ? 140 : 141, G(LOC_ui)) + Str(" ") + Script(scrScript, up ? 11 : 10, G(LOC_ui));
        }
    }
    Self(shown) = Str("");
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const Button& b = kButtons[i];
        if (!Script(check_mousehover, b.x1, b.y1, b.x2, b.y2).truth()) continue;
        Self(shown) = help[i];
        break;
    }
    Script(text_init, 4, 0, 1, 1);
    Script(draw_text_hext, Self(x) + 78, 238 + G(newvalign)[2], Self(shown), Self(sep), 150);
    // Volumes: the step scripts acknowledge the press themselves.
    for (const char* name : {"voldown", "volup", "sfxvoldown", "sfxvolup"}) Offer(frame, name);
    if (Pressed(frame, "voldown")) Script(options_volume, Str("down"));
    if (Pressed(frame, "volup")) Script(options_volume, Str("up"));
    if (Pressed(frame, "sfxvoldown")) Script(options_sfxvolume, Str("down"));
    if (Pressed(frame, "sfxvolup")) Script(options_sfxvolume, Str("up"));
    // The window's scale and the roll arithmetic.
    for (const char* name : {"scale1", "scale2", "scale3", "math"}) Offer(frame, name);
    Mark(frame, "scale1", Eq(G(screen_scale), 1));
    Mark(frame, "scale2", Eq(G(screen_scale), 2));
    Mark(frame, "scale3", Eq(G(screen_scale), 3));
    for (int scale = 1; scale <= 3; ++scale) {
        if (!Pressed(frame, scale == 1 ? "scale1" : scale == 2 ? "scale2" : "scale3")) continue;
        Script(thing);
        G(screen_scale) = scale;
        Script(screen_check);
    }
    if (Pressed(frame, "math")) Toggle(frame, G(display_math_event));
    Mark(frame, "math", Eq(G(display_math_event), 1));
    // Full screen, its border and the extra help. The border is only
    // stored: the window is not set up again for it.
    for (const char* name : {"ful", "bordera", "borderb", "uiplus"}) Offer(frame, name);
    Mark(frame, "ful", Eq(G(screen_full), 1));
    Mark(frame, "bordera", Eq(G(fullscreen_display), 1));
    Mark(frame, "borderb", Eq(G(fullscreen_display), 0));
    Mark(frame, "uiplus", Eq(G(display_ui_plus), 1));
    if (Pressed(frame, "bordera")) {
        Script(thing);
        G(fullscreen_display) = 1;
    }
    if (Pressed(frame, "borderb")) {
        Script(thing);
        G(fullscreen_display) = 0;
    }
    if (Pressed(frame, "ful")) {
        Toggle(frame, G(screen_full));
        Script(screen_check);
    }
    if (Pressed(frame, "uiplus")) Toggle(frame, G(display_ui_plus));
    // The palette, without wrapping, and the stretch.
    for (const char* name : {"pal0", "pal-", "pal+", "pal1", "stretch"}) Offer(frame, name);
    if (Pressed(frame, "pal0")) Script(options_palette, Str("zero"));
    if (Pressed(frame, "pal-")) Script(options_palette, Str("minus"));
    if (Pressed(frame, "pal+")) Script(options_palette, Str("plus"));
    if (Pressed(frame, "pal1")) Script(options_palette, Str("max"));
    if (Pressed(frame, "stretch")) {
        Toggle(frame, G(fullscreen_stretch));
        Script(screen_check);
    }
    Mark(frame, "stretch", Eq(G(fullscreen_stretch), 1));
    // The one- or two-bit look.
    Offer(frame, "1bit");
    Offer(frame, "2bit");
    if (Pressed(frame, "1bit")) {
        Script(thing);
        G(bit_ini) = 1;
    }
    if (Pressed(frame, "2bit")) {
        Script(thing);
        G(bit_ini) = 2;
    }
    Mark(frame, "1bit", Eq(G(bit_ini), 1));
    Mark(frame, "2bit", Eq(G(bit_ini), 2));
    // The footer: the palette's name and the two volumes as string writes
    // them (0.7 as 0.70, 1 as 1), ending 3 pixels inside the light box's
    // right edge (x + 156), as the hover help's lines do; at the edge the
    // last letters touched it.
    kiv::Value music = Script(scrScript, 140, G(LOC_ui)) + Str(" ") + Script(scrScript, 29, G(LOC_ui));
    kiv::Value sound = Script(scrScript, 141, G(LOC_ui)) + Str(" ") + Script(scrScript, 29, G(LOC_ui));
    Script(text_init, 4, 0, 2, 0);
    Call(draw_text, Self(x) + 153, 188, Script(scrScript, G(my_palette), G(LOC_pal)));
    Call(draw_text, Self(x) + 153, 198, music + Str(": ") + Call(string, G(volume_ini)));
    Call(draw_text, Self(x) + 153, 210, sound + Str(": ") + Call(string, G(sfxvolume_ini)));
}

}  // namespace kv_hub
