#include "runtime/sprites/Font_Text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/core/Utf8.h"
#include "runtime/values/Error.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Visibility.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_PageEntry.h"

namespace {

struct TextState {
    int32_t currentFont = -1;
    int32_t halign = 0, valign = 0;
    CFontVZ* defaultFont = nullptr;
    CFontVZ* activeFont = nullptr;
};
TextState g_Text;

constexpr int32_t NO_WRAP = 10000000;

bool IsBreak(uint32_t c) { return c == 13 || c == 10; }

// The text's code points, without its terminator. Bytes that are no UTF-8
// may decode to zero before the terminator (a stray continuation pair, an
// overlong zero): that is a character no font has, not the text's end, so
// it stands as one the font lacks and the rest of the text still follows.
void Decode(const char* text, std::vector<uint32_t>& out) {
    for (const char* p = text; *p;) {
        const uint32_t c = Utf8_ReadChar(&p);
        out.push_back(c ? c : FONT_FALLBACK_GLYPH);
    }
}

std::string CallStackText() {
    std::string out;
    for (StackTraceFrame* f = g_StackTraceHead; f; f = f->previous) {
        out += f->name ? f->name : "";
        out += " (line " + std::to_string(f->line) + ")\n";
    }
    return out;
}

}  // namespace

bool Text_IsWhitespace(uint32_t c) {
    return c == 0 || (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
           c == 0x205F || c == 0x3000;
}

CFontVZ* Text_GetDefaultFont() {
    if (!g_Text.defaultFont) g_Text.defaultFont = Font_CreateDebugFont();
    return g_Text.defaultFont;
}

CFontVZ* Text_SelectActiveFont() {
    CFontVZ* f = Font_Exists(g_Text.currentFont) ? Font_GetByIndex(g_Text.currentFont) : nullptr;
    g_Text.activeFont = f ? f : Text_GetDefaultFont();
    return g_Text.activeFont;
}

void Text_SplitLines(const char* text, int32_t width, TStringList& list) {
    if (!text) return;
    list.Clear();
    Decode(text, list.buffer);
    const size_t n = list.buffer.size();
    list.buffer.push_back(0);
    if (n == 0) return;
    uint32_t* b = list.buffer.data();
    if (width < 0) width = NO_WRAP;
    const bool wrap = width != NO_WRAP;
    const CFontVZ* font = Text_SelectActiveFont();
    size_t start = 0, pos = 0;
    uint32_t lastBreak = b[0];
    auto append = [&](size_t from) {
        TextLine line;
        line.start = (uint32_t)from;
        list.lines.push_back(line);
    };
    // The second half of a CR LF or LF CR pair right at a line start makes no line.
    auto swallow = [&]() {
        if (pos != start || !IsBreak(b[pos])) return false;
        return (lastBreak == 10 && b[pos] == 13) || (lastBreak == 13 && b[pos] == 10);
    };
    while (start < n) {
        if (!wrap) {
            while (pos < n && !IsBreak(b[pos])) {
                ++pos;
                lastBreak = b[pos];
            }
            if (swallow()) {
                start = pos = pos + 1;
                continue;
            }
            lastBreak = b[pos];
            b[pos] = 0;
            append(start);
            start = pos = pos + 1;
            continue;
        }
        while (pos < n && b[pos] == 0x20) ++pos;  // leading spaces stay in the line but are not measured
        const size_t wordStart = pos;
        double sum = 0;
        const size_t before = pos;
        while (pos < n && sum < width) {
            if (IsBreak(b[pos])) break;
            sum += font->GetGlyphAdvance(b[pos]);
            lastBreak = b[pos + 1];
            ++pos;
        }
        if (pos == before && pos == start && swallow()) {
            start = pos = pos + 1;
            continue;
        }
        if (sum > width) --pos;
        if (IsBreak(b[pos])) {
            lastBreak = b[pos];
            b[pos] = 0;
            append(start);
        } else if (pos == start || pos == wordStart) {
            Graphics_Console("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", text, width,
                             CallStackText().c_str());
            return;
        } else {
            if (pos < n && !Text_IsWhitespace(b[pos])) {
                size_t q = pos;
                while (q > wordStart && b[q] != 0x20) --q;
                if (q > wordStart) {
                    pos = q;
                } else {
                    // One word longer than the width: it is not broken but overruns.
                    while (!Text_IsWhitespace(b[pos])) ++pos;
                }
            }
            size_t cut = pos;
            while (cut > start && Text_IsWhitespace(b[cut - 1])) --cut;
            b[cut] = 0;
            b[pos] = 0;
            append(start);
        }
        start = pos = pos + 1;
    }
}

void Text_LayoutFrame(const char* text, TStringList& list, int32_t frameWidth, int32_t frameHeight, int32_t alignment,
                      bool wrap, float charSpacing, float lineSpacing, float paragraphSpacing, float* outWidth,
                      float* outHeight) {
    if (!text) return;
    list.Clear();
    Decode(text, list.buffer);
    std::vector<uint32_t>& b = list.buffer;
    const size_t n = b.size();
    b.push_back(0);
    CFontVZ* font = Text_SelectActiveFont();
    float H = 0;
    for (const FontGlyph& g : font->glyphs) H = std::fmax(H, (float)g.h);
    const float gap = (float)font->GetGlyphAdvance(0x20) + charSpacing;
    const float lineStep = H + lineSpacing;

    // Paragraphs: every run of line breaks ends one and is zeroed.
    struct Span {
        size_t start, end;
    };
    std::vector<Span> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < n;) {
        if (!IsBreak(b[i])) {
            ++i;
            continue;
        }
        paragraphs.push_back({start, i});
        while (i < n && IsBreak(b[i])) b[i++] = 0;
        start = i;
    }
    if (start < n) paragraphs.push_back({start, n});

    float y = 0, widest = 0;
    auto append = [&](size_t at, float width, int32_t words) {
        TextLine line;
        line.start = (uint32_t)at;
        line.y = y;
        line.width = width;
        line.gapCount = words;
        list.lines.push_back(line);
        widest = std::fmax(widest, width);
        y += lineStep;
    };
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const size_t linesBefore = list.lines.size();
        size_t i = paragraphs[p].start, end = paragraphs[p].end;
        if (!wrap) {
            append(i, (float)font->StringWidth(b.data() + i, charSpacing), 0);
        } else {
            while (i < end && b[i] == 0x20) ++i;
            if (i == end) {
                y += lineStep + paragraphSpacing;
                continue;
            }
            // One space between words: the rest of the paragraph moves left.
            size_t out = i;
            for (size_t k = i; k < end; ++k)
                if (b[k] != 0x20 || (out > i && b[out - 1] != 0x20)) b[out++] = b[k];
            for (size_t k = out; k < end; ++k) b[k] = 0;
            end = out;
            size_t lineStart = i;
            float t = 0;
            int32_t words = 0;
            for (size_t w = i; w < end;) {
                size_t we = w;
                while (we < end && b[we] != 0x20) ++we;
                const float f = font->StringWidthN(b.data() + w, (int32_t)(we - w), charSpacing);
                if (t + f > (float)frameWidth) {
                    if (words > 0) {
                        b[w - 1] = 0;
                        append(lineStart, t, words);
                        lineStart = w, t = f, words = 1;
                    } else {
                        append(w, f, 1);
                        if (we < end) b[we] = 0;
                        lineStart = we + 1, t = 0, words = 0;
                    }
                } else {
                    if (words > 0) t += gap;
                    t += f;
                    ++words;
                }
                w = we + 1;
            }
            const size_t from = lineStart < end ? lineStart : end;
            append(from, font->StringWidthN(b.data() + from, (int32_t)(end - from), charSpacing), words);
        }
        if (list.lines.size() > linesBefore && (wrap || p + 1 == paragraphs.size())) {
            list.lines.back().paragraphEnd = true;
            y += paragraphSpacing;
        }
    }

    const float height = y - lineSpacing - paragraphSpacing;
    const int32_t valign = (alignment >> 8) & 0xFF, halign = alignment & 0xFF;
    if (wrap && (valign == 1 || valign == 2)) {
        const float spare = (float)frameHeight - height;
        for (TextLine& line : list.lines) line.y += valign == 1 ? spare * 0.5f : spare;
    }
    if (halign != 0) {
        for (TextLine& line : list.lines) {
            const float d = (wrap ? (float)frameWidth : widest) - line.width;
            if (halign == 2) line.x = d;
            else if (halign == 1) line.x = d * 0.5f;
            else if (halign == 3 && !line.paragraphEnd && line.gapCount > 1) line.gapExtra = d / (float)(line.gapCount - 1);
        }
    }
    if (outWidth) *outWidth = widest;
    if (outHeight) *outHeight = height;
}

