// Axis-aligned, point-sampled quads drawn into a picture in our own memory,
// pixel for pixel as the software renderer draws them at the base size
// (BaseSizeDraw.h): each texel over a whole number of pixels, the texel a
// number into a table of the colours the draw's program makes of it (with
// the quad's colour), then put over the picture's pixel, replacing it or by
// the standard blend (source alpha, one less source alpha, colour and alpha
// alike) as the renderer rounds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CpuQuad {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the picture's pixels, within it
    // The texel under the quad's first pixel (left, top) and texels a row:
    // a texel is per pixels wide (high), the first one `skip` of them in
    // already, the next one step texels on (1, or -1 mirrored; 0 one texel
    // for the whole quad).
    // Texels of fewer than eight bits (1, 2 or 4) are packed, the first of
    // a byte in its lowest bits: `texels` is then the page's first byte and
    // `first` the number of the texel under the first pixel.
    const uint8_t* texels = nullptr;
    int32_t texelsARow = 0;
    int32_t bits = 8;
    ptrdiff_t first = 0;
    int32_t perX = 1, perY = 1, skipX = 0, skipY = 0, stepX = 1, stepY = 1;
    const uint32_t* colours = nullptr;  // 256: what each texel number comes out as
};

enum class CpuBlend {
    Replace,  // the source as it is
    Over,     // source alpha, one less source alpha, for colour and alpha alike
};

// The quad into `picture` (width pixels a row).
void CpuQuad_Draw(uint32_t* picture, int32_t width, const CpuQuad& quad, CpuBlend blend);

// A channel of 0..255 times another, rounded as the renderer rounds.
inline uint32_t CpuQuad_Multiply(uint32_t a, uint32_t b) {
    const uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}
// A texel times a colour, channel by channel (the built-in programs).
inline uint32_t CpuQuad_Tint(uint32_t texel, uint32_t colour) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= CpuQuad_Multiply((texel >> shift) & 0xFF, (colour >> shift) & 0xFF) << shift;
    return out;
}

// A quad's columns where its vertices are off whole pixels in x: the span
// from window x a to b (a < b, as the renderer places the vertices) as the
// renderer rasterises it, each vertex snapped to 1/256 of a pixel and a
// pixel taken where its centre lies on or right of the left edge and left
// of the right one; and the texel under each pixel's centre, the nearest,
// from texel coordinate ta at a to tb at b (in texels; untextured spans
// give one texel). Sets q's left, right, perX, skipX and stepX, and
// *texel, the texel column under the first pixel. False where the texels
// are not a whole number of pixels each, or where a vertex lies too near
// the point where its snapping moves a pixel, or a pixel's centre too near
// a texel edge, to tell which side the renderer's single precision puts
// it, or where ta or tb lies far off any page (past 2^30 texels, or not a
// number): the device draws such a span itself.
bool CpuQuad_Span(double a, double b, double ta, double tb, bool textured, CpuQuad* q, int32_t* texel);

// A span whose texels are not a whole number of pixels each (a picture
// zoomed into by a factor that is not whole), as the renderer rasterises
// it (CpuQuad_Span), kept to pixels from..to: the runs of pixels that take
// one texel each, left to right, a pixel whose centre lies too near a texel
// edge to tell which the renderer takes a run of its own, `unsure`. False
// where a vertex lies too near a tie, or ta or tb far off any page.
struct CpuSpanRun {
    int32_t from, to, texel;
    bool unsure = false;
};
bool CpuQuad_SpanRuns(double a, double b, double ta, double tb, int32_t from, int32_t to, std::vector<CpuSpanRun>* runs);
