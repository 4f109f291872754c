// item_script_acc(): empties the accessory slot: its name, attack term,
// extra damage, spiritual time factor and stamina addition reset, and every
// gain it gave taken back (stamina and reason through the event losses).
// The calling card closes a step later.
#include "game/kiv.h"

KIV_SCRIPT(item_script_acc) {
    Line(1); G(item_acc_name) = Str("Nothing");
    Line(2); G(item_acc_result) = 0;
    Line(3); G(item_acc_extradamage) = 0;
    Line(4); G(timemod_spiritual_slotb) = 1;
    Line(5); G(item_acc_maxstamina) = 0;
    Line(6); if (Gt(G(item_acc_stamina), 0)) {
                 Script(event_stamina_loss, G(item_acc_stamina));
                 G(item_acc_stamina) = 0;
             }
    Line(7); if (Gt(G(item_acc_knowledge), 0)) {
                 G(knowledge) -= G(item_acc_knowledge);
                 G(item_acc_knowledge) = 0;
             }
    Line(8); if (Gt(G(item_acc_perception), 0)) {
                 G(perception) -= G(item_acc_perception);
                 G(item_acc_perception) = 0;
             }
    Line(9); if (Gt(G(item_acc_reason), 0)) {
                 Script(event_reason_loss, G(item_acc_reason));
                 G(item_acc_reason) = 0;
             }
    Line(10); Self(alarm).set(3, 1);
    return result;
}
