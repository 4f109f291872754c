// o_item_small: one carried item, a line of the item list on the hub's ITEMS
// tab. It finds a free row from the top, rises when a row above it empties,
// carries the new-entry mark until the player opens it once, opens the
// item's full card when pressed, and five steps after it arrives sends the
// item to the storage box when the player carries more than the limit. The
// carry counters it keeps are beside this file.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"
#include "game/scripts/runinit/RunStart.h"

KIV_EVENT(o_item_small, Create_0) {
    using namespace kv_entries;
    Line(1); Self(x) = 513;
    Line(2); if (Covered(frame, kv_object::o_item_small, 4, 4)) {
                 Self(y) += 18;
                 Self(alarm).set(0, 1);
             }
    Line(3); Self(alarm).set(2, 1);
             Self(alarm).set(3, 5);
             Self(image_speed) = 0;
    Line(4); G(items) += 1;
    Line(5); Self(hidden) = 0;
             Script(click_init);
             Self(thing_pressed) = Str("");
             Self(checked) = false;
             Self(check_timer) = 30;
             Self(check_visible) = false;
             Self(shut) = true;
    Line(6); ShowTab(frame, "ITEMS");
}

// The slot search: one row down a step while another entry covers the row.
KIV_EVENT(o_item_small, Alarm_0) {
    Line(1); if (kv_entries::Covered(frame, kv_object::o_item_small, 4, 4)) {
                 Self(y) += 18;
                 Self(alarm).set(0, 1);
             }
}

// Too many items carried: the storage box takes this one.
KIV_EVENT(o_item_small, Alarm_3) {
    Line(1); Script(script_storage_add, kv_runinit::TextOf(frame, kv_self::trnsl_storage.id, 2));
}

KIV_EVENT(o_item_small, Step_0) {
    using namespace kv_entries;
    Line(1); Shut(frame, true);
    Line(2); if (Eq(Self(hidden), 0)) {
    Line(3);     PackUp(frame, kv_object::o_item_small);
    Line(4);     Self(visible) = Eq(Of(kv_object::o_newgod, tab), Str("ITEMS"));
             }
    Line(5); Script(click_load);
    // The new-entry mark blinks: 30 steps off, 30 on.
    Line(6); Self(check_timer) -= 1;
    Line(7); if (Le(Self(check_timer), 0)) {
                 Self(check_timer) = 30;
                 Self(check_visible) = !Self(check_visible).truth();
             }
}

KIV_EVENT(o_item_small, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_item_small, Draw_0) {
    Line(1); if (Of(kv_object::o_newgod, endscreen).truth()) return;
    Line(2); Call(draw_sprite, Self(sprite_index), Self(image_index), Self(x), Self(y));
    Line(3); if (!Self(checked).truth()) Call(draw_sprite, Self(sprite_index), 4, Self(x), Self(y));
    Line(4); if (Self(check_visible).truth() && !Self(checked).truth()) Call(draw_sprite, Self(sprite_index), 3, Self(x), Self(y));
    Line(5); Script(text_init, 4, 0, 1, 0);
    Line(6); if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) Call(draw_set_font, 5);
    Line(7); if (kv_cards::Named(frame, kv_self::trnsl_chainsawnofuel.id, 0) && Eq(G(language), 1))
                 Call(draw_set_font, 6);
    Line(8); Script(small_card_item_translation, 64, 2);
    Line(9); if (Self(visible).truth() && !Self(shut).truth()) Script(clickable, 0, 0, 121, 15, Str("button"), Self(x), Self(y));
    Line(10); if (Eq(Self(thing_pressed), Str("button"))) {
    Line(11);     Self(checked) = true;
    Line(12);     Script(thing);
    Line(13);     if (!Call(instance_exists, kv_object::itm_161_mimislittleproject).truth()) {
                      kv_entries::CloseOpenCards(frame);
                      Script(itemsmall_show);
                  }
              }
}
