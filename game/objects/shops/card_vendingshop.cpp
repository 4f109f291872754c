// card_vendingshop: the vending machines. A visit costs 2 doom; the four
// items of the run's vending stock on four shelves, each a fund above its
// price, and the way out. Without a soft drink in hand the happy lemon's
// can is drawn afresh, stranger the higher the doom; once a finished run
// has won the brick's achievement, a visit may drop a free brick.
#include "game/ProgressTokens.h"
#include "game/scripts/shops/ShopFrame.h"

KIV_EVENT(card_vendingshop, Create_0) {
    Line(1); if (Eq(G(item_softdrink), 0)) {
                 if (Lt(G(doom), 21)) G(happylemon) = Call(choose, 275, 276);
                 else if (Lt(G(doom), 41)) G(happylemon) = Call(choose, 275, 276, 275, 276, 277, 278);
                 else if (Lt(G(doom), 61)) G(happylemon) = Call(choose, 275, 276, 277, 278, 279);
                 else G(happylemon) = Call(choose, 278, 279, 280, 281);
             }
    Line(2); Script(click_init);
             Script(new_card);
    Line(3); Self(location) = Str("shop");
    Line(4); Script(log, kv_shops::ShopText(frame, 15));
             Script(doom_add, 2);
    Line(5); kv_shops::DoomAtTheDoor(frame);
    Line(6); kv_shops::Settle(frame);
    Line(7); kv_shops::StockFrom(frame, Of(kv_object::overload, vendingshop_deck).get(), 3, false);
    Line(8); Self(shop).set(4, 4, 0);
             Self(shop).set(5, 4, 0);
    Line(9); Script(scriptshop_price, 1);
    Line(10); kv_shops::Music(frame, 16);
    Line(11); Script(instance_create, 0, 0, kv_object::o_curtain_white);
    // Only the token a finished run stored counts, not this run's mark.
    Line(12); if (Eq(G(achiev).get()[4][7], Str(kv_token::kAchiev[4][7]))) {
                  bool rolled = false;
                  if (Eq(G(item_brick), 0)) {
                      Self(my_chanc) = Call(choose, 0, 0, 0, 0, 0, 1, 1, 1, 1);
                      rolled = true;
                  } else if (Gt(G(item_brick), 0)) {
                      Self(my_chanc) = Call(choose, 0, 0, 0, 0, 0, 1);
                      rolled = true;
                  }
                  if (rolled && Eq(Self(my_chanc), 1)) {
                      Script(newcard_item, kv_object::itm_119_brick);
                      Script(log, Script(scrScript, 587, G(LOC_small)));
                      Script(log, Script(scrScript, 588, G(LOC_small)));
                  }
              }
}

KIV_EVENT(card_vendingshop, Destroy_0) { kv_shops::Destroy(frame); }
KIV_EVENT(card_vendingshop, Alarm_0) { kv_shops::Alarm(frame); }
KIV_EVENT(card_vendingshop, Step_0) { kv_shops::Step(frame); }
KIV_EVENT(card_vendingshop, Draw_0) { kv_shops::Screen(frame); }
