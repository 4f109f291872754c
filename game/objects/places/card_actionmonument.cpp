// card_actionmonument: the monument asks one offering a visit, drawn as it
// opens from stamina, reason and funds. Paying lowers the doom by 3 (taken
// straight off, with no floor) and makes every later offering of the run
// dearer; walking away angers what lives in it, and the map offers the
// monument no more for the rest of the run. While it is open the mystery
// music plays at half volume and a lower pitch.
#include "game/objects/places/Places.h"

namespace {

kiv::Value MonumentText(kiv::Frame& frame, int i) { return kv_places::Text(frame, kv_self::trnsl_monument, i); }

void FirstOffering(kiv::Frame& frame) {
    if (Eq(G(achiev).get()[8][2], Str(""))) Script(achievement_unlock, 8, 2);
}

// A stamina or reason offering: always taken, even past the last point.
void Sacrifice(kiv::Frame& frame, bool stamina) {
    if (stamina) Script(event_stamina_loss, Self(stat_hunger));
    else Script(event_reason_loss, Self(stat_hunger));
    G(doom) -= 3;
    Script(thing);
    FirstOffering(frame);
    Script(log, MonumentText(frame, stamina ? 3 : 4));
    kv_places::MusicBack(frame);
    G(monumenthungry) += 1;
    Script(draw_card, 0);
}

}  // namespace

KIV_EVENT(card_actionmonument, Create_0) {
    Line(1); Self(event_location) = Str("");
             kv_location::Begin(frame);
             Self(sep) = 11;
    Line(2); kiv::Value m = Eq(G(difficulty), 3) ? kiv::Value(0.7) : kiv::Value(0);
    Line(3); Self(stat_hunger) = kiv::Value(2) + Call(floor, m + G(monumenthungry) / 1.5);
    Line(4); Self(fund_hunger) = kiv::Value(1) + Call(floor, m + G(monumenthungry) / 2.5);
    Line(5); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 1);
             Call(audio_sound_pitch, G(music_mystery), 0.7);
    Line(6); kv_location::Curtains(frame);
    Line(7); kv_location::ClearPress(frame);
             Self(text) = MonumentText(frame, 7);
    Line(8); Self(wanted) = Call(choose, 0, 1, 2);
    // The offer: its head, then the price and what is paid in brackets on
    // a line of their own, the label first in Japanese.
    Line(9); const int wanted = Self(wanted).get().int32();
             kiv::Value head = MonumentText(frame, 8 + wanted);
             kiv::Value label = Script(scrScript, 151 + wanted, G(LOC_ui));
             kiv::Value price = Call(string, wanted == 2 ? Self(fund_hunger).get() : Self(stat_hunger).get());
             if (Eq(G(language), 1)) Self(show1) = head + Str("#[") + label + Str(" -") + price + Str("]");
             else Self(show1) = head + Str("#[-") + price + Str(" ") + label + Str("]");
}

KIV_EVENT(card_actionmonument, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    const kiv::Value white = 16777215;
    Line(1); Call(draw_sprite_ext, 254, 0, 0, 0, 1, 1, 0, white, 1);
    Line(2); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_hext, 37, 11, MonumentText(frame, 0), 12, 140);
    Line(3); Script(text_init, 2, white, 1, 0);
             Script(draw_text_hext, 432, 5, MonumentText(frame, 1), 12, 140);
    Line(4); kv_location::Panel(frame, 2, false, 74, Call(string_hash_to_newline, Self(text)), 140);
    Line(5); Script(clickable, 413, 196, 430, 213, Str("sacrifice"));
    Line(6); Script(clickable, 435, 196, 452, 213, Str("leave"));
    Line(7); if (kv_location::Over(frame, 413, 196, 430, 213)) Self(shown) = Self(show1);
             else if (kv_location::Over(frame, 435, 196, 452, 213)) Self(shown) = MonumentText(frame, 2);
             else Self(shown) = Str("");
    Line(8); kv_location::Panel(frame, 2, false, 224, Self(shown), 140);
    // Short of funds the press does nothing at all, and stays pressed.
    Line(9); if (Pressed(frame, "sacrifice")) {
                 if (Eq(Self(wanted), 0)) {
                     Sacrifice(frame, true);
                 } else if (Eq(Self(wanted), 1)) {
                     Sacrifice(frame, false);
                 } else if (Eq(Self(wanted), 2) && Gt(G(funds), Self(fund_hunger) - 1)) {
                     G(funds) -= Self(fund_hunger);
                     FirstOffering(frame);
                     G(doom) -= 3;
                     Script(log, MonumentText(frame, 5));
                     Script(thing);
                     kv_places::MusicBack(frame);
                     G(monumenthungry) += 1;
                     Script(draw_card, 0);
                 }
             }
    Line(10); if (Pressed(frame, "leave")) {
                  Script(thing);
                  Script(log, MonumentText(frame, 6));
                  G(outerentity_angry) = true;
                  kv_places::MusicBack(frame);
                  Script(draw_card, 0);
              }
}
