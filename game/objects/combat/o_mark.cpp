// o_mark: a still mark at the pointer for thirty steps, with a sound; where
// no pointer object exists it stays where it was made. Its maker sets the
// frame: 0 the pass's tick (an event card's passed outcome, a weapon put
// away), 1 the failure's cross.
#include "game/kiv.h"

KIV_EVENT(o_mark, Create_0) {
    Line(1); Self(alarm).set(0, 30);
    Line(2); Self(image_speed) = 0;
    Line(3); Script(audio_play_sound_ext, 26, 1, 0);
    Line(4); if (Call(instance_exists, kv_object::o_cursor).truth()) {
                 Self(x) = Of(kv_object::o_cursor, x);
                 Self(y) = Of(kv_object::o_cursor, y);
             }
}

KIV_EVENT(o_mark, Alarm_0) {
    Line(1); Call(instance_destroy);
}
