#include "runtime/graphics/GPUTexture.h"

#include "runtime/graphics/BaseSizeDraw.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/core/FrameTrace.h"
#include "runtime/core/MemoryManager.h"

GPUTexture* g_WhiteTexture = nullptr;
GPUTexture* g_ScreenTarget = nullptr;
int32_t g_MaxTextureSize = 2048;
uint32_t g_DeviceGeneration = 0;

namespace {

constexpr int32_t STACK_ENTRIES = 9;
constexpr int32_t STACK_SLOTS = 5;  // colour 0 .. 3, depth

GPUTexture* g_AllTextures = nullptr;
GPUTexture* g_Stages[8] = {};
GPUTexture* g_TargetStack[STACK_ENTRIES][STACK_SLOTS] = {};
int32_t g_TargetTop = 0;
int32_t g_Viewport[4] = {0, 0, 0, 0};

GfxFormat DeviceFormat(int32_t code) {
    switch (code) {
        case 1: case 2: return GFX_FORMAT_BC1_UNORM;
        case 3: case 4: return GFX_FORMAT_BC2_UNORM;
        case 5: return GFX_FORMAT_BC3_UNORM;
        case 6: return GFX_FORMAT_R8G8B8A8_UNORM;
        case 9: return GFX_FORMAT_R16_FLOAT;
        case 10: return GFX_FORMAT_R32_FLOAT;
        case 11: return GFX_FORMAT_B5G6R5_UNORM;
        case GPU_FORMAT_RGBA4: return GFX_FORMAT_B4G4R4A4_UNORM;
        default: return GFX_FORMAT_UNKNOWN;
    }
}

void Link(GPUTexture* t) {
    t->next = g_AllTextures;
    g_AllTextures = t;
}

void Unlink(GPUTexture* t) {
    for (GPUTexture** p = &g_AllTextures; *p; p = &(*p)->next)
        if (*p == t) {
            *p = t->next;
            return;
        }
}

// Builds level n + 1 from level n: each pixel the per-byte average of a 2 x 2
// block, or of two pixels along a side that is one pixel thick.
void HalveLevel(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, int32_t dw, int32_t dh) {
    for (int32_t y = 0; y < dh; ++y)
        for (int32_t x = 0; x < dw; ++x) {
            uint32_t samples[4];
            int n;
            if (w > 1 && h > 1) {
                samples[0] = src[(2 * y) * w + 2 * x];
                samples[1] = src[(2 * y) * w + std::min(2 * x + 1, w - 1)];
                samples[2] = src[std::min(2 * y + 1, h - 1) * w + 2 * x];
                samples[3] = src[std::min(2 * y + 1, h - 1) * w + std::min(2 * x + 1, w - 1)];
                n = 4;
            } else if (w > 1) {
                samples[0] = src[2 * x];
                samples[1] = src[std::min(2 * x + 1, w - 1)];
                n = 2;
            } else {
                samples[0] = src[2 * y];
                samples[1] = src[std::min(2 * y + 1, h - 1)];
                n = 2;
            }
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                for (int i = 0; i < n; ++i) sum += (samples[i] >> (8 * c)) & 0xFF;
                out |= (sum / (uint32_t)n) << (8 * c);
            }
            dst[y * dw + x] = out;
        }
}

// The initial pixels a blob texture decodes to, and how to give them back.
struct GPUTextureBlobPixels {
    const void* pixels = nullptr;  // null: the blob decoded to nothing
    int32_t width = 0, height = 0;
    uint32_t* owned = nullptr;     // a codec decode, freed afterwards
    bool pngReader = false;        // the PNG reader's image, released afterwards
};

void DecodeBlob(const GPUTexture* t, GPUTextureBlobPixels* out) {
    int32_t w = -1, h = -1;
    switch (TextureBlob_Tag(t->blob, t->blobSize)) {
        case TEXTURE_BLOB_RAW: {
            RawBlobInfo raw;
            if (TextureBlob_ParseRaw(t->blob, t->blobSize, &raw)) {
                out->pixels = raw.pixels;
                out->width = raw.width;
                out->height = raw.height;
            }
            break;
        }
        case TEXTURE_BLOB_PNG:
            out->pixels = ReadPNG_ToRGBA(t->blob, t->blobSize, &w, &h, (t->flags & GPUTEX_FIXED_SIZE) == 0);
            out->pngReader = true;
            break;
        case TEXTURE_BLOB_FIOQ:
        case TEXTURE_BLOB_2ZOQ:
            out->owned = TextureCodec_Decode(t->blob, t->blobSize, &w, &h);
            out->pixels = out->owned;
            break;
        default: break;
    }
    // Decoded into memory of its own (a raw blob's pixels are the blob).
    if (out->owned || out->pngReader) GameData_ForgetImageBytes(t->blob, t->blobSize);
    if (out->pixels && w > 0) {
        out->width = w;
        out->height = h;
    }
}

// The main thread's time on a blob page's setup (its decode, or the wait for
// or the take of the one decoded ahead, its mask and its upload), which the
// frame log reports.
struct PageSetupTimer {
    explicit PageSetupTimer(bool on) : on(on), start(on ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point()) {}
    ~PageSetupTimer() {
        if (!on) return;
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        TexturePrefetch_NoteSetup(decodedHere, (int64_t)us.count());
        FrameTrace_Note(decodedHere ? "page decoded here" : "page setup", (int64_t)us.count());
    }
    PageSetupTimer(const PageSetupTimer&) = delete;
    PageSetupTimer& operator=(const PageSetupTimer&) = delete;
    bool on;
    bool decodedHere = false;
    std::chrono::steady_clock::time_point start;
};

void ReleaseBlobPixels(GPUTextureBlobPixels* b) {
    if (b->pngReader) PngReader_Release();
    MemoryManager_Free(b->owned);
    *b = GPUTextureBlobPixels{};
}

// The pixels the last page set up apart decoded (or took decoded ahead),
// kept to the next frame boundary: a batch whose quads our side first takes
// (which sets its page up apart) may still go to the device whole, binding
// the page in the same flush, and the device's setup takes these instead of
// decoding the page a second time (a dozen such pages on a screen's first
// frame, a millisecond each). One page at a time: the setups of a frame
// come one batch after another; a page of up to 512 x 512 texels (the
// data file's own; a larger one, the title's picture, is decoded again
// rather than held through the frame's highest moment).
constexpr int64_t kKeptApartMostTexels = 512 * 512;
struct KeptApart {
    GPUTexture* texture = nullptr;
    GPUTextureBlobPixels pixels;
};
KeptApart g_KeptApart;

void DropKeptApart() {
    ReleaseBlobPixels(&g_KeptApart.pixels);
    g_KeptApart.texture = nullptr;
}

