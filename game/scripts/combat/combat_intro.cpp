// combat_intro(): the panel that opens every fight: the enemy's intro text
// on a dark screen, one click anywhere starting the fight (while neither a
// level-up screen nor a full item card is open). The click plays the fight's
// sound, swaps the mystery's music for its combat music (enemy 59 fades the
// mystery's out and starts its own music a step later), draws the big
// curtain and logs the opening line of a worn camera and of some weapons.
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(combat_intro) {
    Line(1); bool clear = !Call(instance_exists, kv_object::o_cardupgrade).truth() &&
                         !Call(instance_exists, kv_object::o_item).truth();
             if (Eq(kiv::Value(clear), true)) Script(clickable, 0, 0, 512, 288, Str("intro"));
    Line(2); Call(draw_sprite_ext, 109, 0, 0, 0, 1, 1, 0, 0, 1);
    Line(3); Script(text_init, 2, 16777215, 1, 1);
             Script(draw_text_hext, 256, 144, Call(string_hash_to_newline, Self(enemy_intro)), Self(sep), 450);
    Line(4); if (Eq(Self(thing_pressed), Str("intro"))) {
                 Script(thing);
                 Call(show_debug_message, Str("[combat]: combat begins!"));
                 Script(audio_play_sound_ext, 30, 1, 0);
                 Call(audio_sound_gain, 30, 0.8 * G(sfxvolume_ini).get(), 0);
                 if (!IsEnemyCard(e59)) {
                     Call(audio_sound_gain, G(music_mystery), 0 * G(volume_ini).get(), 0);
                     Call(audio_sound_pitch, G(music_mystery), 1);
                     Call(audio_sound_gain, G(music_combat), 1 * G(volume_ini).get(), 0);
                     Call(show_debug_message, Str("[modding]: mystery volume - ") + Call(string, 0 * G(volume_ini).get()) +
                                                  Str(" / combat volume - ") + Call(string, 1 * G(volume_ini).get()));
                 } else {
                     Call(audio_sound_gain, G(music_mystery), 0 * G(volume_ini).get(), 15);
                     Call(audio_sound_pitch, G(music_mystery), 1);
                     Self(alarm).set(3, 1);
                 }
                 Self(intro) = 1;
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 struct Opening { const VariableRef* item; int line; bool worn; };
                 static const Opening openings[] = {
                     {&kv_self::trnsl_camera, 4, true},          {&kv_self::trnsl_steakknife, 4, false},
                     {&kv_self::trnsl_policerevolver, 5, false}, {&kv_self::trnsl_meatcleaver, 4, false},
                     {&kv_self::trnsl_semiauto, 5, false},       {&kv_self::trnsl_oldshotgun, 5, false},
                     {&kv_self::trnsl_armyknife, 4, false},      {&kv_self::trnsl_straightrazor, 4, false},
                     {&kv_self::trnsl_woodenbat, 4, false},
                 };
                 for (const Opening& o : openings) {
                     kiv::Value texts = kiv::TargetVar(kv_object::_transl, o.item->id, false).get();
                     kiv::Value name = o.worn ? G(item_acc_name).get() : G(item_eq_name).get();
                     if (Eq(name, kv_combat::FirstText(texts))) Script(log, texts[o.line]);
                 }
             }
    return result;
}
