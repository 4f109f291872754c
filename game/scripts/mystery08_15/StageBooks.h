// A stage book of the hospital, crimson, eels, seaside, nails and ramen
// mysteries: a table of its eight stages, each the place and pictures of
// one `script_mystery_ext` call and its two texts as entries of the book's
// text array (kNone for the empty text).
#pragma once

#include "game/kiv.h"
#include "game/scripts/mystery/Mystery.h"

namespace kv_stagebook {

constexpr int kNone = -1;

struct Stage {
    const char* place;  // a place name, "end", or nullptr for `code`
    int code;           // the place given as a number (10 the special place, 99 none)
    int a, b;           // entries of the text array, or kNone
    int back, book;
};

inline kiv::Value Text(kiv::Frame& frame, const VariableRef& texts, int k) {
    return k == kNone ? kiv::Value(Str("")) : kv_text::Transl(frame, texts.id, k);
}

// Stage s of the table, one line of the caller's frame per stage.
inline void Write(kiv::Frame& frame, const VariableRef& texts, const Stage (&stages)[8]) {
    for (int s = 1; s <= 8; ++s) {
        const Stage& st = stages[s - 1];
        Line(s);
        kiv::Value place = st.place ? kiv::Value(st.place) : kiv::Value(st.code);
        Script(script_mystery_ext, s, place, Text(frame, texts, st.a), Text(frame, texts, st.b), st.back, st.book);
    }
}

}  // namespace kv_stagebook
