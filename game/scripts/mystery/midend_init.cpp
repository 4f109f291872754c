// midend_init(name, card pack, picture): a card a mystery shows in its
// middle (self) is dealt behind two curtains; the exploration music drops
// to half the music volume and the combat music falls silent. The map
// screen stays.
#include "game/kiv.h"

KIV_SCRIPT(midend_init) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(2); Script(new_card);
    Line(3); Self(hh) = 0;
             Self(death) = 0;
    Line(4); Self(quest_image) = Arg(2);
             Self(quest_name) = Arg(0);
             Self(card_pack) = Arg(1);
    Line(5); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
             Call(audio_sound_gain, G(music_combat), 0, 0);
    Line(6); Self(thing_pressed) = Str("");
             Self(teraz) = 0;
    return result;
}
