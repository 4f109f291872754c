// What the quest objects, ending cards and closing objects of mysteries 1
// to 6 share: the quest object's start, written once and given each
// mystery's values as a record; the stage book's rows; the pages of an
// ending card; the music of the ending cards; the page-turn sounds and the
// closing object's pages.
#pragma once

#include "game/kiv.h"
#include "game/scripts/mystery/Mystery.h"
#include "game/scripts/text/TranslText.h"

namespace kv_mysteries {

// Element i of one of `_transl`'s mystery arrays ("" while it is not filled).
inline kiv::Value T(kiv::Frame& frame, const VariableRef& array, int i) { return kv_text::Transl(frame, array.id, i); }

// The mystery music at `factor` times the music volume, at once.
inline void MusicGain(kiv::Frame& frame, double factor) {
    Call(audio_sound_gain, G(music_mystery), kiv::Value(factor) * G(volume_ini), 0);
}

// A press acknowledged: the press and the frame's input cleared.
using kv_mystery::Acknowledge;

// The page-turn sounds, 39 then 38.
inline void TurnSounds(kiv::Frame& frame) {
    Script(audio_play_sound_ext, 39, 1, 0);
    Script(audio_play_sound_ext, 38, 1, 0);
}

// A press that turns an ending card to page `page`: acknowledged, the page
// and the choice set (kKeepChoice leaves the one made), the page-turn
// sounds, a splash of blood when `blood`, then `curtain` over the turn. The
// caller adds what the page brings and deals the new card.
constexpr int kKeepChoice = -1;
inline void TurnPage(kiv::Frame& frame, int page, int choice, int curtain, bool blood = false) {
    Acknowledge(frame);
    Self(teraz) = page;
    if (choice != kKeepChoice) G(mystery_end_choice) = choice;
    TurnSounds(frame);
    if (blood) Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
    Script(instance_create, 0, 0, curtain);
}

// A press that takes the card to the fight: acknowledged, the choice set,
// the card gone, the mystery music at full volume, the enemy `boss` created
// with the page-turn sound 38, and the new card dealt.
inline void Fight(kiv::Frame& frame, int choice, int boss) {
    Acknowledge(frame);
    G(mystery_end_choice) = choice;
    Call(instance_destroy);
    MusicGain(frame, 1);
    Script(instance_create, 0, 0, boss);
    Script(audio_play_sound_ext, 38, 1, 0);
    Script(new_card);
}

// A press that closes the card: acknowledged, the mystery music at full
// volume, the choice set, the card gone, the closing object `closing`
// created and the new card dealt.
inline void CloseCard(kiv::Frame& frame, int choice, int closing) {
    Acknowledge(frame);
    MusicGain(frame, 1);
    G(mystery_end_choice) = choice;
    Call(instance_destroy);
    Script(instance_create, 0, 0, closing);
    Script(new_card);
}

// Page p of an ending card: picture, back (4 two buttons, 5 one), title,
// text and the two captions, written in that order.
inline void Page(kiv::Frame& frame, int p, const kiv::Value& image, const kiv::Value& back, const kiv::Value& name,
                 const kiv::Value& flavor, const kiv::Value& button1, const kiv::Value& button2) {
    Self(quest_image).set(p, image);
    Self(quest_back).set(p, back);
    Self(quest_name).set(p, name);
    Self(quest_flavor).set(p, flavor);
    Self(quest_button).set(p, 1, button1);
    Self(quest_button).set(p, 2, button2);
}

// The step of the ending cards with a step of their own: the picture's
// wave settles over 50 steps and the card's phase runs on.
inline void SettleWave(kiv::Frame& frame) {
    if (Gt(Self(freq), 0)) {
        Self(freq) -= 0.01;
        Self(amp_mix) += 0.01;
    }
    Self(sinus) += 0.01;
}

// Every carried-item entry whose name is `name` leaves the side panel (the
// item is taken from the player); a name not filled yet matches nothing.
inline void TakeItem(kiv::Frame& frame, const kiv::Value& name) {
    if (!name.isString() || Eq(name, Str(""))) return;
    With(kv_object::o_item_small) {
        if (Eq(Self(spell_name), name)) Call(instance_destroy);
    }
}

// The closing object's page p: its lines in order; `flavormax` [p] is the
// last line's index.
inline void ClosingPage(kiv::Frame& frame, int p, std::initializer_list<kiv::Value> lines) {
    int l = 0;
    for (const kiv::Value& line : lines) Self(flavor).set(p, l++, line);
    Self(flavormax).set(p, l - 1);
}

// One stage of a stage book: the place (a name, or the number itself when
// `name` is null) and the indices of its two texts in the mystery's book
// array (-1: the empty text), its scene and its overlay.
struct Stage {
    const char* name;
    int number;
    int a, b;
    int back, book;
};

// The eight `script_mystery_ext` calls of a stage book, in stage order.
inline void StageBook(kiv::Frame& frame, const VariableRef& book, const Stage (&stages)[8]) {
    for (int s = 1; s <= 8; ++s) {
        const Stage& st = stages[s - 1];
        kiv::Value place = st.name ? kiv::Value(st.name) : kiv::Value(st.number);
        kiv::Value a = st.a < 0 ? kiv::Value(Str("")) : T(frame, book, st.a);
        kiv::Value b = st.b < 0 ? kiv::Value(Str("")) : T(frame, book, st.b);
        Script(script_mystery_ext, s, place, a, b, st.back, st.book);
    }
}

// A quest object's start: the values of one mystery.
struct Quest {
    int number;
    const VariableRef* name;
    int picture;
    int music, combat;
    const VariableRef* intro;
    int intro_pages;
    const VariableRef* gossip;
    bool names_mystery;                // the global `mystery_name` is written
    void (*scenario)(kiv::Frame&);     // calls the stage book's script
    void (*after_book)(kiv::Frame&);   // written between the stage book and the side quest, or null
    const VariableRef* sidequest;      // name [0], description [1], reward message [2]
    const char* quest_kind;
    const char* quest_place;
    const char* prize_kind;            // null: the mystery's own reward (`reward`)
    int prize;
    void (*reward)(kiv::Frame&);
    const VariableRef* location;       // the solution place [0]
    void (*solution)(kiv::Frame&);     // null: `solution_card`
    int solution_card;
    int progress_image;
    bool special;                      // mystery 1's special location (10)
};

// The quest object's Create, in the written order: the framework's
// initialiser first (it clears the special location, which is written
// last), then length, music, intro pages, gossip, stage book, side quest,
// reward and the solution.
inline void StartQuest(kiv::Frame& frame, const Quest& q) {
    Line(1); Script(mystery_init_ext, q.number, T(frame, *q.name, 0), q.picture, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, q.music, q.combat);
    Line(4); for (int p = 0; p < q.intro_pages; ++p) Script(mystery_text, p, q.picture, T(frame, *q.intro, p));
    Line(5); G(gossip_mystery) = T(frame, *q.gossip, 0);
    Line(6); if (q.names_mystery) G(mystery_name) = T(frame, *q.name, 0);
    Line(7); q.scenario(frame);
    Line(8); if (q.after_book) q.after_book(frame);
    Line(9); Script(sidequest_init, T(frame, *q.sidequest, 0), kiv::Value(q.quest_kind), kiv::Value(q.quest_place), 2, T(frame, *q.sidequest, 1));
    Line(10); if (q.prize_kind) Script(sidequest_reward, T(frame, *q.sidequest, 2), kiv::Value(q.prize_kind), q.prize);
              else q.reward(frame);
    Line(11); OfQuiet(kv_object::overload, quest_solution_place) = T(frame, *q.location, 0);
    Line(12); if (q.solution) q.solution(frame);
              else OfQuiet(kv_object::overload, quest_solution_card) = q.solution_card;
    Line(13); OfQuiet(kv_object::overload, quest_progress_image) = q.progress_image;
    Line(14); OfQuiet(kv_object::overload, quest_short_name) = Self(quest_name);
    Line(15); kiv::Value place = q.special ? T(frame, *q.location, 0) : kiv::Value(Str(""));
              kv_mystery::OverloadSet(frame, kv_self::special_location, 0, place);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 1, q.special ? 91 : 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, q.special ? 12 : 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 3, Str("#") + Call(string, place));
}

