#include "runtime/graphics/GifWriter.h"

#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Surface.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"

namespace {

constexpr int32_t kNeurons = 256;
constexpr int32_t kReserved = 3;
constexpr int32_t kCycles = 100;
constexpr int32_t kSampling = 30;
constexpr int32_t kRadiusShift = 6;
constexpr int32_t kInitRadius = 32 << kRadiusShift;
constexpr int32_t kRadiusDecrease = 30;
constexpr int32_t kAlphaShift = 10;
constexpr int32_t kInitAlpha = 1 << kAlphaShift;
constexpr int32_t kAlphaDecrease = 30 + (30 - 1) / 3;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = kBeta * 1024.0;
constexpr int32_t kSmallestFrame = 503;

std::vector<GifFileType*> g_Gifs;

int Gif_WriteToBuffer(GifFileType* gif, const GifByteType* bytes, int length) {
    bool written = Buffer_WriteBytesByIndex((int32_t)(intptr_t)gif->UserData, bytes, length) == BUFFER_OK;
    return written ? length : 0;
}

int32_t BufferOf(GifFileType* gif) { return (int32_t)(intptr_t)gif->UserData; }

GifFileType* GifAt(int32_t id) { return id >= 0 && (size_t)id < g_Gifs.size() ? g_Gifs[(size_t)id] : nullptr; }

ColorMapObject* Map332() {
    GifColorType colours[256];
    uint8_t rgb[256][3];
    Gif_Palette332(rgb);
    for (int i = 0; i < 256; ++i) colours[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
    return GifMakeMapObject(256, colours);
}

int32_t Rounded(double v) {
    int32_t i = (int32_t)(v + 0.5);
    return i < 0 ? 0 : i > 255 ? 255 : i;
}

}  // namespace

void Gif_Palette332(uint8_t rgb[256][3]) {
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) {
                uint8_t* e = rgb[r * 32 + g * 4 + b];
                e[0] = (uint8_t)std::floor((r + 0.5) * 255 / 8);
                e[1] = (uint8_t)std::floor((g + 0.5) * 255 / 8);
                e[2] = (uint8_t)std::floor((b + 0.5) * 255 / 4);
            }
}

uint8_t Gif_Index332(uint32_t colour) {
    uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return (uint8_t)((r * 8 / 256) * 32 + (g * 8 / 256) * 4 + b * 4 / 256);
}

NeuQuant::NeuQuant(const uint32_t* pixels, int32_t count) : pixels_(pixels), count_(count) {
    for (int32_t i = 0; i < kNeurons; ++i) {
        double v = i < kReserved ? 0.0 : (double)(i - kReserved) * 255.0 / (double)(kNeurons - kReserved);
        network_[i][0] = network_[i][1] = network_[i][2] = v;
        freq_[i] = 1.0 / kNeurons;
        bias_[i] = 0;
    }
    network_[1][0] = network_[1][1] = network_[1][2] = 255;
}

int32_t NeuQuant::Contest(double c0, double c1, double c2) {
    double bestd = 3.4028234663852886e38, bestbiasd = bestd;
    int32_t bestpos = -1, bestbiaspos = -1;
    for (int32_t i = kReserved; i < kNeurons; ++i) {
        const double* w = network_[i];
        double dist = std::fabs(w[0] - c0) + std::fabs(w[1] - c1) + std::fabs(w[2] - c2);
        if (dist < bestd) {
            bestd = dist;
            bestpos = i;
        }
        double biasdist = dist - bias_[i];
        if (biasdist < bestbiasd) {
            bestbiasd = biasdist;
            bestbiaspos = i;
        }
        freq_[i] -= freq_[i] * kBeta;
        bias_[i] += freq_[i] * kBetaGamma;
    }
    if (bestpos >= 0) {
        freq_[bestpos] += kBeta;
        bias_[bestpos] -= kBetaGamma;
    }
    return bestbiaspos;
}

void NeuQuant::AlterNeighbours(int32_t rad, int32_t winner, double c0, double c1, double c2, double a) {
    int32_t hi = winner + rad < kNeurons ? winner + rad : kNeurons;
    int32_t lo = winner - rad > 2 ? winner - rad : 2;
    int32_t up = winner + 1, down = winner - 1;
    double rad2 = (double)rad * rad;
    for (int32_t m = 0; up < hi || down > lo; ++m) {
        double f = (rad2 - (double)m * m) * a / rad2;
        for (int32_t j : {up, down}) {
            if ((j == up && up < hi) || (j == down && down > lo)) {
                double* w = network_[j];
                w[0] -= (w[0] - c0) * f;
                w[1] -= (w[1] - c1) * f;
                w[2] -= (w[2] - c2) * f;
            }
        }
        if (up < hi) ++up;
        if (down > lo) --down;
    }
}

