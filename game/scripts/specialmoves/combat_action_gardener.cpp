// combat_action_gardener(name): the story moves of the gardener's fight. In
// its first phase the player protects or leads the gardener (the eleventh
// step out of the garden wins), or sees what he is ("SHIRO WHAT"), which
// turns the fight against the plant that wore him; the fire axe cuts a way
// out ("CHOP YOUR WAY OUT (1)") or through the hedge to a minivan ("CHOP
// YOUR WAY OUT (2)"), which holds a flamethrower ("MINIVAN"). The wins end
// the fight on the mystery's second ending with no reward.
#include "game/scripts/specialmoves/SpecialMoves.h"

namespace {

using namespace kv_moves;

// The turn's end reads the mark and clears it.
void ProtectShiro(kiv::Frame& frame) {
    Line(2); LogRow(frame, 159);
    Line(3); Self(braced) = 1;
}

void LeadShiro(kiv::Frame& frame) {
    Line(12); LogRow(frame, 160);
    Line(13); Self(walked) += 1;
    Line(14); Call(show_debug_message, Str("walked ") + Call(string, Self(walked)));
    Line(15); if (Gt(Self(walked), 10)) {
                  G(mystery_end_choice) = 2;
                  StoryWin(frame);
              }
}

// The second phase: a plant with 12 more health and its own experience,
// subtitle and penalty, the first tab of the wheel, the turn's clock moved
// on 100 units and the message box that tells of it.
void ShiroWhat(kiv::Frame& frame) {
    Line(22); Self(enemy_exp) = 30;
    Line(23); Self(enemy_health) += 12;
    Line(24); Self(enemy_penalty).set(0, 1, Str("ALL"));
    Line(25); Effect(frame, kv_object::o_curtain_white);
    Line(26); Self(flyaway).set(3, true);
    Line(27); Script(instance_create, 100, 0, kv_object::o_effect_bloodsplat);
              Script(instance_create, 100, 0, kv_object::o_effect_bloodsplat);
    Line(28); Self(style) = 0;
    Line(29); Self(combat_specialmoves).set(0, 0);
    Line(30); Self(runner) += 100;
    Line(31); Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
              Of(Self(bbb).get(), my_text) = CombatRow(frame, 162);
    Line(32); Self(enemy_type) = Str("plant");
    Line(33); Self(subtitle) = TranslArray(e62_subtitle)[1];
}

// Whatever health the enemy has left.
void ChopOut(kiv::Frame& frame) {
    Line(42); G(mystery_end_choice) = 2;
    Line(43); StoryWin(frame);
}

// Only the scene changes, and with it what the first tab offers.
void ChopThrough(kiv::Frame& frame) {
    Line(52); Effect(frame, kv_object::o_curtain_event);
    Line(53); Sound(frame, 58);
    Line(54); LogRow(frame, 161);
    Line(55); Self(my_background) = 30;
}

// Nothing marks the van as broken into, so every use finds the
// flamethrower again.
void Minivan(kiv::Frame& frame) {
    Line(62); if (Eq(Self(broken), false)) {
                  LogRow(frame, 157);
                  Script(newcard_item, kv_object::itm_114_flamethrower);
                  Effect(frame, kv_object::o_curtain_white);
                  Sound(frame, 49);
              } else {
                  LogRow(frame, 158);
              }
}

}  // namespace

KIV_SCRIPT(combat_action_gardener) {
    Line(1); kv_moves::RunMove(frame, Arg(0),
                               {{"MINIVAN", Minivan}, {"PROTECT SHIRO", ProtectShiro}, {"LEAD SHIRO", LeadShiro},
                                {"CHOP YOUR WAY OUT (2)", ChopThrough}, {"CHOP YOUR WAY OUT (1)", ChopOut},
                                {"SHIRO WHAT", ShiroWhat}});
    return result;
}
