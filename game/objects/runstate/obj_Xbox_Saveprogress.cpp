// obj_Xbox_Saveprogress: waits for the console save of a run in progress,
// shows its status to the player, then ends the run through the end screen.
#include "XboxCompletion.h"

KIV_EVENT(obj_Xbox_Saveprogress, Other_72) {
    runstate::XboxCompletion(frame, [&](const kiv::Value& line) { Call(show_message, line); });
    Line(12); With(kv_object::o_newgod) {
    Line(13);     Self(endscreen) = true;
    Line(14);     Script(endgame_check);
    Line(15);     G(death_screen) = 7;
              }
}
