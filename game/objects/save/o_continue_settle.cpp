// o_continue_settle: left by the continue of a saved run. The status, ally
// and perk cards the continue gave back take hold within three steps (a
// perk's or an ally's on its third), each applying its start effects once
// more to stats that were saved with those effects already in them. On the
// fourth step this puts back what the run held when it was saved: body,
// sanity, both maxima, the five stats, luck, the start kit and doom as
// stored, plus what the run
// save left out of them because a card gives it again (Iwa's 2 strength
// and the hiker's 5 doom, each per the stored flag) or the replayed time
// skip does not (its 5 doom). Then it goes.
#include "game/kiv.h"
#include "game/scripts/save/RunKeys.h"

namespace {

kiv::Value Stored([[maybe_unused]] kiv::Frame& frame, int row, int column) { return G(continue_data)[row][column]; }

}  // namespace

KIV_EVENT(o_continue_settle, Create_0) {
    Line(1); Self(alarm).set(0, 4);
}

KIV_EVENT(o_continue_settle, Alarm_0) {
    Line(1); G(body) = Stored(frame, 2, 1);
             G(sanity) = Stored(frame, 2, 2);
             G(body_max) = Stored(frame, 2, 9);
             G(sanity_max) = Stored(frame, 2, 10);
    Line(2); G(strength) = Stored(frame, 2, 4) + kiv::Value(2) * Stored(frame, 14, 3);
             G(dexterity) = Stored(frame, 2, 5);
             G(perception) = Stored(frame, 2, 6);
             G(knowledge) = Stored(frame, 2, 7);
             G(charisma) = Stored(frame, 2, 8);
    Line(3); G(doom) = Stored(frame, 4, 0) + kiv::Value(5) * Stored(frame, 14, 16);
             if (Gt(Stored(frame, 10, 14), 0)) G(doom) += 5;
    // Luck and the start kit, where the saved run holds them (the old god's
    // screen marks a continued run's kit as drawn at random).
             for (int k : {run_keys::kLuckValue, run_keys::kStartKitValue})
                 run_keys::RestoreKept(frame, *run_keys::kRunValueGlobals[k], run_keys::kRunValues, k);
    Line(4); Call(instance_destroy);
}
