// The ending scenes' frame. Every scene is a row of values: its jingle, the
// code the end-of-run screen reads from `death_screen`, the picture (a frame
// of the scene's own sprite), where its two texts come from and the marks it
// sets. A mark is set to "yes" only while it holds "": a "yes" or a stored
// token stays as it is, so a run never undoes what an earlier run recorded.
//
// The frame draws a backdrop, the picture and two outlined texts, and after
// 30 steps offers an invisible "end" area over the picture. Leaving it hands
// the run to the hub's end-of-run screen and records the run there.
#pragma once

#include <algorithm>
#include <vector>

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_endings {

// Where a scene's two texts come from.
enum class Texts : uint8_t {
    Ending,  // transl_endingtext[first] and [first + 1]
    Ni,      // rows first and first + 1 of the second school grid
    OldGod,  // oldgod_endinga[first] and oldgod_endingb[first]
};

struct Mark {
    enum Kind : uint8_t { None, Achievement, Unlock, Ending, Flag };
    Kind kind = None;
    int32_t row = 0;     // Achievement, Unlock: the row; Ending: the entry
    int32_t column = 0;  // Achievement, Unlock
    const VariableRef* flag = nullptr;  // Flag: a mystery ending flag
};
constexpr Mark Achievement(int32_t row, int32_t column) { return {Mark::Achievement, row, column, nullptr}; }
constexpr Mark Unlock(int32_t row, int32_t column) { return {Mark::Unlock, row, column, nullptr}; }
constexpr Mark EndingMark(int32_t entry) { return {Mark::Ending, entry, 0, nullptr}; }
constexpr Mark FlagMark(const VariableRef& flag) { return {Mark::Flag, 0, 0, &flag}; }

constexpr int32_t kKeep = -1;  // the scene leaves death_screen as it is

struct Scene {
    int32_t jingle;
    int32_t deathScreen;
    int32_t art;
    Texts texts;
    int32_t first;
    Mark marks[2];
};

inline bool Empty(const kiv::Value& mark) { return Eq(mark, Str("")); }

// The Create of a scene: the common set-up, the code, the picture, the two
// texts (read once, in the language of the moment) and the marks.
inline void Create(kiv::Frame& frame, const Scene& s) {
    Line(1); Script(ending_init, s.jingle);
    Line(2); if (s.deathScreen != kKeep) G(death_screen) = s.deathScreen;
    Line(3); Self(text_art) = s.art;
    Line(4); switch (s.texts) {
             case Texts::Ending:
                 Self(text_top) = kv_text::Transl(frame, kv_self::transl_endingtext.id, s.first);
                 Self(text_bottom) = kv_text::Transl(frame, kv_self::transl_endingtext.id, s.first + 1);
                 break;
             case Texts::Ni:
                 Self(text_top) = Script(scrScript, s.first, G(LOC_ni));
                 Self(text_bottom) = Script(scrScript, s.first + 1, G(LOC_ni));
                 break;
             case Texts::OldGod:
                 Self(text_top) = kv_text::Transl(frame, kv_self::oldgod_endinga.id, s.first);
                 Self(text_bottom) = kv_text::Transl(frame, kv_self::oldgod_endingb.id, s.first);
                 break;
             }
    int line = 5;
    for (const Mark& m : s.marks) {
        Line(line++);
        switch (m.kind) {
        case Mark::None: break;
        case Mark::Achievement:
            if (Empty(G(achiev).get()[m.row][m.column])) G(achiev).set(m.row, m.column, Str("yes"));
            break;
        case Mark::Unlock:
            if (Empty(G(achiev).get()[m.row][m.column])) Script(achievement_unlock, m.row, m.column);
            break;
        case Mark::Ending:
            if (Empty(G(ending).get()[m.row])) G(ending).set(m.row, Str("yes"));
            break;
        case Mark::Flag: {
            kiv::Var flag(g_GlobalObject, m.flag->id);
            if (Empty(flag.get())) flag = Str("yes");
            break;
        }
        }
    }
}

// The scene's picture (550 x 300) stands centred on the 683-pixel screen,
// its heading centred on it: the texts' centre (342) is the picture's.
constexpr int kPictureLeft = 67, kPictureWidth = 550, kPictureHeight = 300;

// The scene's drawing: backdrop, picture, each text after its five black
// copies (the top text's 2-pixel copy below it, the bottom text's above),
// then, while `live`, the invisible "end" area over the picture.
inline void Draw(kiv::Frame& frame, int topWidth, bool live) {
    // The heading wraps within the picture it stands on.
    topWidth = std::min(topWidth, kPictureWidth - 20);
    Line(1); Call(draw_sprite_ext, 75, 0, 0, 0, 683, 336, 0, 16777215, 1);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(text_art), kPictureLeft, 0);
    Line(3); Script(text_init, 2, 0, 1, 0);
    Line(4); static const int top[5][2] = {{342, 2}, {342, 1}, {341, 0}, {343, 0}, {342, -1}};
             for (const auto& p : top) Script(draw_text_hext, p[0], p[1], Self(text_top), Self(sep), topWidth);
    Line(5); static const int bottom[5][2] = {{342, 306}, {342, 307}, {342, 309}, {341, 308}, {343, 308}};
             for (const auto& p : bottom) Script(draw_text_hext, p[0], p[1], Self(text_bottom), Self(sep), 640);
    Line(6); Script(text_init, 2, 16777215, 1, 0);
    Line(7); Script(draw_text_hext, 342, 0, Self(text_top), Self(sep), topWidth);
             Script(draw_text_hext, 342, 308, Self(text_bottom), Self(sep), 640);
    Line(8); if (live) Script(clickable_hidden, kPictureLeft, 0, kPictureLeft + kPictureWidth, kPictureHeight, Str("end"));
}

