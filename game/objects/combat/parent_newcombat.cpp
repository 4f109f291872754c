// parent_newcombat: the combat screen every enemy card inherits. Its own
// Create starts a fight for an enemy object without a set-up of its own.
// Its Draw shows nothing while the fight is inactive, keeps the healths at
// 0 or above and plays the intro while `intro` is 0. After the intro the
// screen's own frame, enemy panel, wheel and time bar are not built yet: it
// draws what it has (the background, the enemy, the category tabs and the
// tutorial panel), says once that the rest is not built, and a press
// anywhere but on a tab leaves the fight and takes the player back to the
// town, so the road goes on. (The category strip under the tabs belongs to
// the screen's frame; it is drawn here so the tabs can be seen.)
#include "game/PendingReport.h"
#include "game/objects/event_flow/Investigating.h"

namespace {

void UnbuiltScreen(kiv::Frame& frame) {
    Script(clickable, 0, 0, 512, 288, Str("leave"));
    Call(draw_sprite, 104, Self(my_background), 0, 0);
    Script(combat_drawenemy);
    Call(draw_sprite, 241, Self(style), 310, 204);
    Script(combat_styles);
    Script(combat_draw_tutorial);
    kv_pending::ScreenPending("combat screen");
    if (Eq(Self(thing_pressed), Str("leave"))) {
        Script(thing);
        Call(show_debug_message, Str("[combat]: the combat screen is not built yet, back to the town"));
        Call(instance_destroy);
        kv_investigating::BackToTheTown(frame);
    }
}

}  // namespace

KIV_EVENT(parent_newcombat, Create_0) {
    Line(1); Script(newcombat_init);
}

KIV_EVENT(parent_newcombat, Draw_0) {
    Line(1); if (!Eq(Self(active), 1)) return;
    Line(3); if (Lt(Self(enemy_health), 0)) Self(enemy_health) = 0;
             if (Lt(Self(s_enemy_health), 0)) Self(s_enemy_health) = 0;
    Line(4); if (Eq(Self(intro), 0)) {
                 Script(combat_intro);
                 return;
             }
    Line(5); UnbuiltScreen(frame);
}