void Text_DrawLayout(float x, float y, const TStringList& list, float charSpacing) {
    CFontVZ* font = Text_SelectActiveFont();
    const uint32_t colour = DrawState_Colour();
    const float alpha = DrawState_Alpha();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const uint32_t* line = list.Text((size_t)i);
        if (!*line) continue;
        const TextLine& l = list.lines[(size_t)i];
        font->DrawLineSpaced(x + l.x, y + l.y, line, colour, alpha, charSpacing, l.gapExtra);
    }
}

namespace {

// A line drawn unturned, for the visibility record: its box at the font's
// size times the scale given, and its colour.
void NoteLine(CFontVZ* font, float x, float y, const uint32_t* line, float xs, float ys, uint32_t colour, float alpha) {
    if (!Visibility_Enabled()) return;
    std::string text;
    for (const uint32_t* c = line; *c; ++c) text += *c < 128 ? (char)*c : '?';
    Visibility_NoteText(x, y, (float)font->StringWidth(line, 0) * xs, (float)font->GetLineHeight() * ys, colour, alpha,
                        text);
}

void ApplyHAlign(CFontVZ* font, const uint32_t* line, float* x) {
    if (g_Text.halign == 0) return;
    const int32_t w = font->StringWidth(line, 0);
    *x += g_Text.halign == 1 ? (float)(-(w / 2)) : (float)-w;
}

void DrawLines(float x, float y, const char* text, int32_t sep, int32_t width, const uint32_t* colours, float alpha) {
    CFontVZ* font = Text_SelectActiveFont();
    TStringList list;
    Text_SplitLines(text, width, list);
    const int32_t h = font->GetLineHeight(), c = list.Count();
    if (c == 0) return;
    if (colours) {
        if (sep < 0) sep = h;
        if (g_Text.valign == 1) y -= (float)((c * sep) / 2);
        if (g_Text.valign == 2) y -= (float)(c * sep);
    } else {
        if (sep <= 0) sep = h;
        if (g_Text.valign == 1) y -= (float)(h / 2 + ((c - 1) * sep) / 2);
        if (g_Text.valign == 2) y -= (float)(h + (c - 1) * sep);
    }
    const uint32_t colour = DrawState_Colour();
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t* line = list.Text((size_t)i);
        if (!*line) continue;
        float lx = x;
        ApplyHAlign(font, line, &lx);
        NoteLine(font, lx, y + (float)(i * sep), line, 1, 1, colours ? colours[0] : colour,
                 colours ? alpha : DrawState_Alpha());
        if (colours)
            font->DrawLineColour(lx, y + (float)(i * sep), line, colours, alpha);
        else
            font->DrawLine(lx, y + (float)(i * sep), line, colour, DrawState_Alpha());
    }
}

void DrawLinesTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xs, float ys,
                          float angle, const uint32_t* colours, float alpha) {
    CFontVZ* font = Text_SelectActiveFont();
    TStringList list;
    Text_SplitLines(text, width, list);
    const int32_t c = list.Count();
    if (c == 0) return;
    if (sep < 0) sep = font->GetLineHeight();
    const float rad = (float)((double)angle * 3.14159265358979323846 / 180.0);
    const float s = std::sin(rad), co = std::cos(rad);
    const float stepX = s * ys * sep, stepY = co * ys * sep;
    if (g_Text.valign == 1) x -= stepX * c * 0.5f, y -= stepY * c * 0.5f;
    if (g_Text.valign == 2) x -= stepX * c, y -= stepY * c;
    const float sx = xs * font->scaleX, sy = ys * font->scaleY;
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t* line = list.Text((size_t)i);
        if (*line) {
            float o = 0;
            const int32_t w = font->StringWidth(line, 0);
            if (g_Text.halign == 1) o = -(w * xs * 0.5f);
            if (g_Text.halign == 2) o = -(w * xs);
            if (std::fabs(angle) < 0.001f)
                NoteLine(font, x + o, y, line, xs, ys, colours ? colours[0] : DrawState_Colour(),
                         colours ? alpha : DrawState_Alpha());
            if (colours)
                font->DrawLineTransformedColour(x + o * co, y - o * s, line, sx, sy, angle, colours, alpha);
            else
                font->DrawLineTransformed(x + o * co, y - o * s, line, sx, sy, angle, DrawState_Colour(),
                                          DrawState_Alpha());
        }
        x += stepX;
        y += stepY;
    }
}

}  // namespace

