// sidequest_check(): run by the map screen (self). Once the progress has
// reached the goal, the reward is granted, at most once per reward
// declared: both flags, the completion sound, the pop-up of the message
// (none for an empty one), then the prize: an item card, one searched cell
// of each row of the forest's search grid with its countdown three
// shorter, or reason (the meter shakes). Any other prize grants nothing.
#include "game/kiv.h"

KIV_SCRIPT(sidequest_check) {
    kiv::Value progress = Of(kv_object::overload, additional_quest_progress);
    kiv::Value goal = Of(kv_object::overload, additional_quest_goal);
    // A progress or goal never set compares with nothing: no reward.
    Line(1); if (progress.isUndefined() || goal.isUndefined()) return result;
             if (!(Ge(progress, goal) && Eq(G(sidequest_completed), 0))) return result;
    Line(2); G(sidequest) = 1;
             G(sidequest_completed) = 1;
    Line(3); Script(audio_play_sound_ext, 34, 1, 0);
    Line(4); if (Ne(G(sidequest_complete_message), Str(""))) {
                 Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
                 Of(Self(bbb).get(), my_text) = G(sidequest_complete_message);
             }
    Line(5); if (Eq(G(sidequest_complete_prizetype), Str("item"))) Script(newcard_item, G(sidequest_complete_prize));
    Line(6); if (Eq(G(sidequest_complete_prizetype), Str("quest02"))) {
                 for (int r = 1; r <= 3; ++r) G(mystery_map).set(r, Call(choose, 1, 2, 3, 4).int32(), false);
                 G(mystery_trigger).set(0, G(mystery_trigger)[0] - kiv::Value(3));
                 Call(show_debug_message, Str("quest02 map updated"));
             }
    Line(7); if (Eq(G(sidequest_complete_prizetype), Str("reason"))) {
                 Script(script_shake, Str("reason"));
                 G(sanity) += G(sidequest_complete_prize);
             }
    return result;
}
