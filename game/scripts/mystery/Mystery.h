// What the mystery's start, stage book, cards and completion share: writes
// of single elements on the run-state object, the old god 10 start, the
// place names of the stage books and the shared display texts.
#pragma once

#include "game/kiv.h"
#include "game/Known.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_mystery {

// overload.name[i] = value: the element is written on every instance of the
// run-state object (there is one), as a dotted element write does.
inline void OverloadSet(kiv::Frame& frame, const VariableRef& name, int32_t i, const kiv::Value& value) {
    With(kv_object::overload) kiv::Var(frame.self, name.id).set(i, value);
}
inline void OverloadSet(kiv::Frame& frame, const VariableRef& name, int32_t i, int32_t j, const kiv::Value& value) {
    With(kv_object::overload) kiv::Var(frame.self, name.id).set(i, j, value);
}

// The onyx medallion's price at a mystery start: two curses, and one free
// cure.
inline void MedallionPrice(kiv::Frame& frame) {
    if (!Gt(G(item_onyxmedallion), 0)) return;
    Script(newcard_random, Str("curse"));
    Script(log, kv_text::Transl(frame, kv_self::trnsl_onyxmedallion.id, 3));
    G(free_curse) += 1;
    Script(newcard_random, Str("curse"));
}

// Old god 10 at a mystery start: the misery parasite's card once per run,
// the first free (99) of the five active slots takes the god's list entry
// of its position, and the parasite's card is laid at (16, 16) every time.
inline void GodTenStart(kiv::Frame& frame) {
    if (Eq(G(item_miseryparasite), 0)) {
        G(item_miseryparasite) = 1;
        Script(newcard_status, kv_object::stat_059_miseryparasite);
    }
    for (int i = 0; i <= 4; ++i)
        if (Eq(G(zal_active)[i], 99)) {
            G(zal_active).set(i, Call(ds_list_find_value, G(zal_list), i));
            break;
        }
    Script(instance_create, 16, 16, kv_object::stat_059_miseryparasite);
}

// The start's effect and sound, and the quest card dealt, as both
// initialisers do them: the tentacles rise, the start sound plays at half
// the given volume setting and the town's ambience stops; the card's wave
// starts at full strength, it is dealt, and it stands in place, shown.
inline void StartSound(kiv::Frame& frame, const kiv::Value& volume) {
    Script(instance_create, 0, 0, kv_object::tentacle_up);
    Script(audio_play_sound_ext, 30, 1, 0);
    Call(audio_sound_gain, 30, kiv::Value(0.5) * volume, 0);
    Call(audio_stop_sound, 56);
}
inline void DealCard(kiv::Frame& frame) {
    Self(freq) = 1;
    Self(amp_mix) = 0;
    Self(click) = 0;
    Script(new_card);
    Self(hh) = 0;
    Self(death) = 0;
}

// A stage book's place: the number of the first name equal to `place`, in
// the table's order, or -1 when none is (the caller then stores the value).
struct Place {
    const char* name;
    int number;
};
template <size_t N>
int PlaceNumber(const kiv::Value& place, const Place (&table)[N]) {
    for (const Place& p : table)
        if (Eq(place, kiv::Value(p.name))) return p.number;
    return -1;
}

// The intro card's start caption and the endless mystery's texts, from the
// mystery text table once it is filled, else from its grid rows.
inline kiv::Value StartCaption(kiv::Frame& frame) {
    return kv_town::Transl(frame, kv_self::trn_mysterygeneric, 0, 861, G(LOC_mys));
}

// A press acknowledged: `thing` clears the press, then the frame's input,
// so one press acts once.
inline void Acknowledge(kiv::Frame& frame) {
    Script(thing);
    Call(io_clear);
}

}  // namespace kv_mystery

namespace kv_mystery {

// The music streams a custom mystery made from its mod's files. A new
// soundtrack stops the two loops and releases every stream made before, so
// no stream of an earlier mystery is left open.
inline void ReleaseStreams(kiv::Frame& frame) {
    kiv::Value streams = kv_known::Known(kv_global::mystery_streams, 0);
    if (!Call(is_array, streams).truth()) return;
    int32_t n = Call(array_length, streams).int32();
    for (int32_t i = 0; i < n; ++i) Call(audio_destroy_stream, streams[i]);
    G(mystery_streams) = 0;
}

}  // namespace kv_mystery

namespace kv_mystery {

// Column c of the running custom mystery's row: custom_mystery[cusMys_id, c].
// A row or column the table lacks reads as the empty text, so a short row
// from a mod file shows empty texts rather than stopping the game.
inline kiv::Value Column(kiv::Frame& frame, const kiv::Value& row, int c) {
    kiv::Value table = kv_known::Known(kv_global::custom_mystery, kiv::Value());
    if (!Call(is_array, table).truth() || !Call(is_real, row).truth() || Lt(row, 0) ||
        !Lt(row, Call(array_length, table)))
        return Str("");
    kiv::Value cells = table[row.int32()];
    if (!Call(is_array, cells).truth() || !Lt(kiv::Value(c), Call(array_length, cells))) return Str("");
    kiv::Value cell = cells[c];
    return cell.isUndefined() ? kiv::Value(Str("")) : cell;
}

// The texts of page p of an ending card that draws itself: its title, its
// text and each button whose caption is not empty (the second only when
// `buttons` is 2), a button's hotspot with its caption over it. Lines 3 to
// 7 of the caller's frame.
inline void EndCardTexts(kiv::Frame& frame, int32_t p, int buttons) {
    Line(3); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 220, 8, Call(string_hash_to_newline, Self(quest_name)[p]), 0);
    Line(4); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 375, 50, Call(string_hash_to_newline, Self(quest_flavor)[p]), Self(sep), 250);
    Line(5); Script(text_init, 2, 0, 1, 1);
    Line(6); if (Ne(Self(quest_button)[p][1], Str(""))) {
                 Script(clickable, 237, 247, 369, 274, Str("option1"));
                 Script(draw_text_zel, 303, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)[p][1]), 0);
             }
    if (buttons < 2) return;
    Line(7); if (Ne(Self(quest_button)[p][2], Str(""))) {
                 Script(clickable, 374, 247, 506, 274, Str("option2"));
                 Script(draw_text_zel, 440, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)[p][2]), 0);
             }
}

}  // namespace kv_mystery