// Leaving a scene: every hub shows its end-of-run screen, the scene goes, and
// the run is recorded on each hub that was not showing it yet. A hub already
// showing it (a second scene up beside the first) was recorded by the first
// scene; recording again would zero the counts its summary shows.
inline void Leave(kiv::Frame& frame, bool click) {
    std::vector<kiv::Value> fresh;
    Line(9); if (click) Script(thing);
             With(kv_object::o_newgod) {
                 if (!Self(endscreen).truth()) fresh.push_back(Self(id).get());
                 Self(endscreen) = true;
             }
    Line(10); Call(instance_destroy);
    Line(11); for (const kiv::Value& hub : fresh)
                  With(hub) Script(endgame_check);
}

// The demo edition's exit: back to the title, or a fresh start on the
// desktop in debug mode. Nothing is recorded.
inline void DemoLeave(kiv::Frame& frame) {
    Line(12); Script(thing);
    Line(13); Call(audio_stop_all);
    Line(14); if (Eq(G(target_platform), 1)) Call(room_goto, 2);
    Line(15); if (Eq(G(target_platform), 0)) {
                  if (Eq(G(debug), 1)) Call(game_restart);
                  else Call(room_goto, 2);
              }
}

inline bool Pressed(kiv::Frame& frame) { return kiv::Pressed(frame, Str("end")); }

// The frame's draw with the demo edition's exit beside the usual one.
inline void DrawWithDemo(kiv::Frame& frame, int topWidth) {
    Draw(frame, topWidth, Eq(Self(timer), 0));
    if (Pressed(frame) && Eq(G(vekdemo), 0)) Leave(frame, true);
    if (Pressed(frame) && Eq(G(vekdemo), 1)) DemoLeave(frame);
}

// The countdown of a scene's step.
inline void Countdown(kiv::Frame& frame) {
    Line(1); Self(a) = 0;
    Line(2); if (Gt(Self(timer), 0)) Self(timer) -= 1;
    Line(3); Script(click_load);
}

}  // namespace kv_endings
