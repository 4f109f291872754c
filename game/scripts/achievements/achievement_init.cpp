// achievement_init(): stands in for the progress check at the title menu's
// start until its phases are built. It writes the check's debug line, resets
// the codex counters and the achievement page's selection; it leaves out the
// enemy and event codex checks, the mystery endings, and the counting of
// achievements and run endings, so the counts stay as the title menu set them.
#include "game/kiv.h"

KIV_STANDIN(achievement_init) {
    Line(1); Call(show_debug_message, Str("[INIT]: Codex check started!"));
    Line(2); Call(show_debug_message, Str("achievement_init: the codex and achievement checks are not built yet"));
    Line(3); G(check_enemy_teraz) = 0;
    Line(4); G(check_enemy_max) = 97;
    Line(5); G(check_event_teraz) = 0;
    Line(6); G(check_event_max) = 180;
    Line(7); G(temp_achievement).set(0, 0);
    Line(8); Self(achiev_text) = Str("");
    Line(9); Self(achievx) = 1;
    Line(10); Self(achievy) = 1;
    return result;
}
