// GPU textures, texture stages and the render-target stack.
//
// A GPUTexture is the device side of a texture page or a surface: it keeps the
// CPU pixels (or, for a render target, nothing) a texture is made from and
// creates its device objects lazily, the first time it is bound, drawn into or
// read, and again after the device was recreated (each record remembers the
// device generation it was made under). Every record is linked into one list,
// newest first, which device release walks.
//
// This module also owns the eight texture stages (the texture each pixel
// sampler slot shows; an empty stage shows the white texture), the
// render-target stack (nine entries of four colour slots and a depth slot;
// entry 0 holds what the frame is drawn into), the screen target (the
// off-screen back buffer every frame is drawn into, with a depth buffer) and
// the device viewport.
//
// This is the part of the texture module the device, the batch and the frame
// need; texture pages, blob decoding, surfaces and the texture builtins build
// on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GfxTexture;
struct GPUTextureStrips;

// GPU format codes: 6 R8G8B8A8, 9 R16 float, 10 R32 float, 11 B5G6R5; 1 .. 5
// block-compressed (never produced here).
constexpr int32_t GPU_FORMAT_RGBA8 = 6;
// Four bits a channel: a data-file page whose every channel is a multiple of
// 17 (the low-colour art) takes it at its setup, in half the memory.
constexpr int32_t GPU_FORMAT_RGBA4 = 12;
// Whether four bits a channel keep every channel of the pixels exactly.
bool GPUTexture_PixelsFitFourBits(const uint32_t* pixels, size_t count);

// Record flags.
constexpr uint32_t GPUTEX_FIXED_SIZE = 0x2;    // render target: no CPU copy
constexpr uint32_t GPUTEX_HAS_MIPS = 0x10;
constexpr uint32_t GPUTEX_UPLOADED = 0x80;     // the device objects exist
constexpr uint32_t GPUTEX_KEEP_ON_FLUSH = 0x100;
constexpr uint32_t GPUTEX_DEPTH = 0x200;
constexpr uint32_t GPUTEX_BLOB_NOT_OWNED = 0x1000;  // the blob lies in memory the texture must not free
// A data-file page held as a copy drawn from on our side, its device objects
// let go: nothing reads it ahead onto the device (a draw there makes it).
constexpr uint32_t GPUTEX_HELD_APART = 0x2000;

// Creation flags of GPUTexture_Create.
constexpr uint32_t GPUTEX_CREATE_TARGET = 0x2;
constexpr uint32_t GPUTEX_CREATE_DEPTH = 0x4;
constexpr uint32_t GPUTEX_CREATE_MIPS = 0x20;
constexpr uint32_t GPUTEX_CREATE_KEEP = 0x40;

struct GPUTextureDevice {
    GfxTexture* texture = nullptr;       // sampled (and, without multisampling, drawn into)
    GfxTexture* multisampled = nullptr;  // drawn into when multisampled
    GfxTexture* depth = nullptr;
    uint32_t generation = 0;             // device generation it was made under
    uint32_t flags = 0;                  // 0x1 unresolved drawing, 0x2 multisampled, 0x4 mip-capable, 0x8 mips built
    uint32_t levels = 1;
};

// A data-file page's texels as numbers into its distinct texels, a row
// after another, each in as few bits as their count needs (1, 2, 4 or 8),
// for drawing the page on our side at the base size (BaseSizeDraw): made
// from the pixels a page decodes to, where it decodes, so that its first
// draw there need not read the page back from the device.
struct TexelNumbers {
    std::vector<uint8_t> numbers;
    int32_t bits = 8;
    std::vector<uint32_t> texels;  // the distinct texels, by number, in the order met
    int32_t width = 0;
    bool refused = false;          // more than 256 distinct texels (or not readable)
    int32_t height = 0;
    bool made = false;             // made from the page's pixels
};

