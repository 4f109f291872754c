// o_quest_022_teacher: the start of mystery 22, the substitute teacher. It
// registers under mystery 1's number and tells mystery 1's rumour; its
// eight stages end at the place "end", its side quest is downtown and gives
// only a message, and its special place is the morbid school, unnamed.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

namespace {

// Stage `stage` of the book: the place, the two texts (book entry `a`, or
// "" when -1, and book entry `b`), back 26 and the book's picture.
void BookStage(kiv::Frame& frame, int stage, const char* place, int a, int b, int picture) {
    Script(script_mystery_ext, stage, kiv::Value(place), a < 0 ? kiv::Value(Str("")) : T(frame, kv_self::trnsl_mystery22_book, a),
           T(frame, kv_self::trnsl_mystery22_book, b), 26, picture);
}

}  // namespace

KIV_EVENT(o_quest_022_teacher, Create_0) {
    Line(1); Script(mystery_init_ext, 1, T(frame, kv_self::trnsl_mystery22, 0), 5, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 9, 10);
    Line(4); for (int p = 0; p <= 2; ++p) Script(mystery_text, p, 35, T(frame, kv_self::trnsl_mystery22, p + 1));
    Line(5); G(gossip_mystery) = T(frame, kv_self::trn_mystery01_gossip, 0);
    Line(6); BookStage(frame, 1, "apartments", 0, 1, 27);
             BookStage(frame, 2, "apartments", -1, 2, 3);
             BookStage(frame, 3, "village", 3, 4, 1);
             BookStage(frame, 4, "hospital", -1, 5, 3);
             BookStage(frame, 5, "hospital", -1, 6, 3);
             BookStage(frame, 6, "school", -1, 7, 3);
             BookStage(frame, 7, "school", -1, 8, 3);
             BookStage(frame, 8, "end", -1, 9, 3);
    Line(7); Script(sidequest_init, T(frame, kv_self::trnsl_mystery22, 4), Str("investigate"), Str("downtown"), 2,
                    T(frame, kv_self::trnsl_mystery22, 10));
    Line(8); Script(sidequest_reward, T(frame, kv_self::trnsl_mystery22, 5), Str("nothing"), 0);
    Line(9); kv_m1922::Solution(frame, T(frame, kv_self::trnsl_mystery22_location, 0), kv_object::q022_teacher_end_normal);
    Line(10); kv_m1922::SpecialPlace(frame, Str(""), 91, 12);
}
