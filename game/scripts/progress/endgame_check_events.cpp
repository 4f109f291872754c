// endgame_check_events(): every event met this run ("yes") that the codex
// still shows as unknown ("???") takes its token; the calling instance's
// `temp_newevents` counts them. The first ten events and event 32 say so on
// the debug console, and event 32 is traced on every call.
#include "game/scripts/progress/Progress.h"

namespace {
const char* const kNewEventLine[11] = {
    "",
    "[debug]: new event 001", "[debug]: new event 002", "[debug]: new event 003", "[debug]: new event 004",
    "[debug]: new event 005", "[debug]: new event 006", "[debug]: new event 007", "[debug]: new event 008",
    "[debug]: new event 009", "[debug]: new event 010",
};
}  // namespace

KIV_SCRIPT(endgame_check_events) {
    Line(1); Self(temp_newevents) = 0;
    for (int n = 1; n <= 180; ++n) {
        if (n == 32) {
    Line(2);     Call(show_debug_message, Str("[debug]: checking event 32 for endgame status"));
    Line(3);     Call(show_debug_message, Str("[debug]: evt032: ") + Call(string, G(check_event)[32][0]) + Str("/") +
                                              Call(string, G(check_event)[32][1]));
        }
    Line(4); if (Eq(G(check_event)[n][0], Str("yes")) && Eq(G(check_event)[n][1], Str("???"))) {
    Line(5);     G(check_event).set(n, 0, kv_progress::EventToken(n));
    Line(6);     Self(temp_newevents) += 1;
    Line(7);     if (n <= 10) Call(show_debug_message, kiv::Value(kNewEventLine[n]));
    Line(8);     if (n == 32) Call(show_debug_message, Str("[debug]: updated evt032 to ") + Call(string, G(check_event)[32][0]));
             }
    }
    return result;
}