// Which cells of a texture are clear: a cell of kTextureCellSize x
// kTextureCellSize texels is clear when every texel in it and in the one-texel
// ring around it has alpha 0, so that a sample taken anywhere over the cell,
// point or bilinear, reads only clear texels; and which are opaque, every
// texel in them of alpha 255. Made once from the pixels a
// blob texture decodes to (those never change); other textures have none.
constexpr int32_t kTextureCellSize = 8;
struct TextureCellMask {
    int32_t width = 0, height = 0;  // texels it was made from
    int32_t columns = 0, rows = 0;
    std::vector<uint8_t> filled;    // rows x columns: 1 where the cell is not clear
    // rows x columns: bit 8 r + c set where texel (c, r) of the cell has
    // alpha 255; texels past the texture's edge count as opaque.
    std::vector<uint64_t> opaque;
    // The texels as numbers, made with the mask where drawing on our side
    // wants them (BaseSize_PageNumbersWanted): handed on at the page's
    // setup, not kept here.
    TexelNumbers numbers;
    bool Made() const { return !filled.empty(); }
    bool Filled(int32_t column, int32_t row) const { return filled[(size_t)row * columns + column] != 0; }
    // Whether every texel of the cell has alpha 255.
    bool Opaque(int32_t column, int32_t row) const { return opaque[(size_t)row * columns + column] == ~0ull; }
    // Whether every texel of the rectangle (x, y, w, h) inside the texture has alpha 255.
    bool AllOpaque(int32_t x, int32_t y, int32_t w, int32_t h) const;
};
void TextureCellMask_Build(TextureCellMask* mask, const uint32_t* pixels, int32_t width, int32_t height);

// Values of GPUTexture::opaqueTexels.
constexpr uint8_t GPU_OPAQUE_UNKNOWN = 0, GPU_OPAQUE_YES = 1, GPU_OPAQUE_NO = 2;
// Texels were written to the device from elsewhere than the CPU copy: the
// copy no longer tells, until it is uploaded whole again.
constexpr uint8_t GPU_OPAQUE_NEVER = 3;

struct GPUTexture {
    int32_t format = GPU_FORMAT_RGBA8;
    int32_t width = 0, height = 0;
    int32_t mipLevels = 0;  // levels the data file asks for; 0 for none
    int32_t pageIndex = -1;
    uint32_t flags = 0;
    GPUTextureDevice* deviceObjects = nullptr;
    uint32_t* pixels = nullptr;  // CPU copy, width x height, top row first; none for render targets
    uint8_t* blob = nullptr;     // encoded image the texture decodes, owned
    uint32_t blobSize = 0;
    TextureCellMask cells;  // made at the first upload of a blob texture's pixels
    // Whether every texel on the device has alpha 255, as far as the CPU copy
    // tells: GPU_OPAQUE_UNKNOWN until the copy is next read.
    uint8_t opaqueTexels = 0;
    // The device objects a blob page's pixels are being put on a strip of
    // rows at a time (GPUTexture_UploadStrips), with how many rows from the
    // top are there: never drawn from, since they become deviceObjects only
    // once every row is.
    GPUTextureStrips* strips = nullptr;
    GPUTexture* next = nullptr;
};

extern GPUTexture* g_WhiteTexture;
extern GPUTexture* g_ScreenTarget;
extern int32_t g_MaxTextureSize;
extern uint32_t g_DeviceGeneration;  // raised whenever the device is (re)created

GPUTexture* GPUTexture_Create(int32_t width, int32_t height, int32_t mips, uint32_t creationFlags, int32_t format);
// What GPUTexture_CreateFromData made.
struct GPUTextureInfo {
    int32_t width, height;
    int32_t bitsPerPixel;  // 16 for 5-6-5 "RAW " pixels, else 32
    int32_t format;        // GPU format code: 11 or 6
};
// A texture that decodes the blob (which it now owns) when it is set up:
// "RAW " at its header's size and format, PNG, "fioq" and "2zoq" as format 6
// at the header's size (fixed size, never scaled, unless scalable). Any other
// tag gives none and the blob stays the caller's. A blob that decodes to
// nothing still gives a texture of its recorded size, without pixels.
GPUTexture* GPUTexture_CreateFromData(uint8_t* blob, uint32_t blobSize, GPUTextureInfo* info, int32_t unused,
                                      bool scalable);
GPUTexture* GPUTexture_CreateFromRaw32(const uint32_t* pixels, int32_t width, int32_t height);
bool GPUTexture_SetPixels(GPUTexture* texture, int32_t unused, int32_t sourceWidth, int32_t sourceHeight,
                          const uint32_t* pixels);
void GPUTexture_EnsureDeviceObjects(GPUTexture* texture, bool resolve, int32_t mipMode);
// The texture's single-sampled device texture, its device objects made (or
// made again after a device reset) first; null for none or a multisampled one.
GfxTexture* GPUTexture_SingleSampled(GPUTexture* texture);
// Copies the texels (sx, sy, sw, sh) onto the render target in place of
// drawing them as the quad xs, ys at depth z (corners top-left, top-right,
// bottom-right, bottom-left of the texel rectangle) in the colours given,
// when the draw would write every texel unchanged: white opaque colours,
// the built-in program without fog, lighting, depth, stencil or a colour
// mask, the quad on whole pixels of one colour target, axis-aligned, one
// pixel a texel and inside the viewport, and either no blending or texels
// that are all opaque (opaque says so) under factors that keep an opaque
// texel as it is. The vertex batch is drawn first. False (nothing done)
// when the quad is to be drawn.
bool GPUTexture_CopyForQuad(GPUTexture* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const float xs[4],
                            const float ys[4], float z, const uint32_t colours[4], bool opaque);
