// Placeholder assets made from the manifests: sprite pictures, palettes,
// tones and pixel fonts, written into the data file's texture, sprite, font,
// sound and shader chunks.
//
// Colour indices: the game draws in at most four colours and the palette-swap
// shader recolours them. A placeholder picture holds only the greys of index
// 0..3 (red = green = blue = 85 * index); the shader reads the index from the
// red channel and takes colour `index` of palette row `palette_index - 1` of
// the palette image (sprite 264 for one-bit palettes, 265 for two-bit ones,
// four columns by 73 rows each).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/kvdata/Manifest.h"

namespace KvData {

constexpr int32_t PALETTE_COUNT = 73;
constexpr int32_t PALETTE_COLOURS = 4;

// An RGBA picture (bytes red, green, blue, alpha in memory order).
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

uint32_t IndexColour(int index);  // the grey of colour index 0..3, opaque
bool InCone(const SpriteDesc& s, int32_t x, int32_t y);  // a pixel of a cone sprite's wedge

// Frame `frame` of a sprite: its placeholder art, or `drawn` (the frame's
// rendered picture) when given, with the frame's boxes and paints over it.
Picture SpritePicture(const SpriteDesc& sprite, int32_t index, int32_t frame, const Picture* drawn = nullptr);
// The label a frame's placeholder shows (" " for none).
std::string PlaceholderLabel(const SpriteDesc& sprite, int32_t index, int32_t frame);
// The picture line that draws a frame; null for none.
const FramePicture* FramePictureOf(const SpriteDesc& sprite, int32_t frame);
// The pose of its file a frame of a picture line shows.
int32_t FramePose(const FramePicture& picture, int32_t frame);
// Renders the pictures of every frame that has one (see Pictures.h), each
// in its pose, in m.pictureCache when set; (*drawn)[sprite][frame] is empty
// for the others. (*posed)[sprite][frame] (optional): the frame's file has
// poses.
bool RenderFramePictures(const Manifest& m, const std::vector<int32_t>& sprites,
                         std::vector<std::vector<Picture>>* drawn, bool prune, std::string* error,
                         PictureRenderStats* stats = nullptr, std::vector<std::vector<bool>>* posed = nullptr);
// The palette image: 4 columns, one row per palette; twoBit false gives
// palettes of two distinct colours.
Picture PalettePicture(bool twoBit);

// Text drawn with the tool's 3 x 5 pixel font at (x, y), `scale` pixels per dot.
void DrawText(Picture& p, int32_t x, int32_t y, const std::string& text, uint32_t colour, int32_t scale = 1);
int32_t TextWidth(const std::string& text, int32_t scale = 1);

// A glyph of a font the tool makes: the width of its ink and the pen's
// advance past it (the width the runner measures the glyph with).
struct GlyphMetrics {
    int32_t ink = 0, advance = 0;
};
GlyphMetrics FontGlyph(const FontDesc& font, uint32_t ch);

// A sound's image as the data file holds it: a RIFF WAVE of 16-bit mono
// samples for an effect, an Ogg Vorbis stream for a loop (*compressed set).
// With a cache folder, the image of a recipe rendered before (the same
// recipe text, transposition and rate) is read back, not rendered again.
// *file gets the cache file's name when given.
std::vector<uint8_t> SoundImage(const SynthRecipe& recipe, double semitones, const std::string& cache, bool* compressed,
                                std::string* error, std::string* file = nullptr);

// The rate every sound is rendered at.
constexpr uint32_t SOUND_RATE = 22050;

// Adds the textures and the SPRT, FONT, SOND, AGRP, AUDO and SHDR chunks of
// the manifest to its data file. `characters` are the code points the fonts
// must cover. Returns the sample entries of every audio group above 0 (for
// the "audiogroupN.dat" files). False with an error on a page overflow.
bool AddAssets(Manifest& m, const std::set<uint32_t>& characters,
               std::map<int32_t, std::vector<std::vector<uint8_t>>>* groupFiles, std::string* error);

}  // namespace KvData
