// sq010_ally(): the student the calling instance's `chosen` names (0 to 5,
// students A to F) joins the player when still free: a log line, a side
// panel entry under the student's name, the student marked taken and the
// portrait added to the ally row. Otherwise only the line that nobody came.
#include "game/scripts/allies/Allies.h"
#include "game/scripts/mystery10/Festival.h"

KIV_SCRIPT(sq010_ally) {
    Line(1); kiv::Value joined = kv_festival::Text(frame, 82);
             kiv::Value nobody = kv_festival::Text(frame, 83);
    Line(2); int k = 0;
             while (k < 6 && !(Eq(Self(chosen), k) &&
                               Eq(Call(ds_list_find_value, Of(kv_object::overload, student_taken), k), 0)))
                 ++k;
             if (k == 6) {
                 Script(log, nobody);
                 return result;
             }
    Line(3); Script(log, joined);
    Line(4); Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0, kv_object::o_status_small);
    Line(5); Of(Self(a).get(), spell_name) = kv_allies::StudentAllyName(frame, k);
    Line(6); Call(ds_list_set, Of(kv_object::overload, student_taken), k, 1);
    Line(7); G(allies) += 1;
    Line(8); G(ally).set(G(allies), Call(ds_list_find_value, Of(kv_object::overload, student_look), k) - kiv::Value(20));
    return result;
}