void NeuQuant::Learn() {
    int32_t n = count_;
    int32_t samples = n / kSampling;
    int32_t cycle = samples / kCycles;
    if (cycle < 1) cycle = 1;  // small frames: shrink after every sample rather than divide by zero
    int32_t alpha = kInitAlpha, radius = kInitRadius;
    int32_t rad = radius >> kRadiusShift;
    if (rad <= 1) rad = 0;
    int32_t step = n % 499 ? 499 : n % 491 ? 491 : n % 487 ? 487 : 503;
    int64_t pos = 0;
    for (int32_t i = 0; i < samples; ++i) {
        uint32_t p = pixels_[pos];
        double c0 = (p >> 16) & 0xFF, c1 = (p >> 8) & 0xFF, c2 = p & 0xFF;
        if (i == 0) {
            network_[2][0] = c0;
            network_[2][1] = c1;
            network_[2][2] = c2;
        }
        int32_t winner = -1;
        for (int32_t j = 0; j < kReserved && winner < 0; ++j)
            if (network_[j][0] == c0 && network_[j][1] == c1 && network_[j][2] == c2) winner = j;
        if (winner < 0) winner = Contest(c0, c1, c2);
        if (winner >= kReserved) {
            double a = alpha / 1024.0;
            double* w = network_[winner];
            w[0] -= (w[0] - c0) * a;
            w[1] -= (w[1] - c1) * a;
            w[2] -= (w[2] - c2) * a;
            if (rad > 0) AlterNeighbours(rad, winner, c0, c1, c2, a);
        }
        pos += step;
        while (pos >= n) pos -= n;
        if ((i + 1) % cycle == 0) {
            alpha -= alpha / kAlphaDecrease;
            radius -= radius / kRadiusDecrease;
            rad = radius >> kRadiusShift;
            if (rad <= 1) rad = 0;
        }
    }
}

void NeuQuant::BuildColourMap() {
    for (int32_t j = 0; j < kNeurons; ++j) {
        for (int k = 0; k < 3; ++k) map_[j][k] = Rounded(network_[j][k]);
        map_[j][3] = j;
    }
    int32_t previous = 0, start = 0;
    for (int32_t i = 0; i < kNeurons; ++i) {
        int32_t smallpos = i, smallval = map_[i][1];
        for (int32_t j = i + 1; j < kNeurons; ++j)
            if (map_[j][1] < smallval) {
                smallpos = j;
                smallval = map_[j][1];
            }
        if (smallpos != i)
            for (int k = 0; k < 4; ++k) std::swap(map_[i][k], map_[smallpos][k]);
        if (smallval != previous) {
            index_[previous] = (start + i) >> 1;
            for (int32_t j = previous + 1; j < smallval; ++j) index_[j] = i;
            previous = smallval;
            start = i;
        }
    }
    index_[previous] = (start + kNeurons - 1) >> 1;
    for (int32_t j = previous + 1; j < 256; ++j) index_[j] = kNeurons - 1;
}

void NeuQuant::Entry(int32_t j, uint8_t* r, uint8_t* g, uint8_t* b) const {
    *r = (uint8_t)map_[j][2];
    *g = (uint8_t)map_[j][1];
    *b = (uint8_t)map_[j][0];
}

int32_t NeuQuant::Search(uint32_t colour) const {
    int32_t c0 = (colour >> 16) & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = colour & 0xFF;
    int32_t bestd = 1000, best = -1;
    int32_t up = index_[c1], down = up - 1;
    while (up < kNeurons || down >= 0) {
        if (up < kNeurons) {
            const int32_t* p = map_[up];
            int32_t d = p[1] - c1;
            if (d >= bestd) {
                up = kNeurons;
            } else {
                int32_t at = up++;
                d = std::abs(d) + std::abs(p[0] - c0);
                if (d < bestd) {
                    d += std::abs(p[2] - c2);
                    if (d < bestd) {
                        bestd = d;
                        best = at;
                    }
                }
            }
        }
        if (down >= 0) {
            const int32_t* p = map_[down];
            int32_t d = c1 - p[1];
            if (d >= bestd) {
                down = -1;
            } else {
                int32_t at = down--;
                d = std::abs(d) + std::abs(p[0] - c0);
                if (d < bestd) {
                    d += std::abs(p[2] - c2);
                    if (d < bestd) {
                        bestd = d;
                        best = at;
                    }
                }
            }
        }
    }
    return best;
}

