// What the current draw state makes of each of a picture's few colours.
//
// A program whose pixels follow from their texel alone (Shader::texelOnly)
// draws a picture one to one as a mapping of its colours: a palette that
// maps each colour to its own draws it unchanged. Where a picture holds few
// colours, the program drawn over a row of them alone tells the whole
// mapping: a picture can then be copied, or put up with each texel as
// drawn, without a pass that shades each of its pixels. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxTexture;
struct GPUTexture;

// The distinct colours of a picture, up to kMostColours, and what each is
// drawn as once ProgramColours_Draw has told it.
class ColourSet {
public:
    static constexpr size_t kMostColours = 256;
    void Clear();
    // The colours of n texels added; false once there are more than the set keeps.
    bool Add(const uint32_t* texels, int32_t n);
    // The set made anew of the colours of a rectangle of a texture of four
    // bytes a texel, read back `rows` rows at a time into `strip`; false
    // once they are too many or the texture cannot be read.
    bool Gather(GfxTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rows,
                std::vector<uint32_t>* strip);
    // Each of n texels, every one a colour of the set, as drawn.
    void Draw(uint32_t* texels, int32_t n) const;
    const uint32_t* Colours() const { return colours_; }
    size_t Count() const { return count_; }
    // Whether every colour of the set is drawn as itself.
    bool DrawnAsThemselves() const;
    // A colour of the set as drawn.
    uint32_t Drawn(uint32_t c) const {
        uint32_t at = Slot(c);
        while (slots_[at] != c) at = (at + 1) & (kSlots - 1);
        return drawn_[index_[at]];
    }

private:
    friend bool ProgramColours_Draw(ColourSet* set);
    static constexpr int kBits = 9;
    static constexpr uint32_t kSlots = 1u << kBits;
    static uint32_t Slot(uint32_t c) { return (c * 0x9E3779B1u) >> (32 - kBits); }
    uint32_t slots_[kSlots] = {};
    bool used_[kSlots] = {};
    uint16_t index_[kSlots] = {};
    uint32_t colours_[kMostColours] = {}, drawn_[kMostColours] = {};
    size_t count_ = 0;
    uint32_t last_ = 0;
};

// Draws a row of the set's colours (RGBA8 texels, one each) through the
// current state one to one, and keeps what each came out as. False, the set's drawn colours untold, where that row cannot
// tell how the state draws a picture one to one: a program that reads more
// than the texel (or a built-in one with fog or lighting), blending, a
// depth or stencil test, a texture the program reads at another stage with
// more than one level or filtered otherwise magnified than minified (how
// far its coordinates move from pixel to pixel would choose its filter).
// The targets, viewport, matrices and culling are as they were after it.
bool ProgramColours_Draw(ColourSet* set);
// A texture about to be freed: the row's own are made again when needed.
void ProgramColours_Forget(GPUTexture* t);
