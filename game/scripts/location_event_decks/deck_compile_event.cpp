// deck_compile_event(target, source): merges a mod list into a deck. In the
// full game every entry of `source` is appended to `target`, first to last,
// as it stands (object indices and mod file names alike); the demo edition
// merges nothing. Either way `target` is shuffled afterwards. The loop
// counter is the caller's `i`, left at the size of `source`.
#include "game/kiv.h"

KIV_SCRIPT(deck_compile_event) {
    Line(1); kiv::Value target = Arg(0);
    Line(2); kiv::Value source = Arg(1);
    Line(3); if (Eq(G(vekdemo), 0)) {
    Line(4);     Self(i) = 0;
    Line(5);     while (Lt(Self(i), Call(ds_list_size, source))) {
    Line(6);         Call(ds_list_add, target, Call(ds_list_find_value, source, Self(i)));
    Line(7);         Self(i) += 1;
                 }
             }
    Line(8); Call(ds_list_shuffle, target);
    return result;
}
