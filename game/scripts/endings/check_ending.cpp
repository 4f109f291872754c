// check_ending(): the three ends of a run in one test, the first limit
// crossed winning: reason, then stamina, then doom (always the generic doom
// ending here). A scene already up of that kind starts no second one; when a
// scene starts, the asking instance goes.
#include "game/kiv.h"

KIV_SCRIPT(check_ending) {
    Line(1); if (Lt(G(sanity), 1) && !Call(instance_exists, kv_object::ending_reason).truth()) {
                 Script(instance_create, 0, 0, kv_object::ending_reason);
                 Call(instance_destroy);
    Line(2); } else if (Lt(G(body), 1) && !Call(instance_exists, kv_object::ending_stamina).truth()) {
                 Script(instance_create, 0, 0, kv_object::ending_stamina);
                 Call(instance_destroy);
    Line(3); } else if (Gt(G(doom), 99) && !Call(instance_exists, kv_object::ending_doom).truth()) {
                 Script(instance_create, 0, 0, kv_object::ending_doom);
                 Call(instance_destroy);
             }
    return result;
}
