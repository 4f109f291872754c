// Drawing the application surface at its view's base size.
//
// A game drawn in pixel art at a low base size and shown magnified (a view of
// 960 x 540 over a 1920 x 1080 application surface: every room unit two
// pixels) has every pixel of the surface drawn twice over in each direction:
// on a renderer without a GPU, four times the work its picture holds. While
// the room's one view is drawn into the application surface at a whole
// scale s, its draws go instead to a base texture of 1/s of its size, each
// base pixel standing for an s x s block of the surface's pixels; the blocks
// lie where the view puts the room's whole units (the view may start half a
// unit off them: the phase, in surface pixels). The picture comes out the
// same, pixel for pixel, as long as every draw covers whole blocks with one
// colour each: an axis-aligned quad whose edges fall on block edges (within
// a quarter of a block), of one vertex colour, its texture point-sampled with
// each texel over whole blocks, through the built-in programs or a user
// shader whose pixels follow from their texel alone, with no depth or
// stencil test. The first draw that is anything else (a line, a rotated or
// scaled sprite, text off whole units, a vertex buffer) first puts the base
// picture on the surface, magnified (the resolve), and it and the rest of
// the frame are drawn on the surface as before; where such draws are few and
// small (a cursor's trail, a turned card, the rows of a wavy picture that
// fall off the blocks), only the blocks they reach take the base picture
// and hold the picture on the surface itself (patches), and the frame goes on
// at the base size around them. In a batch of quads only those that do not
// cover whole blocks take patches: the batch is drawn at the base size and
// again on the surface over the patches it reaches. Where such quads keep
// to the blocks' rows and are off them in x alone (the rows of a wavy
// picture half a block off), their patches are held instead by a texture of
// the surface's width and the base's height, each pixel a column of a block:
// what lands there is drawn at half the surface's pixels, the same picture,
// since its columns are the surface's own; a later misfit that is off in y
// too takes what such patches hold under it onto the surface.
//
// At the end of the views the base texture holds the picture and the surface
// is behind it (pending). The room's own one-to-one drawing of the surface
// on the screen then draws the base texture magnified instead (where its
// program draws each texel by itself, unblended: through that program at
// the base size, then read back and put up magnified on our side, so no
// pass shades every pixel of the screen; the wide patches likewise, each
// pixel put over its block's column); anything else
// that uses the surface (a draw from it, a read, a copy, a target set on it
// outside the views) resolves it first. A frame whose base texture is behind
// the surface (its last frame resolved) draws at the base size only from a
// clear of the whole surface on.
//
// Only on a software renderer, where the pixels are the cost. Main thread.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct GPUTexture;
struct TexelNumbers;
class GfxTexture;
struct GfxViewport;
struct GfxRect;

struct BaseSizeStats {
    uint64_t framesBegun = 0;     // views begun at the base size
    uint64_t framesAtBase = 0;    // views that ended still at the base size
    uint64_t resolves = 0;        // base pictures put on the surface
    uint64_t composites = 0;      // surfaces shown from their base texture
    uint64_t oneTexelFills = 0;   // quads stretched past the view made one texel over it
    uint64_t farQuadsCut = 0;     // quads reaching too far off the view to be placed exactly, cut to it
    uint64_t hiddenQuadsDropped = 0;  // quads left out under a later quad drawing the same texels over them
};
const BaseSizeStats& BaseSize_Stats();

// Turns the drawing at base sizes on or off (on by default where the device is
// a software renderer); off, a pending picture is resolved first.
void BaseSize_SetEnabled(bool on);

// The room's one view is about to be drawn into `surface` (the application
// surface's texture, the current target) with the current matrices and
// device viewport: starts drawing it at the base size when the view
// magnifies by a whole scale of 2 or more (or 1, the surface its own base,
// while the quads are drawn on our side) and the device can.
void BaseSize_BeginView(GPUTexture* surface);
// The room's views are drawn.
void BaseSize_EndViews();