// The grid a search mystery marks unsearched: rows 1 to 3, columns 1 to `columns`.
inline void FreshGrid([[maybe_unused]] kiv::Frame& frame, int columns) {
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= columns; ++c) G(mystery_map).set(r, c, true);
}

}  // namespace kv_mysteries

namespace kv_mysteries {

// The one-page solution cards set up field by field (the abnormal child's
// and the household's): the map leaves behind three curtains (`curtains`
// of 851, 845, 850), the picture's wave starts at full strength, and the
// page's title, text and caption are single values.
inline void FieldCardCreate(kiv::Frame& frame, int curtains, const VariableRef& texts) {
    kv_mysteries::MusicGain(frame, 0.5);
    Self(thing_pressed) = Str("");
    With(kv_object::o_card_map) Call(instance_destroy);
    const int kCurtains[3] = {kv_object::o_curtain, kv_object::o_curtain_big, kv_object::o_curtain_white};
    for (int c = 0; c < curtains; ++c) Script(instance_create, 0, 0, kCurtains[c]);
    Self(freq) = 0.5;
    Self(amp_mix) = 0;
    Self(card_pack) = Str("zovar");
    Self(quest_name) = T(frame, texts, 0);
    Self(quest_flavor) = T(frame, texts, 1);
    Self(quest_button) = T(frame, texts, 2);
}

// Their drawing: the wavy picture, the one-button face, the title, the
// text wrapped at `width` and the caption (as wrapped text when
// `hext_caption`), and the "continue" button. True in the frame it is
// pressed: the card has then started to leave (faded, one deeper, gone,
// behind the big curtain) and the caller creates what follows it.
inline bool FieldCardDraw(kiv::Frame& frame, int width, bool hext_caption) {
    Script(palette_basic);
    Script(draw_wavy, 0, 0, 98, Self(quest_image), kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
    Call(draw_sprite, Self(sprite_index), 5, Self(x), Self(y) + Self(hh));
    Script(text_init, 7, 0, 0, 0);
    Script(draw_text_zel, 220, 8, Call(string_hash_to_newline, Self(quest_name)), 0);
    Script(text_init, 2, 0, 1, 0);
    kiv::Value flavor = hext_caption ? Call(string_hash_to_newline, Self(quest_flavor)) : Self(quest_flavor).get();
    Script(draw_text_hext, 375, 50, flavor, Self(sep), width);
    Script(text_init, 2, 0, 1, 1);
    if (hext_caption)
        Script(draw_text_hext, 303, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)), Self(sep), width);
    else
        Script(draw_text_zel, 303, kiv::Value(260) + G(newvalign)[0], Call(string_hash_to_newline, Self(quest_button)), 0);
    Script(clickable, 237, 247, 369, 273, Str("continue"));
    if (!Eq(Self(thing_pressed), Str("continue"))) return false;
    Self(thing_pressed) = Str("");
    Self(death) = 1;
    Self(depth) += 1;
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::o_curtain_big);
    return true;
}

}  // namespace kv_mysteries
