// o_quest_016_vek: the rainy village mystery's intro card. Its Create
// starts mystery 16 with its music and three intro pages and deals the
// mystery's goals: how many visits each of the three needs (two, two and
// three, shuffled) and at which of the three places each is pursued.
#include "game/objects/mystery16_17/Mystery16.h"
#include "game/scripts/mystery/Mystery.h"

KIV_EVENT(o_quest_016_vek, Create_0) {
    using kv_text::Transl;
    Line(1); Script(mystery_init_ext, 17, Transl(frame, kv_self::trn_mystery16_name.id, 0), 21, Str("zovar"));
    Line(2); Script(mystery_length, 99, Str("mystery 16"));
    Line(3); Script(mystery_soundtrack, 7, 8);
    Line(4); kiv::Value counts = Call(ds_list_create);
             kiv::Value places = Call(ds_list_create);
    Line(5); Call(ds_list_add, counts, 2, 2, 3);
             Call(ds_list_add, places, 0, 1, 2);
    Line(6); Call(ds_list_shuffle, counts);
             Call(ds_list_shuffle, places);
    Line(7); kv_mystery16::SetTrigger(0, 0);
    Line(8); for (int k = 0; k < 3; ++k) kv_mystery16::SetTrigger(1 + k, Call(ds_list_find_value, counts, k));
             for (int k = 0; k < 3; ++k) kv_mystery16::SetTrigger(4 + k, Call(ds_list_find_value, places, k));
             // The two orderings are copied; the lists go.
             Call(ds_list_destroy, counts);
             Call(ds_list_destroy, places);
    Line(9); Script(mystery_text, 0, 21, Transl(frame, kv_self::trn_mystery16_intro.id, 0));
             Script(mystery_text, 1, 22, Transl(frame, kv_self::trn_mystery16_intro.id, 1));
             Script(mystery_text, 2, 22, Transl(frame, kv_self::trn_mystery16_intro.id, 2));
    Line(10); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
}
