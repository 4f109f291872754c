// scriptstorage_slot(index, button): one slot of the storage screen: its
// name (a long one shortened), and a press takes its card out while the
// player has room to carry it.
#include "game/scripts/text/TranslText.h"

KIV_SCRIPT(scriptstorage_slot) {
    using kv_text::Transl;
    const int32_t i = Arg(0).int32();
    Line(1); kiv::Value n = G(storage).get()[i];
             kiv::Value y = kiv::Value(64 + 19 * i);
    Line(2); if (Le(Call(string_length, n), 20)) {
                 Call(draw_text, 414, y, Call(string_hash_to_newline, n));
             } else {
    Line(3);     Call(draw_text, 414, y, Call(string_copy, n, 1, 17) + Str("(\u2026)"));
             }
    Line(4); if (!Eq(Self(thing_pressed), Arg(1))) return result;
    Line(5); if (Eq(G(storage).get()[i], Str(""))) return result;
    Line(6); Self(thing_pressed) = Str("");
    Line(7); if (Lt(G(items), G(maxitems))) {
                 Self(a) = Script(instance_create, 519, 0, kv_object::o_item_small);
                 Of(Self(a).get(), spell_name) = G(storage).get()[i];
                 Self(spell_name) = G(storage).get()[i];
                 Script(audio_play_sound_ext, 27, 1, 0);
                 Script(log, Transl(frame, kv_self::storage.id, 0));
                 G(storage).set(i, Str(""));
             } else {
    Line(8);     Script(log, Transl(frame, kv_self::storage.id, 1));
             }
    return result;
}
