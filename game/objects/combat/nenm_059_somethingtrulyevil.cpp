// nenm_059_somethingtrulyevil: enemy 59, fought with moves of its own (its
// two progress counters start at 0) and under a looping sound of its own in
// place of the combat music; bursts of four glitches come at random until a
// draw below 1 leaves the alarm disarmed.
#include "game/objects/combat/EnemyRoster.h"
#include "game/objects/combat/GlitchBursts.h"

namespace {

void Own059(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    using kv_combat::SetUpStage;
    if (stage == SetUpStage::AfterTexts) {
        Line(15); Self(something_progressa) = 0;
        Line(16); Self(something_progressb) = 0;
    }
    if (stage == SetUpStage::AfterReward) {
        Line(17); Self(enemy_normal) = false;
    }
    if (stage == SetUpStage::Last) {
        Line(18); Self(alarm).set(2, Call(random, 300));
    }
}

}  // namespace

KIV_EVENT(nenm_059_somethingtrulyevil, Create_0) { kv_combat::SetUpRosterEnemy(frame, 59, Own059); }

KIV_EVENT(nenm_059_somethingtrulyevil, Alarm_2) {
    Line(1); Self(alarm).set(2, Call(random, 300));
    Line(2); Script(create_glitch, 4);
}

// The combat intro arms it when the player clicks the intro away.
KIV_EVENT(nenm_059_somethingtrulyevil, Alarm_3) {
    Line(1); Call(audio_play_sound, 14, 1, true);
    Line(2); Call(audio_sound_gain, 14, G(volume_ini), 0);
    Line(3); Call(audio_sound_pitch, 14, 0.8);
}

// However the fight ends (the encounter move, the player's death, a debug
// key), its loop ends with it: it would otherwise play on over the next
// screen, since only the encounter move stops it.
KIV_EVENT(nenm_059_somethingtrulyevil, Destroy_0) {
    Line(1); Call(audio_stop_sound, 14);
}
