// Text layout and drawing: the text drawing state (current font and
// alignment), line splitting, measuring and drawing through the glyph
// operations of the active font.
//
// Texts are UTF-8 and are decoded into a working buffer of 32-bit code
// points, one buffer per operation; lines end where the layout writes a 0
// into that buffer, so the caller's string is never touched. Lines break at
// CR, LF, CR LF and LF CR; with a width (>= 0) lines also wrap at spaces, a
// word wider than the width standing alone on its line.
//
// The font of an operation is the current font when it names a font, else
// the built-in default font, made on first need and kept until Text_Shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CFontVZ;

struct TextLine {
    uint32_t start = 0;  // index of the line's first code point in the buffer
    float x = 0, y = 0;
    float gapExtra = 0;
    float width = 0;
    bool paragraphEnd = false;
    int32_t gapCount = 0;
};

// The laid-out lines over one code-point buffer.
struct TStringList {
    std::vector<uint32_t> buffer;  // zero-terminated working copy
    std::vector<TextLine> lines;
    void Clear() {
        buffer.clear();
        lines.clear();
    }
    const uint32_t* Text(size_t line) const { return buffer.data() + lines[line].start; }
    int32_t Count() const { return (int32_t)lines.size(); }
};

// Whitespace of the layout (the terminating 0 included).
bool Text_IsWhitespace(uint32_t c);
// Splits the text; width < 0 means no wrapping. Needs the active font for
// wrapping (Text_SelectActiveFont).
void Text_SplitLines(const char* text, int32_t width, TStringList& list);

// Frame layout of a sequence text: the text laid out in a frame of the given
// size (alignment: low byte horizontal 0 left, 1 centre, 2 right, 3 justify;
// second byte vertical 0 top, 1 middle, 2 bottom), wrapped at spaces when
// wrap is set, with character, line and paragraph spacing. Lines carry their
// position in the frame, width, word count (gapCount) and the extra width of
// their spaces; the widest line and the text's height go to the out values.
// Needs the active font (Text_SelectActiveFont).
void Text_LayoutFrame(const char* text, TStringList& list, int32_t frameWidth, int32_t frameHeight, int32_t alignment,
                      bool wrap, float charSpacing, float lineSpacing, float paragraphSpacing, float* outWidth,
                      float* outHeight);
// Draws every non-empty line of a frame layout at (x, y) plus the line's
// place, in the draw colour and alpha.
void Text_DrawLayout(float x, float y, const TStringList& list, float charSpacing);

void Text_Draw(float x, float y, const char* text, int32_t sep, int32_t width);
void Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t width, const uint32_t colours[4],
                     float alpha);
void Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xScale,
                          float yScale, float angle);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t width, float xScale,
                                float yScale, float angle, const uint32_t colours[4], float alpha);
int32_t Text_StringWidth(const char* text, int32_t sep, int32_t width);
// The widths Text_StringWidth gives each prefix of a text, a character at a
// time, in the font active when it is made: Push(ch) is the width of the
// characters pushed so far and ch after them (the widest of their lines; a
// CR or LF ends a line). A text measured prefix by prefix costs a step per
// character instead of a measure of the whole prefix each time.
class TextPrefixWidth {
public:
    TextPrefixWidth();
    int32_t Push(uint32_t ch);

private:
    const CFontVZ* font_;
    int32_t widest_ = 0, line_ = 0;
    bool open_ = false;  // the line has a glyph, which takes the spacing before the next
};
int32_t Text_StringHeight(const char* text, int32_t sep, int32_t width);

void Font_SetCurrent(int32_t font);
int32_t Font_GetCurrent();
void Text_SetHAlign(int32_t align);
int32_t Text_GetHAlign();
void Text_SetVAlign(int32_t align);
int32_t Text_GetVAlign();
CFontVZ* Text_SelectActiveFont();
CFontVZ* Text_GetDefaultFont();

void Text_ResetState();
void Text_Shutdown();
int32_t Utf32_Length(const uint32_t* text);

void Font_RegisterBuiltins();