// The texture's kept pixels into `out` (its owner now): false where none are kept for it.
bool TakeKeptApart(GPUTexture* t, GPUTextureBlobPixels* out) {
    if (!t || g_KeptApart.texture != t) return false;
    *out = g_KeptApart.pixels;
    g_KeptApart = KeptApart{};
    return out->pixels && out->width == t->width && out->height == t->height;
}

}  // namespace

struct GPUTextureStrips {
    GPUTextureDevice* device = nullptr;  // none while the device makes the texture elsewhere
    int32_t width = 0, height = 0;
    int32_t rows = 0;  // on the device, from the top
    uint64_t ticket = 0;  // the texture asked of the device (RequestTexture2D), not taken yet
    uint32_t generation = 0;  // device generation the strips began under
};

namespace {

void DropStrips(GPUTexture* t) {
    if (!t->strips) return;
    if (t->strips->ticket && GR_D3D_Device && t->strips->generation == g_DeviceGeneration)
        GR_D3D_Device->CancelTexture2D(t->strips->ticket);
    if (t->strips->device) Gfx_SafeRelease(t->strips->device->texture);
    delete t->strips->device;
    delete t->strips;
    t->strips = nullptr;
}

// Levels a setup makes: the whole chain (as far as the data file allows)
// when the mip mode asks for mips of a texture that can have them, else one.
uint32_t LevelsFor(const GPUTexture* t, int32_t w, int32_t h, int32_t mipMode, bool mipCapable) {
    if (!mipCapable || !(mipMode == 1 || (mipMode == 2 && (t->flags & GPUTEX_HAS_MIPS)))) return 1;
    uint32_t levels = 1;
    for (int32_t s = std::max(w, h); s > 1; s >>= 1) ++levels;
    if (t->mipLevels > 0) levels = std::min(levels, (uint32_t)t->mipLevels + 1);
    return levels;
}

// A data-file page of one level whose pixels four bits a channel keep takes
// that format before its device texture is made (it keeps it when made
// again: its pixels never change).
void TakeFourBitsWhereTheyFit(GPUTexture* t, const void* pixels, int32_t width, int32_t height, uint32_t levels) {
    if (t->format == GPU_FORMAT_RGBA8 && t->blob && !t->pixels && pixels && levels == 1 && width > 0 && height > 0 &&
        GPUTexture_PixelsFitFourBits((const uint32_t*)pixels, (size_t)width * (size_t)height))
        t->format = GPU_FORMAT_RGBA4;
}

// Strips make one level of four-byte texels from a blob; anything else goes up whole.
bool StripsApply(const GPUTexture* t, const uint32_t* pixels, int32_t width, int32_t height) {
    int32_t mipMode = (int32_t)g_RenderStateManager.GetSamplerState(0, SS_MIPENABLE);
    return pixels && width > 0 && height > 0 && t->blob && !t->pixels &&
           Gfx_FormatBytes(DeviceFormat(t->format)) == 4 && LevelsFor(t, width, height, mipMode, true) == 1;
}

GfxTextureDesc StripsDesc(const GPUTexture* t, int32_t width, int32_t height) {
    GfxTextureDesc desc;
    desc.width = (uint32_t)width;
    desc.height = (uint32_t)height;
    desc.mipLevels = 1;
    desc.format = DeviceFormat(t->format);
    return desc;
}

// The device record the strips' texture becomes the texture's own in: one
// level, mip-capable.
GPUTextureDevice* StripsDevice(GfxTexture* texture, uint32_t generation) {
    auto* rec = new GPUTextureDevice();
    rec->texture = texture;
    rec->flags |= 0x4;
    rec->generation = generation;
    return rec;
}

// The strips' texture, once the device has made it elsewhere: true when
// the strips have their texture (made there or, where it could not be, here
// at once), false while it is still being made; `here` makes it here now.
bool StripsTexture(GPUTexture* t, bool here = false) {
    GPUTextureStrips* s = t->strips;
    if (!s->ticket) return s->device != nullptr;
    GfxTexture* texture = nullptr;
    GfxMade made = here ? GfxMade::Failed : GR_D3D_Device->TakeTexture2D(s->ticket, &texture);
    if (made == GfxMade::Pending) return false;
    if (here) GR_D3D_Device->CancelTexture2D(s->ticket);
    s->ticket = 0;
    if (made == GfxMade::Failed) {
        Graphics_CheckResult(GR_D3D_Device->CreateTexture2D(StripsDesc(t, s->width, s->height), nullptr, &texture),
                             "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
        if (!texture) return false;
    }
    s->device = StripsDevice(texture, s->generation);
    return true;
}

// A blob's pixels never change once decoded: their clear cells hold for the
// texture's life. A mask built elsewhere from the same pixels is taken as it is.
void MakeCells(GPUTexture* t, const void* pixels, int32_t w, int32_t h, const void* given, TextureCellMask* givenCells) {
    if (!pixels || t->pixels || !t->blob || t->cells.Made()) return;
    if (givenCells && pixels == given && givenCells->Made() && givenCells->width == w && givenCells->height == h)
        t->cells = std::move(*givenCells);
    else {
        TextureCellMask_Build(&t->cells, (const uint32_t*)pixels, w, h);
        TexturePrefetch_NoteMaskHere();
    }
}

void InstallDevice(GPUTexture* t, GPUTextureDevice* rec, uint32_t levels) {
    rec->levels = levels;
    rec->generation = g_DeviceGeneration;
    t->deviceObjects = rec;
    if (!(t->flags & GPUTEX_UPLOADED)) {
        t->flags |= GPUTEX_UPLOADED;
        Texture_RefreshGroupOf(t->pageIndex);
    }
}

// Puts the next strips of rows on the device until the budget is spent (a
// negative budget: every row left); once every row is there the strips'
// texture becomes the texture's own. True then.
bool PutStrips(GPUTexture* t, const uint32_t* pixels, int64_t budgetMicros, int32_t rowsPerStrip,
               TextureCellMask* cells) {
    GPUTextureStrips* s = t->strips;
    auto start = std::chrono::steady_clock::now();
    rowsPerStrip = budgetMicros < 0 ? s->height : std::max(rowsPerStrip, 1);
    while (s->rows < s->height) {
        int32_t rows = std::min(rowsPerStrip, s->height - s->rows);
        GR_D3D_Device->UpdateTexture(s->device->texture, 0, 0, s->rows, (uint32_t)s->width, (uint32_t)rows,
                                     pixels + (size_t)s->rows * s->width, (uint32_t)s->width * 4);
        s->rows += rows;
        if (budgetMicros >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::microseconds(budgetMicros))
            break;
    }
    if (s->rows < s->height) return false;
    BaseSize_PageSetUp(t, pixels, s->width, s->height, cells ? &cells->numbers : nullptr);
    MakeCells(t, pixels, s->width, s->height, pixels, cells);
    GPUTextureDevice* rec = s->device;
    s->device = nullptr;
    DropStrips(t);
    InstallDevice(t, rec, 1);
    return true;
}

// Sets the texture up; a blob texture given decoded pixels (from a job
// worker) uploads those instead of decoding its blob, and takes their cell
// mask when one made from them comes along.
void SetupDeviceTexture(GPUTexture* t, int32_t mipMode, const uint32_t* given = nullptr, int32_t givenWidth = 0,
                        int32_t givenHeight = 0, TextureCellMask* givenCells = nullptr) {
    GfxDevice* d = GR_D3D_Device;
    if (!d) return;
    bool target = t->pixels == nullptr && t->blob == nullptr;
    PageSetupTimer timer(!t->pixels && t->blob);
    const void* pixels = t->pixels;
    int32_t w = t->width, h = t->height;
    GPUTextureBlobPixels decoded;
    TextureCellMask aheadCells;
    bool aheadPixels = false;  // the pixels the prefetch thread decoded, which any strips were cut from
    // A page decoded ahead on the prefetch thread (waited for when its decode is under way).
    if (!t->pixels && t->blob && !given &&
        TexturePrefetch_Take(t, &decoded.owned, &decoded.width, &decoded.height, &aheadCells)) {
        aheadPixels = true;
        given = decoded.owned;
        givenCells = &aheadCells;
        givenWidth = decoded.width;
        givenHeight = decoded.height;
    } else if (decoded.owned) {
        MemoryManager_Free(decoded.owned);
        decoded = GPUTextureBlobPixels{};
    }
    if (!t->pixels && t->blob && given && givenWidth > 0 && givenHeight > 0) {
        pixels = given;
        w = givenWidth;
        h = givenHeight;
    } else if (!t->pixels && t->blob) {
        if (!TakeKeptApart(t, &decoded)) {
            ReleaseBlobPixels(&decoded);
            timer.decodedHere = true;
            DecodeBlob(t, &decoded);
        }
        // A blob that decodes to nothing still gives a texture of its recorded size.
        if (decoded.pixels) {
            pixels = decoded.pixels;
            w = decoded.width;
            h = decoded.height;
        }
    }
    if (w > 16384 || h > 16384) {
        ReleaseBlobPixels(&decoded);
        char text[256];
        std::snprintf(text, sizeof text,
                      "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the "
                      "maximum allowable dimension (%d)\n",
                      t->width, t->height, 16384);
        Runner_ShowMessageBox(text);
        return;
    }
    GfxFormat format = DeviceFormat(t->format);
    uint32_t bytes = Gfx_FormatBytes(format);
    uint32_t levels = LevelsFor(t, w, h, mipMode, bytes == 4 && !target);
    if (!target && !t->strips) {
        TakeFourBitsWhereTheyFit(t, pixels, w, h, levels);
        format = DeviceFormat(t->format);
    }
    // A page part way through its strips: the rest of its rows go up now,
    // when this setup has the pixels they were cut from and wants the one
    // level the strips make.
    if (t->strips) {
        GPUTextureStrips* s = t->strips;
        if (s->ticket && s->generation == g_DeviceGeneration) StripsTexture(t);  // made meanwhile?
        // Strips whose texture is still being made elsewhere are given up:
        // this setup makes its own at once.
        if (levels == 1 && aheadPixels && pixels == given && s->width == w && s->height == h &&
            s->generation == g_DeviceGeneration && s->ticket == 0 && s->device) {
            PutStrips(t, (const uint32_t*)pixels, -1, h, givenCells);
            ReleaseBlobPixels(&decoded);
            return;
        }
        DropStrips(t);
    }
    auto* rec = new GPUTextureDevice();
    if (bytes == 4 && !target) rec->flags |= 0x4;
    GfxTextureDesc desc;
    desc.width = (uint32_t)std::max(w, 1);
    desc.height = (uint32_t)std::max(h, 1);
    desc.mipLevels = levels;
    desc.format = format;
    if (target) {
        desc.bindFlags = GFX_BIND_SHADER_RESOURCE | GFX_BIND_RENDER_TARGET;
        int32_t aa = g_DisplayState.aaLevel;
        uint32_t quality = 0;
        if (aa > 1) d->CheckMultisampleQualityLevels(format, (uint32_t)aa, &quality);
        if (aa > 1 && quality > 0) {
            GfxTextureDesc ms = desc;
            ms.sampleCount = (uint32_t)aa;
            ms.bindFlags = GFX_BIND_RENDER_TARGET;
            Graphics_CheckResult(d->CreateTexture2D(ms, nullptr, &rec->multisampled), "GR_D3D_Device->CreateTexture2D",
                                 __FILE__, __LINE__);
            if (rec->multisampled) rec->flags |= 0x2;
        }
        if (t->flags & GPUTEX_DEPTH) {
            GfxTextureDesc dd = desc;
            dd.format = GFX_FORMAT_D24_UNORM_S8_UINT;
            dd.bindFlags = GFX_BIND_DEPTH_STENCIL;
            if (rec->flags & 0x2) dd.sampleCount = (uint32_t)aa;
            Graphics_CheckResult(d->CreateTexture2D(dd, nullptr, &rec->depth), "GR_D3D_Device->CreateTexture2D",
                                 __FILE__, __LINE__);
        }
        Graphics_CheckResult(d->CreateTexture2D(desc, nullptr, &rec->texture), "GR_D3D_Device->CreateTexture2D",
                             __FILE__, __LINE__);
    } else {
        std::vector<GfxSubresourceData> data(levels);
        std::vector<std::vector<uint32_t>> chain;
        if (bytes == 4 && t->blob && !t->pixels && pixels)
            BaseSize_PageSetUp(t, (const uint32_t*)pixels, w, h,
                               givenCells && pixels == given ? &givenCells->numbers : nullptr);
        if (bytes == 4) MakeCells(t, pixels, w, h, given, givenCells);
        if (pixels) {
            data[0] = {pixels, (uint32_t)w * bytes};
            int32_t lw = w, lh = h;
            const uint32_t* prev = (const uint32_t*)pixels;
            chain.reserve(levels);
            for (uint32_t level = 1; level < levels; ++level) {
                int32_t nw = std::max(lw / 2, 1), nh = std::max(lh / 2, 1);
                chain.emplace_back((size_t)nw * nh);
                HalveLevel(prev, lw, lh, chain.back().data(), nw, nh);
                data[level] = {chain.back().data(), (uint32_t)nw * 4};
                prev = chain.back().data();
                lw = nw;
                lh = nh;
            }
            if (levels > 1) rec->flags |= 0x8;
        }
        // A page of one level takes a texture the device made ahead
        // elsewhere when one is there: only its texels go up here.
        if (pixels && levels == 1 && bytes == 4 && t->blob && d->TakeSpareTexture2D(desc, &rec->texture))
            d->UpdateTexture(rec->texture, 0, 0, 0, (uint32_t)w, (uint32_t)h, pixels, (uint32_t)w * 4);
        // A four-bit page decoded here (or ahead) for its making: its
        // texels take the first half of its own block, the rest given back,
        // before the texture is made, so that the page is not in memory in
        // full beside the texture.
        if (!rec->texture && levels == 1 && format == GFX_FORMAT_B4G4R4A4_UNORM && decoded.owned &&
            pixels == decoded.owned) {
            Gfx_FourBitTexels(decoded.owned, (uint32_t)w, (uint32_t)h, (uint32_t)w * 4, decoded.owned);
            decoded.owned = (uint32_t*)MemoryManager_Realloc(decoded.owned, (size_t)w * h * 4, (size_t)w * h * 2);
            pixels = decoded.pixels = decoded.owned;
            data[0] = {pixels, (uint32_t)w * 2, true};
        }
        if (!rec->texture)
            Graphics_CheckResult(d->CreateTexture2D(desc, pixels ? data.data() : nullptr, &rec->texture),
                                 "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    }
    ReleaseBlobPixels(&decoded);
    InstallDevice(t, rec, levels);
}

// Blobs that lie in the game data image or the embedded blob block belong
// to those, not to the texture.
bool OwnsBlob(const GPUTexture* t) {
    return t->blob && !(t->flags & GPUTEX_BLOB_NOT_OWNED) && !TextureChunk_Contains(t->blob) &&
           !g_GameData.image.Owns(t->blob);
}

}  // namespace

GPUTexture* GPUTexture_Create(int32_t width, int32_t height, int32_t mips, uint32_t creationFlags, int32_t format) {
    auto* t = new GPUTexture();
    t->format = format;
    t->mipLevels = mips;
    Link(t);
    if (width <= 0 || height <= 0) return t;
    if (creationFlags & GPUTEX_CREATE_TARGET) {
        t->flags |= GPUTEX_FIXED_SIZE;
        t->mipLevels = 0;
        if (creationFlags & GPUTEX_CREATE_DEPTH) t->flags |= GPUTEX_DEPTH;
    } else {
        width = std::min(width, g_MaxTextureSize);
        height = std::min(height, g_MaxTextureSize);
        t->pixels = (uint32_t*)MemoryManager_Alloc((size_t)width * height * 4 + 16);
    }
    if (creationFlags & GPUTEX_CREATE_MIPS) t->flags |= GPUTEX_HAS_MIPS;
    if (creationFlags & GPUTEX_CREATE_KEEP) t->flags |= GPUTEX_KEEP_ON_FLUSH;
    t->width = width;
    t->height = height;
    return t;
}

GPUTexture* GPUTexture_CreateFromData(uint8_t* blob, uint32_t blobSize, GPUTextureInfo* info, int32_t,
                                      bool scalable) {
    int32_t w = -1, h = -1, format = GPU_FORMAT_RGBA8;
    uint32_t tag = TextureBlob_Tag(blob, blobSize);
    if (tag == TEXTURE_BLOB_RAW) {
        RawBlobInfo raw;
        if (!TextureBlob_ParseRaw(blob, blobSize, &raw)) return nullptr;
        w = raw.width;
        h = raw.height;
        format = raw.gpuFormat;
    } else if (tag == TEXTURE_BLOB_PNG) {
        if (!ReadPNG_Size(blob, blobSize, &w, &h)) Graphics_Console("an error occured\n");
    } else if (tag == TEXTURE_BLOB_FIOQ || tag == TEXTURE_BLOB_2ZOQ) {
        TextureBlob_GetSize(blob, blobSize, &w, &h);
    } else {
        return nullptr;
    }
    auto* t = new GPUTexture();
    t->format = format;
    t->width = w > 0 ? w : 0;
    t->height = h > 0 ? h : 0;
    t->blob = blob;
    t->blobSize = blobSize;
    if (tag != TEXTURE_BLOB_RAW && !scalable) t->flags |= GPUTEX_FIXED_SIZE;
    Link(t);
    if (info) {
        info->width = t->width;
        info->height = t->height;
        info->bitsPerPixel = format == 11 ? 16 : 32;
        info->format = format;
    }
    return t;
}

GPUTexture* GPUTexture_CreateFromRaw32(const uint32_t* pixels, int32_t width, int32_t height) {
    GPUTexture* t = GPUTexture_Create(width, height, 0, 0, GPU_FORMAT_RGBA8);
    if (pixels) GPUTexture_SetPixels(t, 0, width, height, pixels);
    return t;
}

bool GPUTexture_SetPixels(GPUTexture* t, int32_t, int32_t sw, int32_t sh, const uint32_t* src) {
    if (!t || !t->pixels || !src || t->width == 0 || t->height == 0 || sw <= 0 || sh <= 0) return true;
    if (t->format == 11) return true;
    t->opaqueTexels = GPU_OPAQUE_UNKNOWN;  // the whole copy is written and uploaded
    int32_t w = std::min(t->width, sw), h = std::min(t->height, sh);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(t->pixels + (size_t)y * t->width, src + (size_t)y * sw, (size_t)w * 4);
        if (sw < t->width) t->pixels[(size_t)y * t->width + w] = src[(size_t)y * sw + w - 1];
    }
    if (sh < t->height) {
        std::memcpy(t->pixels + (size_t)h * t->width, src + (size_t)(h - 1) * sw, (size_t)w * 4);
        if (sw < t->width) t->pixels[(size_t)h * t->width + w] = src[(size_t)(h - 1) * sw + w - 1];
    }
    if (t->deviceObjects && t->deviceObjects->texture && GR_D3D_Device)
        GR_D3D_Device->UpdateTexture(t->deviceObjects->texture, 0, 0, 0, (uint32_t)t->width, (uint32_t)t->height,
                                     t->pixels, (uint32_t)t->width * 4);
    return true;
}

void GPUTexture_EnsureDeviceObjects(GPUTexture* t, bool resolve, int32_t mipMode) {
    if (!t || !GR_D3D_Device) return;
    GPUTextureDevice* rec = t->deviceObjects;
    bool stale = !rec || rec->generation != g_DeviceGeneration;
    bool rebuild = false;
    if (rec && !stale) {
        switch (mipMode) {
            case 1: rebuild = (rec->flags & 0x4) && !(rec->flags & 0x8); break;
            case 2: rebuild = ((t->flags & GPUTEX_HAS_MIPS) != 0) != ((rec->flags & 0x8) != 0); break;
            case 0: rebuild = (rec->flags & 0x8) != 0; break;
            default: break;
        }
    }
    if (stale || rebuild) {
        if (rec) GPUTexture_ReleaseDeviceObjects(t);
        if (t->width > 0 && t->height > 0) SetupDeviceTexture(t, mipMode);
    }
    rec = t->deviceObjects;
    if (resolve && rec && (rec->flags & 0x3) == 0x3) {
        GR_D3D_Device->ResolveSubresource(rec->texture, rec->multisampled);
        rec->flags &= ~0x1u;
    }
}

void GPUTexture_ReleaseDeviceObjects(GPUTexture* t) {
    if (t) DropStrips(t);
    if (!t || !t->deviceObjects) return;
    GPUTextureDevice* rec = t->deviceObjects;
    bool wasUploaded = (t->flags & GPUTEX_UPLOADED) != 0;
    t->flags &= ~GPUTEX_UPLOADED;
    // Objects made under an earlier device are inert; releasing them only frees memory.
    Gfx_SafeRelease(rec->texture);
    Gfx_SafeRelease(rec->depth);
    Gfx_SafeRelease(rec->multisampled);
    delete rec;
    t->deviceObjects = nullptr;
    if (wasUploaded) Texture_RefreshGroupOf(t->pageIndex);
}

void GPUTexture_ReleaseAllDeviceObjects() {
    for (GPUTexture* t = g_AllTextures; t; t = t->next) GPUTexture_ReleaseDeviceObjects(t);
}

void GPUTexture_Free(GPUTexture* t) {
    if (!t) return;
    BaseSize_Forget(t);
    if (g_KeptApart.texture == t) DropKeptApart();
    if (g_VertexBatch.texture == t) g_VertexBatch.texture = nullptr;
    if (t != g_ScreenTarget) {
        for (int32_t level = 0; level <= g_TargetTop; ++level)
            for (int32_t slot = 0; slot < 4; ++slot)
                if (g_TargetStack[level][slot] == t) {
                    Error_Raise("Cannot free this surface - call surface_reset_target before calling surface_free\n");
                    return;
                }
    }
    for (int32_t level = 0; level <= g_TargetTop; ++level)
        for (int32_t slot = 0; slot < STACK_SLOTS; ++slot)
            if (g_TargetStack[level][slot] == t) g_TargetStack[level][slot] = nullptr;
    for (int32_t s = 0; s < 8; ++s)
        if (g_Stages[s] == t) GPUTexture_BindStage(s, nullptr, true);
    TexturePrefetch_Forget(t);
    GPUTexture_ReleaseDeviceObjects(t);
    if (OwnsBlob(t)) MemoryManager_Free(t->blob);
    MemoryManager_Free(t->pixels);
    Unlink(t);
    if (t == g_WhiteTexture) g_WhiteTexture = nullptr;
    if (t == g_ScreenTarget) g_ScreenTarget = nullptr;
    delete t;
}

GPUTexture* GPUTexture_GetStage(int32_t stage) { return (stage >= 0 && stage < 8) ? g_Stages[stage] : nullptr; }

void GPUTexture_ForgetStages() { std::fill_n(g_Stages, 8, nullptr); }

void GPUTexture_Bind(int32_t stage, GPUTexture* t) { GPUTexture_BindStage(stage, t, false); }

GPUTexture* GPUTexture_BoundAt(int32_t stage) { return stage >= 0 && stage < 8 ? g_Stages[stage] : nullptr; }

void GPUTexture_BindStage(int32_t stage, GPUTexture* t, bool force) {
    if (stage < 0 || stage > 7) return;
    BaseSize_Touch(t);
    if (!force) {
        if (t && g_Stages[stage] == t) return;
        if (t && g_TargetTop > 0) {
            if (g_TargetStack[g_TargetTop][4] == t) {
                Graphics_Console("Trying to set texture that is also bound as depth buffer - bailing...\n");
                return;
            }
            for (int32_t slot = 0; slot < 4; ++slot)
                if (g_TargetStack[g_TargetTop][slot] == t) {
                    Graphics_Console("Trying to set texture that is also bound as surface - bailing...\n");
                    return;
                }
        }
    }
    GfxDevice* d = GR_D3D_Device;
    if (!d) return;
    if (!t) {
        g_Stages[stage] = nullptr;
        GPUTexture_EnsureDeviceObjects(g_WhiteTexture, true, -1);
        d->PSSetShaderResource((uint32_t)stage,
                               g_WhiteTexture && g_WhiteTexture->deviceObjects ? g_WhiteTexture->deviceObjects->texture
                                                                               : nullptr);
        return;
    }
    if (!g_Stages[stage]) g_GpuStateCache.flags |= GPU_FLAG_SAMPLER0 << stage;
    g_Stages[stage] = t;
    GPUTexture_EnsureDeviceObjects(t, true, (int32_t)g_RenderStateManager.GetAppliedSamplerState(stage, SS_MIPENABLE));
    if (t->deviceObjects && t->deviceObjects->texture) {
        d->PSSetShaderResource((uint32_t)stage, t->deviceObjects->texture);
    } else {
        g_Stages[stage] = nullptr;
        d->PSSetShaderResource((uint32_t)stage, g_WhiteTexture && g_WhiteTexture->deviceObjects
                                                     ? g_WhiteTexture->deviceObjects->texture
                                                     : nullptr);
    }
}

void GPUTexture_UnbindAllStages() {
    if (!GR_D3D_Device) return;
    for (int32_t s = 0; s < 8; ++s) {
        g_Stages[s] = nullptr;
        GPUTexture_BindStage(s, nullptr, true);
    }
}

bool RenderTarget_Push() {
    if (g_TargetTop >= STACK_ENTRIES - 1) return false;
    std::memcpy(g_TargetStack[g_TargetTop + 1], g_TargetStack[g_TargetTop], sizeof g_TargetStack[0]);
    ++g_TargetTop;
    return true;
}

bool RenderTarget_Pop() {
    VertexBatch_Flush();
    if (g_TargetTop > 0) --g_TargetTop;
    RenderTarget_Apply();
    return true;
}

bool RenderTarget_Set(int32_t slot, GPUTexture* t) {
    VertexBatch_Flush();
    if (slot < 0 || slot > 3) return false;
    g_TargetStack[g_TargetTop][slot] = t;
    if (slot == 0) g_TargetStack[g_TargetTop][4] = t;
    RenderTarget_Apply();
    return true;
}

void RenderTarget_Apply() {
    GfxDevice* d = GR_D3D_Device;
    if (!d) return;
    GfxTexture* colour[4] = {};
    GfxTexture* depth = nullptr;
    bool any = false;
    for (int32_t slot = 0; slot < 4; ++slot) {
        GPUTexture* t = g_TargetStack[g_TargetTop][slot];
        if (!t) continue;
        if (!t->deviceObjects || t->deviceObjects->generation != g_DeviceGeneration)
            GPUTexture_EnsureDeviceObjects(t, false, -1);
        GPUTextureDevice* rec = t->deviceObjects;
        if (!rec) continue;
        if (rec->flags & 0x2) rec->flags |= 0x1;
        colour[slot] = (rec->flags & 0x2) ? rec->multisampled : rec->texture;
        if (GfxTexture* base = BaseSize_DeviceTarget(t)) colour[slot] = base;
        if (colour[slot]) any = true;
        for (int32_t s = 0; s < 8; ++s)
            if (g_Stages[s] == t) GPUTexture_BindStage(s, nullptr, true);
    }
    if (GPUTexture* t = g_TargetStack[g_TargetTop][4]) {
        if (!t->deviceObjects || t->deviceObjects->generation != g_DeviceGeneration)
            GPUTexture_EnsureDeviceObjects(t, false, -1);
        if (t->deviceObjects) depth = t->deviceObjects->depth;
        // Drawn at a base size: no test reads depth there.
        if (BaseSize_DeviceTarget(t)) depth = nullptr;
    }
    if (!any && !depth) {
        colour[0] = Display_BackBuffer();
        depth = Display_BackBufferDepth();
    }
    d->OMSetRenderTargets(4, colour, depth);
}

int32_t RenderTarget_Top() { return g_TargetTop; }

GPUTexture* RenderTarget_Get(int32_t level, int32_t slot) {
    if (level < 0 || level > g_TargetTop || slot < 0 || slot >= STACK_SLOTS) return nullptr;
    return g_TargetStack[level][slot];
}

void RenderTarget_ResetToScreen() {
    std::memset(g_TargetStack, 0, sizeof g_TargetStack);
    g_TargetTop = 0;
    g_TargetStack[0][0] = g_ScreenTarget;
    g_TargetStack[0][4] = g_ScreenTarget;
}

uint32_t* GPUTexture_ReadRect(GPUTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
    VertexBatch_Flush();
    BaseSize_Touch(t);
    if (!t || !GR_D3D_Device || width <= 0 || height <= 0) return nullptr;
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    int32_t cw = x + width > t->width ? t->width - left : (x < 0 ? width + x : width);
    int32_t ch = y + height > t->height ? t->height - top : (y < 0 ? height + y : height);
    if (cw <= 0 || ch <= 0) return nullptr;
    GPUTexture_EnsureDeviceObjects(t, true, -1);
    if (!t->deviceObjects || !t->deviceObjects->texture) return nullptr;
    auto* out = (uint32_t*)MemoryManager_Alloc((size_t)width * height * 4);
    std::vector<uint32_t> rows((size_t)cw * ch);
    GfxResult r = GR_D3D_Device->ReadTexture(t->deviceObjects->texture, left, top, (uint32_t)cw, (uint32_t)ch,
                                             rows.data(), (uint32_t)cw * 4);
    Graphics_CheckResult(r, "GR_D3D_Context->Map", __FILE__, __LINE__);
    if (Gfx_Failed(r)) {
        MemoryManager_Free(out);
        return nullptr;
    }
    int32_t col0 = x < 0 ? -x : 0, row0 = y < 0 ? -y : 0;
    for (int32_t i = 0; i < ch; ++i)
        std::memcpy(out + (size_t)(row0 + i) * width + col0, rows.data() + (size_t)i * cw, (size_t)cw * 4);
    return out;
}

uint32_t* GPUTexture_ReadScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    VertexBatch_Flush();
    return GPUTexture_ReadRect(g_ScreenTarget, x, y, width, height);
}

void Graphics_SetDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawMark_Move();
    g_Viewport[0] = x;
    g_Viewport[1] = y;
    g_Viewport[2] = width;
    g_Viewport[3] = height;
    GfxDevice* d = GR_D3D_Device;
    if (!d) return;
    GfxViewport v;
    GfxRect r;
    if (!BaseSize_MapViewport(x, y, width, height, &v, &r)) {
        v.x = (float)x;
        v.y = (float)y;
        v.width = (float)width;
        v.height = (float)height;
        r.left = x;
        r.top = y;
        r.right = x + width;
        r.bottom = y + height;
    }
    d->RSSetViewport(v);
    d->RSSetScissorRect(r);
}

