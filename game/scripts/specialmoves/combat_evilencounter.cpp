// combat_evilencounter(): the player meets what waits behind the offerings.
// The achievement once, the meme cleared and its sound stopped, the fight's
// end with no reward and 10 doom taken away.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_evilencounter) {
    Line(1); if (Eq(G(achiev)[9][6], Str(""))) Script(achievement_unlock, 9, 6);
    Line(2); G(status_meme) = 0;
    Line(3); Call(audio_stop_sound, 14);
    Line(4); kv_moves::StoryWin(frame);
    Line(5); Script(doom_add, -10);
    return result;
}
