// card_actionillegalden: the illegal den. A visit costs 2 doom; five
// shelves of the den's stock (the hospital pass on the first while the
// school mystery is dealt and the pass not held; the fifth on sale only
// with the yakuza card), each a fund dearer (two on the hardest
// difficulty), and the hire of the ally two places ahead in the run's pool
// for 5 doom, three hires a run. A player under the prescription's spell
// sees only its scene, whose one button clears it.
#include "game/scripts/allies/Allies.h"
#include "game/scripts/shops/ShopFrame.h"
#include "game/scripts/text/BoldText.h"
#include "game/scripts/text/TranslText.h"

namespace {

using kv_shops::ShopText;
using kv_text::Transl;

const kiv::Value kDenWhite = 16777215;

// The school's mystery among the first five dealt.
bool SchoolDealt(kiv::Frame& frame) {
    kiv::Value mysteries = Of(kv_object::overload, mysteries).get();
    for (int i = 0; i <= 4; ++i)
        if (Eq(Call(ds_list_find_value, mysteries, i), 7)) return true;
    return false;
}

// The offered ally is known when its card was read this visit. With no
// known name at the pool's place the den offers nothing: a hire would
// grant no one and take the wrong entry out of the pool.
bool Offered(kiv::Frame& frame) { return !Self(tName).get().isUndefined(); }

// The ally's name, flavour, description and portrait while the pointer is
// on the hire box.
void Preview(kiv::Frame& frame) {
    const bool twice = !(Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3));
    const kiv::Value gap = G(line_separation).get()[1];
    Script(text_init, 4, kDenWhite, 1, 0);
    kv_text::Bold(frame, [&] {
        Call(draw_text, 227, 157, Self(tName));
        if (twice) Call(draw_text, 228, 157, Self(tName));
        Call(draw_text, 227, gap * 2 + 157, Self(tFlav));
        if (twice) Call(draw_text, 228, gap * 2 + 157, Self(tFlav));
    });
    Script(draw_text_hext, 227, gap + 157, Self(tOpis), gap, 185);
    Call(draw_sprite_part, 97, 64, 20, 0, 170, 95, 132, Self(hh) + 54);
    Call(draw_sprite_part, 97, Self(tPort), 20, 5, 170, 95, 132, Self(hh) + 54);
}

// The hire: the visit ends, the ally joins for 5 doom, and the pool loses
// it while the queue stays where it stood.
void Hire(kiv::Frame& frame) {
    Script(draw_card, 0);
    G(illegalden_hired) += 1;
    Script(doom_add, 5);
    Script(script_newally_ext, G(ally_queue) + 2);
    G(ally_queue) -= 1;
    Call(ds_list_delete, Of(kv_object::overload, random_allies).get(), G(ally_queue) + 2);
}

// The goods and the hire.
void Goods(kiv::Frame& frame) {
    const kv_shops::ShopRecord& den = *kv_shops::Record(kv_object::card_actionillegalden);
    kv_shops::ScreenHead(frame, den);
    Line(10); Script(draw_text_hext, 67, G(newvalign).get()[2] + 218, Transl(frame, kv_self::trnsl_december.id, 23),
                     G(line_separation).get()[1], 110);
    if (!kv_shops::ScreenShelves(frame, den)) return;
    const bool known = Offered(frame);
    Line(13); if (known && Lt(G(illegalden_hired), 3) && !Script(checkfor_smallcards).truth())
                  Script(clickable, 9, 200, 126, 236, Str("hire"));
    Line(14); if (Ge(G(illegalden_hired), 3)) Script(draw_sprite_tiled_area, 84, 0, 0, 0, 10, 202, 124, 234);
    Line(15); if (known && !Script(checkfor_smallcards).truth() && Script(check_mousehover, 9, 200, 126, 236).truth())
                  Preview(frame);
    Line(16); if (known && Eq(Self(thing_pressed), Str("hire"))) {
                  Hire(frame);
                  if (!Call(instance_exists, Self(id)).truth()) return;
              }
    kv_shops::ScreenButtons(frame, den);
    kv_shops::ScreenPresses(frame, den);
}

