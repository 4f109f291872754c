// What the school mystery's screens share: its two text arrays on `_transl`,
// the light and dark text styles, the pictures drawn at the screen shake, and
// the strict hover boxes of the icon row. The school map's screens are the
// sections of its Draw event, one function each, declared here.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_school {

// The mystery's texts share one index range over two arrays: `trnsl_mystery07`
// holds a few titles and narrations, `trn_mystery07` the rest.
inline kiv::Value Trn(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::trn_mystery07.id, i); }
inline kiv::Value Trnsl(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::trnsl_mystery07.id, i); }
inline kiv::Value StorageHelp(kiv::Frame& frame) { return kv_text::Transl(frame, kv_self::evt_storage.id, 0); }

// Titles and help lines: white, centred, from the top. Narrations: black, left.
inline void Light(kiv::Frame& frame) { Script(text_init, 2, 16777215, 1, 0); }
inline void Dark(kiv::Frame& frame) { Script(text_init, 2, 0, 0, 0); }

// A text with "#" as its line breaks, in the style set, 240 pixels wide.
inline void Hext(kiv::Frame& frame, const kiv::Value& x, const kiv::Value& y, const kiv::Value& text) {
    Script(draw_text_hext, x, y, Call(string_hash_to_newline, text), Self(sep), 240);
}

// A picture at (x, y) moved by the screen shake, unscaled, white, opaque.
inline void Picture(kiv::Frame& frame, int sprite, const kiv::Value& image, int x, const kiv::Value& y) {
    Call(draw_sprite_ext, sprite, image, kiv::Value(x) + Self(shake_x), y + Self(shake_y), 1, 1, 0, 16777215, 1);
}

// The pointer strictly inside a box, read from the raw mouse position.
inline bool MouseIn(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Lt(kiv::Value(x1), Self(mouse_x)) && Lt(Self(mouse_x), kiv::Value(x2)) && Lt(kiv::Value(y1), Self(mouse_y)) &&
           Lt(Self(mouse_y), kiv::Value(y2));
}
inline bool Hover(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Script(check_mousehover, x1, y1, x2, y2).truth();
}

// A help line: the text of the first box the pointer is in, "" for none.
struct Help {
    int x1, y1, x2, y2;
    kiv::Value text;
};
template <size_t N>
kiv::Value HelpText(kiv::Frame& frame, const Help (&boxes)[N], bool raw) {
    for (const Help& h : boxes)
        if (raw ? MouseIn(frame, h.x1, h.y1, h.x2, h.y2) : Hover(frame, h.x1, h.y1, h.x2, h.y2)) return h.text;
    return Str("");
}

// The sections of the map's Draw event.
void ExploreStage1(kiv::Frame& frame, const kiv::Value& yoff);
void ExploreStage2(kiv::Frame& frame, const kiv::Value& yoff);
void ExploreStage3(kiv::Frame& frame, const kiv::Value& yoff);
void RitualSigils(kiv::Frame& frame, const kiv::Value& yoff);
void RitualNotReady(kiv::Frame& frame, const kiv::Value& yoff);
void RitualReady(kiv::Frame& frame, const kiv::Value& yoff);
void Knocking(kiv::Frame& frame);
void Outcome(kiv::Frame& frame);
void RunChase(kiv::Frame& frame);
void LockerView(kiv::Frame& frame, bool nopopup);

}  // namespace kv_school
