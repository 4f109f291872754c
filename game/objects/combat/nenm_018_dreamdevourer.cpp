// nenm_018_dreamdevourer: enemy 18, the coma mystery's closing fight: a
// story fight that cannot be fled, with its unplugging move, two rippling
// layers, the run's count of dream fights, and two keys of the developer
// debug mode. Brought down, it ends the mystery.
#include "game/objects/combat/DreamFights.h"
#include "game/objects/combat/EnemyRoster.h"

namespace {

void Own018(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    if (stage == kv_combat::SetUpStage::AfterReward) {
        Line(15); Self(combat_specialmoves).set(0, 4);
    }
    if (stage == kv_combat::SetUpStage::AfterMoves) kv_combat::CountDreamFight(frame);
}

}  // namespace

KIV_EVENT(nenm_018_dreamdevourer, Create_0) { kv_combat::SetUpRosterEnemy(frame, 18, Own018); }

KIV_EVENT(nenm_018_dreamdevourer, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 18); }

// The player brought to nothing, for the combat screen's check of a fall.
KIV_EVENT(nenm_018_dreamdevourer, KeyPress_77) {
    Line(1); if (!Eq(G(debug), 1)) return;
    Line(2); Call(show_debug_message, Str("[dream devourer]: story fight: ") + Call(string, Self(story_combat)));
    Line(3); G(body) = 0;
             G(sanity) = 0;
             G(mystery_rested) = 0;
             G(mystery_end_choice) = 0;
}

// The enemy brought down.
KIV_EVENT(nenm_018_dreamdevourer, KeyPress_78) {
    Line(1); if (Eq(G(debug), 1)) Self(enemy_health) = 0;
}
