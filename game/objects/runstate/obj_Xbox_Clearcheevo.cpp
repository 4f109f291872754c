// obj_Xbox_Clearcheevo: waits for the save of a progress reset, then stops
// every sound and goes to the title menu's room five steps later.
#include "XboxCompletion.h"

KIV_EVENT(obj_Xbox_Clearcheevo, Other_72) {
    runstate::XboxCompletion(frame, [&](const kiv::Value& line) { Call(show_debug_message, line); });
    Line(12); Self(alarm).set(9, 5);
}

KIV_EVENT(obj_Xbox_Clearcheevo, Alarm_9) {
    Line(1); Call(audio_stop_all);
    Line(2); Call(room_goto, 2);
}
