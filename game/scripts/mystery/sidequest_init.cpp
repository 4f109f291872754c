// sidequest_init(name, type, place, goal, flavor): the mystery's side quest.
// "investigate" names one of the seven town places (an unknown place leaves
// the stored one); "spell" resets the place only for "discard"; "gossip",
// "item" and "study" have none. These five reset goal, progress and the
// done flag; any other type stores only its title, type and description.
#include "game/scripts/mystery/Mystery.h"

namespace {

const kv_mystery::Place kQuestPlaces[] = {
    {"downtown", 1}, {"school", 2}, {"hospital", 3}, {"seaside", 4}, {"forest", 5}, {"mansion", 6}, {"village", 7},
};

void Goal(kiv::Frame& frame) {
    OfQuiet(kv_object::overload, additional_quest_goal) = Arg(3);
    OfQuiet(kv_object::overload, additional_quest_progress) = 0;
    G(sidequest) = 0;
}

}  // namespace

KIV_SCRIPT(sidequest_init) {
    Line(1); OfQuiet(kv_object::overload, additional_quest_name) = Arg(0);
             OfQuiet(kv_object::overload, additional_quest_type) = Arg(1);
    Line(2); if (Eq(Arg(1), Str("investigate"))) {
                 int place = kv_mystery::PlaceNumber(Arg(2), kQuestPlaces);
                 if (place >= 0) OfQuiet(kv_object::overload, additonal_quest_location) = place;
                 Goal(frame);
             }
    Line(3); if (Eq(Arg(1), Str("spell"))) {
                 if (Eq(Arg(2), Str("discard"))) OfQuiet(kv_object::overload, additonal_quest_location) = 0;
                 Goal(frame);
             }
    Line(4); if (Eq(Arg(1), Str("gossip")) || Eq(Arg(1), Str("item")) || Eq(Arg(1), Str("study"))) {
                 OfQuiet(kv_object::overload, additonal_quest_location) = 0;
                 Goal(frame);
             }
    Line(5); OfQuiet(kv_object::overload, additional_quest_flavor) = Arg(4);
    return result;
}