// What a draw into target t writes: the base texture while t is drawn at the
// base size, else null (t's own).
GfxTexture* BaseSize_DeviceTarget(GPUTexture* t);
// The device viewport and scissor for a logical viewport of the surface while
// the current target is drawn at the base size; false otherwise.
bool BaseSize_MapViewport(int32_t x, int32_t y, int32_t width, int32_t height, GfxViewport* viewport, GfxRect* scissor);
// A clear of the whole of the current targets, colour included (as a
// pixel holds it: red in the low byte).
void BaseSize_NoteClear(uint32_t colour);
// The open vertex batch is about to be drawn: a draw the base size cannot
// hold goes to the surface itself, into patches where the surface holds the
// picture (their base picture put on it first), or, where patches would
// take too much, after the whole base picture is put on it. At any size, a
// quad reaching so far off the view that the renderer would clip it wrongly
// is first cut to the view (a piece a texel it shows there).
void BaseSize_CheckBatch();
// The batch was drawn at the base size and reaches a patch: true when it is
// to be drawn again, now on the surface.
bool BaseSize_DrawAgainOnSurface();
// While the batch is drawn again on the surface: the runs of its quads
// (first, count) that reach the rectangle drawn now, where the others can
// be left out; null for all of them.
const std::vector<std::pair<uint32_t, uint32_t>>* BaseSize_QuadsAgain();
// The batch is drawn: the views' draws go to the base texture again.
void BaseSize_BatchDrawn();
// Whether the open batch's draw at the base size is made on our side (the
// device draws only its draws again on the surface), by BaseSize_BatchDone,
// which the batch's flush calls once the device has drawn it, before the
// states set while it was open take effect.
bool BaseSize_BatchOnOurSide();
// Whether the open batch's flush is to bind its texture (not when it is
// drawn on our side alone); notes the device's draw from the page.
bool BaseSize_BatchNeedsTexture();
void BaseSize_BatchDone();
// Turns drawing at the base size on our side on or off (on by default; off
// with KV_BASE_ON_CPU=0).
void BaseSize_SetOurSide(bool on);
// Batches drawn at the base size on our side so far.
uint64_t BaseSize_BatchesOnOurSide();
// Of those under a user program, the batches whose texels were learnt
// through it on the device (a round trip each) and those drawn with what
// was learnt before.
void BaseSize_Learnings(uint64_t* learnt, uint64_t* kept);
// Pages drawn only on our side whose device objects were let go so far, and
// of those the times the device needed one again and it was made again.
void BaseSize_PagesHeldApart(uint64_t* letGo, uint64_t* madeAgain);
// Batches drawn on our side into the picture at the surface's width (rows
// off the blocks' columns alone) so far, and their quads the device drew
// there itself (too near a tie to tell on our side).
void BaseSize_FullWidthDrawn(uint64_t* batches, uint64_t* quadsOnDevice);
// Of those, the batches drawn into the picture at the surface's full size
// (quads off the blocks in both x and y) so far.
uint64_t BaseSize_FullSizeDrawn();
// A draw into the current target that is not a batch (a vertex buffer, a copy).
void BaseSize_CheckOtherDraw();
// Whether the current target is drawn at the base size.
bool BaseSize_Drawing();
// t is about to be used otherwise than as the target drawn into (bound as a
// texture, read, copied from or to, set as a target): resolves when t is
// the surface behind its base texture.
void BaseSize_Touch(GPUTexture* t);
// t is going (freed or resized): its base texture goes with it.
void BaseSize_Forget(GPUTexture* t);

// Whether the pages' decoders are to number the texels of the pages they
// decode (drawing on our side is on, on a software renderer). Any thread.
bool BaseSize_PageNumbersWanted();
// The texels of a page's pixels as numbers (made, or refused past 256
// distinct texels). Any thread.
void BaseSize_NumberTexels(const uint32_t* pixels, int32_t width, int32_t height, TexelNumbers* out);
// A data-file page is being set up on the device from its decoded pixels:
// its copy for drawing on our side is made from them (or taken from
// `ahead`, made from the same pixels where they were decoded), where none
// is kept yet, so that its first draw here reads nothing back (`pixels`
// may be null where `ahead` holds the numbers). Main thread.
void BaseSize_PageSetUp(GPUTexture* t, const uint32_t* pixels, int32_t width, int32_t height, TexelNumbers* ahead);
// Whether the page has a copy for drawing on our side (made, not refused). Main thread.
bool BaseSize_HasCopy(const GPUTexture* t);
// Copies made so far at pages' setups, and of those the ones whose texels
// were numbered where the page was decoded ahead.
void BaseSize_CopiesAtSetUp(uint64_t* made, uint64_t* ahead);

// The room's drawing of `surface` over the whole current target one to one,
// from corner (x1, y1) to (x2, y2): drawn from its base texture, magnified,
// when its picture is there (true); false when it must be drawn as it is.
bool BaseSize_DrawSurface(GPUTexture* surface, float x1, float y1, float x2, float y2);
