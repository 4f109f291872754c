// combat_action_story(name): the story moves of four fights. The janitor's:
// "BURN IT ALL DOWN" ends the fight in flames, the manhole moves raise the
// mystery's trigger value (20 or 30 bare-handed, 60 with a crowbar). The
// dream devourer's: "UNPLUG A PATIENT" starves it of 15 health for 3 reason.
// The school's: "ATK.TEACHER" strikes for 7 or 9 without a roll. The old
// man's: "KILL GUEST" kills one of the guests the mystery has marked.
#include "game/scripts/specialmoves/SpecialMoves.h"
#include "runtime/values/Array.h"

namespace {

using namespace kv_moves;

// The mystery's second ending, a burn, and the fight's end with no reward;
// the burn's card says what happened.
void BurnItAllDown(kiv::Frame& frame) {
    Line(2); G(mystery_end_choice) = 2;
    Line(3); Script(newcard_injury, kv_object::stat_022_burn);
    Line(4); StoryWin(frame);
}

void ManholeBareHanded(kiv::Frame& frame) {
    Line(12); G(mystery_trigger).set(0, G(mystery_trigger)[0] + Call(choose, 20, 30));
    Line(13); LogRow(frame, 196);
    Line(14); LogRow(frame, 197);
}

void ManholeCrowbar(kiv::Frame& frame) {
    Line(22); G(mystery_trigger).set(0, G(mystery_trigger)[0] + kiv::Value(60));
    Line(23); LogRow(frame, 198);
}

// The health may go below 0; the fight remembers that a patient died.
void UnplugPatient(kiv::Frame& frame) {
    Line(32); Self(patient_killed) = true;
    Line(33); Effect(frame, kv_object::o_curtain_white);
    Line(34); Sound(frame, 27);
    Line(35); LogRow(frame, 176);
    Line(36); LogRow(frame, 177);
    Line(37); Self(enemy_health) -= 15;
    Line(38); Script(event_reason_loss, 3);
}

// 7 when the side quest is completed, 9 otherwise, with no floor.
void AttackTeacher(kiv::Frame& frame) {
    Line(42); if (Eq(G(sidequest_completed), 1)) {
                  Self(enemy_health) -= 7;
                  Script(log, Script(scrScript, 9, G(LOC_san)));
              } else {
                  Self(enemy_health) -= 9;
                  Script(log, Script(scrScript, 8, G(LOC_san)));
              }
    Line(43); Effect(frame, kv_object::o_curtain_event);
    Line(44); Sound(frame, 74);
}

// Family member `k`'s mark, read without trusting the mystery to have
// filled the list: a missing list, member or mark counts as not marked.
kiv::Value GuestMark([[maybe_unused]] kiv::Frame& frame, int k) {
    kiv::Value family = G(q18family_member).get();
    if (RValue_Kind(family.v) != VALUE_ARRAY || Array_Length(family.v.arr) <= k) return false;
    kiv::Value member = family[k];
    if (RValue_Kind(member.v) != VALUE_ARRAY || Array_Length(member.v.arr) <= 1) return false;
    return member[1];
}

// With both guests marked the first dies: 15 damage, the first ending
// chosen, and the fight goes on. With one left, that one dies and the fight
// ends on the second ending with no reward. With none, only the flash, the
// blood and the sound.
void KillGuest(kiv::Frame& frame) {
    Line(52); kiv::Value first = GuestMark(frame, 1);
              kiv::Value second = GuestMark(frame, 2);
    Line(53); Effect(frame, kv_object::o_curtain_white);
    Line(54); Effect(frame, kv_object::o_effect_bloodsplat);
    Line(55); Sound(frame, 27);
    Line(56); if (Eq(first, true) && Eq(second, true)) {
                  G(mystery_end_choice) = 1;
                  LogRow(frame, 180);
                  LogRow(frame, 181);
                  Self(enemy_health) -= 15;
                  G(q18family_member).set(1, 1, false);
              } else if (Eq(first, false) && Eq(second, true)) {
                  LogRow(frame, 182);
                  G(q18family_member).set(2, 1, false);
                  G(mystery_end_choice) = 2;
                  StoryWin(frame);
              } else if (Eq(first, true) && Eq(second, false)) {
                  LogRow(frame, 182);
                  G(q18family_member).set(1, 1, false);
                  G(mystery_end_choice) = 2;
                  StoryWin(frame);
              }
}

}  // namespace

KIV_SCRIPT(combat_action_story) {
    Line(1); kv_moves::RunMove(frame, Arg(0),
                               {{"ATK.TEACHER", AttackTeacher}, {"UNPLUG A PATIENT", UnplugPatient},
                                {"KILL GUEST", KillGuest}, {"BURN IT ALL DOWN", BurnItAllDown},
                                {"MANHOLEA", ManholeBareHanded}, {"MANHOLEB", ManholeCrowbar}});
    return result;
}
