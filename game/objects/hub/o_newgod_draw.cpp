// o_newgod's draw frame, which is also the menu's input pass: the palette,
// the input layer, the debug input bars, then (unless the game intro, the
// character selection or an old god's card is up) the active tab's section,
// the tab bar with its buttons and the hover help; the give-up hold and the
// end screen run every frame. Buttons are offered with `clickable`, which
// writes the pressed name into thing_pressed for the tests further down.
#include "game/objects/hub/HubTabs.h"
#include "game/scripts/ui/ShadeBeside.h"

namespace {

// The tab buttons: box (measured from the hub), the highlight's range from
// the hub's x, whether only the full edition has it, the hover help's row.
struct TabButton {
    const char* name;
    int x1, x2, lit1, lit2;
    bool fullOnly;
};
constexpr TabButton kTabs[] = {
    {"ITEMS", 1, 18, 1, 18, false},          {"SPELLS", 21, 38, 21, 38, false},
    {"STATUS", 41, 58, 41, 58, false},       {"ALLIES AND PERKS", 61, 78, 62, 78, true},
    {"TOWN", 81, 98, 81, 98, true},          {"GAME", 101, 118, 101, 118, true},
    {"OLD GOD", 121, 138, 121, 138, true},   {"OPTIONS", 141, 158, 141, 158, false},
};
// The press tests' order.
constexpr const char* kPressOrder[] = {"TOWN", "ALLIES AND PERKS", "ITEMS", "SPELLS", "STATUS", "GAME", "OPTIONS", "OLD GOD"};

// Steps 6-7: the section whose name the tab holds; each opens with its
// underlay, the curtain and its overlay, and draws and handles the rest.
void DrawSection(kiv::Frame& frame) {
    static const struct { const char* name; void (*draw)(kiv::Frame&); } kSections[] = {
        {"ITEMS", kv_hub::TabItems}, {"SPELLS", kv_hub::TabSpells},  {"STATUS", kv_hub::TabStatus},
        {"OPTIONS", kv_hub::TabOptions}, {"GAME", kv_hub::TabGame},   {"OLD GOD", kv_hub::TabOldGod},
        {"ALLIES AND PERKS", kv_hub::TabAllies}, {"TOWN", kv_hub::TabTown},
    };
    for (const auto& s : kSections)
        if (Eq(Self(tab), kiv::Value(s.name))) return s.draw(frame);
}

// Step 8: the bar, its buttons, the highlight, the debug Start button and
// the presses.
void DrawTabBar(kiv::Frame& frame) {
    const bool demo = Eq(G(vekdemo), 1);
    if (Eq(G(vekdemo), 0)) Call(draw_sprite, 284, 1, Self(x), Self(y));
    if (demo) Call(draw_sprite, 284, 10, Self(x), Self(y));
    if (!Self(shut).truth())
        for (const TabButton& t : kTabs)
            if (!t.fullOnly || Eq(G(vekdemo), 0)) Script(clickable, t.x1, 299, t.x2, 318, kiv::Value(t.name), 512, 0);
    for (const TabButton& t : kTabs)
        if (Eq(Self(tab), kiv::Value(t.name)))
            // The open tab's mark beside its sign (the bar's art keeps each
            // sign within the columns three in from its left and four from its right).
            kv_ui::ShadeBeside(frame, Self(x).get().real() + t.lit1, 300, Self(x).get().real() + t.lit2, 319, 0, 300,
                               {{Self(x).get().real() + t.x1 + 3, Self(x).get().real() + t.x2 - 3}});
    if (Call(gamepad_button_check_pressed, G(device), 32778).truth() && Eq(G(debug), 1)) Self(tab) = Str("debug");
    for (const char* name : kPressOrder) {
        if (!Pressed(frame, name)) continue;
        Self(thing_pressed) = Str("");
        Self(curtain_image) = 0;
        Self(tab) = kiv::Value(name);
        Script(audio_play_sound_ext, 27, 1, 0);
        Self(clicked_exit) = false;
    }
}

// Step 9: the help line under the tab bar for what the pointer is over.
void DrawHoverHelp(kiv::Frame& frame) {
    struct Box {
        int x1, y1, x2, y2, row;
        int when;  // 0 always, 1 ITEMS with the extra help, 2 full edition, 3 town before its tutorial
    };
    static const Box kBoxes[] = {
        {130, 97, 170, 107, 34, 1}, {130, 86, 170, 96, 35, 1},  {131, 1, 169, 16, 36, 1},
        {131, 20, 169, 35, 37, 1},  {81, 299, 98, 318, 43, 3},  {1, 299, 18, 318, 38, 0},
        {21, 299, 38, 318, 39, 0},  {41, 299, 58, 318, 40, 0},  {61, 299, 78, 318, 44, 2},
        {101, 299, 118, 318, 41, 2}, {121, 299, 138, 318, 42, 2}, {141, 299, 158, 318, 3, 0},
    };
    kiv::Value texts[12];
    for (int i = 0; i < 12; ++i) texts[i] = Script(scrScript, kBoxes[i].row, G(LOC_ui));
    Self(shown) = Str("");
    // A box whose condition fails is passed over whether or not the pointer
    // is on it, so it is not hit-tested: only the boxes that can show a line
    // are live on the frame.
    for (int i = 0; i < 12; ++i) {
        const Box& b = kBoxes[i];
        bool holds = b.when == 0 || (b.when == 1 && Eq(Self(tab), Str("ITEMS")) && Eq(G(display_ui_plus), 1)) ||
                     (b.when == 2 && Eq(G(vekdemo), 0)) ||
                     (b.when == 3 && Eq(G(vekdemo), 0) && !G(general_tutorial)[1].truth());
        if (!holds) continue;
        if (!Script(check_mousehover, b.x1, b.y1, b.x2, b.y2).truth()) continue;
        Self(shown) = texts[i];
        break;
    }
    Script(text_init, 2, 0, 1, 0);
    Script(draw_text_zel, Self(x) + kiv::Value(86), Self(y) + kiv::Value(325), Self(shown), 1, -2);
}

// Step 12: holding Q gives the run up on the 46th held frame. Not while the
// game intro's or the basic tutorial's page is up either: each stands over
// the hub, so the end-of-run screen opened under it, hidden until its pages
// were read.
void GiveUpHold(kiv::Frame& frame) {
    if (Call(keyboard_check, 81).truth() && !Call(instance_exists, kv_object::cardgod_character).truth() &&
        !Call(instance_exists, kv_object::cardgod_godselect).truth() && !Self(endscreen).truth() &&
        !Call(instance_exists, kv_object::cardgod_intro).truth() &&
        !Call(instance_exists, kv_object::cardgod_gameintro).truth() &&
        !Call(instance_exists, kv_object::obj_basictutorial).truth()) {
        Script(create_glitch, 1);
        Self(death_timer) += 0.2;
    }
    if (Call(keyboard_check_released, 81).truth() || Self(endscreen).truth()) Self(death_timer) = 0;
    if (Gt(Self(death_timer), 9)) {
        if (Eq(G(vekdemo), 0) && !Call(instance_exists, kv_object::cardgod_character).truth() && !Self(endscreen).truth()) {
            Self(endscreen) = true;
            Script(endgame_check);
            G(can_load) = 0;
        } else if (!Self(endscreen).truth()) {
            Self(alarm).set(9, 1);
        }
    }
}

}  // namespace

