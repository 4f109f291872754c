// combat_aftercombat(): after a won fight the carpenter's hammer may give
// back a point of stamina and the ritual dagger a point of reason, one time
// in three each, each with its own draw.
#include "game/scripts/actions/Actions.h"

KIV_SCRIPT(combat_aftercombat) {
    Line(1); if (Eq(G(item_eq_name), ItemName(trnsl_carpenterhammer))) {
                 Self(chance) = Call(choose, 0, 0, 1);
                 if (Eq(Self(chance), 1)) {
                     Script(event_stamina_loss, -1);
                     Script(log, TranslArray(trnsl_carpenterhammer)[4]);
                 }
             }
    Line(2); if (Eq(G(item_eq_name), ItemName(trnsl_ritualdagger))) {
                 Self(chance) = Call(choose, 0, 0, 1);
                 if (Eq(Self(chance), 1)) {
                     Script(event_reason_loss, -1);
                     Script(log, TranslArray(trnsl_ritualdagger)[4]);
                 }
             }
    return result;
}