void Graphics_GetDeviceViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    *x = g_Viewport[0];
    *y = g_Viewport[1];
    *width = g_Viewport[2];
    *height = g_Viewport[3];
}

void GPUTexture_CreateWhite() {
    if (g_WhiteTexture) return;
    uint32_t white[16 * 16];
    std::fill_n(white, 16 * 16, 0xFFFFFFFFu);
    g_WhiteTexture = GPUTexture_Create(16, 16, 1, 0, GPU_FORMAT_RGBA8);
    GPUTexture_SetPixels(g_WhiteTexture, 0, 16, 16, white);
}

void GPUTexture_CreateScreenTarget() {
    if (g_ScreenTarget) return;
    int32_t w = std::max(g_DisplayState.areaWidth, 1), h = std::max(g_DisplayState.areaHeight, 1);
    g_ScreenTarget = GPUTexture_Create(w, h, 0, GPUTEX_CREATE_TARGET | GPUTEX_CREATE_DEPTH | GPUTEX_CREATE_KEEP,
                                       GPU_FORMAT_RGBA8);
    GPUTexture_EnsureDeviceObjects(g_ScreenTarget, false, -1);
}

void GPUTexture_FreeInternal() {
    GPUTexture* white = g_WhiteTexture;
    GPUTexture* screen = g_ScreenTarget;
    for (int32_t level = 0; level < STACK_ENTRIES; ++level)
        for (int32_t slot = 0; slot < STACK_SLOTS; ++slot)
            if (g_TargetStack[level][slot] == screen) g_TargetStack[level][slot] = nullptr;
    GPUTexture_Free(white);
    GPUTexture_Free(screen);
    g_WhiteTexture = g_ScreenTarget = nullptr;
}

