// newcard_ally_ext(follower): that follower joins. Its card is made for a
// moment to give the new list entry its name, and is gone again before
// anything draws it; the message log announces the ally.
#include "game/scripts/allies/Allies.h"

KIV_SCRIPT(newcard_ally_ext) {
    Line(1); Self(zz) = Script(instance_create, 500, 500, Arg(0));
    Line(2); kiv::Value mark = Str("!");
             if (Eq(G(language), 1)) mark = Str("");
             if (Eq(G(language), 2) || Eq(G(language), 3)) mark = Str("！");
    Line(3); kv_allies::NewAllyEntry(frame, Of(Arg(0), spell_name), mark);
    Line(4); if (Call(instance_exists, Self(zz)).truth()) Call(instance_destroy, Self(zz));
    return result;
}

// newcard_ally_fromname(name): an ally's list entry from its name alone, with
// no card behind it (a continued run, a mystery's follower).
KIV_SCRIPT(newcard_ally_fromname) {
    Line(1); kiv::Value mark = kv_allies::Exclamation(frame);
    Line(2); kv_allies::NewAllyEntry(frame, Arg(0), G(ouioui) + mark);
    return result;
}

// newcard_ally_dog(): one of the three dogs, each as likely. The list that
// shuffles them is freed once the dog is chosen.
KIV_SCRIPT(newcard_ally_dog) {
    Line(1); kiv::Value dogs = Call(ds_list_create);
             Call(ds_list_add, dogs, kv_object::fol_005_dog, kv_object::fol_009_campdog, kv_object::fol_012_attackdog);
    Line(2); Call(ds_list_shuffle, dogs);
    Line(3); kiv::Value dog = Call(ds_list_find_value, dogs, 0);
             Call(ds_list_destroy, dogs);
             Script(newcard_ally_ext, dog);
    return result;
}
