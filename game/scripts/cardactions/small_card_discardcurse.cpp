// small_card_discardcurse(): the short discard kept for curse cards, the
// same as that of treatment and status cards: click, sound, list entry and
// card gone.
#include "game/scripts/cardactions/CardActions.h"

KIV_SCRIPT(small_card_discardcurse) {
    Line(1); Script(thing);
    Line(2); Script(audio_play_sound_ext, 26, 1, 0);
    Line(3); kv_cardactions::DestroyEntry(frame);
    Line(4); Call(instance_destroy);
    return result;
}
