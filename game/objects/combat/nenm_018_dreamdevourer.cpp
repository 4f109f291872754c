// nenm_018_dreamdevourer: enemy 18, the coma mystery's closing fight: a
// story fight that cannot be fled, with its unplugging move, two rippling
// layers, the run's count of dream fights, and two keys of the developer
// debug mode. Brought down, it ends the mystery.
#include "game/kiv.h"

KIV_EVENT(nenm_018_dreamdevourer, Destroy_0) {
    Line(1); if (Lt(Self(enemy_health), 1)) Script(instance_create, 0, 0, kv_object::q004_coma_END);
}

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
