// card_eyescene: the eye behind the neighbour's bath, the "stab" ending of
// the eels mystery. The eye trembles and watches the pointer; a click on it
// makes it bleed for 3 reason, and 90 steps later the worms come out of it
// one by one. Once the last has gone the scene cuts to its closing picture,
// where a click anywhere brings the mystery's ending card. Full item, spell
// and status cards are closed while it stands; the mystery music is silent.
#include "game/objects/mystery08_15/EyeScene.h"

namespace {

// Both ambience loops at these shares of the music volume.
void Ambience(kiv::Frame& frame, double first, double second) {
    Call(audio_sound_gain, 6, kiv::Value(first) * G(volume_ini), 0);
    Call(audio_sound_gain, 5, kiv::Value(second) * G(volume_ini), 0);
}

// The eye, trembling, with the layer that twitches sideways over it:
// frames 0 and 1 before the click, 5 and 6 after, when it shakes harder.
void Eye(kiv::Frame& frame) {
    if (Eq(Self(blood), 0)) {
        kiv::Value dx = Call(random, 2);
        dx = dx - Call(random, 1);
        kiv::Value dy = Call(random, 2);
        dy = dy - Call(random, 1);
        Call(draw_sprite, Self(sprite_index), 0, dx, dy);
        Call(draw_sprite, Self(sprite_index), 1, Call(choose, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    }
    if (Eq(Self(blood), 1)) {
        kiv::Value dx = Call(random, kiv::Value(2) + Self(blood));
        dx = dx - Call(random, 1);
        kiv::Value dy = Call(random, kiv::Value(2) + Self(blood));
        dy = dy - Call(random, 1);
        Call(draw_sprite, Self(sprite_index), 5, dx, dy);
        const kiv::Value b = Self(blood);
        Call(draw_sprite, Self(sprite_index), 6, Call(choose, -1, 1, b, kiv::Value(0) - b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    }
}

}  // namespace

KIV_EVENT(card_eyescene, Create_0) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
    Line(3); Script(click_init);
    Line(4); Self(xx) = 0;
             Self(yy) = 0;
             Self(sinus) = 0;
             Self(blood) = 0;
    Line(5); Self(worms) = Eq(G(screen_fps), 1) ? 40 : 80;
    Line(6); Self(thing_pressed) = Str("");
             Self(tab) = 0;
    Line(7); Call(audio_play_sound, 6, 1, 1);
             Call(audio_play_sound, 5, 1, 1);
    Line(8); Ambience(frame, 0.5, 0);
}

KIV_EVENT(card_eyescene, Step_0) {
    Line(1); Self(sinus) += 0.1;
             Script(click_load);
    // Every worm is out: the closing picture, drawn in this same frame.
    Line(2); if (Eq(Self(blood), 1) && Eq(Self(worms), 0) && Eq(Self(tab), 0)) {
                 Self(blood) = 0;
                 Script(audio_play_sound_ext, 62, 1, 0);
                 Self(tab) = 1;
                 Call(instance_destroy, kv_object::o_eyecard_worm);
                 Call(instance_destroy, kv_object::o_eyecard_blood);
                 for (int i = 0; i < 10; ++i) Script(instance_create, 0, 0, kv_object::o_glitch);
             }
    Line(3); for (int card : {kv_object::o_item, kv_object::o_status_card, kv_object::o_spell})
                 if (Call(instance_exists, card).truth()) Call(instance_destroy, card);
}

// One worm leaves the eye.
KIV_EVENT(card_eyescene, Alarm_0) {
    if (!(Gt(Self(worms), 0) && Eq(Self(tab), 0))) return;
    Line(1); Self(chance) = Call(choose, 0, 0, 1);
             if (Eq(Self(chance), 1)) Script(audio_play_sound_ext, 66, 1, 0);
    Line(2); Self(worms) -= 1;
    Line(3); kiv::Value wait = Call(random, 3);
             Self(alarm).set(0, kiv::Value(1) + wait + kiv::Value(10) * G(screen_fps));
    Line(4); Script(instance_create, 299, 149, kv_object::o_eyecard_worm);
}

KIV_EVENT(card_eyescene, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(tab), 0)) {
        Line(1); kv_eyescene::FollowPointer(frame);
        Line(2); Eye(frame);
        Line(4); Call(draw_sprite, Self(sprite_index), 4, 0, 0);
        Line(5); if (Eq(Self(blood), 0)) Script(draw_wavy, 0, 0, Self(sprite_index), 3, 0.5, 0.05, Self(sinus));
        Line(6); kv_eyescene::PointerLayer(frame, Eq(Self(blood), 0) ? 2 : 7);
        Line(7); Call(draw_sprite, 223, 13, 0, 288);
        Line(8); Script(clickable_hidden, 247, 113, 374, 200, Str("eye"));
        Line(9); if (Eq(Self(thing_pressed), Str("eye")) && Eq(Self(blood), 0)) {
                     Script(thing);
                     Script(audio_play_sound_ext, 40, 1, 0);
                     Script(audio_play_sound_ext, 38, 1, 0);
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Ambience(frame, 0, 1);
                     Script(event_reason_loss, 3);
                     for (int i = 0; i < 20; ++i) Script(instance_create, 0, 0, kv_object::o_glitch);
                     Script(instance_create, 0, 0, kv_object::o_splatter);
                     Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                     Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                     Self(blood) = 1;
                     Self(alarm).set(0, 90);
                 }
    }
    if (Eq(Self(tab), 1)) {
        Line(10); Script(draw_wavy, 0, 0, 223, 10, 0.5, 0.05, Self(sinus));
                  Call(draw_sprite, 223, 11, 0, 0);
        Line(11); Script(text_init, 2, 16777215, 1, 0);
        Line(12); Script(draw_text_hext, 256, 3, kv_text::Transl(frame, kv_self::trn_mystery12_end.id, 7), Self(sep), 480);
                  Script(draw_text_hext, 256, 258, kv_text::Transl(frame, kv_self::trn_mystery12_end.id, 8), Self(sep), 480);
        Line(13); Script(clickable_hidden, 0, 0, 512, 288, Str("end"));
        Line(14); if (Eq(Self(thing_pressed), Str("end"))) {
                      Script(thing);
                      Call(audio_stop_sound, 6);
                      Call(audio_stop_sound, 5);
                      G(mystery_end_choice) = 0;
                      Call(instance_destroy);
                      Script(instance_create, 0, 0, kv_object::q012_eels_endnormal);
                  }
    }
}
