// A text cut to a width: what a line of the font in use shows of it when
// drawn after `lead` (a mark before it on the same line, "" for none). A
// text that fits stands as it is; a longer one keeps the most characters
// that fit before "(…)", a space before the mark left out (a text cut
// already is cut again from its own characters).
#pragma once

#include <string>
#include <vector>

#include "game/kiv.h"

namespace kv_text {

inline kiv::Value Fitted(kiv::Frame& frame, const kiv::Value& entry, double room, const kiv::Value& lead) {
    kiv::Value text = Call(string, entry);
    if (Call(string_width, lead + text).real() <= room) return text;
    const kiv::Value mark = Str("(\u2026)");
    int length = (int)Call(string_length, text).real();
    if (length > 3 && Eq(Call(string_copy, text, length - 2, 3), mark)) length -= 3;
    // The most characters that fit before the mark, found by halves (a line
    // only widens as characters are added to it), so that a name of any
    // length (a mod's may be as long as its file) is measured a few times
    // rather than once for each character it holds.
    int kept = 0;
    for (int low = 1, high = length - 1; low <= high;) {
        const int n = low + (high - low) / 2;
        if (Call(string_width, lead + Call(string_copy, text, 1, n) + mark).real() <= room) kept = n, low = n + 1;
        else high = n - 1;
    }
    // Fewer characters fit as well: the spaces that would stand before the
    // mark are left out.
    std::string cut;
    if (kept > 0) {
        const kiv::Value part = Call(string_copy, text, 1, kept);
        RValue_AppendText(cut, &part.v);
    }
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut.empty() ? mark : kiv::Value(cut.c_str()) + mark;
}

// A mod event card's title as its plate shows it, in the card's title font:
// upper case from x 37, cut before the card-pack badge at x 322 (a long name
// ran under the badge and on past the plate).
inline kiv::Value EventCardTitle(kiv::Frame& frame, const kiv::Value& name) {
    return Fitted(frame, Call(string_hash_to_newline, Call(string_upper, name)), 322 - 2 - 37, Str(""));
}

// An option's text as its button shows it, in the font in use: wrapped at
// `width` as the button wraps it, its first `lines` lines kept, the last
// one cut before "(…)" when more would follow (a long text ran past the
// button's foot and under the line below it).
inline kiv::Value FittedLines(kiv::Frame& frame, const kiv::Value& entry, double width, int lines) {
    const kiv::Value text = Call(string_hash_to_newline, Call(string, entry));
    const kiv::Value broken = Script(string_wordwrap_width, text, width, Str("\n"), 0);
    const std::string wrapped = RValue_Text(&broken.v);
    std::vector<std::string> rows;
    size_t from = 0;
    for (size_t at; (at = wrapped.find_first_of("\r\n", from)) != std::string::npos; from = at + 1) {
        rows.push_back(wrapped.substr(from, at - from));
        if (wrapped[at] == '\r' && at + 1 < wrapped.size() && wrapped[at + 1] == '\n') ++at;
    }
    rows.push_back(wrapped.substr(from));
    if ((int)rows.size() <= lines) return text;
    std::string kept;
    // A kept line without the space it broke after, which the drawing would wrap again on its own.
    for (int i = 0; i < lines - 1; ++i) kept += rows[i].substr(0, rows[i].find_last_not_of(' ') + 1) + "\n";
    const kiv::Value last = Fitted(frame, kiv::Value((rows[lines - 1] + " " + rows[lines]).c_str()), width, Str(""));
    return kiv::Value(kept.c_str()) + last;
}

}  // namespace kv_text
