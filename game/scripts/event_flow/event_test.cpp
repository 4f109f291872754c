// event_test(i): the card's die plus its threat modifier against option i's
// target, lower being better, after the perks and conditions that force a
// roll; a natural 1 earns an achievement, and with the arithmetic shown the
// sum heads the outcome.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_test) {
    Line(1); kiv::Value word = Str("rolled");
             const char* words[] = {"ロール", "掷骰子", "擲骰子", "주사위 굴리기", "lancer de dés", "Würfelwurf", "rzut kością"};
             for (int l = 1; l <= 7; ++l)
                 if (Eq(G(language), l)) word = kiv::Value(words[l - 1]);
    Line(2); if (Gt(G(upgrade_wingingit), 0)) Self(threat_skill_mod) += 1;
    Line(3); if (Eq(Self(roll), 1) && Eq(G(achiev)[5][3], Str(""))) Script(achievement_unlock, 5, 3);
    Line(4); if (Eq(G(dodo_effect)[2], 1)) Self(roll) = 99;
    Line(5); if (Eq(G(backstory), 4)) Self(roll) = 99;
    Line(6); if (Gt(G(upgrade_survivalinstinct), 0) && Lt(G(sanity), 3)) Self(roll) = 0;
    Line(7); kiv::Value target = Self(event)[Arg(0)][1];
             if (Le(Self(roll) + Self(threat_skill_mod), target)) {
    Line(8);     Self(passed) = true;
                 if (Gt(G(upgrade_discipline), 0)) {
                     Script(event_stamina_loss, -1);
                     Script(log, kv_event::Transl(frame, kv_self::trnsl_upgrade_extra.id, 7));
                 }
                 if (Gt(G(upgrade_wingingit), 0)) {
                     G(experience) += 5;
                     Script(log, kv_event::Transl(frame, kv_self::trnsl_upgrade_extra.id, 66));
                 }
             } else {
    Line(9);     Self(passed) = false;
                 if (Gt(G(upgrade_doomed), 0)) {
                     Script(event_reason_loss, -1);
                     Script(log, kv_event::Transl(frame, kv_self::trnsl_upgrade_extra.id, 27));
                 }
             }
    Line(10); if (Eq(G(display_math_event), 1))
                  Self(text_up) = Str("[") + word + Str(": ") + Call(string, Self(roll)) + Str("(+") +
                                  Call(string, Self(threat_skill_mod)) + Str(")/") + Call(string, target) + Str("]#");
    return result;
}
