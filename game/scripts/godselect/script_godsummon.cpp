// script_godsummon(god, candles, sigil): arranges the summoning circle for
// one god: the circle's candles and sigil, a blood splat in front, the
// summoning sound with the circle loop brought in, the god's two texts typed
// anew and the god picture's wave started.
#include "game/kiv.h"

KIV_SCRIPT(script_godsummon) {
    Line(1); Script(thing);
    Line(2); Self(god) = Arg(0);
             Self(s_candle) = Arg(1);
             Self(s_sigil) = Arg(2);
    Line(3); Self(aa) = Script(instance_create, Self(x), Self(y), kv_object::o_effect_bloodsplat);
             Of(Self(aa).get(), depth) = -1002;
    Line(4); Script(audio_play_sound_ext, 40, 1, 0);
             Call(audio_sound_pitch, 40, 0.8);
             Call(audio_sound_gain, 6, 0, 0);
             Call(audio_sound_gain, 5, 1 * G(volume_ini).real(), 0);
    Line(5); Self(characters) = 0;
             Self(image_speed) = 0.8;
    Line(6); Self(intro) = Of(kv_object::_transl, oldgod_textup).get()[Self(god).get().int32()];
             Self(skill_text) = Call(string, Of(kv_object::_transl, oldgod_textdown).get()[Self(god).get().int32()]);
    Line(7); Self(freq) = 0.5;
             Self(amp_mix) = 0;
    return result;
}
