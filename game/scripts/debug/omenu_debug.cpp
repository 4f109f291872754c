// omenu_debug(mode): the title menu's debug panel, shown only while the
// global god_debug is 1. Mode 0 draws the panel's background and the labels
// with the settings' current values; mode 1 lays its ten buttons, whose
// presses the title menu carries out (six of them flip a setting). Any other
// mode does nothing.
#include "game/kiv.h"

namespace {

struct Label {
    const VariableRef* global;  // null: always drawn
    kiv::Value value;
    const char* text;
    int dx, y;
};

struct Button {
    const char* name;
    int dx1, y1, dx2, y2;
};
const Button kButtons[] = {
    {"goddebug", 0, 165, 89, 182},   {"vekdebug", 0, 185, 89, 202}, {"introdebug", 0, 145, 91, 163},
    {"myst15", 0, 107, 91, 143},     {"myst610", 0, 69, 91, 105},   {"vuzad", 93, 29, 184, 47},
    {"vek2", 93, 49, 184, 67},       {"filter", 93, 69, 184, 87},   {"noachiev", 0, 29, 91, 47},
    {"allachiev", 0, 49, 91, 67},
};

}  // namespace

KIV_SCRIPT(omenu_debug) {
    static const Label kLabels[] = {
        {&kv_global::debug, 0, "debug: off", 2, 167},
        {&kv_global::debug, 1, "debug: on", 2, 167},
        {&kv_global::vekdemo, 0, "vekdemo: off", 2, 187},
        {&kv_global::vekdemo, 1, "vekdemo: on", 2, 187},
        {&kv_global::goddebug_intro, 0, "intro: off", 2, 147},
        {&kv_global::goddebug_intro, 1, "intro: on", 2, 147},
        {&kv_global::vuzad_test, true, "hesk's font: on", 93, 29},
        {&kv_global::vuzad_test, false, "hesk's font: off", 93, 29},
        {&kv_global::display_allowfilter, true, "noise allowed", 93, 69},
        {&kv_global::display_allowfilter, false, "noise not allowed", 93, 69},
        {nullptr, 0, "new vek demo", 93, 49},
    };
    struct Mystery {
        int value;
        const char* first;
        const char* second;
    };
    static const Mystery kMystery[] = {
        {0, "force mystery\r\n\t1-5: OFF", "force mystery\r\n\t6-10: OFF"},
        {1, "force mystery\r\n\t1-5: ON", "force mystery\r\n\t6-10: OFF"},
        {2, "force mystery\r\n\t1-5: OFF", "force mystery\r\n\t6-10: ON"},
    };
    Line(1); if (Eq(Arg(0), 0) && Eq(G(god_debug), 1)) {
    Line(2);     Call(draw_sprite, Self(sprite_index), 16, Self(xx), 0);
    Line(3);     Script(text_init, 4, 16777215, 0, 0);
    Line(4);     for (const Label& l : kLabels)
                     if (!l.global || Eq(kiv::Var(g_GlobalObject, l.global->id), l.value))
                         Call(draw_text, Self(xx) + kiv::Value(l.dx), l.y, kiv::Value(l.text));
    Line(5);     for (const Mystery& m : kMystery)
                     if (Eq(G(goddebug_mystery), m.value)) {
                         Call(draw_text, Self(xx) + kiv::Value(2), 109, kiv::Value(m.first));
                         Call(draw_text, Self(xx) + kiv::Value(2), 71, kiv::Value(m.second));
                     }
    Line(6);     Call(draw_text, Self(xx) + kiv::Value(2), 34, Str("clear achievmt"));
    Line(7);     Call(draw_text, Self(xx) + kiv::Value(2), 54, Str("all achievmt"));
             }
    Line(8); if (Eq(Arg(0), 1) && Eq(G(god_debug), 1)) {
    Line(9);     for (const Button& b : kButtons)
                     Script(clickable, Self(xx) + kiv::Value(b.dx1), b.y1, Self(xx) + kiv::Value(b.dx2), b.y2, kiv::Value(b.name));
             }
    return result;
}
