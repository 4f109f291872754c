// obj_Xbox_save: waits for the end-of-run console save, then lets the in-run
// menu return to the title menu five steps later.
#include "XboxCompletion.h"

KIV_EVENT(obj_Xbox_save, Other_72) {
    runstate::XboxCompletion(frame, [&](const kiv::Value& line) { Call(show_debug_message, line); });
    Line(12); With(kv_object::o_newgod) Self(alarm).set(9, 5);
}
