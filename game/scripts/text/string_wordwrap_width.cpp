// string_wordwrap_width(text, width, break, split): the text with the break
// text inserted where its lines grow wider than `width` in the current font.
// With short_ini 0 lines break after their last space; with short_ini 1 a
// "#" ends a line and lines split before the character that does not fit.
//
// A page that draws a long text every frame (the credits roll) wraps the same
// text again and again, and wrapping measures the line anew at each
// character. So the result is kept for the last texts wrapped: the same
// text, width, break, split, font and short_ini give the same result. A
// text of well-formed UTF-8 is wrapped on its decoded characters, each
// prefix measured by the last one's width and one character more, so its
// first wrap (the credits roll's opening frame) measures each character
// once rather than every prefix whole.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/kiv.h"
#include "runtime/core/Utf8.h"
#include "runtime/sprites/Font_Text.h"

namespace {

struct WrapMemo {
    static constexpr size_t kMost = 128;  // texts kept; all are dropped when full
    std::unordered_map<std::string, std::string> wrapped;
};

bool IsNumber(const kiv::Value& v) {
    return v.isReal() || RValue_Kind(v.v) == VALUE_INT32 || RValue_Kind(v.v) == VALUE_INT64;
}

// The key of a call whose result may be kept, or "" for one that is not
// (a text that is no string, a width that is no number).
std::string WrapKey(const kiv::Value& text, const kiv::Value& width, const kiv::Value& brk, const kiv::Value& split,
                    const kiv::Value& font, const kiv::Value& shortIni, double bytes) {
    if (!text.isString() || !IsNumber(width) || !IsNumber(font) || !IsNumber(shortIni)) return "";
    // A text holding a 0 byte is not kept: the key would end there.
    if (bytes != (double)std::strlen(RValue_Text(&text.v))) return "";
    double numbers[3] = {width.real(), font.real(), shortIni.real()};
    std::string key(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key += split.truth() ? '1' : '0';
    key += brk.isString() ? 's' : IsNumber(brk) ? 'r' : 'o';
    key += RValue_Text(&brk.v);
    key += '\0';
    key += RValue_Text(&text.v);
    return key;
}

// The characters of a text of well-formed UTF-8 (every sequence whole, in
// its shortest form), with the byte offset of each and of the end: there
// the string functions' characters are these and a copy is their bytes.
// Empty for any other text.
struct Characters {
    std::vector<uint32_t> code;
    std::vector<size_t> at;
};
Characters Decode(const char* text) {
    Characters c;
    for (const char* p = text; *p;) {
        const int n = Utf8_SafeCharLength(p);
        const char* q = p;
        const uint32_t cp = Utf8_ReadChar(&q);
        bool whole = q - p == n && Utf8_EncodedLength(cp) == n && cp != 0;
        for (int k = 1; whole && k < n; ++k) whole = ((unsigned char)p[k] & 0xC0) == 0x80;
        if (!whole) return {};
        c.code.push_back(cp);
        c.at.push_back((size_t)(p - text));
        p = q;
    }
    c.at.push_back(std::strlen(text));
    return c;
}

// The loop below on the decoded text: `rest` is the text from character
// `base` on, positions count from 1 as the script's do, and the width of
// rest's first `pos` characters is string_width's of that copy.
std::string Wrap(const std::string& text, const Characters& c, const kiv::Value& width, const std::string& brk,
                 bool split, bool hashEnds, bool spaceBreaks) {
    std::string out;
    size_t base = 0, pos = 1, space = 0;  // space 0: none seen (the script's -1)
    TextPrefixWidth measure;
    size_t measured = 0;
    int32_t wide = 0;
    const size_t n = c.code.size();
    auto at = [&](size_t p) { return c.code[base + p - 1]; };
    auto cut = [&](size_t k, const std::string& after) {
        out.append(text, c.at[base], c.at[base + k] - c.at[base]);
        out += after;
        base += k;
        pos = 1;
        measure = TextPrefixWidth();
        measured = 0;
    };
    while (n - base >= pos) {
        if (at(pos) == '#' && hashEnds) {
            cut(pos, "");
        } else {
            while (measured < pos) wide = measure.Push(c.code[base + measured++]);
            if (Gt(kiv::Value((double)wide), width)) {
                if (spaceBreaks && space != 0) {
                    cut(space, brk);
                    space = 0;
                } else if (split) {
                    cut(pos - 1, brk);
                    space = 0;
                }
            }
        }
        pos += 1;
        if (pos <= n - base && at(pos) == ' ') space = pos;
    }
    return out + text.substr(c.at[base]);
}

}  // namespace

KIV_SCRIPT(string_wordwrap_width) {
    static WrapMemo memo;
    const std::string key = WrapKey(Arg(0), Arg(1), Arg(2), Arg(3), Call(draw_get_font), G(short_ini),
                                     Arg(0).isString() ? Call(string_byte_length, Arg(0)).real() : 0);
    if (!key.empty()) {
        auto kept = memo.wrapped.find(key);
        if (kept != memo.wrapped.end()) Return(kiv::Value(kept->second.c_str()));
    }
    Line(1); kiv::Value text = Arg(0), width = Arg(1), brk = Arg(2), split = Arg(3);
    Line(2); if (brk.isReal() || RValue_Kind(brk.v) == VALUE_INT32 || RValue_Kind(brk.v) == VALUE_INT64) brk = Str("#");
    Line(3); brk = Call(string, brk);
    kiv::Value out = Str("");
    const Characters characters = key.empty() ? Characters{} : Decode(RValue_Text(&text.v));
    if (!characters.at.empty()) {
        out = kiv::Value(Wrap(RValue_Text(&text.v), characters, width, RValue_Text(&brk.v), split.truth(),
                              Eq(G(short_ini), 1), Eq(G(short_ini), 0))
                             .c_str());
    } else {
    Line(4); kiv::Value rest = text, pos = 1, space = -1;
    Line(5); while (Ge(Call(string_length, rest), pos)) {
    Line(6);     if (Eq(Call(string_char_at, rest, pos), Str("#")) && Eq(G(short_ini), 1)) {
    Line(7);         out += Call(string_copy, rest, 1, pos);
    Line(8);         rest = Call(string_delete, rest, 1, pos);
    Line(9);         pos = 1;
    Line(10);    } else if (Gt(Call(string_width, Call(string_copy, rest, 1, pos)), width)) {
    Line(11);        if (Eq(G(short_ini), 0) && Ne(space, -1)) {
    Line(12);            out += Call(string_copy, rest, 1, space) + brk;
    Line(13);            rest = Call(string_delete, rest, 1, space);
    Line(14);            pos = 1;
    Line(15);            space = -1;
    Line(16);        } else if (split.truth()) {
    Line(17);            out += Call(string_copy, rest, 1, pos - 1) + brk;
    Line(18);            rest = Call(string_delete, rest, 1, pos - 1);
    Line(19);            pos = 1;
    Line(20);            space = -1;
                     }
                 }
    Line(21);    pos += 1;
    Line(22);    if (Eq(Call(string_char_at, rest, pos), Str(" "))) space = pos;
             }
    Line(23); if (Ne(rest, Str(""))) out += rest;
    }
    Line(24); if (!key.empty()) {
                  if (memo.wrapped.size() >= WrapMemo::kMost) memo.wrapped.clear();
                  memo.wrapped.emplace(key, RValue_Text(&out.v));
              }
              Return(out);
}