// The pixel corner the point lands on under the current transform and
// viewport (top-left origin), and whether it lies within the depth range.
bool GPUTexture_PixelOf(float x, float y, float z, double* column, double* row);
// The same for the four corners of a quad at depth z: false when any of
// them is not within the depth range.
bool GPUTexture_PixelsOf(const float xs[4], const float ys[4], float z, double columns[4], double rows[4]);
// GPUTexture_PixelsOf's sums under a flat view m (x to columns alone, y to
// rows alone, no perspective) and viewport v, the depth's terms given as
// xz = z * m[8] and yz = z * m[9]: the corners of finite positions.
inline double GPUTexture_FlatColumn(const float* m, const int32_t v[4], float xz, float x) {
    const double cx = x * m[0] + xz + m[12];
    return v[0] + (cx + 1) * 0.5 * v[2];
}
inline double GPUTexture_FlatRow(const float* m, const int32_t v[4], float yz, float y) {
    const double cy = y * m[5] + yz + m[13];
    return v[1] + (1 - cy) * 0.5 * v[3];
}
inline void GPUTexture_FlatPixelsOf(const float* m, const int32_t v[4], float xz, float yz, const float xs[4],
                                    const float ys[4], double columns[4], double rows[4]) {
    for (int32_t i = 0; i < 4; ++i) {
        columns[i] = GPUTexture_FlatColumn(m, v, xz, xs[i]);
        rows[i] = GPUTexture_FlatRow(m, v, yz, ys[i]);
    }
}
// Whether a quad of those pixel corners lies wholly past a side of the
// viewport, a pixel clear of it: the renderer clips all of it away, so it
// draws nothing.
bool GPUTexture_PastViewport(const double columns[4], const double rows[4]);
// Whether the quad xs, ys (corners top-left, top-right, bottom-right,
// bottom-left, at depth z) lands under the current transform and viewport on
// whole pixels, axis-aligned and unmirrored, one pixel to each of the sw x sh
// texels (inside the viewport when inViewport says so); its top-left pixel
// then goes to column, row. Every pixel of such a quad samples the centre of
// its own texel.
bool GPUTexture_QuadLandsTexelForPixel(const float xs[4], const float ys[4], float z, int32_t sw, int32_t sh,
                                       bool inViewport, int32_t* column, int32_t* row);
// Whether the quad xs, ys lands as for GPUTexture_QuadLandsTexelForPixel but
// with each texel on a whole block of pixels (a whole number of them across
// and down, the same for every texel): a pixel centre then lies at least half
// a pixel inside its texel's edges, and point sampling takes that texel.
bool GPUTexture_QuadLandsOnPixelBlocks(const float xs[4], const float ys[4], float z, int32_t sw, int32_t sh);
// Sets the texture up with the mip mode of stage 0 (makes it "uploaded").
void GPUTexture_Prefetch(GPUTexture* texture);
// A data-file page whose first draw is taken on our side (drawn by the
// program, not the device): its pixels, decoded ahead or decoded here, give
// its copy for our side (BaseSize_PageSetUp) and its cell mask, and its
// device texture waits until the device draws from it, as a page held apart
// from the device does (GPUTEX_HELD_APART); where no copy can be made of them
// the pixels go on the device at once. False, with nothing done, for a page
// that is on the device or going up in strips, or is not a page the data
// file decodes; the caller sets it up as usual. Main thread.
bool GPUTexture_SetUpApart(GPUTexture* texture);
// Lets go of the pixels the last page set up apart decoded, kept for a
// device setup of that page in the same frame (a frame boundary).
void GPUTexture_DropKeptApart();
// Sets a blob texture up from pixels decoded elsewhere (a job worker) in
// place of its blob; nothing without a device.
// `cells`, when given and made from these pixels, becomes the texture's cell
// mask instead of one built here (a mask built off the main thread).
void GPUTexture_UploadPixels(GPUTexture* texture, const uint32_t* pixels, int32_t width, int32_t height,
                             TextureCellMask* cells = nullptr);
