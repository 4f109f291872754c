// small_card_discard(): throws an item card away for good: frees the slot it
// may hold, removes its list entry, closes it, and counts the discard for an
// "item" side quest and the book achievement.
#include "game/scripts/cardactions/CardActions.h"

KIV_SCRIPT(small_card_discard) {
    Line(1); Script(audio_play_sound_ext, 26, 1, 0);
    Line(2); kv_cardactions::ReleaseSlots(frame, true);  // lines 2-6
    Line(7); Call(instance_destroy);
    Line(8); if (Eq(Of(kv_object::overload, additional_quest_type), Str("item")) &&
                 !Call(instance_exists, kv_object::parent_newcombat).truth())
                 Of(kv_object::overload, additional_quest_progress) += 1;
    Line(9); if (Eq(Self(is_book), Str("book"))) {
                 G(achiev_books) += 1;
    Line(10);    if (Gt(G(achiev_books), 2) && Eq(G(achiev)[2][7], Str(""))) Script(achievement_unlock, 2, 7);
             }
    return result;
}
