// o_quest_017_vek02: the train mystery's intro card. Its Create starts
// mystery 17 with its music, four intro pages and its gossip entry; the
// route itself starts at stage 0, which the mystery's start leaves in
// `mystery_trigger`[0].
#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

KIV_EVENT(o_quest_017_vek02, Create_0) {
    using kv_text::Transl;
    Line(1); Script(mystery_init_ext, 17, Transl(frame, kv_self::trn_mystery17_name.id, 0), 21, Str("zovar"));
    Line(2); Script(mystery_length, 99, Str("mystery 17"));
    Line(3); Script(mystery_soundtrack, 7, 8);
    Line(4); for (int page = 0; page < 4; ++page)
                 Script(mystery_text, page, page == 0 ? 21 : 22, Transl(frame, kv_self::trn_mystery17_intro.id, page));
    // After the start, which put the default entry there.
    Line(5); G(gossip_mystery) = Transl(frame, kv_self::trn_mystery17_gossip.id, 0);
}
