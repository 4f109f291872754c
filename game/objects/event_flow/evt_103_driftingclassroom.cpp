// evt_103_driftingclassroom: while the classroom drifts the mystery music
// falls silent and the room's own drone loops, slowed; tentacles rise as it
// opens. It draws as every card does, but its swaying layer and its own
// fixed look shake with the card.
#include "game/kiv.h"

void kiv_Object_o_event_CardCreate(QVObjectBase* self, QVObjectBase* other);

KIV_EVENT(evt_103_driftingclassroom, Create_0) {
    Line(1); Call(audio_sound_gain, G(music_mystery), 0, 0);
    Line(2); Call(audio_play_sound, 33, 1, 1);
    Line(3); Call(audio_sound_gain, 33, G(volume_ini), 0);
    Line(4); Call(audio_sound_pitch, 33, 0.9);
    Line(5); kiv_Object_o_event_CardCreate(frame.self, frame.other);
    Line(6); Script(instance_create, 0, 0, kv_object::tentacle_up);
}

KIV_EVENT(evt_103_driftingclassroom, Draw_0) {
    Script(palette_basic);
    Line(1); Call(draw_sprite, 93, 149, 16, 53);
    Line(2); Script(pc88_image_draw, 0);
    Line(3); Call(draw_sprite, 117, 0, 0, 0);
    Line(4); Script(draw_wavy, Self(xx), Self(yy), 115, 33, 2, 0.05, Self(sinus));
    Line(5); Call(draw_sprite, 115, 34, Self(xx), Self(yy));
    Line(6); Script(event_draw_basic);
}
