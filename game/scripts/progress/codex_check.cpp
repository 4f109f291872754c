// codex_check(number, key, token, texts): one entry of the event codex. An
// entry whose stored state is exactly its token shows the event's title,
// cut to its first 20 characters and "(…)" when longer than 21, and counts
// in `check_event_teraz`; any other state shows "???".
#include "game/scripts/progress/Progress.h"

KIV_SCRIPT(codex_check) {
    Line(1); const int32_t n = kv_progress::KeepCodexArguments(frame);
    Line(3); if (Eq(G(check_event)[n][0], Self(codex_c))) {
    Line(4);     G(check_event).set(n, 1, kv_progress::EntryName(frame, Self(codex_d)));
    Line(5);     G(check_event_teraz) += 1;
    Line(6);     if (Gt(Call(string_length, G(check_event)[n][1]), 21))
                     G(check_event).set(n, 1, Call(string_copy, G(check_event)[n][1], 1, 20) + Str("(\u2026)"));
             } else {
    Line(7);     G(check_event).set(n, 1, Str("???"));
             }
    return result;
}
