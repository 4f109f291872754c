// card_occultshop: the occult shop. A visit costs 4 doom and counts as a
// shop visit; four shelves of the magic stock (a fifth with the yakuza
// card), a restock for a net 3 doom, and the way out.
#include "game/scripts/shops/ShopFrame.h"

KIV_EVENT(card_occultshop, Create_0) {
    Line(1); Script(click_init);
    Line(2); G(achiev_shibashop) += 1;
    Line(3); Script(log, kv_shops::ShopText(frame, 0));
             Script(doom_add, 4);
    Line(4); kv_shops::DoomAtTheDoor(frame);
    Line(5); Script(new_card);
    Line(6); kv_shops::Settle(frame);
    Line(7); kv_shops::StockFrom(frame, Of(kv_object::overload, magicshop_deck).get(), 5, false);
    Line(8); Script(scriptshop_price, 0);
    Line(9); kv_shops::Music(frame, 16);
    Line(10); Script(instance_create, 0, 0, kv_object::o_curtain_white);
}

KIV_EVENT(card_occultshop, Destroy_0) { kv_shops::Destroy(frame); }
KIV_EVENT(card_occultshop, Alarm_0) { kv_shops::Alarm(frame); }
KIV_EVENT(card_occultshop, Step_0) { kv_shops::Step(frame); }
KIV_EVENT(card_occultshop, Draw_0) { kv_shops::Screen(frame); }
