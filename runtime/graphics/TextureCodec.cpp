// Texture blob decoders and the engine codec's encoder.
//
// The PNG paths call into libpng, which reports errors by longjmp. Every
// frame that a longjmp can cross (the setjmp functions and the callbacks)
// holds only plain C data: buffers are memory-manager blocks freed by hand,
// and anything changed after setjmp that the error path reads is volatile.
#include "runtime/graphics/TextureCodec.h"

#include <bzlib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runtime/graphics/BitmapScale.h"
#include "runtime/core/Console.h"
#include "runtime/core/JobManager.h"
#include "runtime/core/MemoryManager.h"

namespace {

uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t ReadU16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
void WriteU16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// Largest image any decoder here accepts (pixels); protects against headers
// that ask for absurd allocations.
constexpr uint64_t kMaxPixels = (uint64_t)16384 * 16384;

// ---- The engine codec ----

struct CodecPixel {
    uint8_t r, g, b, a;
};

inline uint32_t PackPixel(CodecPixel p) { return p.r | (p.g << 8) | (p.b << 16) | ((uint32_t)p.a << 24); }
inline CodecPixel UnpackPixel(uint32_t w) {
    return CodecPixel{(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)(w >> 16), (uint8_t)(w >> 24)};
}
inline int HashPixel(CodecPixel p) { return (p.r ^ p.g ^ p.b ^ p.a) & 63; }
// Sign-extends the low `bits` bits of v.
inline int SignExtend(uint32_t v, int bits) {
    uint32_t m = 1u << (bits - 1);
    v &= (1u << bits) - 1;
    return (int)(v ^ m) - (int)m;
}

// A pixel is kept packed as the decoded word (red in the low byte). The
// difference operations add to each channel on its own, wrapping: added
// seven bits at a time with the top bits put back by exclusive or, no carry
// crosses from one channel into the next.
inline uint32_t AddChannels(uint32_t pixel, uint32_t deltas) {
    return ((pixel & 0x7F7F7F7Fu) + (deltas & 0x7F7F7F7Fu)) ^ ((pixel ^ deltas) & 0x80808080u);
}
inline uint32_t ChannelDelta(int delta, int channel) { return (uint32_t)(uint8_t)delta << (8 * channel); }
inline int HashWord(uint32_t w) {
    uint32_t h = w ^ (w >> 16);
    return (int)((h ^ (h >> 8)) & 63);
}
// The small difference operation's channel deltas, by its low six bits.
struct SmallDeltas {
    uint32_t word[64];
    constexpr SmallDeltas() : word() {
        for (uint32_t b = 0; b < 64; ++b) {
            auto two = [](uint32_t v) { return (int)(v & 3) - ((v & 2) ? 4 : 0); };
            word[b] = (uint32_t)(uint8_t)two(b >> 4) | (uint32_t)(uint8_t)two(b >> 2) << 8 |
                      (uint32_t)(uint8_t)two(b) << 16;
        }
    }
};
constexpr SmallDeltas kSmallDeltas;

// Decodes the operation stream of a "fioq" image into out (total pixels).
// False when the stream ends before the image is full. A page's first draw
// that meets it not decoded ahead decodes it within its frame, so the loop
// works on the packed pixel and writes single pixels and runs directly.
bool Fioq_DecodeStream(const uint8_t* ops, size_t opsSize, uint32_t* out, size_t total) {
    uint32_t pixel = 0xFF000000u;
    uint32_t index[64] = {};
    const uint8_t* at = ops;
    const uint8_t* const end = ops + opsSize;
    uint32_t* to = out;
    uint32_t* const last = out + total;
    while (to < last) {
        if (at >= end) return false;
        const uint32_t b = *at++;
        if (b < 0x40) {  // a pixel seen before
            pixel = index[b];
            *to++ = pixel;
            continue;
        }
        if (b < 0x80) {  // a run of the last pixel
            size_t repeat = (size_t)(b & 31) + 1;
            if (b >= 0x60) {
                if (at >= end) return false;
                repeat = (size_t)(b & 31) * 256 + *at++ + 33;
            }
            repeat = std::min(repeat, (size_t)(last - to));  // a run past the last pixel is cut
            std::fill_n(to, repeat, pixel);
            to += repeat;
            continue;
        }
        if (b < 0xC0) {
            pixel = AddChannels(pixel, kSmallDeltas.word[b & 63]);
        } else if (b < 0xE0) {
            if (at >= end) return false;
            const uint32_t gb = *at++;
            pixel = AddChannels(pixel, ChannelDelta(SignExtend(b, 5), 0) | ChannelDelta(SignExtend(gb >> 4, 4), 1) |
                                           ChannelDelta(SignExtend(gb, 4), 2));
        } else if (b < 0xF0) {
            if (end - at < 2) return false;
            const uint32_t v = (b << 16) | ((uint32_t)at[0] << 8) | at[1];
            at += 2;
            pixel = AddChannels(pixel, ChannelDelta(SignExtend(v >> 15, 5), 0) | ChannelDelta(SignExtend(v >> 10, 5), 1) |
                                           ChannelDelta(SignExtend(v >> 5, 5), 2) | ChannelDelta(SignExtend(v, 5), 3));
        } else {
            const int need = __builtin_popcount(b & 15);
            if (end - at < need) return false;
            for (int channel = 0; channel < 4; ++channel)
                if (b & (8u >> channel)) pixel = (pixel & ~(0xFFu << (8 * channel))) | ((uint32_t)*at++ << (8 * channel));
        }
        index[HashWord(pixel)] = pixel;
        *to++ = pixel;
    }
    return true;
}

// A blob refused for what its header claims: a line on the runner console
// and no pixels, never an allocation of the claimed size.
void Blob_Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Blob_Refuse(const char* format, ...) {
    char why[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, sizeof why, format, args);
    va_end(args);
    RunnerConsole.Output("Texture blob refused: %s\n", why);
}

// Decompresses one bzip2 stream into a block that grows with what the stream
// really produces (never with what a header claims), in bzip2's small-memory
// mode. Null when the stream is damaged, cut short, or would produce more
// than limit bytes.
uint8_t* Bzip2_Inflate(const uint8_t* in, size_t inSize, size_t limit, size_t* outSize) {
    if (inSize > UINT32_MAX) return nullptr;
    bz_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (BZ2_bzDecompressInit(&stream, 0, 1) != BZ_OK) return nullptr;
    stream.next_in = (char*)in;
    stream.avail_in = (unsigned int)inSize;
    // One byte past the limit tells a stream of exactly limit bytes from a longer one.
    const size_t most = limit + 1;
    size_t capacity = std::min<size_t>(most, 64 * 1024), used = 0;
    uint8_t* out = (uint8_t*)MemoryManager_Alloc(capacity);
    bool ok = false;
    for (;;) {
        if (used == capacity) {
            if (capacity == most) break;
            size_t grown = std::min(most, capacity * 2);
            out = (uint8_t*)MemoryManager_Realloc(out, capacity, grown);
            capacity = grown;
        }
        size_t room = std::min<size_t>(capacity - used, UINT32_MAX);
        stream.next_out = (char*)(out + used);
        stream.avail_out = (unsigned int)room;
        int rc = BZ2_bzDecompress(&stream);
        size_t produced = room - stream.avail_out;
        used += produced;
        if (rc == BZ_STREAM_END) {
            ok = used <= limit;
            break;
        }
        if (rc != BZ_OK || (produced == 0 && stream.avail_in == 0)) break;
    }
    BZ2_bzDecompressEnd(&stream);
    if (!ok) {
        MemoryManager_Free(out);
        return nullptr;
    }
    *outSize = used;
    return out;
}

// Appends to a growing memory-manager block.
struct CodecWriter {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    void Put(uint8_t b) {
        if (size == capacity) {
            size_t grown = capacity ? capacity * 2 : 256;
            data = (uint8_t*)MemoryManager_Realloc(data, capacity, grown);
            capacity = grown;
        }
        data[size++] = b;
    }
};

void Fioq_PutRun(CodecWriter& w, size_t run) {
    while (run > 0) {
        size_t n = run > 8224 ? 8224 : run;
        if (n <= 32) {
            w.Put((uint8_t)(0x40 | (n - 1)));
        } else {
            size_t v = n - 33;
            w.Put((uint8_t)(0x60 | (v >> 8)));
            w.Put((uint8_t)(v & 0xFF));
        }
        run -= n;
    }
}

int32_t g_GlobalScale = 1;

// ---- PNG reading (plain C data only; see the file comment) ----

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void Png_Read(png_structp png, png_bytep out, png_size_t length) {
    PngSource* src = (PngSource*)png_get_io_ptr(png);
    if (!src || length > src->size - src->pos) png_error(png, "read past the end of the image");
    memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

void Png_Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Png_Warning(png_structp, png_const_charp) {}

bool Png_HasSignature(const void* blob, size_t size) {
    return blob && size >= 8 && png_sig_cmp((png_const_bytep)blob, 0, 8) == 0;
}

void Png_ReportFailure(bool badSignature) {
    if (badSignature) RunnerConsole.Output("Not a PNG\n");
    RunnerConsole.Output("ReadPNG :: a PNG error occured\n");
}

// Reads the header (and, with want pixels, the whole image as RGBA into a new
// memory-manager block). Returns 1 on success.
int Png_Decode(const uint8_t* blob, size_t size, int32_t* outWidth, int32_t* outHeight, uint32_t** outPixels) {
    PngSource src{blob, size, 8};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Png_Error, Png_Warning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    uint8_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        MemoryManager_Free(rows);
        MemoryManager_Free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_user_limits(png, 16384, 16384);
    png_set_read_fn(png, &src, Png_Read);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || (uint64_t)width * height > kMaxPixels) png_error(png, "bad size");
    // Deflate never packs more than 1032 bytes into one, so rows that the
    // bytes present cannot hold are damage: refused before any allocation.
    if ((uint64_t)png_get_rowbytes(png, info) * height > (uint64_t)size * 1032) png_error(png, "too little data");
    *outWidth = (int32_t)width;
    *outHeight = (int32_t)height;
    if (outPixels) {
        if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (depth == 16) png_set_strip_16(png);
        if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != (size_t)width * 4) png_error(png, "unexpected row size");
        pixels = (uint8_t*)MemoryManager_Alloc((size_t)width * height * 4);
        rows = (png_bytep*)MemoryManager_Alloc(sizeof(png_bytep) * height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + (size_t)y * width * 4;
        png_read_image(png, rows);
        png_read_end(png, nullptr);
        MemoryManager_Free(rows);
        rows = nullptr;
        *outPixels = (uint32_t*)pixels;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

void Png_Reduce(uint32_t* pixels, int32_t* width, int32_t* height) {
    int32_t s = g_GlobalScale;
    while (s >= 2 && *width >= 2 && *height >= 2) {
        Bitmap_ScaleRows(pixels, *width, *height, *width / 2, *height / 2);
        *width /= 2;
        *height /= 2;
        s /= 2;
    }
}

// The one PNG reader of ReadPNG_ToRGBA.
std::mutex g_PngReaderLock;
uint32_t* g_PngReaderPixels = nullptr;
int32_t g_PngReaderWidth = -1, g_PngReaderHeight = -1;

// A queued decode.
struct TextureDecodeJob {
    const void* blob;
    size_t size;
    TextureDecodeCompletion completion;
    int32_t requestId;
    bool scale;
};

void PngDecode_Run(void* record) {
    TextureDecodeJob* job = (TextureDecodeJob*)record;
    int32_t w = -1, h = -1;
    uint32_t* pixels = PngDecode_ToNewBuffer(job->blob, job->size, &w, &h, job->scale);
    job->completion(pixels, pixels ? w : -1, pixels ? h : -1, job->requestId);
    MemoryManager_Free(job);
}

void FioqDecode_Run(void* record) {
    TextureDecodeJob* job = (TextureDecodeJob*)record;
    int32_t w = -1, h = -1;
    uint32_t* pixels = TextureCodec_Decode(job->blob, job->size, &w, &h);
    job->completion(pixels, pixels ? w : -1, pixels ? h : -1, job->requestId);
    MemoryManager_Free(job);
}

bool Decode_Submit(JobRoutine routine, const void* blob, size_t size, TextureDecodeCompletion completion,
                   int32_t requestId, bool scale) {
    if (!blob || size == 0 || !completion) return false;
    TextureDecodeJob* job = (TextureDecodeJob*)MemoryManager_Alloc(sizeof(TextureDecodeJob));
    *job = TextureDecodeJob{blob, size, completion, requestId, scale};
    if (JobManager_Submit(routine, 0, job) < 0) {
        MemoryManager_Free(job);
        return false;
    }
    return true;
}

}  // namespace

uint32_t TextureBlob_Tag(const void* blob, size_t size) {
    return (blob && size >= 4) ? ReadU32((const uint8_t*)blob) : 0;
}

bool TextureBlob_IsTexture(const void* blob, size_t size) {
    uint32_t tag = TextureBlob_Tag(blob, size);
    return tag == TEXTURE_BLOB_RAW || tag == TEXTURE_BLOB_PNG || tag == TEXTURE_BLOB_FIOQ || tag == TEXTURE_BLOB_2ZOQ;
}

bool TextureBlob_GetSize(const void* blob, size_t size, int32_t* width, int32_t* height) {
    int32_t w = -1, h = -1;
    bool ok = false;
    switch (TextureBlob_Tag(blob, size)) {
        case TEXTURE_BLOB_RAW:
            if (size >= 16) {
                w = (int32_t)ReadU32((const uint8_t*)blob + 4);
                h = (int32_t)ReadU32((const uint8_t*)blob + 8);
                ok = w > 0 && h > 0;
            }
            break;
        case TEXTURE_BLOB_PNG: ok = ReadPNG_Size(blob, size, &w, &h); break;
        case TEXTURE_BLOB_FIOQ:
        case TEXTURE_BLOB_2ZOQ:
            if (size >= 12) {
                w = ReadU16((const uint8_t*)blob + 4);
                h = ReadU16((const uint8_t*)blob + 6);
                ok = w > 0 && h > 0;
            }
            break;
        default: break;
    }
    if (!ok) w = h = -1;
    if (width) *width = w;
    if (height) *height = h;
    return ok;
}

bool TextureBlob_ParseRaw(const void* blob, size_t size, RawBlobInfo* info) {
    if (!info || size < 16 || TextureBlob_Tag(blob, size) != TEXTURE_BLOB_RAW) return false;
    const uint8_t* b = (const uint8_t*)blob;
    int32_t w = (int32_t)ReadU32(b + 4), h = (int32_t)ReadU32(b + 8);
    uint32_t format = ReadU32(b + 12);
    if (w <= 0 || h <= 0 || (uint64_t)w * (uint64_t)h > kMaxPixels) return false;
    int32_t bpp = format == 1 ? 2 : 4;
    if ((uint64_t)w * h * bpp > size - 16) return false;
    *info = RawBlobInfo{w, h, format == 1 ? 11 : 6, bpp, b + 16};
    return true;
}

uint8_t* TextureBlob_MakeRaw32(const uint32_t* pixels, int32_t width, int32_t height, size_t* blobSize) {
    if (!pixels || width <= 0 || height <= 0 || (uint64_t)width * height > kMaxPixels) return nullptr;
    size_t bytes = (size_t)width * height * 4;
    uint8_t* blob = (uint8_t*)MemoryManager_Alloc(16 + bytes);
    WriteU32(blob, TEXTURE_BLOB_RAW);
    WriteU32(blob + 4, (uint32_t)width);
    WriteU32(blob + 8, (uint32_t)height);
    WriteU32(blob + 12, 0);
    for (size_t i = 0; i < (size_t)width * height; ++i) WriteU32(blob + 16 + i * 4, pixels[i]);
    if (blobSize) *blobSize = 16 + bytes;
    return blob;
}

uint32_t* TextureCodec_Decode(const void* blob, size_t size, int32_t* width, int32_t* height) {
    if (!blob || size < 12) return nullptr;
    const uint8_t* b = (const uint8_t*)blob;
    uint32_t tag = ReadU32(b);
    if (tag != TEXTURE_BLOB_FIOQ && tag != TEXTURE_BLOB_2ZOQ) return nullptr;
    uint32_t w = ReadU16(b + 4), h = ReadU16(b + 6);
    if (w == 0 || h == 0) return nullptr;
    const size_t total = (size_t)w * h;
    if (total > kMaxPixels) {
        Blob_Refuse("an image of %u x %u pixels is larger than a texture page can be", w, h);
        return nullptr;
    }

    uint8_t* inner = nullptr;
    const uint8_t* image = b;
    size_t imageSize = size;
    if (tag == TEXTURE_BLOB_2ZOQ) {
        // The inner blob can never need more than its header and five bytes a
        // pixel; a larger size in the header is damage, not data. Within that
        // bound the output grows only as far as the stream really goes.
        uint32_t innerSize = ReadU32(b + 8);
        if (innerSize < 12 || innerSize > 12 + total * 5 || size - 12 > UINT32_MAX) {
            Blob_Refuse("a \"2zoq\" image of %u x %u pixels cannot hold %u bytes", w, h, innerSize);
            return nullptr;
        }
        size_t produced = 0;
        inner = Bzip2_Inflate(b + 12, size - 12, innerSize, &produced);
        if (!inner || produced < 12) {
            MemoryManager_Free(inner);
            return nullptr;
        }
        image = inner;
        imageSize = produced;
        // The pixel buffer is sized from the outer header, so the inner image
        // must agree with it.
        if (ReadU32(image) != TEXTURE_BLOB_FIOQ || ReadU16(image + 4) != w || ReadU16(image + 6) != h) {
            MemoryManager_Free(inner);
            return nullptr;
        }
    }
    uint32_t* pixels = nullptr;
    // Each operation byte writes at most 8224 pixels, so a stream too short to
    // fill the image is refused before allocating for it.
    if ((imageSize - 12) * 8224 >= total) {
        pixels = (uint32_t*)MemoryManager_Alloc(total * 4);
        if (!Fioq_DecodeStream(image + 12, imageSize - 12, pixels, total)) {
            MemoryManager_Free(pixels);
            pixels = nullptr;
        }
    }
    MemoryManager_Free(inner);
    if (pixels) {
        if (width) *width = (int32_t)w;
        if (height) *height = (int32_t)h;
    }
    return pixels;
}

uint8_t* TextureCodec_Encode(const uint32_t* pixels, int32_t width, int32_t height, size_t* blobSize) {
    if (!pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535) return nullptr;
    CodecWriter w;
    for (int i = 0; i < 12; ++i) w.Put(0);
    WriteU32(w.data, TEXTURE_BLOB_FIOQ);
    WriteU16(w.data + 4, (uint32_t)width);
    WriteU16(w.data + 6, (uint32_t)height);
    WriteU32(w.data + 8, (uint32_t)width * (uint32_t)height * 4);

    CodecPixel prev{0, 0, 0, 255};
    uint32_t index[64] = {};
    size_t run = 0;
    const size_t total = (size_t)width * height;
    for (size_t i = 0; i < total; ++i) {
        CodecPixel p = UnpackPixel(pixels[i]);
        uint32_t word = pixels[i];
        if (word == PackPixel(prev)) {
            ++run;
            continue;
        }
        Fioq_PutRun(w, run);
        run = 0;
        int h = HashPixel(p);
        if (index[h] == word) {
            w.Put((uint8_t)h);  // index operations leave the index alone
            prev = p;
            continue;
        }
        int dr = (int8_t)(uint8_t)(p.r - prev.r), dg = (int8_t)(uint8_t)(p.g - prev.g);
        int db = (int8_t)(uint8_t)(p.b - prev.b), da = (int8_t)(uint8_t)(p.a - prev.a);
        if (da == 0 && dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
            w.Put((uint8_t)(0x80 | ((dr & 3) << 4) | ((dg & 3) << 2) | (db & 3)));
        } else if (da == 0 && dr >= -16 && dr <= 15 && dg >= -8 && dg <= 7 && db >= -8 && db <= 7) {
            w.Put((uint8_t)(0xC0 | (dr & 31)));
            w.Put((uint8_t)(((dg & 15) << 4) | (db & 15)));
        } else if (dr >= -16 && dr <= 15 && dg >= -16 && dg <= 15 && db >= -16 && db <= 15 && da >= -16 &&
                   da <= 15) {
            uint32_t v = 0xE00000u | ((uint32_t)(dr & 31) << 15) | ((uint32_t)(dg & 31) << 10) |
                         ((uint32_t)(db & 31) << 5) | (uint32_t)(da & 31);
            w.Put((uint8_t)(v >> 16));
            w.Put((uint8_t)(v >> 8));
            w.Put((uint8_t)v);
        } else {
            uint8_t flags = (uint8_t)((p.r != prev.r ? 8 : 0) | (p.g != prev.g ? 4 : 0) | (p.b != prev.b ? 2 : 0) |
                                      (p.a != prev.a ? 1 : 0));
            w.Put((uint8_t)(0xF0 | flags));
            if (flags & 8) w.Put(p.r);
            if (flags & 4) w.Put(p.g);
            if (flags & 2) w.Put(p.b);
            if (flags & 1) w.Put(p.a);
        }
        index[h] = word;
        prev = p;
    }
    Fioq_PutRun(w, run);
    if (blobSize) *blobSize = w.size;
    return w.data;
}

uint8_t* TextureCodec_EncodeCompressed(const uint32_t* pixels, int32_t width, int32_t height, size_t* blobSize) {
    size_t innerSize = 0;
    uint8_t* inner = TextureCodec_Encode(pixels, width, height, &innerSize);
    if (!inner) return nullptr;
    // bzip2's documented worst case: 1% more than the input plus 600 bytes.
    unsigned int capacity = (unsigned int)(innerSize + innerSize / 100 + 600);
    uint8_t* blob = (uint8_t*)MemoryManager_Alloc((size_t)capacity + 12);
    unsigned int produced = capacity;
    int rc = BZ2_bzBuffToBuffCompress((char*)(blob + 12), &produced, (char*)inner, (unsigned int)innerSize, 9, 0, 0);
    MemoryManager_Free(inner);
    if (rc != BZ_OK) {
        MemoryManager_Free(blob);
        return nullptr;
    }
    WriteU32(blob, TEXTURE_BLOB_2ZOQ);
    WriteU16(blob + 4, (uint32_t)width);
    WriteU16(blob + 6, (uint32_t)height);
    WriteU32(blob + 8, (uint32_t)innerSize);
    if (blobSize) *blobSize = (size_t)produced + 12;
    return blob;
}

bool TextureCodec_SetGlobalScale(int32_t scale) {
    if (scale < 1 || (scale & (scale - 1)) != 0) return false;
    g_GlobalScale = scale;
    return true;
}

int32_t TextureCodec_GetGlobalScale() { return g_GlobalScale; }

uint32_t* PngDecode_ToNewBuffer(const void* blob, size_t size, int32_t* width, int32_t* height, bool scale) {
    int32_t w = -1, h = -1;
    uint32_t* pixels = nullptr;
    bool signature = Png_HasSignature(blob, size);
    if (!signature || !Png_Decode((const uint8_t*)blob, size, &w, &h, &pixels)) {
        Png_ReportFailure(!signature);
        if (width) *width = -1;
        if (height) *height = -1;
        return nullptr;
    }
    if (scale) Png_Reduce(pixels, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

uint32_t* ReadPNG_ToRGBA(const void* blob, size_t size, int32_t* width, int32_t* height, bool scale) {
    std::lock_guard<std::mutex> hold(g_PngReaderLock);
    if (!g_PngReaderPixels) {
        g_PngReaderPixels = PngDecode_ToNewBuffer(blob, size, &g_PngReaderWidth, &g_PngReaderHeight, scale);
    }
    if (width) *width = g_PngReaderPixels ? g_PngReaderWidth : -1;
    if (height) *height = g_PngReaderPixels ? g_PngReaderHeight : -1;
    return g_PngReaderPixels;
}

void PngReader_Release() {
    std::lock_guard<std::mutex> hold(g_PngReaderLock);
    MemoryManager_Free(g_PngReaderPixels);
    g_PngReaderPixels = nullptr;
    g_PngReaderWidth = g_PngReaderHeight = -1;
}

bool ReadPNG_Size(const void* blob, size_t size, int32_t* width, int32_t* height) {
    int32_t w = -1, h = -1;
    bool ok = Png_HasSignature(blob, size) && Png_Decode((const uint8_t*)blob, size, &w, &h, nullptr);
    if (width) *width = ok ? w : -1;
    if (height) *height = ok ? h : -1;
    return ok;
}

bool PngDecode_Submit(const void* blob, size_t size, TextureDecodeCompletion completion, int32_t requestId,
                      bool scale) {
    return Decode_Submit(PngDecode_Run, blob, size, completion, requestId, scale);
}

bool FioqDecode_Submit(const void* blob, size_t size, TextureDecodeCompletion completion, int32_t requestId) {
    return Decode_Submit(FioqDecode_Run, blob, size, completion, requestId, false);
}
