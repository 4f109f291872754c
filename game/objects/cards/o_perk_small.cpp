// o_perk_small: one ally or perk, a line of the list on the hub's ALLIES AND
// PERKS tab. It searches a free row once, five steps after it arrives,
// rises when a row above it empties, and opens the card's full card a step
// after it is pressed. Every step it makes the nicotine swap of the status
// list, and in mystery 12 one ally leaves once the quest reaches its sixth
// stage. Its effects are beside this file.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"

KIV_EVENT(o_perk_small, Create_0) {
    using namespace kv_entries;
    Line(1); Script(click_init);
    Line(2); Self(x) -= 22;
             Self(x) -= 2;
    Line(3); if (Covered(frame, kv_object::o_perk_small, 0, 0)) Self(y) += 18;
    Line(4); Self(alarm).set(2, 3);
    Line(5); Self(img_inx) = 0;
             Self(thing_pressed) = Str("");
    Line(6); Self(alarm).set(0, 5);
    Line(7); ShowTab(frame, "ALLIES AND PERKS");
    Line(8); Self(shut) = true;
}

// The slot search: one row down a step while another entry covers the row.
KIV_EVENT(o_perk_small, Alarm_0) {
    Line(1); if (kv_entries::Covered(frame, kv_object::o_perk_small, 4, 4)) {
                 Self(y) += 18;
                 Self(alarm).set(0, 1);
             }
}

KIV_EVENT(o_perk_small, Step_0) {
    using namespace kv_entries;
    Line(1); Shut(frame, false);
    Line(2); Script(click_load);
    Line(3); PackUp(frame, kv_object::o_perk_small);
    Line(4); Self(visible) = Eq(Of(kv_object::o_newgod, tab), Str("ALLIES AND PERKS"));
    Line(5); NicotineSwap(frame);
    Line(6); if (kv_cards::Named(frame, kv_self::ally24.id, 0) && Eq(G(mystery_numer), 12) &&
                 Call(instance_exists, kv_object::o_card_map).truth() && Eq(Of(kv_object::o_card_map, quest_progress), 6)) {
                 Call(instance_destroy);
                 G(ally_kana) = 0;
             }
}

KIV_EVENT(o_perk_small, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_perk_small, Draw_0) {
    Line(1); if (Of(kv_object::o_newgod, endscreen).truth()) return;
    Line(2); Call(draw_sprite, Self(sprite_index), Self(img_inx), Self(x), Self(y));
    Line(3); Script(text_init, 4, 0, 1, 0);
    Line(4); Call(draw_text, Self(x).get() + 60, Self(y).get() + 2, Self(spell_name));
    Line(5); if (Self(visible).truth() && !Self(shut).truth()) Script(clickable, 0, 0, 122, 17, Str("button"), Self(x), Self(y));
    Line(6); if (Eq(Self(thing_pressed), Str("button"))) {
                 Script(thing);
                 if (!Call(instance_exists, kv_object::itm_161_mimislittleproject).truth()) {
                     kv_entries::CloseOpenCards(frame);
                     Self(alarm).set(1, 1);
                 }
             }
}

// A step after the press: the open cards close again and the ally's or
// perk's full card opens.
KIV_EVENT(o_perk_small, Alarm_1) {
    Line(1); kv_entries::CloseOpenCards(frame);
    Line(2); if (!Call(instance_exists, kv_object::o_status_card).truth()) Script(statperk_show);
}