// The prescription's scene: its text and the one button that clears it.
void Prescription(kiv::Frame& frame) {
    Line(20); Call(draw_sprite_ext, Self(sprite_index), 11, 0, 0, 1, 1, 0, kDenWhite, 1);
    Line(21); Script(text_init, 7, 0, 0, 0);
              Script(draw_text_zel, 37, 11, Transl(frame, kv_self::trnsl_add_city.id, 33), 0, 2, 0);
    Line(22); Script(text_init, 2, kDenWhite, 1, 0);
              Script(draw_text_hext, 373, 52, ShopText(frame, 21), Self(sep), 250);
    Line(23); Script(text_init, 4, 0, 1, 1);
              Script(clickable_text, 246, 198, 498, 213, Str("drug"), 0, G(newvalign).get()[2], ShopText(frame, 22));
    Line(24); if (Eq(Self(thing_pressed), Str("drug"))) {
                  Script(thing);
                  Call(instance_destroy);
                  G(status_prescriptionrioter) = 0;
                  Script(draw_card, 0);
                  Script(log, ShopText(frame, 23));
                  Script(log, ShopText(frame, 24));
                  if (Eq(G(achiev).get()[8][1], Str(""))) Script(achievement_unlock, 8, 1);
              }
}

}  // namespace

KIV_EVENT(card_actionillegalden, Create_0) {
    Line(1); if (Eq(G(debug), 1)) Script(log, G(mystery_location));
    Line(2); Script(doom_add, 2);
    Line(3); kv_shops::DoomAtTheDoor(frame);
    Line(4); Script(new_card);
    Line(5); Self(event_location) = Str("");
             kv_shops::Settle(frame);
             Self(tab) = 0;
    Line(6); kiv::Value deck = Of(kv_object::overload, hideout_deck).get();
             Call(ds_list_shuffle, deck);
    Line(7); if (SchoolDealt(frame) && Eq(G(item_hospitalpass), 0))
                 Script(scriptshop_init_ext, kv_object::itm_133_hospitalpass, 0, false);
             else
                 Script(scriptshop_init, deck, 0, false);
    Line(8); for (int s = 1; s <= 4; ++s) Script(scriptshop_init, deck, s, false);
    Line(9); Self(sep) = G(line_separation).get()[0];
    Line(10); kv_shops::AddToFive(frame, 1);
              if (Eq(G(difficulty), 3)) kv_shops::AddToFive(frame, 1);
    Line(11); kv_shops::Music(frame, 16);
              Call(audio_sound_pitch, 16, 0.8);
    Line(12); Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(13); if (Gt(G(status_prescriptionrioter), 0)) Self(tab) = 1;
    Line(14); kiv::Value offered = Call(ds_list_find_value, Of(kv_object::overload, random_allies).get(), G(ally_queue) + 2);
    // The pool's allies less Aiko's friend, who is never for hire.
    Line(15); for (const kv_allies::PoolAlly& a : kv_allies::kPoolAllies) {
                  if (a.follower == kv_object::fol_026_aikosfriend) continue;
                  if (!Eq(offered, kv_allies::AllyText(a.texts, 0))) continue;
                  Self(z) = Script(instance_create, -100, -100, a.follower);
                  kiv::Value z = Self(z).get();
                  Self(tName) = Of(z, spell_name).get();
                  Self(tPort) = Of(z, spell_image).get();
                  Self(tOpis) = Of(z, spell_flavor).get();
                  Self(tFlav) = Of(z, spell_flavor2).get();
                  With(z) Call(instance_destroy);
              }
}

KIV_EVENT(card_actionillegalden, Destroy_0) { kv_shops::Destroy(frame); }
KIV_EVENT(card_actionillegalden, Alarm_0) { kv_shops::Alarm(frame); }
KIV_EVENT(card_actionillegalden, Step_0) { kv_shops::Step(frame); }

KIV_EVENT(card_actionillegalden, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(tab), 0)) Goods(frame);
    else if (Eq(Self(tab), 1)) Prescription(frame);
}