KIV_EVENT(o_newgod, Draw_0) {
    Line(1); Script(palette_basic);
    Line(2); if (Call(instance_exists, kv_object::object191).truth()) G(warstwa) = 3;
             else if (Call(instance_exists, kv_object::o_spell).truth() || Call(instance_exists, kv_object::o_item).truth() ||
                      Call(instance_exists, kv_object::o_status_card).truth()) G(warstwa) = 2;
             else if (Call(instance_exists, kv_object::o_card).truth()) G(warstwa) = 1;
             else G(warstwa) = 0;
    Line(3); static const struct { const VariableRef& flag; const char* prefix; } kBars[] = {
                 {kv_self::debug_item, "DEBUG ITEM: "},     {kv_self::debug_spell, "DEBUG SPELL: "},
                 {kv_self::debug_perk, "DEBUG PERK: "},     {kv_self::debug_status, "DEBUG STATUS: "},
                 {kv_self::debug_command, "DEBUG EVENT: "},
             };
    Line(4); for (const auto& bar : kBars) {
                 if (!SelfId(bar.flag.id).truth()) continue;
                 Call(draw_sprite_ext, 75, 0, 0, 0, 512, 13, 0, 16777215, 1);
                 Script(text_init, 4, 16777215, 0, 0);
                 Call(draw_text, 2, 2, Call(string_hash_to_newline, kiv::Value(bar.prefix) + Self(key_input)));
             }
    // The summoning circle covers the menu as the god card does, so the
    // menu is held back under it too: no unseen button takes its clicks.
    Line(5); if (!Call(instance_exists, kv_object::cardgod_zavadev).truth() &&
                 !Call(instance_exists, kv_object::cardgod_gameintro).truth() &&
                 !Call(instance_exists, kv_object::cardgod_character).truth() &&
                 !Call(instance_exists, kv_object::cardgod_godselect).truth()) {
    Line(6);     DrawSection(frame);
    Line(8);     DrawTabBar(frame);
    Line(9);     DrawHoverHelp(frame);
    Line(10);    if (Call(instance_exists, kv_object::q007_goodending).truth()) Call(draw_sprite, 127, 3, Self(x), Self(y));
                 if (Call(instance_exists, kv_object::q018_ending).truth()) Call(draw_sprite, 127, 3, Self(x), Self(y));
             }
    Line(12); GiveUpHold(frame);
    // The end screen draws only while it is open, so it is asked for only
    // then.
    Line(13); if (Self(endscreen).truth()) Script(endscreen_draw);
}
