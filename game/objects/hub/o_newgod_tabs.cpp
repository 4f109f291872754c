// o_newgod's four tabs beside the character stat panel: ITEMS (the equipped
// items with their card buttons, the ritual or the heiress's share, the
// counters), SPELLS (the ritual and the counters), STATUS and ALLIES AND
// PERKS (the list frames behind their entries). The entries of the lists are
// objects of their own that show themselves on their tab; these sections
// draw what stands around them.
#include "game/objects/hub/HubTabs.h"

namespace kv_hub {

void Opening(kiv::Frame& frame, const kiv::Value& sheet, int under, int over, bool stats) {
    Call(draw_sprite, sheet, under, Self(x), Self(y));
    Script(tab_curtain);
    Call(draw_sprite, sheet, over, Self(x), Self(y));
    if (!stats) return;
    if (Eq(G(difficulty), 3)) Call(draw_sprite, 284, 28, Self(x), Self(y));
    Script(tab_ruza_display);
}

}  // namespace kv_hub

namespace {

using kv_hub::Transl;

// The two captions over the attribute values, each drawn twice a pixel
// apart: the right one right-aligned at x + 157, the left one at x + 1. In
// German they take font 6, and on three tabs stand a row higher. Our font's
// last column reaches the column before its right edge: at x + 158 the
// second copy's last column stood past the screen's right edge, x + 156.
void Captions(kiv::Frame& frame, bool whiteFirst, bool germanNudge) {
    if (whiteFirst) Script(text_init, 2, 16777215, 0, 0);
    Script(text_init, 0, 0, 2, 0);
    int nudge = 0;
    if (Eq(G(language), 6)) {
        Call(draw_set_font, 6);
        if (germanNudge) nudge = -1;
    }
    kiv::Value right = Transl(frame, kv_self::dec_misc.id, 17), left = Transl(frame, kv_self::dec_misc.id, 16);
    Script(draw_text_hext, Self(x) + 157, 212 + nudge, right, Self(sep), 100);
    Script(draw_text_hext, Self(x) + 156, 212 + nudge, right, Self(sep), 100);
    Call(draw_set_halign, 0);
    Script(draw_text_hext, Self(x) + 1, 212 + nudge, left, Self(sep), 100);
    Script(draw_text_hext, Self(x) + 2, 212 + nudge, left, Self(sep), 100);
}

// The list frame behind the entries of `entry`: frame 19 + n of the hub's
// sheet has n slots, one to eight.
void ListFrame(kiv::Frame& frame, int32_t entry) {
    const int n = Call(instance_number, entry).int32();
    Call(draw_sprite, Self(sprite_index), 19 + std::min(std::max(n, 1), 8), Self(x), Self(y));
}

// The ritual heading in white, thickened by a second copy a pixel right
// except in Japanese.
void RitualHeading(kiv::Frame& frame, int row) {
    kiv::Value heading = Transl(frame, kv_self::dec_misc.id, 15);
    Script(draw_text_hext, Self(x) + 8, row, heading, Self(sep), 150);
    if (!Eq(G(language), 1)) Script(draw_text_hext, Self(x) + 9, row, heading, Self(sep), 150);
}

// The ritual in force, or the no-ritual text between two dashes.
kiv::Value RitualText(kiv::Frame& frame) {
    if (Ne(G(ritual_active), Str(""))) return Call(string, G(ritual_active));
    return Str("-") + Call(string, Transl(frame, kv_self::transl_ritual.id, 0)) + Str("-");
}

// The four buttons over the basic counters; only the experience one is
// acted on (by the counters' panel), the other three keep their names in
// thing_pressed.
void CounterButtons(kiv::Frame& frame, int x1) {
    static const struct { const char* name; int y1, y2; } kCounters[] = {
        {"itemlimit", 97, 107}, {"spelllimit", 86, 96}, {"charlevel", 1, 16}, {"experience", 20, 35}};
    for (const auto& c : kCounters)
        if (!Self(shut).truth()) Script(clickable, x1, c.y1, 157, c.y2, kiv::Value(c.name), 512, 0);
}

}  // namespace

