// roguelite_mysteries(): the mysteries a run can offer, shuffled; the board
// fills its five places from positions 0 to 4. Entry v stands for mystery
// v + 1. For each of the five places the matching lighthouse key takes the
// mystery's key picture, and the neighbour flag records whether mystery 12
// is among them. Runs with the run-state object as self.
#include "Unlocks.h"

namespace {
// The key picture of entries 0 to 11 (mysteries 1 to 12); later mysteries
// have none.
constexpr int kKeyPicture[12] = {208, 209, 210, 211, 212, 214, 215, 216, 217, 222, 223, 224};
}  // namespace

KIV_SCRIPT(roguelite_mysteries) {
    Line(1); G(mystery_neighbor) = 0;
    Line(2); Self(mysteries) = Call(ds_list_create);
    Line(3); if (Eq(G(goddebug_mystery), 0)) {
    Line(4);     Call(ds_list_add, Self(mysteries), 0, 1, 2, 3, 4, 5, 6, 8, 9, 14, 17, 18, 19);
    Line(5);     if (Eq(G(townaction)[9][0], 1) && Ne(G(backstory), 3) && Ne(G(char_portrait), 150))
                     Call(ds_list_add, Self(mysteries), 11);
    Line(6);     if (Earned(6, 7) && Eq(G(townaction)[3][0], 1)) Call(ds_list_add, Self(mysteries), 10);
    Line(7);     if (Earned(6, 7) && Eq(G(townaction)[3][0], 1)) Call(ds_list_add, Self(mysteries), 7);
    Line(8);     if (Earned(11, 1)) Call(ds_list_add, Self(mysteries), 12, 13, 20);
    Line(9);     Call(ds_list_add, Self(mysteries), 21);
    Line(10);    if (Earned(6, 7) && Ne(G(challenge), 1)) Call(ds_list_add, Self(mysteries), 15);
             }
    Line(11); Call(ds_list_shuffle, Self(mysteries));
    Line(12); Self(n) = 0;
    Line(13); while (Lt(Self(n), 5)) {
    Line(14);     kiv::Value entry = Call(ds_list_find_value, Self(mysteries), Self(n));
    Line(15);     for (int v = 0; v <= 11; ++v) {
                      if (Eq(entry, v)) G(mystery_key).set(Self(n), kKeyPicture[v]);
                  }
    Line(16);     if (Eq(entry, 11)) G(mystery_neighbor) = 1;
    Line(17);     Self(n) += 1;
              }
    return result;
}
