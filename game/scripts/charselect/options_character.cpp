// options_character(n): character n becomes the caller's chosen character:
// the selection click, the cover's slide restarted, the character's data
// filled in, the press used up and the portrait revealed again from its
// first band.
#include "game/kiv.h"

KIV_SCRIPT(options_character) {
    Line(1); Script(audio_play_sound_ext, 65, 1, 0);
    Line(2); Self(alfa) = 1;
    Line(3); Self(yy) = 0;
    Line(4); Self(progress_character) = Arg(0);
    Line(5); Script(script_newcharacter);
    Line(6); Self(thing_pressed) = Str("");
    Line(7); Script(pc88_image_init, 0, 165, Self(char_sprite), 195, 200, 30, 0, 139, 6);
    return result;
}