void GPUTexture_ResetInternal() {
    GPUTexture_FreeInternal();
    GPUTexture_CreateWhite();
    GPUTexture_CreateScreenTarget();
}

void GPUTexture_RecreateScreenTarget() {
    GPUTexture* old = g_ScreenTarget;
    // The new target takes the old one's places in the stack.
    bool held[STACK_ENTRIES][STACK_SLOTS] = {};
    for (int32_t level = 0; level < STACK_ENTRIES; ++level)
        for (int32_t slot = 0; slot < STACK_SLOTS; ++slot)
            if (old && g_TargetStack[level][slot] == old) {
                held[level][slot] = true;
                g_TargetStack[level][slot] = nullptr;
            }
    GPUTexture_Free(old);
    g_ScreenTarget = nullptr;
    GPUTexture_CreateScreenTarget();
    bool bound = false;
    for (int32_t level = 0; level < STACK_ENTRIES; ++level)
        for (int32_t slot = 0; slot < STACK_SLOTS; ++slot)
            if (held[level][slot]) {
                g_TargetStack[level][slot] = g_ScreenTarget;
                if (level == g_TargetTop) bound = true;
            }
    if (bound) RenderTarget_Apply();
}

void GPUTexture_UpdateMaxSize() {
    uint32_t level = GR_D3D_Device ? GR_D3D_Device->Caps().featureLevel : 0;
    switch (level) {
        case GFX_FEATURE_LEVEL_9_1: case GFX_FEATURE_LEVEL_9_2: g_MaxTextureSize = 2048; break;
        case GFX_FEATURE_LEVEL_9_3: g_MaxTextureSize = 4096; break;
        case GFX_FEATURE_LEVEL_10_0: case GFX_FEATURE_LEVEL_10_1: g_MaxTextureSize = 8192; break;
        case GFX_FEATURE_LEVEL_11_0: case GFX_FEATURE_LEVEL_11_1: g_MaxTextureSize = 16384; break;
        default: g_MaxTextureSize = 2048; break;
    }
}

