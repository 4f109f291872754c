// small_card_hide(): closes the open card and keeps its list entry, so it
// can be opened again.
#include "game/kiv.h"

KIV_SCRIPT(small_card_hide) {
    Line(1); Script(audio_play_sound_ext, 42, 1, 0);
    Line(2); Call(instance_destroy);
    return result;
}