namespace kv_hub {

void TabItems(kiv::Frame& frame) {
    Opening(frame, 284, 2, 0, true);
    Script(text_init, 2, 16777215, 0, 0);
    RitualHeading(frame, 151);
    Captions(frame, true, true);
    Script(text_init, 4, 0, 0, 0);
    if (Eq(G(language), 1)) Call(draw_set_font, 5);
    // The equipped names; the heavy-duty flashlight's is too long for the
    // row in English and has a short form. Each name stands on its row's
    // caption line (WPN, ACC, SML), two pixels under its light plate's top:
    // on the slot's top row its letters touched the plate's border.
    kiv::Value weapon;
    if (Eq(G(item_eq_name), Str("No Weapon"))) weapon = Transl(frame, kv_self::transl_noweapon.id, 0);
    else if (Eq(G(item_eq_name), Transl(frame, kv_self::trnsl_heavydutyflashlight.id, 0)) && Eq(G(language), 0))
        weapon = Str("H. DUTY FLASHLIGHT");
    else weapon = Call(string, G(item_eq_name));
    Script(draw_text_zel, Self(x) + 33, 112, weapon, 0, 0, 1);
    kiv::Value noItem = Transl(frame, kv_self::transl_noitem.id, 0);
    Script(draw_text_zel, Self(x) + 33, 126, Eq(G(item_acc_name), Str("Nothing")) ? noItem : Call(string, G(item_acc_name)), 0, 0, 1);
    Script(draw_text_zel, Self(x) + 33, 140, Eq(G(item_sml_name), Str("Nothing")) ? noItem : Call(string, G(item_sml_name)), 0, 0, 1);
    // The ritual box; the heiress's run shows her share instead, until the
    // pointer comes over the box.
    if (Ne(G(start_bonus), 13) || Script(check_mousehover, 7, 151, 158, 189).truth()) {
        Script(text_init, 4, 0, 0, 0);
        Script(draw_text_hext, Self(x) + 9, 165, RitualText(frame), Self(sep), 148);
    } else {
        Call(draw_sprite, 284, 30, Self(x), Self(y));
        Script(text_init, 4, 16777215, 0, 0);
        if (Eq(G(heiress)[1], 0))
            Script(draw_text_hext, Self(x) + 36, 152,
                   Script(scrScript, 11, G(LOC_san)) + Str(": ") + Call(string, G(heiress)[0] * 2) + G(ouioui) + Str("%"),
                   Self(sep), 120);
        else
            Script(draw_text_hext, Self(x) + 36, 152, Script(scrScript, 12, G(LOC_san)), Self(sep), 120);
    }
    Script(tab_stat_panel);
    Script(tab_stat_attributes);
    static const struct { const char* name; int y1, y2; } kSlots[] = {
        {"slota", 110, 122}, {"slotb", 124, 136}, {"slotc", 138, 150}};
    for (const auto& s : kSlots)
        if (!Self(shut).truth()) Script(clickable, 32, s.y1, 158, s.y2, kiv::Value(s.name), 512, 0);
    CounterButtons(frame, 125);
    // A slot's press opens its item's full card, closing the full cards
    // open; not while object 76 stands over the menu.
    for (int i = 0; i < 3; ++i) {
        if (!Eq(Self(thing_pressed), kiv::Value(kSlots[i].name))) continue;
        Self(thing_pressed) = Str("");
        Self(spell_name) = i == 0 ? G(item_eq_name).get() : i == 1 ? G(item_acc_name).get() : G(item_sml_name).get();
        if (!Call(instance_exists, kv_object::itm_161_mimislittleproject).truth()) {
            Call(instance_destroy, kv_object::o_item);
            Call(instance_destroy, kv_object::o_spell);
            Call(instance_destroy, kv_object::o_status_card);
            Script(itemsmall_show);
        }
    }
    Script(newgod_drawbasicoptions);
}

void TabSpells(kiv::Frame& frame) {
    Opening(frame, 284, 4, 5, true);
    Script(text_init, 2, 16777215, 0, 0);
    RitualHeading(frame, 109);
    Captions(frame, true, true);
    Script(text_init, 4, 0, 0, 0);
    Script(text_init, 4, 0, 0, 0);
    Script(draw_text_hext, Self(x) + 9, 123, RitualText(frame), Self(sep), 148);
    Script(tab_stat_attributes);
    Script(tab_stat_panel);
    CounterButtons(frame, 124);
    Script(newgod_drawbasicoptions);
}

void TabStatus(kiv::Frame& frame) {
    Opening(frame, Self(sprite_index), 7, 6, true);
    Captions(frame, true, true);
    Script(text_init, 4, 0, 0, 0);
    ListFrame(frame, kv_object::o_status_small);
    Script(tab_stat_attributes);
    Script(tab_stat_panel);
}

void TabAllies(kiv::Frame& frame) {
    Opening(frame, Self(sprite_index), 4, 6, true);
    // The captions keep the line spacing the list's font left on the frame
    // before; a hub whose first tab is this one (a continued run's perks
    // open it at once) has it from here.
    Script(text_init, 4, 0, 0, 0);
    Captions(frame, false, false);
    Script(text_init, 4, 0, 0, 0);
    ListFrame(frame, kv_object::o_perk_small);
    Script(tab_stat_attributes);
    Call(draw_set_halign, 1);
    Call(draw_text, Self(x) + 26, Self(y) + 183, Call(string_hash_to_newline, Transl(frame, kv_self::transl_stats.id, 0)));
    // Centred 4 pixels left of x + 145, so that REASON ends inside the
    // screen.
    Call(draw_text, Self(x) + 141, Self(y) + 183, Call(string_hash_to_newline, Transl(frame, kv_self::transl_stats.id, 1)));
    Script(tab_stat_panel);
}

}  // namespace kv_hub
