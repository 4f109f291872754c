// endgame_check_endings(): every mystery ending flag that a mystery's end
// set to "yes" this run takes its token, in the flags' fixed order; the
// first hospital ending says so on the debug console. `orvik_c` is read
// from the save file only and is never recorded here.
#include "game/scripts/progress/Progress.h"

KIV_SCRIPT(endgame_check_endings) {
    for (int i = 0; i < 67; ++i) {
        kiv::Var flag = GId(kv_progress::MysteryFlag(i).id);
    Line(1); if (Eq(flag.get(), Str("yes"))) {
    Line(2);     flag = kv_progress::MysteryToken(i);
    Line(3);     if (&kv_progress::MysteryFlag(i) == &kv_global::hospital_a) Call(show_debug_message, Str("hospital yes!"));
             }
    }
    return result;
}
