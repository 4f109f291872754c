// The school map's locker view, shown whatever the stage while the player
// hides in the lockers. Locker 1 costs a little reason the first time it is
// opened; locker 2 gives its item once (a torch after the town has burned, a
// wooden bat before); locker 3 takes every tiny key the player holds for a
// sport rifle and two rounds. The opened lockers stay open across visits.
// No button is offered while a card view is open, and presses count only on
// the game's first input layer.
#include "game/scripts/mystery07/School.h"

namespace kv_school {

namespace {

void Opened(kiv::Frame& frame) {
    Self(aaa) = Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Of(Self(aaa).get(), image_index) = 8;
    Self(shake_x) = 2;
    Self(shake_y) = 2;
    Script(thing);
}

}  // namespace

void LockerView(kiv::Frame& frame, bool nopopup) {
    Line(80); Call(draw_sprite, 196, 0, Self(shake_x), Self(shake_y));
    Line(81); Script(text_init, 7, 0, 0, 0);
              Script(draw_text_zel, 37, 11, Trn(frame, 33), 0);
    Line(82); Call(draw_sprite_ext, 0, 98, Self(xx) + kiv::Value(11) + Self(shake_x), Self(yy) + kiv::Value(36) + Self(shake_y), 1, 1, 0,
                   16777215, 1);
              Call(draw_sprite_ext, 100, 0, kiv::Value(322) + Self(shake_x), kiv::Value(4) + Self(shake_y), 1, 1, 0, 16777215, 1);
              Call(draw_sprite_ext, 0, 24, Self(xx) + kiv::Value(11) + Self(shake_x), Self(yy) + kiv::Value(59) + Self(shake_y), 1, 1, 0,
                   16777215, 1);
    Line(83); if (Eq(G(q07locker)[1], 0) && nopopup) Script(clickable, 86, 42, 140, 221, Str("locker1"));
              else Call(draw_sprite, 196, Call(choose, 2, 3), Self(shake_x), Self(shake_y));
    Line(84); if (Eq(G(q07locker)[2], 0) && nopopup) Script(clickable, 144, 42, 191, 234, Str("locker2"));
              else Call(draw_sprite, 196, 1, Self(shake_x), Self(shake_y));
    Line(85); if (nopopup) {
                  Script(clickable, 484, 261, 503, 280, Str("exit"));
                  Script(clickable, 400, 39, 460, 283, Str("locker3"));
              }
    const bool layer = Eq(G(warstwa), 1);
    Line(86); if (Pressed(frame, "locker3") && layer) {
                  Script(audio_play_sound_ext, 36, 100, 0);
                  Self(shake_x) = 2;
                  Self(shake_y) = 2;
                  Script(thing);
                  if (Eq(G(item_tinykey), 0)) Script(log, Trn(frame, 34));
                  else {
                      const kiv::Value key = kv_text::Transl(frame, kv_self::trnsl_tinykey.id, 0);
                      With(kv_object::o_item_small) {
                          if (Eq(Self(spell_name), key)) Call(instance_destroy);
                      }
                      Script(newcard_item, kv_object::itm_105_sportrifle);
                      G(ammo) += 2;
                  }
              }
    Line(87); if (Pressed(frame, "locker1") && layer) {
                  Opened(frame);
                  G(q07locker).set(1, 1);
                  Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                  Script(audio_play_sound_ext, 69, 1, 0);
                  Script(audio_play_sound_ext, 36, 100, 0);
                  Script(log, Trn(frame, 32));
                  Script(event_reason_loss, 1);
              }
    Line(88); if (Pressed(frame, "locker2") && layer) {
                  Opened(frame);
                  G(q07locker).set(2, 1);
                  Script(audio_play_sound_ext, 36, 100, 0);
                  if (Eq(G(item_from_locker), 0)) {
                      G(item_from_locker) = 1;
                      Script(log, Trn(frame, 26));
                      Script(log, Trn(frame, 27));
                      Script(newcard_item, Eq(G(town_burned), 1) ? kv_object::itm_089_torch : kv_object::itm_060_woodenbat);
                  } else {
                      Script(log, Trn(frame, 28));
                  }
              }
    Line(89); if (Pressed(frame, "exit") && layer) {
                  Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 15);
                  Call(audio_sound_pitch, G(music_mystery), 1);
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  G(q07locker).set(0, false);
              }
}

}  // namespace kv_school
