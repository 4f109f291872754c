// Texture blobs: the encoded pixels of a texture page.
//
// A blob is recognised by its first four bytes, read as a little-endian word:
//
//   "RAW "   0x20574152  uncompressed pixels behind a 16-byte header
//                        (tag, width, height, pixel format; format 1 is
//                        16-bit 5-6-5 with red on top, anything else 32-bit)
//   0x89PNG  0x474E5089  a PNG image
//   "fioq"   0x716F6966  the engine's codec: tag, 16-bit width, 16-bit
//                        height, one unread 32-bit word, then the operations
//   "2zoq"   0x716F7A32  tag, 16-bit width, 16-bit height, 32-bit inner size,
//                        then one bzip2 stream holding a whole "fioq" blob
//
// Decoded pixels are 32-bit words, rows top to bottom with no padding, each
// pixel's bytes in memory red, green, blue, alpha. Every decoder reports
// failure by giving no pixels; pixel buffers come from the memory manager and
// belong to the caller (MemoryManager_Free).
//
// No decoder ever reads past the blob or writes past its pixel buffer,
// whatever the blob holds.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t TEXTURE_BLOB_RAW = 0x20574152u;
constexpr uint32_t TEXTURE_BLOB_PNG = 0x474E5089u;
constexpr uint32_t TEXTURE_BLOB_FIOQ = 0x716F6966u;
constexpr uint32_t TEXTURE_BLOB_2ZOQ = 0x716F7A32u;

// The blob's first word, or 0 when it is shorter than four bytes.
uint32_t TextureBlob_Tag(const void* blob, size_t size);
// True for the four tags above.
bool TextureBlob_IsTexture(const void* blob, size_t size);

// The image size a blob's header records ("RAW ", PNG, "fioq", "2zoq"):
// true with the size, or false with -1, -1 (another tag, a short or bad header).
bool TextureBlob_GetSize(const void* blob, size_t size, int32_t* width, int32_t* height);

// ---- "RAW " ----
struct RawBlobInfo {
    int32_t width;
    int32_t height;
    int32_t gpuFormat;      // 11 for 5-6-5 pixels, 6 for 32-bit pixels
    int32_t bytesPerPixel;  // 2 or 4
    const uint8_t* pixels;  // inside the blob, width * height * bytesPerPixel bytes
};
// False when the blob is not "RAW ", its size is not positive or the pixels
// do not fit in the blob.
bool TextureBlob_ParseRaw(const void* blob, size_t size, RawBlobInfo* info);
// Builds a "RAW " blob (format 0: 32-bit pixels) in a memory-manager block.
uint8_t* TextureBlob_MakeRaw32(const uint32_t* pixels, int32_t width, int32_t height, size_t* blobSize);

// ---- "fioq" and "2zoq" ----
// Pixels of a "fioq" or "2zoq" blob with the (inner) image's size, or null:
// shorter than 12 bytes, another tag, a zero width or height, a bzip2 stream
// that does not decompress, an inner image that is not "fioq" or whose size
// differs from the outer header's, or an operation stream that ends before
// the image is full. A run that would pass the last pixel is cut there.
uint32_t* TextureCodec_Decode(const void* blob, size_t size, int32_t* width, int32_t* height);
// Encodes width x height pixels (1..65535 each) as a "fioq" blob; null for a
// size out of range. The blob is a memory-manager block of *blobSize bytes.
uint8_t* TextureCodec_Encode(const uint32_t* pixels, int32_t width, int32_t height, size_t* blobSize);
// The same image as a "2zoq" blob (the "fioq" blob compressed with bzip2).
uint8_t* TextureCodec_EncodeCompressed(const uint32_t* pixels, int32_t width, int32_t height, size_t* blobSize);

// ---- PNG ----
// The global texture scale: 1, or a positive power of two by which PNG pages
// made scalable are reduced (halving while the scale is at least 2 and the
// image at least 2 x 2). Other values are refused (false).
bool TextureCodec_SetGlobalScale(int32_t scale);
int32_t TextureCodec_GetGlobalScale();

// Decodes a PNG blob with the one PNG reader this module keeps; the pixels
// stay the reader's until PngReader_Release. While the reader is held a call
// gives its image again. On failure width and height are -1 and the answer
// is null, after "Not a PNG\n" (bad signature) and
// "ReadPNG :: a PNG error occured\n" on the runner console.
uint32_t* ReadPNG_ToRGBA(const void* blob, size_t size, int32_t* width, int32_t* height, bool scale);
void PngReader_Release();
// Reads only the header: true with the size, or false with -1, -1.
bool ReadPNG_Size(const void* blob, size_t size, int32_t* width, int32_t* height);
// A PNG decode into a new pixel buffer owned by the caller (any thread).
uint32_t* PngDecode_ToNewBuffer(const void* blob, size_t size, int32_t* width, int32_t* height, bool scale);

// ---- Decodes on the job workers ----
// Called on the worker with the pixels (owned by the completion; null on
// failure, when width and height are -1) and the request id.
using TextureDecodeCompletion = void (*)(uint32_t* pixels, int32_t width, int32_t height, int32_t requestId);
// False when the blob, its size or the completion is missing or the job
// cannot be queued. The blob must stay alive until the completion runs.
bool PngDecode_Submit(const void* blob, size_t size, TextureDecodeCompletion completion, int32_t requestId,
                      bool scale);
bool FioqDecode_Submit(const void* blob, size_t size, TextureDecodeCompletion completion, int32_t requestId);
