// mystery_init(name, short title, number, picture, card pack, last page):
// the older start of the two mysteries that keep their own timeline and
// medallion. Its number comes third. It sets the stage count (8) and the
// story value itself, plays the start sound at the music volume, brings the
// playing exploration music to its intro pitch, and lays the little
// project's injury before old god 10's start.
#include "game/scripts/mystery/Mystery.h"

KIV_SCRIPT(mystery_init) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Self(imm) = 0;
             Self(xxx) = 0;
             Self(characters) = 0;
             Self(part) = 0;
    Line(3); Self(quest_name) = Arg(0);
             Self(quest_short) = Arg(1);
             Self(quest_image).set(0, Arg(3));
             Self(numer) = Arg(2);
             Self(card_pack) = Arg(4);
             Self(maxpart) = Arg(5);
    Line(4); kv_mystery::StartSound(frame, G(volume_ini));
    Line(6); Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
             Call(audio_sound_pitch, G(music_mystery), 0.8);
    Line(7); G(mystery_rested) = 0;
    Line(8); kv_mystery::DealCard(frame);
    Line(11); OfQuiet(kv_object::overload, quest_name) = Self(quest_name);
              OfQuiet(kv_object::overload, event_teraz) = 0;
              OfQuiet(kv_object::overload, event_max) = 8;
              OfQuiet(kv_object::overload, quest_short) = Self(quest_short);
              OfQuiet(kv_object::overload, queststory) = 164;
              OfQuiet(kv_object::overload, additonal) = 0;
    Line(12); With(kv_object::mac_town) Self(visible) = false;
    Line(13); G(mystery_timer) = 0;
              G(quest_story) = 0;
              G(mystery_location) = Str("nothing");
    Line(14); if (Eq(G(dodo_effect)[5], 1)) Script(newcard_random, Str("injury"));
    Line(15); if (Eq(G(chosen_god), 10)) kv_mystery::GodTenStart(frame);
    return result;
}
