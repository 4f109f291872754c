// Fuzz target for the texture blob decoders and the image readers.
// The first byte picks the reader; the rest is its input.
#include <cstddef>
#include <cstdint>

#include "runtime/values/Error.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/core/MemoryManager.h"

namespace {
void TexFuzzIgnoreError(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Error_SetReporter(TexFuzzIgnoreError), true);
    (void)ready;
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 8;
    const uint8_t* in = data + 1;
    size_t n = size - 1;
    int32_t w = 0, h = 0;
    uint32_t* px = nullptr;
    switch (mode) {
        case 0: px = TextureCodec_Decode(in, n, &w, &h); break;
        case 1: {
            // The same stream behind a "2zoq" header is mostly bzip2 noise, so
            // also feed it behind a "fioq" tag to reach the operation decoder.
            if (n < 8) return 0;
            uint8_t blob[4096 + 12];
            size_t m = n > 4096 ? 4096 : n;
            blob[0] = 'f', blob[1] = 'i', blob[2] = 'o', blob[3] = 'q';
            for (size_t i = 0; i < m; ++i) blob[4 + i] = in[i];
            px = TextureCodec_Decode(blob, m + 4, &w, &h);
            break;
        }
        case 2: {
            RawBlobInfo info;
            if (TextureBlob_ParseRaw(in, n, &info)) {
                volatile uint8_t last = info.pixels[(size_t)info.width * info.height * info.bytesPerPixel - 1];
                (void)last;
            }
            return 0;
        }
        case 3: px = PngDecode_ToNewBuffer(in, n, &w, &h, (data[0] & 0x80) != 0); break;
        case 4: px = ReadGIF(in, n, &w, &h); break;
        case 5: px = ReadJPEG(in, n, &w, &h); break;
        case 6:
        case 7: {
            // The texture group and embedded image chunks, read in place from
            // an image whose offsets count from its first byte.
            if (n > 1u << 20) return 0;
            uint8_t* copy = (uint8_t*)MemoryManager_Alloc(n ? n : 1);
            for (size_t i = 0; i < n; ++i) copy[i] = in[i];
            GameImage image;
            image.base = copy;
            image.size = (uint32_t)n;
            if (mode == 6) TextureGroup_LoadChunk(image, 0, (uint32_t)n);
            else EmbeddedImage_LoadChunk(image, 0, (uint32_t)n);
            TextureGroup_Clear();
            EmbeddedImage_Clear();
            MemoryManager_Free(copy);
            return 0;
        }
    }
    if (px) {
        volatile uint32_t last = px[(size_t)w * h - 1];
        (void)last;
        MemoryManager_Free(px);
    }
    return 0;
}
