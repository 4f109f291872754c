// endgame_check(): closes the bookkeeping of a run. The five recorders turn
// every "yes" the run left into its progress token (the counts of new
// events, enemies and achievements land on the calling instance, the hub's
// end screen), then every sound stops and the end-of-run cue plays at half
// the music volume, a little low. On the desktop the full save then stores
// the tokens at once: a player who closes the game on the end-of-run screen,
// before its "continue" saves again, keeps what the run discovered.
#include "game/kiv.h"

KIV_SCRIPT(endgame_check) {
    Line(1); Script(endgame_check_pantheon);
    Line(2); Script(endgame_check_events);
    Line(3); Script(endgame_check_enemies);
    Line(4); Script(endgame_check_achievements);
    Line(5); Script(endgame_check_endings);
    Line(6); Call(audio_stop_all);
    Line(7); Script(audio_play_sound_ext, 97, 1, 0);
    Line(8); Call(audio_sound_gain, 97, kiv::Value(0.5) * G(volume_ini), 0);
    Line(9); Call(audio_sound_pitch, 97, 0.9);
    Line(10); if (Eq(G(target_platform), 0)) Script(scr_systemsave);
    return result;
}
