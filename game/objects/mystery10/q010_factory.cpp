// q010_factory: the night's climax at the factory, a cut-scene that waits
// for one click anywhere and then runs by its clock `yy`: two layers sway
// and shake, a third rises from below, two hits black the screen out for a
// frame (at `yy` 99 and 297), the closing animation plays and holds, and 31
// steps after it the climax fires: a blood splat and, 150 steps later,
// ending A; in the second timeline the nameless horror's fight at once.
#include "game/scripts/mystery10/Festival.h"

namespace {

// A sound of the scene: played once at the effects volume.
void Play(kiv::Frame& frame, int sound) { Script(audio_play_sound_ext, sound, 1, 0); }

// A hit: a layer takes its frame after the hit, the blow and its second
// sound play low, and the shake starts again.
void Hit(kiv::Frame& frame, const VariableRef& layer, int image, int sound) {
    kiv::Var(frame.self, layer.id) = image;
    Play(frame, 30);
    Play(frame, sound);
    Call(audio_sound_pitch, sound, 0.7);
    Call(audio_sound_pitch, 30, 0.7);
    Self(xx) += 3;
    Self(yyy) += 3;
}

// The closing animation's frame over both halves of the screen.
void Closing(kiv::Frame& frame, const kiv::Value& image, double colour) {
    Call(draw_sprite_ext, 314, image, 0, 0, 1, 1, 0, colour, 1);
    Call(draw_sprite_ext, 314, image, 256, 0, 1, 1, 0, colour, 1);
}

}  // namespace

KIV_EVENT(q010_factory, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
    Line(2); Self(xx) = 0;
             Self(yyy) = 0;
             Self(sinus) = 0;
             Self(yy) = 0;
             Self(start) = 0;
             Self(img) = 0;
             for (int i = 0; i <= 2; ++i) Self(trig).set(i, 0);
             Self(immg) = 14;
             Self(immmg) = 13;
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
             Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
    Line(4); Script(unlockables_check, Str("factorycult"));
}

KIV_EVENT(q010_factory, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Eq(Self(start), 0)) Self(sinus) += 0.01;
    Line(3); if (Eq(Self(start), 1) && Lt(Self(yy), 320)) {
                 Self(yy) += 3;
                 Self(sinus) += 0.05;
             }
    Line(4); if (Eq(Self(start), 1) && Ge(Self(yy), 320)) {
                 Self(yy) += 2;
                 Self(sinus) += 0.08;
             }
    Line(5); if (Eq(Self(yy), 99)) Hit(frame, kv_self::immmg, 21, 28);
    Line(6); if (Eq(Self(yy), 297)) Hit(frame, kv_self::immg, 20, 40);
    Line(7); if (Gt(Self(yy), 440)) Self(img) += 0.2;
    Line(8); if (Gt(Self(xx), 0)) Self(xx) -= 0.5;
             if (Gt(Self(yyy), 0)) Self(yyy) -= 0.5;
    Line(9); if (Eq(Self(trig)[0], 1)) Self(trig).set(1, Self(trig)[1] + kiv::Value(1));
    Line(10); if (Gt(Self(trig)[1], 30) && Eq(Self(trig)[2], 0)) {
                  Self(trig).set(2, 1);
                  Script(audio_play_sound_ext, 58, 0, 0);
                  Call(audio_sound_pitch, 58, 0.7);
                  Call(audio_stop_sound, 5);
                  if (Eq(G(my_timeline), 0)) Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                  if (Eq(G(my_timeline), 1)) {
                      Call(instance_destroy);
                      Script(instance_create, 0, 0, kv_object::nenm_072_namelesshorror);
                  }
              }
    Line(11); if (Gt(Self(trig)[1], 180)) {
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::q010_endinga);
              }
}

KIV_EVENT(q010_factory, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(clickable_hidden, 0, 0, 512, 288, Str("start"));
    Line(2); if (Eq(Self(thing_pressed), Str("start"))) {
                 Script(thing);
                 if (Eq(Self(start), 0)) {
                     Call(audio_play_sound, 5, 1, true);
                     Call(audio_sound_gain, 5, kiv::Value(1) * G(volume_ini), 0);
                     Self(start) = 1;
                     Self(xx) = 3;
                     Self(yy) = 3;
                     Play(frame, 30);
                     Play(frame, 40);
                     Play(frame, 28);
                     Call(audio_sound_pitch, 28, 0.7);
                     Call(audio_sound_pitch, 40, 0.7);
                     Call(audio_sound_pitch, 30, 0.7);
                 }
             }
    const kiv::Value x = Self(xx), y = Self(yyy);
    Line(3); if (Lt(Self(yy), 100)) {
                 Call(draw_sprite, 198, Self(immmg), x, y);
                 Script(draw_wavy, x, y, 198, 15, 1, 0.05, Self(sinus));
             } else {
                 Script(draw_wavy, x, y, 198, Self(immmg), 1, 0.05, Self(sinus));
                 Script(draw_wavy, x, y, 198, 15, 2, 0.05, Self(sinus));
             }
    Line(4); Script(draw_wavy, x, y + kiv::Value(288) - Self(yy) / kiv::Value(2), 198, 17, 2, 0.1, Self(sinus) + kiv::Value(0.5));
    Line(5); if (Lt(Self(yy), 100)) Call(draw_sprite, 198, Self(immg), x, y);
             else Script(draw_wavy, x, y, 198, Self(immg), 1, 0.05, Self(sinus) / kiv::Value(2));
    Line(6); Call(draw_sprite, 314, Self(img), 0, 0);
             Call(draw_sprite, 314, Self(img), 256, 0);
    Line(7); Call(draw_sprite_ext, 198, 0, 0, 288, 1, 1, 0, 0, 1);
    Line(8); if (Eq(Self(yy), 99) || Eq(Self(yy), 297)) Closing(frame, 15, 0);
    Line(9); if (Gt(Self(img), 15)) {
                 Self(trig).set(0, 1);
                 Closing(frame, 15, 16777215);
             }
    Line(10); if (Eq(Self(trig)[2], 1)) Closing(frame, 15, 0);
}