void GPUTexture_Prefetch(GPUTexture* t) {
    if (!t) return;
    GPUTexture_EnsureDeviceObjects(t, true, (int32_t)g_RenderStateManager.GetSamplerState(0, SS_MIPENABLE));
    if (TextureDebugLevel) TextureLog_Unpacked(t->pageIndex);
}

bool GPUTexture_SetUpApart(GPUTexture* t) {
    if (!t || !GR_D3D_Device || t->pixels || !t->blob || t->strips || t->width <= 0 || t->height <= 0 ||
        (t->deviceObjects && t->deviceObjects->generation == g_DeviceGeneration) ||
        Gfx_FormatBytes(DeviceFormat(t->format)) != 4)
        return false;
    if (t->deviceObjects) GPUTexture_ReleaseDeviceObjects(t);  // made under an earlier device
    {
        // Its numbers and mask kept from a decode in the idle time: nothing to decode.
        PageSetupTimer timer(true);
        TextureCellMask kept;
        if (TexturePrefetch_TakeNumbers(t, &kept)) {
            BaseSize_PageSetUp(t, nullptr, t->width, t->height, &kept.numbers);
            if (BaseSize_HasCopy(t)) {
                if (!t->cells.Made() && kept.Made() && kept.width == t->width && kept.height == t->height)
                    t->cells = std::move(kept);
                t->flags |= GPUTEX_HELD_APART;
                return true;
            }
        }
    }
    GPUTextureBlobPixels decoded;
    TextureCellMask aheadCells;
    bool ahead = false, apart = false;
    {
        PageSetupTimer timer(true);
        ahead = TexturePrefetch_Take(t, &decoded.owned, &decoded.width, &decoded.height, &aheadCells);
        if (ahead) {
            decoded.pixels = decoded.owned;
        } else {
            MemoryManager_Free(decoded.owned);
            decoded = GPUTextureBlobPixels{};
            timer.decodedHere = true;
            DecodeBlob(t, &decoded);
        }
        const auto* pixels = (const uint32_t*)decoded.pixels;
        if (pixels && decoded.width == t->width && decoded.height == t->height) {
            BaseSize_PageSetUp(t, pixels, t->width, t->height, ahead ? &aheadCells.numbers : nullptr);
            apart = BaseSize_HasCopy(t);
        }
        if (apart) {
            MakeCells(t, pixels, t->width, t->height, pixels, ahead ? &aheadCells : nullptr);
            t->flags |= GPUTEX_HELD_APART;
        }
    }
    if (apart && decoded.owned && !decoded.pngReader && (int64_t)decoded.width * decoded.height <= kKeptApartMostTexels) {
        DropKeptApart();
        g_KeptApart.texture = t;
        g_KeptApart.pixels = decoded;
        decoded = GPUTextureBlobPixels{};
    }
    // No copy of them for our side (too many distinct texels, or another
    // size): the device takes the pixels decoded for it, as at a bind.
    if (!apart)
        SetupDeviceTexture(t, (int32_t)g_RenderStateManager.GetSamplerState(0, SS_MIPENABLE),
                           (const uint32_t*)decoded.pixels, decoded.width, decoded.height,
                           ahead ? &aheadCells : nullptr);
    ReleaseBlobPixels(&decoded);
    if (TextureDebugLevel) TextureLog_Unpacked(t->pageIndex);
    return true;
}

