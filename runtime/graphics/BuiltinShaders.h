// The built-in programs of the batch and their input layouts.
//
// Four pairs: untextured (16-byte vertices), textured (24-byte), unlit and lit
// (36-byte; the lit one when lighting is on). Each reads the transform and
// vertex material buffers, the lit one the lights buffer too; each pixel stage
// reads the pixel material buffer, and the textured ones sample stage 0.
// Behaviour: clip position = position x world-view-projection; fog factor
// f = (z of position x world-view - fog start) x 1 / fog range when fog is on,
// else 0; a pixel is discarded when alpha testing is on and the reference is
// not below its alpha; fog mixes the colour towards the fog colour by
// saturate(f), alpha unchanged. Alpha testing and fog are decided once per
// draw, not per pixel: each pair is compiled in four variants, with and
// without each, and a draw uses the one its state asks for. The textured and
// unlit pairs have four more, for draws whose every vertex colour is opaque
// white: the texel is the colour, with no colour to carry to each pixel and
// multiply by (a texel times one is the texel, to the bit).
#pragma once

#include <cstdint>
#include <vector>

class GfxProgram;
class GfxInputLayout;
struct VertexFormatInfo;

enum BuiltinPair : int32_t { PAIR_UNTEXTURED = 0, PAIR_TEXTURED = 1, PAIR_UNLIT = 2, PAIR_LIT = 3 };

// Variant switches (an index of BuiltinPrograms::variants).
constexpr int32_t BUILTIN_VARIANT_ALPHA_TEST = 1;
constexpr int32_t BUILTIN_VARIANT_FOG = 2;
constexpr int32_t BUILTIN_VARIANTS = 4;

struct BuiltinPrograms {
    // Made at the first draw that asks for them (on a software renderer each
    // costs a few milliseconds to compile, tens where its shader cache is
    // empty, and most are never drawn with), but for each pair's variant
    // with alpha testing and fog, made with the device.
    GfxProgram* variants[4][BUILTIN_VARIANTS] = {};
    // The white-colour variants of the pairs that sample a texture unlit
    // (null for the others, and for a pair none of whose were all made).
    GfxProgram* white[4][BUILTIN_VARIANTS] = {};
    // Which were asked for (made, or failing to compile) since the device came.
    bool asked[4][BUILTIN_VARIANTS] = {};
    bool whiteAsked[4][BUILTIN_VARIANTS] = {};
    // Each pair's variant with alpha testing and fog: it reads every buffer
    // member, and the layouts are made against it.
    GfxProgram* programs[4] = {};
    GfxInputLayout* layout16 = nullptr;  // made against the untextured program
    GfxInputLayout* layout24 = nullptr;  // against the textured program
    GfxInputLayout* layout36 = nullptr;  // against the unlit program
    struct CustomLayout {
        uint32_t handle;
        GfxInputLayout* layout;
    };
    std::vector<CustomLayout> custom[4];  // layouts of script vertex formats, per pair
    int32_t lastHit[4] = {-1, -1, -1, -1};
};
extern BuiltinPrograms g_BuiltinPrograms;

// The layout of a script vertex format for a built-in pair, made on first use.
GfxInputLayout* BuiltinShaders_CustomLayout(int32_t pair, const VertexFormatInfo* format);
// The pair's program for the alpha test and fog of the current state; its
// white-colour variant when white and the pair has one.
GfxProgram* BuiltinShaders_Program(int32_t pair, bool white = false);
// Whether the pair has white-colour variants.
inline bool BuiltinShaders_HasWhite(int32_t pair) { return pair == PAIR_TEXTURED || pair == PAIR_UNLIT; }
// The GLSL source of a pair's stage (variant switches undefined).
const char* BuiltinShaders_Source(int32_t pair, bool vertexStage);
