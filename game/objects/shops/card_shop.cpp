// card_shop: the general store, the town's shop with a dog. A visit costs 4
// doom; six shelves are stocked from the shuffled stock list (the sixth on
// sale only with the yakuza card), a one-fund discount draw gives one of
// three small items, a restock deals a fresh card, and the dog can be
// booped. Entering past the doom limit ends the run in the dog's ending.
#include "game/scripts/shops/ShopFrame.h"
#include "game/scripts/shops/Shops.h"
#include "game/scripts/text/TranslText.h"

namespace {

kiv::Value Shops(kiv::Frame& frame, int i) { return kv_shops::ShopText(frame, i); }

// The discount draw: one fund for one of three small items, the gem left out
// while the player holds it.
void DiscountDraw(kiv::Frame& frame) {
    using kv_text::Transl;
    Script(thing);
    if (Le(G(funds), 0)) {
        Script(log, Shops(frame, 12) + Str(" ") + Shops(frame, 13));
        Script(audio_play_sound_ext, 26, 1, 0);
        Script(draw_card, 0);
        return;
    }
    kiv::Value gem = Transl(frame, kv_self::trnsl_bluegem.id, 0);
    kiv::Value bottle = Transl(frame, kv_self::trnsl_emptybottle.id, 0);
    kiv::Value milk = Transl(frame, kv_self::trnsl_bottlemilk.id, 0);
    if (!Eq(G(item_bluegem), 0)) Self(zakup) = Call(choose, bottle, milk);
    else Self(zakup) = Call(choose, gem, bottle, milk);
    if (Eq(Self(zakup), gem)) Script(newcard_item, kv_object::itm_020_bluegem);
    if (Eq(Self(zakup), bottle)) Script(newcard_item, kv_object::itm_035_emptybottle);
    if (Eq(Self(zakup), milk)) Script(newcard_item, kv_object::itm_037_bottlemilk);
    Script(log, Shops(frame, 11) + Str(" ") + Shops(frame, 13));
    G(funds) -= 1;
    Script(audio_play_sound_ext, 26, 1, 0);
    Script(draw_card, 0);
}

}  // namespace

KIV_EVENT(card_shop, Create_0) {
    Line(1); Script(click_init);
    Line(2); Script(new_card);
    Line(3); Self(location) = Str("shop");
    Line(4); Script(log, Shops(frame, 0));
    Line(5); Script(doom_add, 4);
    Line(6); kv_shops::Settle(frame);
    Line(7); if (Eq(G(timeline), 1)) Self(dogChance) = Call(random, 0.5) + (G(doom) + 1) / 100;
             else Self(dogChance) = 0;
    Line(8); kiv::Value deck = Of(kv_object::overload, dogshop_deck).get();
             Call(ds_list_shuffle, deck);
    Line(9); for (int s = 0; s <= 5; ++s) Script(scriptshop_init, deck, s, true);
    Line(10); Script(scriptshop_price, 0);
    Line(11); kv_shops::Music(frame, 16);
    Line(14); Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(15); Self(happy_dog) = 0;
    Line(16); G(achiev_shibashop) += 1;
              if (Gt(G(achiev_shibashop), 9) && Eq(G(achiev).get()[1][6], Str(""))) Script(achievement_unlock, 1, 6);
    Line(17); if (Ge(G(doom), 90)) Script(log, Shops(frame, 1));
    Line(18); if (Gt(G(doom), 99)) {
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::ending_doomdog);
              }
}

KIV_EVENT(card_shop, Destroy_0) { kv_shops::Destroy(frame); }
KIV_EVENT(card_shop, Alarm_0) { kv_shops::Alarm(frame); }
KIV_EVENT(card_shop, Step_0) { kv_shops::Step(frame); }

