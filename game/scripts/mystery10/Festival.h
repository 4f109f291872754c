// What the festival mystery's screens share: its texts, the map's buttons,
// the rest that every way of resting in the mystery shares and the endings'
// music.
//
// The mystery's state lives in globals so that each fresh map picks it up:
// `mystery_timer` is the stage (1 to 9 the night, above 9 the last stage
// before dawn) and `mystery_trigger` holds six flags and counters:
//   [0] the inn's painting examined      [1] the inn's episode (1 opens the staff door)
//   [2] forest trips of the night        [3] actions taken in the last stage (4: dawn)
//   [4] the esoteric order offered       [5] the doom cost of the next rest
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_festival {

// The mystery grid's row that the mysteries' text table copies into
// `trn_mystery10`[i]; 0 for the elements it never writes.
inline int TextRow(int i) {
    if (i >= 1 && i <= 5) return 371 + i;
    if (i == 9 || i == 10) return 368 + i;
    if (i == 7 || i == 8) return 372 + i;
    if (i >= 11 && i <= 22) return 370 + i;
    if (i == 25) return 393;
    if (i >= 27 && i <= 67) return 367 + i;
    if (i >= 69 && i <= 83) return 367 + i;
    return 0;
}
// The row behind `trn_mystery10_intro`[i]; 0 for [5] (never written) and
// for [18] to [20], which the table sets to the empty text.
inline int IntroRow(int i) {
    if (i >= 0 && i <= 4) return 451 + i;
    if (i >= 6 && i <= 17) return 450 + i;
    return 0;
}

// `_transl.trn_mystery10`[i] in the current language. Until the mysteries'
// table has filled the array the grid row it copies is read instead; an
// element the table never writes holds the number 0.
inline kiv::Value Text(kiv::Frame& frame, int i) {
    const int row = TextRow(i);
    if (row == 0) {
        kiv::Value held = kv_text::TranslElement(frame, kv_self::trn_mystery10.id, i);
        return held.isUndefined() ? kiv::Value(0) : held;
    }
    return kv_town::Transl(frame, kv_self::trn_mystery10, i, row, G(LOC_mys));
}
inline kiv::Value Intro(kiv::Frame& frame, int i) {
    const int row = IntroRow(i);
    if (row == 0) {
        kiv::Value held = kv_text::TranslElement(frame, kv_self::trn_mystery10_intro.id, i);
        if (!held.isUndefined()) return held;
        return i >= 18 && i <= 20 ? Str("") : kiv::Value(0);
    }
    return kv_town::Transl(frame, kv_self::trn_mystery10_intro, i, row, G(LOC_mys));
}
// The mystery's display name.
inline kiv::Value Name(kiv::Frame& frame) { return kv_town::Transl(frame, kv_self::trn_mystery10_name, 0, 371, G(LOC_mys)); }

// Element i of the running mystery's flags.
inline kiv::Value Trigger(int i) { return G(mystery_trigger)[i]; }

// The doom a rest costs is charged after its log lines, and the next rest
// costs one more: every way of resting in the mystery ends so.
inline void ChargeRest(kiv::Frame& frame) {
    Script(doom_add, Trigger(5));
    G(mystery_trigger).set(5, Trigger(5) + kiv::Value(1));
}

// An ending's music: the mystery's two loops fall silent and the ending's
// theme plays once, a little low, at the music volume. Lines 4 and 5 of the
// caller's frame.
inline void EndingMusic(kiv::Frame& frame) {
    Line(4); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
             Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
    Line(5); Call(audio_play_sound, 53, 1, false);
             Call(audio_sound_pitch, 53, 0.9);
             Call(audio_sound_gain, 53, kiv::Value(1) * G(volume_ini), 0);
}

// The festival's site pressed: the map turns to the festival screen behind
// the curtains.
inline void OpenFestival(kiv::Frame& frame) {
    Script(thing);
    Script(instance_create, 0, 0, kv_object::o_curtain);
    Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Self(festival) = 1;
}
// The pointer lies inside the box (measured from the calling instance).
inline bool Over(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Script(check_mousehover, x1, y1, x2, y2).truth();
}

// The texts a rest reads: the three stat labels, the rest line's and the
// doom line's openings and the esoteric order's line.
struct RestTexts {
    kiv::Value stamina, reason, doom, rest, doomLine, esoteric;
};
RestTexts ReadRestTexts(kiv::Frame& frame);

// A rest ("skip time" and the last stage's camp) with the stamina roll `s`
// and the reason roll `r`: the press acknowledged, one hour and one stage
// passed (a fresh map), the rolls given back, the two log lines, then the
// doom of `mystery_trigger[5]` and the next rest one dearer.
void Rest(kiv::Frame& frame, const kiv::Value& s, const kiv::Value& r, const RestTexts& texts);

// The two log lines of a rest with the rolls `s` and `r` and the doom `d`:
// the number before its label, or in Japanese the label first.
kiv::Value RestLine(kiv::Frame& frame, const kiv::Value& s, const kiv::Value& r, const RestTexts& texts);
kiv::Value DoomLine(kiv::Frame& frame, const kiv::Value& d, const RestTexts& texts);

// The 49 texts the village map's Draw reads at the top of every frame,
// whatever view it then shows: elements of `trn_mystery10` by index, the
// intro panels' stage titles [6] and [11], and the interface's row 12.
struct FrameTexts {
    kiv::Value text[84];
    kiv::Value intro6, intro11, ui12;
    const kiv::Value& operator[](int i) const { return text[i]; }
};
void ReadFrameTexts(kiv::Frame& frame, FrameTexts& texts);

// The village map's Draw, by view: the intro pages, the festival screen,
// the night's stages 1 to 8, stage 9, the last stage.
void IntroPages(kiv::Frame& frame);
void FestivalScreen(kiv::Frame& frame, const FrameTexts& t);
void NightStage(kiv::Frame& frame, int stage, const FrameTexts& t);
void StageNine(kiv::Frame& frame, const FrameTexts& t);
void LastStage(kiv::Frame& frame, const FrameTexts& t);

}  // namespace kv_festival
