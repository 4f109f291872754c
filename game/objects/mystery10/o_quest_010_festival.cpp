// o_quest_010_festival: the quest object of the festival mystery, made by
// the mystery board or by the old god card's "continue". Its Create starts
// mystery 10 with its music and its three intro pages and resets the
// night's state; the quest parent shows the pages, and its "start" opens
// the first village map.
#include "game/scripts/mystery/Mystery.h"
#include "game/scripts/mystery10/Festival.h"

KIV_EVENT(o_quest_010_festival, Create_0) {
    Line(1); Script(mystery_init, kv_festival::Name(frame), Str("FAR-OUT FABLE"), 10, 12, Str("zovar"), 2);
    Line(2); Script(mystery_soundtrack, 13, 14);
    Line(3); kv_mystery::MedallionPrice(frame);
    Line(4); Script(mystery_text, 0, 12, kv_festival::Text(frame, 1));
             Script(mystery_text, 1, 12, kv_festival::Text(frame, 2));
             Script(mystery_text, 2, 12, kv_festival::Text(frame, 3));
    Line(5); G(mystery_timer) = 0;
    Line(6); G(mystery_location) = Str("mystery 10");
    Line(7); for (int i = 0; i <= 4; ++i) G(mystery_trigger).set(i, 0);
             G(mystery_trigger).set(5, 1);
    // Timeline 99 leaves the night's timeline to chance.
    Line(8); if (Eq(G(timeline), 99)) G(my_timeline) = Call(choose, 0, 1);
             else G(my_timeline) = G(timeline);
    Line(9); Call(show_debug_message, Str("my timeline: ") + Call(string, G(my_timeline)));
    Line(10); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
}
