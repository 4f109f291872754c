// cassette_reward(index): a cassette is heard to the end. Its bonus, drawn
// for the run, names the stat it raises; the log says so before the stat
// rises. A bonus that names no stat pays nothing.
#include "game/kiv.h"

KIV_SCRIPT(cassette_reward) {
    Line(1); kiv::Value bonus = Call(ds_list_find_value, Of(kv_object::overload, deck_cassettebonus), Arg(0));
    Line(2); if (Eq(bonus, Str("knowledge"))) {
                 Script(log, Str("You've finished the cassette!"));
                 Script(log, Str("It was an english 101 course! (+1 KNOWLEDGE)"));
                 G(knowledge) += 1;
             }
    Line(3); if (Eq(bonus, Str("luck"))) {
                 Script(log, Str("You've finished the cassette!"));
                 Script(log, Str("A whole cassette of buddhist prayers! You feel blessed! (+1 LUCK)"));
                 G(luck) += 1;
             }
    Line(4); if (Eq(bonus, Str("charisma"))) {
                 Script(log, Str("You've finished the cassette!"));
                 Script(log, Str("It was a self-help cassette, very interesting! (+1 CHARISMA)"));
                 G(charisma) += 1;
             }
    return result;
}