KIV_EVENT(card_shop, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    const kiv::Value white = 16777215;
    const bool yakuza = !Eq(G(upgrade_yakuzacard), 0);
    Line(1); Call(draw_sprite_ext, Self(sprite_index), 0, Self(xx), Self(yy), 1, 1, 0, white, 1);
    Line(2); if (Gt(Self(dogChance), 0.5)) Call(draw_sprite, 109, 13, Self(xx), Self(yy));
    Line(3); if (!yakuza) kv_shops::ClosedShelf(frame, 202);
    Line(5); kv_shops::ShelvesCaption(frame);
    Line(6); if (Ge(G(doom), 90)) Call(draw_sprite_ext, Self(sprite_index), 4, Self(xx), Self(yy), 1, 1, 0, white, 1);
    Line(7); kv_shops::TitleAndWords(frame);
    Line(9); Call(draw_set_font, Eq(G(language), 1) ? 5 : 6);
             for (int s = 0; s <= 4; ++s)
                 Script(draw_text_zel, 67, G(newvalign).get()[2] + (99 + 22 * s), Self(shop).get()[s][2], 1);
    Line(10); if (yakuza)
                  Script(draw_text_zel, 67, G(newvalign).get()[2] + 209, Call(string_hash_to_newline, Self(shop).get()[5][2]), 1);
    Line(11); for (int s = 0; s <= 4; ++s)
                  Script(scriptshop_shelf, s, Str("option") + Call(string, s + 1), 8, kv_shops::kShelfRows[s][0], 126,
                         kv_shops::kShelfRows[s][1]);
              if (!Call(instance_exists, Self(id)).truth()) return;
    Line(12); if (Gt(G(upgrade_yakuzacard), 0)) {
                  Script(scriptshop_shelf, 5, Str("option6"), 8, 200, 126, 219);
                  if (!Call(instance_exists, Self(id)).truth()) return;
              }
    // The discount panel's price is the draw's own, one fund.
    Line(13); if (Script(check_mousehover, 8, 222, 126, 241).truth()) {
                  Script(text_init, 2, white, 1, 0);
                  Call(draw_sprite, 94, 176, 132, 54);
                  Script(draw_text_hext, 227, 169, Shops(frame, 8), Self(sep), 185);
                  kiv::Value price = kv_shops::PriceLine(frame, 1);
                  Call(draw_text, 227, Self(hh) + 233, price);
                  if (!Eq(G(language), 1)) Call(draw_text, 226, Self(hh) + 233, price);
              }
    Line(14); if (!Script(checkfor_smallcards).truth()) {
                  Script(clickable, 8, 222, 126, 241, Str("discount"));
    Line(15);     Script(clickable, 129, 250, 324, 275, Str("restock"));
    Line(16);     Script(text_init, 4, 0, 1, 0);
                  kv_text::Bold(frame, [&] {
                      Script(draw_text_hext, 67, 226, Shops(frame, 14), Self(sep), 168);
                      Script(draw_text_hext, 66, 226, Shops(frame, 14), Self(sep), 168);
                  });
    Line(17);     kv_shops::RestockCaption(frame);
    Line(18);     Script(clickable, 342, 224, 505, 273, Str("exit"));
    Line(19);     Script(clickable, 450, 66, 460, 73, Str("boop"));
              }
    Line(20); if (Eq(Self(thing_pressed), Str("discount"))) {
                  DiscountDraw(frame);
                  return;
              }
    Line(21); if (Eq(Self(thing_pressed), Str("restock"))) {
                  Script(thing);
                  Call(instance_destroy);
                  Script(doom_add, -1);
                  Script(instance_create, 0, 0, kv_object::card_shop);
                  return;
              }
    Line(22); if (Eq(Self(thing_pressed), Str("exit"))) {
                  Script(draw_card, 0);
                  return;
              }
    Line(23); if (Eq(Self(thing_pressed), Str("boop"))) {
                  Script(thing);
                  Script(audio_play_sound_ext, 54, 1, 0);
                  Self(happy_dog) = 1;
                  if (Eq(G(achiev).get()[5][6], Str(""))) Script(achievement_unlock, 5, 6);
                  { kiv::Value a = Call(random, 2); Self(xx) = Call(random, 2) - a; }
                  { kiv::Value a = Call(random, 2); Self(yy) = Call(random, 2) - a; }
                  Self(alarm).set(0, 5);
              }
    Line(24); if (Eq(Self(happy_dog), 1)) Call(draw_sprite_ext, Self(sprite_index), 2, Self(xx), Self(yy), 1, 1, 0, white, 1);
}
