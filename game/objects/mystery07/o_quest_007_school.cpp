// o_quest_007_school: the school mystery's quest object. It puts the
// friend's diary in the storage box, hides the town, starts mystery 7 with
// its three intro pages and no stage book, and sets the mystery's own state:
// the stage, the place tag that sends every return to the school map, the
// two ring positions the diary tells (rolled once) and the rings as the
// player has set them, and the locker record. The intro card is the
// parent's; its "start" opens the first school map.
#include "game/scripts/mystery07/School.h"
#include "game/scripts/mystery/Mystery.h"

namespace {

kiv::Value Intro(kiv::Frame& frame, int page) {
    return kv_town::Transl(frame, kv_self::trn_mystery07_intro, page, 232 + page, G(LOC_mys));
}

}  // namespace

KIV_EVENT(o_quest_007_school, Create_0) {
    Line(1); Script(script_storage_item, kv_text::Transl(frame, kv_self::trnsl_friendsdiary.id, 0));
    Line(2); Of(kv_object::mac_town, visible) = false;
    Line(3); Self(characters) = 0;
             Self(xxx) = 0;
    Line(4); Script(mystery_init_ext, 7, kv_town::Transl(frame, kv_self::trn_mystery07_name, 0, 231, G(LOC_mys)), 9, Str("zovar"));
    Line(5); Script(mystery_length, 8, Str("nothing"));
    Line(6); Script(mystery_soundtrack, 9, 10);
    Line(7); Script(mystery_text, 0, 9, Intro(frame, 0));
             Script(mystery_text, 1, 9, Intro(frame, 1));
             Script(mystery_text, 2, 9, Intro(frame, 2));
    Line(8); G(mystery_timer) = 0;
    Line(9); G(mystery_location) = Str("mystery 07");
    Line(10); G(mystery_diary1) = Call(choose, 1, 2, 3, 4, 5);
              G(mystery_diary2) = Call(choose, 6, 7, 8, 9, 10);
    Line(11); G(mystery07_myring1) = 1;
              G(mystery07_myring2) = 5;
    Line(12); G(q07locker).set(0, false);
              G(q07locker).set(1, 0);
              G(q07locker).set(2, 0);
    Line(13); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
}
