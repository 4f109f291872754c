// o_quest_xxx_endless: the endless mode's quest object, made by the mystery
// board's "endless" button. It starts mystery 99 with the endless mode's
// name, picture 24, eight stages, the investigation music and two intro
// pages; it has no stage book, side quest or solution of its own.
#include "game/scripts/mystery/Mystery.h"

KIV_EVENT(o_quest_xxx_endless, Create_0) {
    Line(1); Script(mystery_init_ext, 99, kv_town::Transl(frame, kv_self::trn_mysteryendless_name, 0, 862, G(LOC_mys)), 24, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 7, 8);
    Line(4); Script(mystery_text, 0, 24, kv_town::Transl(frame, kv_self::trn_mysteryendless_intro, 0, 863, G(LOC_mys)));
    Line(5); Script(mystery_text, 1, 24, kv_town::Transl(frame, kv_self::trn_mysteryendless_intro, 1, 864, G(LOC_mys)));
}
