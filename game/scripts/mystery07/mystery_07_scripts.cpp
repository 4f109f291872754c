// mystery_07_scripts(option, x1, y1, x2, y2): one option icon of the school
// map, drawn as a hotspot over the box, and what its press does. The map
// calls it from its Draw with itself as self. Storage and explore close the
// map (the rest of its Draw still runs); lockers hides the player in the
// locker view; the ritual that is not ready only says so; peek starts
// lifting the cover of the stage-3 picture.
#include "game/scripts/mystery07/School.h"

KIV_SCRIPT(mystery_07_scripts) {
    Line(1); if (Eq(Arg(0), Str("storage option"))) {
                 Line(2); Script(clickable, Arg(1), Arg(2), Arg(3), Arg(4), Str("storage"));
                 Line(3); if (Eq(Self(thing_pressed), Str("storage"))) {
                              Self(thing_pressed) = 0;
                              Call(instance_destroy);
                              Self(a) = Script(instance_create, 0, 0, kv_object::o_card_storage);
                              Of(Self(a).get(), back) = Str("die7");
                          }
             }
    Line(4); if (Eq(Arg(0), Str("lockers option"))) {
                 Line(5); Script(clickable, Arg(1), Arg(2), Arg(3), Arg(4), Str("lockers"));
                 Line(6); if (Eq(Self(thing_pressed), Str("lockers"))) {
                              Script(audio_play_sound_ext, 60, 1, 0);
                              Call(audio_sound_gain, G(music_mystery), kiv::Value(0.2) * G(volume_ini), 15);
                              Call(audio_sound_pitch, G(music_mystery), 0.8);
                              Script(thing);
                              Script(instance_create, 0, 0, kv_object::o_curtain_white);
                              G(q07locker).set(0, true);
                          }
             }
    Line(7); if (Eq(Arg(0), Str("ritual not ready"))) {
                 Line(8); Script(clickable, Arg(1), Arg(2), Arg(3), Arg(4), Str("ritual"));
                 Line(9); if (Eq(Self(thing_pressed), Str("ritual"))) {
                              Self(thing_pressed) = 0;
                              Script(log, kv_school::Trn(frame, 16));
                          }
             }
    Line(10); if (Eq(Arg(0), Str("explore option"))) {
                  Line(11); Script(clickable, Arg(1), Arg(2), Arg(3), Arg(4), Str("explore"));
                  Line(12); if (Eq(Self(thing_pressed), Str("explore"))) {
                                Self(thing_pressed) = 0;
                                Call(io_clear);
                                Call(instance_destroy);
                                Script(draw_card_inv, 2);
                            }
              }
    Line(13); if (Eq(Arg(0), Str("peek option"))) {
                  Line(14); Script(clickable, Arg(1), Arg(2), Arg(3), Arg(4), Str("peek"));
                  Line(15); if (Eq(Self(thing_pressed), Str("peek"))) {
                                Self(thing_pressed) = 0;
                                Self(yyfade) = 0;
                                Self(movefade) = 1;
                                Self(peek) = 1;
                            }
              }
    return result;
}
