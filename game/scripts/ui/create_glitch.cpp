// create_glitch(count): a burst of glitch flickers sharing one placement
// region. The region and the last glitch stay on the caller (`targ`, `a`).
#include "game/kiv.h"

KIV_SCRIPT(create_glitch) {
    Line(1); Self(targ) = Call(choose, 0, 1, 2);
    Line(2); double n = std::trunc(Arg(0).real());
    Line(3); for (double k = 0; k < n; k += 1) {
    Line(4);     Self(a) = Script(instance_create, 0, 0, kv_object::o_glitch);
    Line(5);     Of(Self(a), target) = Self(targ);
             }
    return result;
}