// Puts pixels decoded elsewhere on the device a strip of rows at a time, as
// GPUTexture_UploadPixels does whole: strips of `rowsPerStrip` rows go up
// until `budgetMicros` is spent (at least one strip each call). True once
// the texture is set up (every row on the device, or the page set up whole
// where strips do not apply: a mip chain, a texture set up already); until
// then nothing draws from the rows given so far, and a setup that meets the
// texture (its first bind) puts the rest on the device at once. Where the
// device makes the strips' texture elsewhere, nothing goes up until it is
// made: false until then.
bool GPUTexture_UploadStrips(GPUTexture* texture, const uint32_t* pixels, int32_t width, int32_t height,
                             TextureCellMask* cells, int64_t budgetMicros, int32_t rowsPerStrip);
// Asks the device to make the texture the pixels' strips go up into
// elsewhere, where it can (see GfxDevice::RequestTexture2D), so its making
// costs the calling thread nothing; the strips then start once it is made.
// True when the strips' texture is being made elsewhere (asked now or
// before); false where strips do not apply, the texture is set up already,
// the strips have their texture or the device makes it in place.
bool GPUTexture_RequestStrips(GPUTexture* texture, const uint32_t* pixels, int32_t width, int32_t height);
// Whether the strips' texture is still being made elsewhere (it is taken
// when made meanwhile); and its making here at once instead, when the
// caller has the time for it.
bool GPUTexture_StripsWaiting(GPUTexture* texture);
void GPUTexture_MakeStripsHere(GPUTexture* texture);
// Empty on this back end.
void GPUTexture_Preload(GPUTexture* texture);
void GPUTexture_SetPriority(GPUTexture* texture, int32_t priority);
// Forgets the texture as the batch's and the render targets', then drops its
// device objects (they are made again at the next use).
void GPUTexture_Flush(GPUTexture* texture);
// Uploads a rectangle of the CPU copy, clipped; false without a CPU copy.
bool GPUTexture_UpdateRect(GPUTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Uploads width x height pixels at (x, y), clipped to the texture.
void GPUTexture_WriteRect(const uint32_t* pixels, GPUTexture* texture, int32_t x, int32_t y, int32_t width,
                          int32_t height);
uint32_t* GPUTexture_ReadPixels(GPUTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Draws a rectangle of the source, one texel per pixel, at (x, y) of the
// current render target (the caller has made the target current).
void GPUTexture_CopyRegion(GPUTexture* target, int32_t x, int32_t y, GPUTexture* source, int32_t sx, int32_t sy,
                           int32_t width, int32_t height);
void GPUTexture_ReleaseDeviceObjects(GPUTexture* texture);
// Releases the device objects of every record (device loss and shutdown).
void GPUTexture_ReleaseAllDeviceObjects();
void GPUTexture_Free(GPUTexture* texture);

// Whether every texel the texture holds on the device has alpha 255: a blob
// texture by its cell mask (its pixels never change), a texture with a CPU
// copy by reading the copy (once after each change, up to 2^22 texels); false
// for render targets, other formats and whatever is not known.
bool GPUTexture_AllOpaque(GPUTexture* texture);

void GPUTexture_Bind(int32_t stage, GPUTexture* texture);
// The texture bound at a stage (null for none: the white texture), as the next draw samples it.
GPUTexture* GPUTexture_BoundAt(int32_t stage);
void GPUTexture_BindStage(int32_t stage, GPUTexture* texture, bool force);
void GPUTexture_UnbindAllStages();
GPUTexture* GPUTexture_GetStage(int32_t stage);
// Forgets what every stage shows (the device that showed it is gone).
void GPUTexture_ForgetStages();

bool RenderTarget_Push();
bool RenderTarget_Pop();
bool RenderTarget_Set(int32_t slot, GPUTexture* texture);
void RenderTarget_Apply();
int32_t RenderTarget_Top();
GPUTexture* RenderTarget_Get(int32_t level, int32_t slot);  // slot 4: depth
// Empties the stack and makes the screen target entry 0's colour and depth.
void RenderTarget_ResetToScreen();

// A new buffer of width x height pixels (MemoryManager block, the caller
// frees it) read back from the texture; null when the rectangle misses it.
uint32_t* GPUTexture_ReadRect(GPUTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
uint32_t* GPUTexture_ReadScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);

// The device viewport and scissor rectangle, top-left origin.
void Graphics_SetDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void Graphics_GetDeviceViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height);

void GPUTexture_CreateWhite();
void GPUTexture_CreateScreenTarget();
void GPUTexture_FreeInternal();
void GPUTexture_ResetInternal();
void GPUTexture_RecreateScreenTarget();
void GPUTexture_UpdateMaxSize();
