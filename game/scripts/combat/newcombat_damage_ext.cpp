// newcombat_damage_ext(): the modifiers of a landed blow, in order: the kendo
// helmet may cancel its stamina part and the ritual mask its reason part,
// the Witness Curse turns the whole blow into doom, and paranoia and the
// suicidal mood each add points of the other kind of loss.
#include "game/kiv.h"
#include "game/scripts/combat/Combat.h"

namespace {

// The ladder of a stacking status: one card adds a point one time in four,
// two cards every time, three or more two points with the message twice.
void StatusLadder(kiv::Frame& frame, const kiv::Value& cards, const kiv::Value& message, kiv::Var added) {
    if (Eq(cards, 1)) Self(chance) = Call(choose, 1, 0, 0, 0);
    if (Eq(cards, 2)) Self(chance) = 1;
    if (Gt(cards, 2)) {
        Self(chance) = 1;
        Script(log, message);
        added += 1;
    }
    if (Eq(Self(chance), 1)) {
        Script(log, message);
        added += 1;
    }
}

}  // namespace

KIV_SCRIPT(newcombat_damage_ext) {
    // The roll runs whether or not the blow had a part to cancel.
    Line(1); if (Eq(G(item_acc_name), TranslArray(trnsl_kendohelmet)[0])) {
                 Self(chance) = Call(choose, 1, 0, 0, 0, 0);
                 if (Eq(Self(chance), 1)) {
                     Script(log, TranslArray(trnsl_kendohelmet)[4]);
                     Self(stamina_damage) = 0;
                 }
             }
    Line(2); if (Eq(G(item_acc_name), TranslArray(trnsl_ritualmask)[0])) {
                 Self(chance) = Call(choose, 1, 0, 0, 0, 0);
                 if (Eq(Self(chance), 1)) {
                     Script(log, TranslArray(trnsl_ritualmask)[4]);
                     Self(reason_damage) = 0;
                 }
             }
    Line(3); if (Eq(G(ritual_active), TranslArray(trnsl_witnesscurse)[4])) {
                 Self(doom_damage) += Self(stamina_damage) + Self(reason_damage).get();
                 Self(stamina_damage) = 0;
                 Self(reason_damage) = 0;
             }
    Line(4); if (Gt(G(status_paranoia), 0) && Gt(Self(stamina_damage), 0))
                 StatusLadder(frame, G(status_paranoia), TranslArray(trnsl_paranoia)[4], Self(reason_damage));
    Line(5); if (Gt(G(status_suicidal), 0) && Gt(Self(reason_damage), 0))
                 StatusLadder(frame, G(status_suicidal), TranslArray(trnsl_suicidal)[4], Self(stamina_damage));
    return result;
}