namespace {

// The frame's raster and local colour table; false when the frame was refused.
bool FillFrame(GifFileType* gif, const uint32_t* surface, int32_t sw, int32_t sh, int32_t xoff, int32_t yoff,
               bool quantize, GifByteType* raster, ColorMapObject* map) {
    int32_t w = gif->SWidth, h = gif->SHeight;
    auto inside = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < sw && y < sh; };
    if (!quantize) {
        for (int32_t i = 0; i < h; ++i)
            for (int32_t j = 0; j < w; ++j)
                if (inside(xoff + j, yoff + i))
                    raster[(size_t)i * w + j] = Gif_Index332(surface[(size_t)(yoff + i) * sw + xoff + j]);
        return true;
    }
    std::vector<uint32_t> region((size_t)w * h, 0);
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j)
            if (inside(xoff + j, yoff + i)) region[(size_t)i * w + j] = surface[(size_t)(yoff + i) * sw + xoff + j];
    if ((int64_t)w * h < kSmallestFrame) {
        Error_Raise("Gif too small");
        return false;
    }
    NeuQuant* quant = new NeuQuant(region.data(), (int32_t)region.size());
    quant->Learn();
    quant->BuildColourMap();
    for (int32_t j = 0; j < 256; ++j) {
        GifColorType& c = map->Colors[j];
        quant->Entry(j, &c.Red, &c.Green, &c.Blue);
    }
    for (size_t k = 0; k < region.size(); ++k) raster[k] = (GifByteType)quant->Search(region[k]);
    delete quant;
    return true;
}

int32_t AddSurface(int32_t id, int32_t surface, int32_t delay, int32_t xoff, int32_t yoff, bool quantize) {
    GifFileType* gif = GifAt(id);
    if (!gif || !Surface_Exists(surface)) return -1;
    int32_t w = gif->SWidth, h = gif->SHeight;
    SavedImage frame;
    std::memset(&frame, 0, sizeof frame);
    frame.ImageDesc.Width = w;
    frame.ImageDesc.Height = h;
    ColorMapObject* local = quantize ? GifMakeMapObject(256, nullptr) : nullptr;
    frame.ImageDesc.ColorMap = quantize ? local : gif->SColorMap;

    static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoop[] = {1, 0, 0};
    GifAddExtensionBlock(&frame.ExtensionBlockCount, &frame.ExtensionBlocks, APPLICATION_EXT_FUNC_CODE,
                         sizeof kNetscape, (GifByteType*)kNetscape);
    GifAddExtensionBlock(&frame.ExtensionBlockCount, &frame.ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, sizeof kLoop,
                         (GifByteType*)kLoop);
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType control[4];
    size_t controlLength = EGifGCBToExtension(&gcb, control);
    GifAddExtensionBlock(&frame.ExtensionBlockCount, &frame.ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE,
                         (int)controlLength, control);

    int32_t result = -1;
    bool appended = false;
    frame.RasterBits = (GifByteType*)std::malloc((size_t)w * h > 0 ? (size_t)w * h : 1);
    if (frame.RasterBits) {
        std::memset(frame.RasterBits, gif->SBackGroundColor, (size_t)w * h);
        int32_t sw = Surface_GetWidth(surface), sh = Surface_GetHeight(surface);
        uint32_t* pixels = GPUTexture_ReadRect(Surface_GetGPUTexture(surface), 0, 0, sw, sh);
        bool keep = true;
        if (pixels) keep = FillFrame(gif, pixels, sw, sh, xoff, yoff, quantize, frame.RasterBits, local);
        SavedImage* copy = pixels && keep ? GifMakeSavedImage(gif, &frame) : nullptr;
        if (copy) {
            // The frame's extension list moves into the copy whole (the
            // library's copy of the list does not keep its count).
            std::free(copy->ExtensionBlocks);
            copy->ExtensionBlocks = frame.ExtensionBlocks;
            copy->ExtensionBlockCount = frame.ExtensionBlockCount;
            appended = true;
        }
        MemoryManager_Free(pixels);
        result = keep ? 0 : -1;
        std::free(frame.RasterBits);
    }
    if (!appended) GifFreeExtensions(&frame.ExtensionBlockCount, &frame.ExtensionBlocks);
    if (local) GifFreeMapObject(local);
    return result;
}

