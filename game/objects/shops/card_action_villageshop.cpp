// card_action_villageshop: the festival village's shop, a dog shop. A visit
// costs 4 doom and counts as a shop visit; the dog may show, the likelier
// the higher the doom, but only in the first timeline. Four shelves (a
// fifth with the yakuza card), a restock for a net 3 doom, the way out and
// the dog's button.
#include "game/scripts/shops/ShopFrame.h"

KIV_EVENT(card_action_villageshop, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(event_location) = Str("");
    Line(3); G(achiev_shibashop) += 1;
    Line(4); Self(location) = Str("shop");
    Line(5); Script(log, kv_shops::ShopText(frame, 0));
    Line(6); Script(doom_add, 4);
    Line(7); Script(new_card);
    Line(8); kv_shops::Settle(frame);
    Line(9); if (Eq(G(timeline), 1)) Self(dogChance) = Call(random, 0.5) + (G(doom) + 1) / 100;
             else Self(dogChance) = 0;
    Line(10); kv_shops::DoomAtTheDoor(frame);
    Line(11); kv_shops::StockFrom(frame, Of(kv_object::overload, dogvillageshop_deck).get(), 5, true);
    Line(13); Script(scriptshop_price, 0);
    Line(14); Self(happy_dog) = 0;
    Line(15); kv_shops::Music(frame, 16);
    Line(16); Script(instance_create, 0, 0, kv_object::o_curtain_white);
}

KIV_EVENT(card_action_villageshop, Destroy_0) { kv_shops::Destroy(frame); }
KIV_EVENT(card_action_villageshop, Alarm_0) { kv_shops::Alarm(frame); }
KIV_EVENT(card_action_villageshop, Step_0) { kv_shops::Step(frame); }
KIV_EVENT(card_action_villageshop, Draw_0) { kv_shops::Screen(frame); }
