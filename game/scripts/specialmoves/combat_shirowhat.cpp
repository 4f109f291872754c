// combat_shirowhat(): the gardener's plant shows itself. The fight turns
// into its second phase: a plant with 12 more health and its own
// experience, subtitle and penalty, the first tab of the wheel, the turn's
// clock moved on 100 units and the message box that tells of it.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_shirowhat) {
    Line(1); Self(enemy_exp) = 30;
    Line(2); Self(enemy_health) += 12;
    Line(3); Self(enemy_penalty).set(0, 1, Str("ALL"));
    Line(4); kv_moves::Effect(frame, kv_object::o_curtain_white);
    Line(5); Self(flyaway).set(3, true);
    Line(6); Script(instance_create, 100, 0, kv_object::o_effect_bloodsplat);
             Script(instance_create, 100, 0, kv_object::o_effect_bloodsplat);
    Line(7); Self(style) = 0;
    Line(8); Self(combat_specialmoves).set(0, 0);
    Line(9); Self(runner) += 100;
    Line(10); Self(bbb) = kv_moves::Effect(frame, kv_object::o_combat_message);
              Of(Self(bbb).get(), my_text) = kv_moves::CombatRow(frame, 162);
    Line(11); Self(enemy_type) = Str("plant");
    Line(12); Self(subtitle) = TranslArray(e62_subtitle)[1];
    return result;
}
