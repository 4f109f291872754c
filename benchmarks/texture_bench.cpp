// Texture pages: decode throughput of each blob format against PNG decoding
// of the same 2048 x 2048 page, and the start-up cost of a data file with
// 64 such pages (reading the chunks and making the page table; pages decode
// when first drawn), plus the same with every page decoded and set up on
// the null device; and the main thread's time on putting a decoded 2048 x
// 2048 page on the device in strips, on the software renderer, with the
// page's device texture made on the main thread or on the device's own
// thread (main_ms: its time in the calls for a page; longest_call_ms: the
// longest of those calls, what one frame would carry).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/null/NullDevice.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

constexpr int kPage = 2048;

// A page as a packer leaves it: transparent gaps, flat-coloured shapes with
// outlines, gradients and a few noisy (photographic) patches.
const std::vector<uint32_t>& TexBenchPage() {
    static std::vector<uint32_t> page = [] {
        std::vector<uint32_t> px((size_t)kPage * kPage, 0);
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int cell = 0; cell < 256; ++cell) {
            int cx = (cell % 16) * 128, cy = (cell / 16) * 128;
            int kind = cell % 4;
            uint32_t base = 0xFF000000u | (next() & 0xFFFFFF);
            for (int y = 4; y < 124; ++y)
                for (int x = 4; x < 124; ++x) {
                    uint32_t v;
                    if (kind == 0) v = (x < 6 || y < 6 || x > 121 || y > 121) ? 0xFF000000u : base;
                    else if (kind == 1) v = 0xFF000000u | (uint32_t)(x * 2) | ((uint32_t)(y * 2) << 8) | (base & 0xFF0000);
                    else if (kind == 2) v = ((x - 64) * (x - 64) + (y - 64) * (y - 64) < 3000) ? base : 0;
                    else v = 0xFF000000u | (next() & 0x0F0F0F) | (base & 0xF0F0F0);
                    px[(size_t)(cy + y) * kPage + cx + x] = v;
                }
        }
        return px;
    }();
    return page;
}

const std::vector<uint8_t>& TexBenchBlob(DataWriter::BlobKind kind) {
    static std::vector<uint8_t> blobs[4];
    std::vector<uint8_t>& b = blobs[(int)kind];
    if (b.empty()) b = DataWriter::EncodeTextureBlob(TexBenchPage().data(), kPage, kPage, kind);
    return b;
}

void BM_TextureDecode(benchmark::State& state) {
    auto kind = (DataWriter::BlobKind)state.range(0);
    const std::vector<uint8_t>& blob = TexBenchBlob(kind);
    for (auto _ : state) {
        int32_t w = 0, h = 0;
        uint32_t* px = nullptr;
        if (kind == DataWriter::BlobKind::Png) {
            px = PngDecode_ToNewBuffer(blob.data(), blob.size(), &w, &h, false);
        } else if (kind == DataWriter::BlobKind::Raw) {
            RawBlobInfo raw;
            TextureBlob_ParseRaw(blob.data(), blob.size(), &raw);
            px = (uint32_t*)MemoryManager_Alloc((size_t)raw.width * raw.height * 4);
            std::memcpy(px, raw.pixels, (size_t)raw.width * raw.height * 4);
        } else {
            px = TextureCodec_Decode(blob.data(), blob.size(), &w, &h);
        }
        benchmark::DoNotOptimize(px);
        MemoryManager_Free(px);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kPage * kPage * 4);
    state.counters["blob_bytes"] = (double)blob.size();
}
BENCHMARK(BM_TextureDecode)
    ->ArgName("kind(0raw,1png,2fioq,3zoq)")
    ->Arg(0)->Arg(1)->Arg(2)->Arg(3)
    ->Unit(benchmark::kMillisecond);

