// mapdraw_movetravel(name, destination): a press of the place button `name`
// moves the player there, with the small curtain over the place's picture
// and the travel sound. A move costs nothing.
#include "game/scripts/map/Map.h"

KIV_SCRIPT(mapdraw_movetravel) {
    Line(1); if (!Eq(Self(thing_pressed), Arg(0)) || !Eq(G(warstwa), 1)) return result;
    Line(2); Script(thing);
    Line(3); Self(tt) = Script(instance_create, 144, 173, kv_object::o_curtain_small);
             Of(Self(tt), sprite_index) = 77;
    Line(4); Self(my_location) = Arg(1);
             G(location) = Self(my_location);
    Line(5); Script(audio_play_sound_ext, 27, 1, 0);
    return result;
}
