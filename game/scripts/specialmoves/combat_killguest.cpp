// combat_killguest(): the player kills one of the old man's guests, the
// family members the mystery has marked. With both marked, the first dies:
// 15 damage, the first ending chosen, and the fight goes on; with one left,
// that one dies and the fight ends on the second ending with no reward;
// with none, only the flash, the blood and the sound.
#include "game/scripts/specialmoves/SpecialMoves.h"
#include "runtime/values/Array.h"

namespace {

// Member `k`'s mark, read without trusting the mystery to have filled the
// list: a missing list, member or mark counts as not marked.
kiv::Value GuestMark([[maybe_unused]] kiv::Frame& frame, int k) {
    kiv::Value family = G(q18family_member).get();
    if (RValue_Kind(family.v) != VALUE_ARRAY || Array_Length(family.v.arr) <= k) return false;
    kiv::Value member = family[k];
    if (RValue_Kind(member.v) != VALUE_ARRAY || Array_Length(member.v.arr) <= 1) return false;
    return member[1];
}

}  // namespace

KIV_SCRIPT(combat_killguest) {
    kiv::Value first = GuestMark(frame, 1);
    kiv::Value second = GuestMark(frame, 2);
    Line(1); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(2); kv_moves::Effect(frame, kv_object::o_effect_bloodsplat);
    Line(3); kv_moves::Sound(frame, 27);
    Line(4); if (Eq(first, true) && Eq(second, true)) {
                 G(mystery_end_choice) = 1;
                 kv_moves::LogRow(frame, 180);
                 kv_moves::LogRow(frame, 181);
                 Self(enemy_health) -= 15;
                 G(q18family_member).set(1, 1, false);
             } else if (Eq(first, false) && Eq(second, true)) {
                 kv_moves::LogRow(frame, 182);
                 G(q18family_member).set(2, 1, false);
                 G(mystery_end_choice) = 2;
                 kv_moves::StoryWin(frame);
             } else if (Eq(first, true) && Eq(second, false)) {
                 kv_moves::LogRow(frame, 182);
                 G(q18family_member).set(1, 1, false);
                 G(mystery_end_choice) = 2;
                 kv_moves::StoryWin(frame);
             }
    return result;
}