// The cell mask of a decoded page (which 8 x 8 cells are clear or opaque),
// which a page's setup builds on the main thread when it was not decoded
// ahead: the whole bench page, in bytes of pixels a second.
void BM_TextureCellMask(benchmark::State& state) {
    const std::vector<uint32_t>& page = TexBenchPage();
    for (auto _ : state) {
        TextureCellMask mask;
        TextureCellMask_Build(&mask, page.data(), kPage, kPage);
        benchmark::DoNotOptimize(mask.filled.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kPage * kPage * 4);
}
BENCHMARK(BM_TextureCellMask)->Unit(benchmark::kMillisecond);

GfxResult TexBenchNullFactory(PlatformWindow*, GLContext** context, GfxDevice** device) {
    *context = nullptr;
    return Gfx_CreateNullDevice(device);
}

const std::vector<uint8_t>& TexBenchDataFile(int pages) {
    static std::vector<uint8_t> files[65];
    std::vector<uint8_t>& file = files[pages];
    if (file.empty()) {
        DataWriter::DataFile f;
        DataWriter::TextureChunks c;
        for (int i = 0; i < pages; ++i) {
            DataWriter::TextureRecord t;
            t.width = t.height = kPage;
            t.blob = TexBenchBlob(DataWriter::BlobKind::Fioq2);
            c.textures.push_back(std::move(t));
            c.entries.push_back(DataWriter::TexturePageEntryRecord{0, 0, 128, 128, 0, 0, 128, 128, 128, 128,
                                                                    (int16_t)i});
        }
        DataWriter::AddTextureChunks(f, c);
        file = DataWriter::Build(f);
    }
    return file;
}

void BM_TextureStartup(benchmark::State& state) {
    const int pages = (int)state.range(0);
    const bool decode = state.range(1) != 0;
    const std::vector<uint8_t>& file = TexBenchDataFile(pages);
    GraphicsUpcalls_Reset();
    g_DisplayState = DisplayState();
    PlatformWindow* window = PlatformWindow_CreateHeadless(64, 64);
    Display_SetDeviceFactory(TexBenchNullFactory);
    GR_D3D_Init(window, 64, 64, 0);
    for (auto _ : state) {
        Texture_FreeAll();
        TextureGroup_Clear();
        g_DataFileUpcalls = DataFileUpcalls();
        Texture_Install();
        GameData_UseImage(file.data(), (uint32_t)file.size(), "/nowhere/data.win");
        if (!GameData_LoadAll()) state.SkipWithError("the data file did not load");
        if (decode)
            for (uint32_t i = 0; i < g_GameData.textureCount; ++i)
                GPUTexture_Prefetch(Texture_Lookup(g_GameData.textureIds[i])->gpuTexture);
        state.PauseTiming();
        Texture_FreeAll();
        GameData_Free();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = (double)file.size() / (1024.0 * 1024.0);
    GameData_UnregisterChunkReader(ChunkTag("TGIN"));
    GameData_UnregisterChunkReader(ChunkTag("EMBI"));
    g_DataFileUpcalls = DataFileUpcalls();
    Graphics_Shutdown();
    Display_SetDeviceFactory(nullptr);
    delete window;
}
BENCHMARK(BM_TextureStartup)
    ->ArgNames({"pages", "decode"})
    ->Args({64, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

void BM_TexturePageUp(benchmark::State& state) {
    const bool elsewhere = state.range(0) != 0;
    const std::vector<uint8_t>& blob = TexBenchBlob(DataWriter::BlobKind::Fioq2);
    const std::vector<uint32_t>& pixels = TexBenchPage();
    GraphicsUpcalls_Reset();
    g_DisplayState = DisplayState();
    PlatformWindow* window = PlatformWindow_CreateHeadless(64, 64);
    Display_SetDeviceFactory(nullptr);
    GR_D3D_Init(window, 64, 64, 0);
    if (!GR_D3D_Device) {
        state.SkipWithError("no device");
        delete window;
        return;
    }
    Gfx_SetTexturesMadeElsewhere(elsewhere);
    Texture_FreeAll();
    GPUTexture* t = Texture_Lookup(Texture_CreateForChunk(blob.data(), (uint32_t)blob.size(), false))->gpuTexture;
    double mainMs = 0, longestMs = 0;
    for (auto _ : state) {
        for (;;) {
            auto start = std::chrono::steady_clock::now();
            bool done = GPUTexture_UploadStrips(t, pixels.data(), kPage, kPage, nullptr, 3000, 64);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            mainMs += ms;
            longestMs = std::max(longestMs, ms);
            if (done) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the rest of a frame
        }
        state.PauseTiming();
        GPUTexture_ReleaseDeviceObjects(t);
        state.ResumeTiming();
    }
    state.counters["main_ms"] = mainMs / (double)state.iterations();
    state.counters["longest_call_ms"] = longestMs;
    Gfx_SetTexturesMadeElsewhere(false);
    Texture_FreeAll();
    Graphics_Shutdown();
    delete window;
}
// A page that four bits a channel keep made on the software renderer's
// device from its decoded pixels, as a first draw that meets it not decoded
// ahead makes it (683 x 336, the title menu's pictures' page). Figures
// (Release, one core, CPU time, load average 10 to 20 on 15 cores): 1.4-1.6
// ms with the renderer converting each texel from bytes; 0.54-0.68 ms with
// the texels packed on our side into the layout the renderer keeps (blue
// lowest, alpha highest), which it stores as they come. Packed in its other
// orders the renderer converts them again: 2.9-3.4 ms. Besides it, such a
// page's decode and its cell mask (BM_TextureDecode, BM_TextureCellMask:
// 20 % and 38 % faster than before on the bench page) are the rest of what
// a first draw that meets a page not made ahead spends on it.
void BM_TextureFourBitPageMade(benchmark::State& state) {
    constexpr uint32_t kW = 683, kH = 336;
    std::vector<uint32_t> px((size_t)kW * kH);
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t v = TexBenchPage()[(i / kW) * kPage + i % kW];
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= (((v >> (8 * c)) & 0xFFu) / 17u * 17u) << (8 * c);
        px[i] = out;
    }
    GraphicsUpcalls_Reset();
    g_DisplayState = DisplayState();
    PlatformWindow* window = PlatformWindow_CreateHeadless(64, 64);
    Display_SetDeviceFactory(nullptr);
    GR_D3D_Init(window, 64, 64, 0);
    if (!GR_D3D_Device) {
        state.SkipWithError("no device");
        delete window;
        return;
    }
    GfxTextureDesc desc;
    desc.width = kW;
    desc.height = kH;
    desc.mipLevels = 1;
    desc.format = GFX_FORMAT_B4G4R4A4_UNORM;
    GfxSubresourceData data{px.data(), kW * 4};
    for (auto _ : state) {
        GfxTexture* t = nullptr;
        GR_D3D_Device->CreateTexture2D(desc, &data, &t);
        GR_D3D_Device->Flush();
        state.PauseTiming();
        Gfx_SafeRelease(t);
        state.ResumeTiming();
    }
    Graphics_Shutdown();
    delete window;
}
BENCHMARK(BM_TextureFourBitPageMade)->Unit(benchmark::kMicrosecond)->Iterations(200);

BENCHMARK(BM_TexturePageUp)
    ->ArgName("made_elsewhere")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