void GPUTexture_DropKeptApart() { DropKeptApart(); }

void GPUTexture_UploadPixels(GPUTexture* t, const uint32_t* pixels, int32_t width, int32_t height,
                             TextureCellMask* cells) {
    if (!t || !GR_D3D_Device) return;
    if (t->deviceObjects) GPUTexture_ReleaseDeviceObjects(t);
    if (t->width > 0 && t->height > 0)
        SetupDeviceTexture(t, (int32_t)g_RenderStateManager.GetSamplerState(0, SS_MIPENABLE), pixels, width, height,
                           cells);
}

bool GPUTexture_RequestStrips(GPUTexture* t, const uint32_t* pixels, int32_t width, int32_t height) {
    if (!t || !GR_D3D_Device) return false;
    if (t->strips) return t->strips->ticket != 0;
    if ((t->deviceObjects && t->deviceObjects->generation == g_DeviceGeneration) ||
        !StripsApply(t, pixels, width, height))
        return false;
    TakeFourBitsWhereTheyFit(t, pixels, width, height, 1);
    uint64_t ticket = GR_D3D_Device->RequestTexture2D(StripsDesc(t, width, height));
    if (!ticket) return false;
    if (t->deviceObjects) GPUTexture_ReleaseDeviceObjects(t);
    t->strips = new GPUTextureStrips{nullptr, width, height, 0, ticket, g_DeviceGeneration};
    return true;
}

