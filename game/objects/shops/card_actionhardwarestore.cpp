// card_actionhardwarestore: the hardware store. A visit costs 4 doom (5 on
// the hardest difficulty) and counts as a shop visit; four shelves (a fifth
// with the yakuza card), each a fund dearer on the hardest difficulty, a
// restock for a net 3 doom (4), and the way out.
#include "game/scripts/shops/ShopFrame.h"

KIV_EVENT(card_actionhardwarestore, Create_0) {
    Line(1); G(achiev_shibashop) += 1;
    Line(2); Self(event_location) = Str("");
    Line(3); if (Eq(G(debug), 1)) Script(log, G(mystery_location));
    Line(4); Call(show_debug_message, Str("[ZuV]: difficulty: ") + Call(string, G(difficulty)));
    Line(5); if (Eq(G(difficulty), 3)) {
                 Script(doom_add, 1);
                 Call(show_debug_message, Str("[ZuV]: scary hardware!"));
             }
    Line(6); Script(doom_add, 4);
    Line(7); kv_shops::DoomAtTheDoor(frame);
    Line(8); Script(new_card);
    Line(9); kv_shops::Settle(frame);
    Line(10); kv_shops::StockFrom(frame, Of(kv_object::overload, hardwareshop_deck).get(), 4, false);
    Line(12); if (Eq(G(difficulty), 3)) kv_shops::AddToFive(frame, 1);
    Line(13); kv_shops::Music(frame, 16);
    Line(14); Script(instance_create, 0, 0, kv_object::o_curtain_white);
}

KIV_EVENT(card_actionhardwarestore, Destroy_0) { kv_shops::Destroy(frame); }
KIV_EVENT(card_actionhardwarestore, Alarm_0) { kv_shops::Alarm(frame); }
KIV_EVENT(card_actionhardwarestore, Step_0) { kv_shops::Step(frame); }
KIV_EVENT(card_actionhardwarestore, Draw_0) { kv_shops::Screen(frame); }
