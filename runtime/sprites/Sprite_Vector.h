// Vector sprites: frames drawn from shape data instead of images.
//
// The data is one block of 32-bit little-endian values (int32 or float32),
// positions in twentieths of a pixel. It comes from a sprite's SPRT record or
// from a vector sprite file (".qvs") loaded at run time, and holds:
//   - shapes: a shape is style groups of subshapes that were triangulated
//     when the game was built; each subshape has its fill points and
//     triangles, its outline already widened into line triangles, and the
//     anti-aliasing fringe (edges along the outside with one outward vector
//     per point); fills are solid colours, gradients (each with a texture
//     made here) or bitmaps; bitmaps are shapes of their own;
//   - frames: each places shapes (display objects) with a transform, a
//     colour transform, a depth and an optional clip depth;
//   - the collision masks stored with the data (run-length bits).
//
// Reading checks every count against the bytes left before it allocates, so
// a damaged block is refused as a whole and nothing of it stays on the
// sprite. Points are kept in the shape's own units; indices are 16-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSprite;

struct VectorFillStyle {
    int32_t kind = 0;             // 1 solid, 2 gradient, 3 bitmap, else none
    uint32_t colour = 0;          // solid: red bits 0-7 ... alpha 24-31
    int32_t gradientKind = 0;     // 0 linear, 1 radial, else no texture
    int32_t gradientEntry = -1;   // the sprite's page entry holding the gradient; -1 its own texture
    int32_t texture = -1;         // the gradient's own texture; -1 none
    float matrix[6] = {1, 0, 0, 0, 1, 0};  // x, y -> m0 x + m1 y + m2, m3 x + m4 y + m5
    std::vector<std::pair<int32_t, uint32_t>> stops;  // ratio 0..255, colour
    int32_t bitmapKind = 0;       // 0 or 2 repeat, else clamp
    int32_t bitmap = -1;          // index into the shapes (a bitmap shape); -1 none
};

struct VectorSubshape {
    int32_t fillStyle = -1, lineStyle = -1, style3 = 0;
    std::vector<float> fillPoints;          // x, y pairs
    std::vector<uint16_t> outline;          // index pairs (not drawn)
    std::vector<uint16_t> fillTriangles;    // index triples
    std::vector<float> linePoints;
    std::vector<uint16_t> lineTriangles;
    std::vector<uint16_t> fillFringeEdges;  // index pairs into fillPoints
    std::vector<float> fillFringeVectors;   // one x, y vector per fill point
    std::vector<uint16_t> lineFringeEdges;
    std::vector<float> lineFringeVectors;
};

struct VectorStyleGroup {
    std::vector<VectorFillStyle> fills;
    std::vector<uint32_t> lineColours;
    std::vector<VectorSubshape> subshapes;
};

struct VectorShape {
    int32_t kind = 0;  // 1 shape, 2 bitmap, else empty
    int32_t id = 0;
    float bounds[4] = {};
    std::vector<VectorStyleGroup> groups;
    // Bitmaps: their size and either the sprite's page entry or their own texture.
    int32_t format = 0, width = 0, height = 0;
    int32_t entry = -1;
    int32_t texture = -1;
    // Below version 8, until the texture is made: the colour, compressed
    // alpha and palette blocks, one after the other.
    size_t colourLength = 0, alphaLength = 0, paletteLength = 0;
    std::vector<uint8_t> bitmapBytes;
};

struct VectorObject {
    bool visible = false;
    int32_t shape = 0, depth = 0, clipDepth = 0;
    int32_t multiply[4] = {256, 256, 256, 256};  // r, g, b, a; 256 is 1
    int32_t add[4] = {};
    int32_t fringeAdd[4] = {};
    float kept[4] = {};
    float matrix[6] = {1, 0, 0, 0, 1, 0};
};

struct VectorFrame {
    float bounds[4] = {};  // left, right, top, bottom in pixels
    std::vector<VectorObject> objects;
};

struct VectorData {
    int32_t version = 4;
    std::vector<uint8_t> leading;  // the JPEG tables of format-0 bitmaps
    std::vector<VectorShape> shapes;
    int32_t infoValue = 0;
    int32_t frameCount = 0;
    float bounds[4] = {};  // left, right, top, bottom in pixels
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<VectorFrame> frames;
    std::vector<std::vector<uint8_t>> storedMasks;  // run-length bytes as stored
};

// A value of the block: an int32 or the float32 with the same bits.
float VectorData_Float(int32_t bits);

// Reads a vector block onto the sprite (kind vector, frames, box, origin,
// masks); false when the block is damaged, and then the sprite is left as it
// was. fromFile is true for a sprite of the game data file (its record's
// fields are already set).
bool Sprite_ReadVector(CSprite* sprite, const uint8_t* data, size_t size, int32_t xOrigin, int32_t yOrigin,
                       bool fromFile, std::string* why);
// Frees the sprite's vector data and its textures.
void Sprite_FreeVector(CSprite* sprite);
// Draws frame (wrapped into range) of a vector sprite; returns the
// triangles queued.
int32_t Sprite_DrawVectorFrame(CSprite* sprite, int32_t frame, float x, float y, float xScale, float yScale,
                               float angle, uint32_t colour, float alpha);
// Draws frame repeated over the area (left, top, width, height) in the
// directions tiled, one sprite size (times the scale) apart and lined up
// with (x, y); returns the triangles queued. Nothing when a scale is 0.
int32_t Sprite_DrawVectorTiled(CSprite* sprite, int32_t frame, float x, float y, float xScale, float yScale,
                               bool tileH, bool tileV, float areaLeft, float areaTop, float areaWidth,
                               float areaHeight, uint32_t colour, float alpha);
// Colour of a gradient at a ratio (clamped to 0..255).
uint32_t Vector_GradientColour(const VectorFillStyle& fill, int32_t ratio);
// Decodes run-length mask bytes into width x height bit rows; bits past the
// data stay 0.
std::vector<uint8_t> Vector_DecodeMask(const std::vector<uint8_t>& runs, int32_t width, int32_t height);

// The draw of one shape (points, fringe, colours) into the vertex batch.
struct VectorDrawParams {
    float transform[6];     // shape space to room space
    float fringeScale = 1;  // shape units one fringe vector stands for
    bool fringe = false;
    int32_t fillTint[4], fringeTint[4];
    int32_t multiply[4], add[4], fringeAdd[4];
};
int32_t Sprite_DrawVectorShape(CSprite* sprite, const VectorShape& shape, const VectorDrawParams& p);