bool GPUTexture_StripsWaiting(GPUTexture* t) {
    if (!t || !t->strips || !t->strips->ticket || !GR_D3D_Device || t->strips->generation != g_DeviceGeneration)
        return false;
    return !StripsTexture(t);
}

void GPUTexture_MakeStripsHere(GPUTexture* t) {
    if (GPUTexture_StripsWaiting(t)) StripsTexture(t, true);
}

bool GPUTexture_UploadStrips(GPUTexture* t, const uint32_t* pixels, int32_t width, int32_t height,
                             TextureCellMask* cells, int64_t budgetMicros, int32_t rowsPerStrip) {
    if (!t || !GR_D3D_Device) return true;
    if (t->deviceObjects && t->deviceObjects->generation == g_DeviceGeneration) return true;  // set up meanwhile
    if (t->strips && (t->strips->width != width || t->strips->height != height ||
                      t->strips->generation != g_DeviceGeneration))
        DropStrips(t);
    PageSetupTimer timer(true);  // the device texture's making with the strips
    if (!t->strips && !GPUTexture_RequestStrips(t, pixels, width, height)) {
        GfxTexture* texture = nullptr;
        if (StripsApply(t, pixels, width, height))
            Graphics_CheckResult(GR_D3D_Device->CreateTexture2D(StripsDesc(t, width, height), nullptr, &texture),
                                 "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
        if (!texture) {
            timer.on = false;  // the whole upload times itself
            GPUTexture_UploadPixels(t, pixels, width, height, cells);
            return true;
        }
        if (t->deviceObjects) GPUTexture_ReleaseDeviceObjects(t);
        t->strips = new GPUTextureStrips{StripsDevice(texture, g_DeviceGeneration), width, height, 0, 0,
                                         g_DeviceGeneration};
    }
    if (!StripsTexture(t)) {
        if (t->strips->ticket) return false;  // still being made
        // Made neither there nor here: the page goes up whole.
        DropStrips(t);
        timer.on = false;
        GPUTexture_UploadPixels(t, pixels, width, height, cells);
        return true;
    }
    return PutStrips(t, pixels, budgetMicros, rowsPerStrip, cells);
}

void GPUTexture_Preload(GPUTexture*) {}
void GPUTexture_SetPriority(GPUTexture*, int32_t) {}

void GPUTexture_Flush(GPUTexture* t) {
    if (!t) return;
    if (g_VertexBatch.texture == t) {
        VertexBatch_Flush();  // what waits in the batch draws from it
        g_VertexBatch.texture = nullptr;
    }
    for (int32_t level = 0; level <= g_TargetTop; ++level)
        for (int32_t slot = 0; slot < STACK_SLOTS; ++slot)
            if (g_TargetStack[level][slot] == t) g_TargetStack[level][slot] = nullptr;
    // A stage that shows it is forgotten too: binding it there again makes
    // its device objects anew instead of taking it as bound already.
    for (GPUTexture*& stage : g_Stages)
        if (stage == t) stage = nullptr;
    GPUTexture_ReleaseDeviceObjects(t);
    if (TextureDebugLevel) TextureLog_Flushed(t->pageIndex);
}

void GPUTexture_FlushAll(bool force) {
    for (GPUTexture* t = g_AllTextures; t; t = t->next)
        if (force || !(t->flags & GPUTEX_KEEP_ON_FLUSH)) GPUTexture_Flush(t);
}

bool GPUTexture_UpdateRect(GPUTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!t || !t->pixels) return false;
    if (t->opaqueTexels != GPU_OPAQUE_NEVER) t->opaqueTexels = GPU_OPAQUE_UNKNOWN;  // the copy was written
    if (!t->deviceObjects || !t->deviceObjects->texture || !GR_D3D_Device) return true;
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    int32_t right = std::min(x + width, t->width), bottom = std::min(y + height, t->height);
    if (right <= left || bottom <= top) return true;
    GR_D3D_Device->UpdateTexture(t->deviceObjects->texture, 0, (uint32_t)left, (uint32_t)top, (uint32_t)(right - left),
                                 (uint32_t)(bottom - top), t->pixels + (size_t)top * t->width + left,
                                 (uint32_t)t->width * 4);
    return true;
}