void Text_Draw(float x, float y, const char* text, int32_t sep, int32_t width) {
    DrawLines(x, y, text, sep, width, nullptr, 1);
}

void Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t width, const uint32_t colours[4],
                     float alpha) {
    DrawLines(x, y, text, sep, width, colours, alpha);
}

void Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xs, float ys,
                          float angle) {
    DrawLinesTransformed(x, y, text, sep, width, xs, ys, angle, nullptr, 1);
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t width, float xs, float ys,
                                float angle, const uint32_t colours[4], float alpha) {
    DrawLinesTransformed(x, y, text, sep, width, xs, ys, angle, colours, alpha);
}

int32_t Text_StringWidth(const char* text, int32_t, int32_t width) {
    CFontVZ* font = Text_SelectActiveFont();
    TStringList list;
    Text_SplitLines(text, width, list);
    int32_t widest = 0;
    for (int32_t i = 0; i < list.Count(); ++i) widest = std::max(widest, font->StringWidth(list.Text((size_t)i), 0));
    return widest;
}

TextPrefixWidth::TextPrefixWidth() : font_(Text_SelectActiveFont()) {}

int32_t TextPrefixWidth::Push(uint32_t ch) {
    if (IsBreak(ch)) {
        widest_ = std::max(widest_, line_);
        line_ = 0;
        open_ = false;
        return widest_;
    }
    if (open_) line_ = CFontVZ::Spaced(line_, 0);
    line_ = font_->WidthWith(line_, ch);
    open_ = true;
    return std::max(widest_, line_);
}

int32_t Text_StringHeight(const char* text, int32_t sep, int32_t width) {
    CFontVZ* font = Text_SelectActiveFont();
    TStringList list;
    Text_SplitLines(text, width, list);
    const int32_t h = font->GetLineHeight();
    if (sep < 0) sep = h;
    return list.Count() == 0 ? 0 : h + (list.Count() - 1) * sep;
}

void Font_SetCurrent(int32_t font) {
    if (Font_Exists(font)) {
        g_Text.currentFont = font;
        return;
    }
    Text_GetDefaultFont();
    g_Text.currentFont = -1;
}
int32_t Font_GetCurrent() { return g_Text.currentFont; }
void Text_SetHAlign(int32_t a) { g_Text.halign = (a == 1 || a == 2) ? a : 0; }
int32_t Text_GetHAlign() { return g_Text.halign; }
void Text_SetVAlign(int32_t a) { g_Text.valign = (a == 1 || a == 2) ? a : 0; }
int32_t Text_GetVAlign() { return g_Text.valign; }

void Text_ResetState() {
    g_Text.currentFont = -1;
    g_Text.halign = g_Text.valign = 0;
    g_Text.activeFont = nullptr;
    Graphics_SetColour(g_DrawState.defaultColour & 0xFFFFFFu);
    Graphics_SetAlpha(1.0);
}

void Text_Shutdown() {
    delete g_Text.defaultFont;
    g_Text.defaultFont = nullptr;
    Text_ResetState();
}

int32_t Utf32_Length(const uint32_t* text) {
    int32_t n = 0;
    while (text && text[n]) ++n;
    return n;
}
