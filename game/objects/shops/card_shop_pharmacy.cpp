// card_shop_pharmacy: the pharmacy. A visit costs 3 doom; four shelves of
// the pharmacy's stock (a fifth with the yakuza card), a student's discount
// and the hardest difficulty's surcharge on every shelf, no dog. Its music
// and curtain come two steps after it opens; a restock costs the full
// entry again.
#include "game/scripts/shops/ShopFrame.h"

KIV_EVENT(card_shop_pharmacy, Create_0) {
    Line(1); Script(new_card);
    Line(2); kv_shops::Settle(frame);
    Line(3); Self(event_location) = Str("");
    Line(4); kiv::Value deck = Of(kv_object::overload, pharmacyshop_deck).get();
    Line(5); kv_shops::StockFrom(frame, deck, 4, false);
    Line(6); Script(doom_add, 3);
    Line(7); kv_shops::DoomAtTheDoor(frame);
    Line(8); if (Eq(G(student_cheaperpharmacy), 1)) kv_shops::AddToFive(frame, -1);
    Line(9); if (Eq(G(difficulty), 3)) kv_shops::AddToFive(frame, 1);
}

KIV_EVENT(card_shop_pharmacy, Destroy_0) { kv_shops::Destroy(frame); }

KIV_EVENT(card_shop_pharmacy, Alarm_0) {
    kv_shops::Alarm(frame);
    Line(2); Call(audio_play_sound, 18, 1, true);
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
    Line(4); Call(audio_sound_gain, 18, kiv::Value(1) * G(volume_ini), 0);
    Line(5); Script(instance_create, 0, 0, kv_object::o_curtain_white);
}

KIV_EVENT(card_shop_pharmacy, Step_0) { kv_shops::Step(frame); }
KIV_EVENT(card_shop_pharmacy, Draw_0) { kv_shops::Screen(frame); }