void GPUTexture_WriteRect(const uint32_t* pixels, GPUTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
    VertexBatch_Flush();
    if (!pixels || !t || width <= 0 || height <= 0) return;
    t->opaqueTexels = GPU_OPAQUE_NEVER;
    GPUTexture_EnsureDeviceObjects(t, true, -1);
    if (!t->deviceObjects || !t->deviceObjects->texture || !GR_D3D_Device) return;
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    int32_t right = std::min(x + width, t->width), bottom = std::min(y + height, t->height);
    if (right <= left || bottom <= top) return;
    // The clipped rectangle starts (left - x, top - y) into the source.
    const uint32_t* src = pixels + (size_t)(top - y) * width + (left - x);
    GR_D3D_Device->UpdateTexture(t->deviceObjects->texture, 0, (uint32_t)left, (uint32_t)top, (uint32_t)(right - left),
                                 (uint32_t)(bottom - top), src, (uint32_t)width * 4);
}

uint32_t* GPUTexture_ReadPixels(GPUTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
    return GPUTexture_ReadRect(t, x, y, width, height);
}

void GPUTexture_CopyRegion(GPUTexture* target, int32_t x, int32_t y, GPUTexture* source, int32_t sx, int32_t sy,
                           int32_t width, int32_t height) {
    if (!target || !source || source->width <= 0 || source->height <= 0) return;
    VertexBatch_Flush();
    BaseSize_Touch(target);
    BaseSize_Touch(source);
    float view[16], projection[16], world[16];
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    Graphics_GetMatrix(MATRIX_WORLD, world);
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    Graphics_SetupView(0, 0, (float)target->width, (float)target->height, 0);
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float fw = (float)source->width, fh = (float)source->height;
    Texture_EmitQuad(source, (float)x, (float)y, (float)(x + width), (float)y, (float)(x + width), (float)(y + height),
                     (float)x, (float)(y + height), sx / fw, sy / fh, (sx + width) / fw, (sy + height) / fh, white);
    VertexBatch_Flush();
    Graphics_SetMatrices(world, view, projection);
    Graphics_SetDeviceViewport(vx, vy, vw, vh);
}

bool GPUTexture_PixelsFitFourBits(const uint32_t* pixels, size_t count) {
    if (!pixels) return false;
    // A word fits when each of its bytes is a multiple of 17 (0x11): n x 17
    // is n in both nibbles.
    for (size_t i = 0; i < count; ++i) {
        uint32_t v = pixels[i];
        if (((v >> 4) & 0x0F0F0F0Fu) != (v & 0x0F0F0F0Fu)) return false;
    }
    return true;
}

GfxTexture* GPUTexture_SingleSampled(GPUTexture* t) {
    if (!t) return nullptr;
    if (!t->deviceObjects || t->deviceObjects->generation != g_DeviceGeneration)
        GPUTexture_EnsureDeviceObjects(t, false, -1);
    const GPUTextureDevice* rec = t->deviceObjects;
    return rec && !(rec->flags & 0x2) ? rec->texture : nullptr;
}