int32_t OpenGif(int32_t width, int32_t height, int32_t background, bool hasBackground) {
    if (width < 1 || height < 1 || width > 65535 || height > 65535) return -1;
    int32_t buffer = Buffer_Create(16384, BUFFER_GROW, 1);
    if (buffer < 0) return -1;
    int error = 0;
    GifFileType* gif = EGifOpen((void*)(intptr_t)buffer, Gif_WriteToBuffer, &error);
    if (!gif) {
        Buffer_DeleteByIndex(buffer);
        return -1;
    }
    gif->SWidth = width;
    gif->SHeight = height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = hasBackground ? Gif_Index332((uint32_t)background) : 0;
    gif->SColorMap = Map332();
    size_t slot = 0;
    while (slot < g_Gifs.size() && g_Gifs[slot]) ++slot;
    if (slot == g_Gifs.size()) g_Gifs.resize(g_Gifs.empty() ? 1 : g_Gifs.size() * 2, nullptr);
    g_Gifs[slot] = gif;
    return (int32_t)slot;
}

// Writes the file into its buffer and closes the encoder; the buffer index, or -1.
int32_t FinishGif(int32_t id) {
    GifFileType* gif = GifAt(id);
    if (!gif) return -1;
    g_Gifs[(size_t)id] = nullptr;
    int32_t buffer = BufferOf(gif);
    // The library writes and closes the file but frees neither the frames
    // nor the palette it replaces with its own copy: they go here.
    GifFileType frames{};
    frames.SavedImages = gif->SavedImages;
    frames.ImageCount = gif->ImageCount;
    ColorMapObject* screen = gif->SColorMap;
    const bool written = EGifSpew(gif) == GIF_OK;
    GifFreeSavedImages(&frames);
    GifFreeMapObject(screen);
    if (!written) {
        Buffer_DeleteByIndex(buffer);
        return -1;
    }
    return buffer;
}

BUILTIN(F_GifOpen) {
    Builtin_SetReal(result, -1);
    if (argc < 2) {
        Error_Raise("gif_open: must specify dimensions for gif");
        return;
    }
    Builtin_SetReal(result, OpenGif(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                    argc > 2 ? Arg_GetInt32(args, 2) : 0, argc > 2));
}

BUILTIN(F_GifAddSurface) {
    int32_t xoff = argc >= 5 ? Arg_GetInt32(args, 3) : 0, yoff = argc >= 5 ? Arg_GetInt32(args, 4) : 0;
    bool quantize = argc < 6 || Arg_GetInt32(args, 5) != 0;
    Builtin_SetReal(result, AddSurface(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), xoff,
                                       yoff, quantize));
}

BUILTIN(F_GifSave) {
    int32_t buffer = FinishGif(Arg_GetInt32(args, 0));
    Builtin_SetReal(result, -1);
    if (buffer < 0) return;
    IBuffer* b = Buffer_GetByIndex(buffer);
    bool saved = b && b->Save(Arg_GetString(args, 1), 0, -1);
    Buffer_DeleteByIndex(buffer);
    Builtin_SetReal(result, saved ? 0 : -1);
}

BUILTIN(F_GifSaveBuffer) { Builtin_SetReal(result, FinishGif(Arg_GetInt32(args, 0))); }

}  // namespace

void Gif_CloseAll() {
    for (GifFileType*& gif : g_Gifs) {
        if (!gif) continue;
        int32_t buffer = BufferOf(gif);
        int error = 0;
        GifFreeSavedImages(gif);  // closing frees the palettes, not the frames
        EGifCloseFile(gif, &error);
        Buffer_DeleteByIndex(buffer);
        gif = nullptr;
    }
    g_Gifs.clear();
}

void Gif_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"gif_open", F_GifOpen, -1},
        {"gif_add_surface", F_GifAddSurface, 3},
        {"gif_save", F_GifSave, 2},
        {"gif_save_buffer", F_GifSaveBuffer, 1},
    };
    Function_AddTable(kBuiltins);
}
