// The otherworld cards' frame (the boreal expanse and the bleeding desert):
// each opens covered, a dark sheet and a prompt, until the player's first
// press anywhere, which raises the curtains and the tentacles and brings the
// otherworld music up to full; then the card draws itself, its picture and
// backdrop swaying, in place of the parent's drawing. Its going stops the
// otherworld music and brings the mystery music back, however it went.
#include "game/kiv.h"

void kiv_Object_o_event_CardPress(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kWhite = 16777215;

// The option lines of the open card: three thirds, or the closing button.
struct OtherworldLine {
    int tx, ty, x1, y1, x2, y2;
};
constexpr OtherworldLine kThirds[] = {
    {90, 248, 5, 223, 170, 274}, {258, 248, 173, 223, 338, 274}, {425, 248, 341, 223, 506, 274}};
constexpr OtherworldLine kClosing = {256, 248, 5, 223, 506, 274};

}  // namespace

KIV_EVENT(o_event, OtherworldStep) {
    Line(1); Script(event_step);
    Line(2); Script(click_load);
    Line(3); Self(sinus) += 0.05;
}

// The first press only uncovers the card; the ones after it are the card's.
KIV_EVENT(o_event, OtherworldPress) {
    Line(1); if (!Eq(Self(intro), 0)) {
                 kiv_Object_o_event_CardPress(frame.self, frame.other);
                 return;
             }
    Line(2); Call(io_clear);
    Line(3); Self(intro) = 1;
    Line(4); Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(5); Script(instance_create, 0, 0, kv_object::tentacle_up);
    Line(6); Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(7); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(8); Call(audio_sound_gain, G(music_otherworld), kiv::Value(1) * G(volume_ini), 0);
    Line(9); Call(audio_sound_pitch, G(music_otherworld), 1);
}

KIV_EVENT(o_event, OtherworldDraw) {
    Script(palette_basic);
    Line(1); if (Eq(Self(intro), 0)) {
    Line(2);     Call(draw_sprite_ext, 109, 0, Self(xx), Self(yy) + Self(hh), 1, 1, 0, 0, 1);
    Line(3);     Script(text_init, 2, kWhite, 1, 1);
    Line(4);     Script(draw_text_hext, 256, 144, Script(scrScript, 157, G(LOC_ui)), Self(sep), 300);
                 return;
             }
    Line(5); Script(draw_wavy, 259, 0, 106, Self(event_image), 2, 0.01, Self(sinus).get() / kiv::Value(-2));
    Line(6); Script(draw_wavy, 0, 0, 118, 2, 2, 0.05, Self(sinus));
    Line(7); Call(draw_sprite, 118, Eq(Self(event_choices), 1) ? 1 : 0, 0, 0);
    Line(8); Call(draw_sprite_part, 115, 0, 0, 0, 30, 26, 3, 3);
    Line(9); Script(text_init, 7, 0, 0, 0);
    Line(10); Script(draw_text_zel, 37, 11, Call(string_hash_to_newline, Self(event_name)), 0);
    Line(11); Script(text_init, 2, kWhite, 1, 1);
    Line(12); Self(message_draw) = Call(string_copy, Self(event_flavor), 0, Self(characters));
    Line(13); Script(draw_text_event, 147, 144, Call(string_hash_to_newline, Self(message_draw)), 0);
    Line(14); Script(text_init, 2, kWhite, 1, 1);
    Line(15); if (Gt(Self(event_choices), 1)) {
                  for (int k = 1; k <= 3; ++k) {
                      const OtherworldLine& o = kThirds[k - 1];
                      Script(event_option, o.tx, o.ty, Self(event)[k][0], o.x1, o.y1, o.x2, o.y2, kWhite, k);
                  }
              } else {
    Line(16);     Script(event_option, kClosing.tx, kClosing.ty, Self(event)[1][0], kClosing.x1, kClosing.y1,
                         kClosing.x2, kClosing.y2, kWhite, 1);
              }
    Line(17); Script(draw_script_event_location);
    Line(18); Script(draw_cardpack);
}

KIV_EVENT(o_event, OtherworldDestroy) {
    Line(1); Call(audio_stop_sound, G(music_otherworld));
    Line(2); Script(audio_play_sound_ext, 24, 1, 0);
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
    Line(4); Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
}
