// GIF and JPEG readers and the PNG writer.
//
// libjpeg and libpng report errors by longjmp. The functions that call
// setjmp and the callbacks the libraries call hold only plain C data (raw
// memory-manager blocks, freed by hand, volatile where changed after
// setjmp), so a jump never skips a destructor. Runtime errors are raised
// only after the library state is gone.
#include "runtime/graphics/ImageFiles.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "runtime/values/Error.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/LoadSaveFOpen.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr uint64_t kMaxImagePixels = (uint64_t)16384 * 16384;

// ---- GIF ----

struct GifSource {
    const uint8_t* data;
    size_t length;
    size_t pos;
};

int Gif_Read(GifFileType* gif, GifByteType* out, int n) {
    GifSource* src = (GifSource*)gif->UserData;
    if (!src || n < 0 || (size_t)n > src->length - src->pos) return 0;
    memcpy(out, src->data + src->pos, (size_t)n);
    src->pos += (size_t)n;
    return n;
}

uint32_t* Gif_Fail(GifFileType* gif) {
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
    RunnerConsole.Output("ReadGIF :: a GIF error occured\n");
    return nullptr;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void Jpeg_ErrorExit(j_common_ptr info) {
    JpegError* err = (JpegError*)info->err;
    err->base.format_message(info, err->message);
    fprintf(stderr, "%s\n", err->message);
    longjmp(err->jump, 1);
}

void Jpeg_OutputMessage(j_common_ptr) {}

// One decode's library state and buffers (a zero-filled block).
struct JpegState {
    jpeg_decompress_struct info;
    JpegError err;
    jpeg_source_mgr source;
    uint8_t* pixels;
    uint8_t* scratch;
};

const JOCTET kJpegEnd[2] = {0xFF, JPEG_EOI};

void Jpeg_InitSource(j_decompress_ptr) {}
void Jpeg_TermSource(j_decompress_ptr) {}
boolean Jpeg_FillInput(j_decompress_ptr info) {
    // The data are used up: hand out an end-of-image marker.
    info->src->next_input_byte = kJpegEnd;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}
void Jpeg_SkipInput(j_decompress_ptr info, long n) {
    if (n <= 0) return;
    size_t skip = (size_t)n < info->src->bytes_in_buffer ? (size_t)n : info->src->bytes_in_buffer;
    info->src->next_input_byte += skip;
    info->src->bytes_in_buffer -= skip;
}

// ---- PNG writing ----

void PngWrite_Data(png_structp png, png_bytep data, png_size_t length) {
    LoadSaveFile* file = (LoadSaveFile*)png_get_io_ptr(png);
    if (LoadSave_fwrite(data, 1, length, file) != length) png_error(png, "write failed");
}
void PngWrite_Flush(png_structp) {}
void PngWrite_Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWrite_Warning(png_structp, png_const_charp) {}

// The libpng steps of write_png_file; the file is opened and closed by the caller.
int PngWrite_Steps(LoadSaveFile* file, const uint32_t* pixels, int32_t width, int32_t height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWrite_Error, PngWrite_Warning);
    if (!png) {
        RunnerConsole.Output("[write_png_file] png_create_write_struct failed\n");
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        RunnerConsole.Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    png_bytep* volatile rows = nullptr;
    const char* volatile step = "[write_png_file] Error during init_io\n";
    if (setjmp(png_jmpbuf(png))) {
        RunnerConsole.Output("%s", step);
        MemoryManager_Free(rows);
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, file, PngWrite_Data, PngWrite_Flush);
    step = "[write_png_file] Error during writing header\n";
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    step = "[write_png_file] Error during writing bytes\n";
    rows = (png_bytep*)MemoryManager_Alloc(sizeof(png_bytep) * (size_t)height);
    for (int32_t y = 0; y < height; ++y) rows[y] = (png_bytep)(pixels + (size_t)y * width);
    png_write_image(png, rows);
    step = "[write_png_file] Error during end of write\n";
    png_write_end(png, nullptr);
    MemoryManager_Free(rows);
    rows = nullptr;
    png_destroy_write_struct(&png, &info);
    return 1;
}

}  // namespace

uint32_t* ReadGIF(const void* data, size_t length, int32_t* width, int32_t* height) {
    if (!data || length == 0) return Gif_Fail(nullptr);
    GifSource src{(const uint8_t*)data, length, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, Gif_Read, &err);
    if (!gif) return Gif_Fail(nullptr);
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || !gif->SavedImages) return Gif_Fail(gif);
    const int32_t w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0 || (uint64_t)w * (uint64_t)h > kMaxImagePixels) return Gif_Fail(gif);

    const SavedImage& frame = gif->SavedImages[0];
    int transparent = -1;
    for (int i = 0; i < frame.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = frame.ExtensionBlocks[i];
        if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount == 4 && block.Bytes && (block.Bytes[0] & 1))
            transparent = block.Bytes[3];
    }
    const size_t total = (size_t)w * (size_t)h;
    uint32_t* out = (uint32_t*)MemoryManager_Alloc(total * 4);
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    // The frame's raster is read as if it covered the whole screen; it may be
    // smaller (the rest stays transparent) or claim to be larger (cut).
    size_t raster = (frame.ImageDesc.Width > 0 && frame.ImageDesc.Height > 0)
                        ? (size_t)frame.ImageDesc.Width * (size_t)frame.ImageDesc.Height
                        : 0;
    if (raster > total) raster = total;
    if (map && map->Colors && frame.RasterBits) {
        for (size_t i = 0; i < raster; ++i) {
            int index = frame.RasterBits[i];
            if (index >= map->ColorCount) continue;  // outside the table: left transparent black
            const GifColorType& c = map->Colors[index];
            uint32_t alpha = index == transparent ? 0u : 255u;
            out[i] = c.Red | (c.Green << 8) | (c.Blue << 16) | (alpha << 24);
        }
    }
    DGifCloseFile(gif, &err);
    if (width) *width = w;
    if (height) *height = h;
    return out;
}

uint32_t* ReadJPEG(const void* data, size_t length, int32_t* width, int32_t* height) {
    if (!data || length == 0) return nullptr;
    // All library state lives in one block reached through a pointer that is
    // set before setjmp, so the error path sees it whole.
    JpegState* const state = (JpegState*)MemoryManager_Alloc(sizeof(JpegState));
    jpeg_decompress_struct* const info = &state->info;
    info->err = jpeg_std_error(&state->err.base);
    state->err.base.error_exit = Jpeg_ErrorExit;
    state->err.base.output_message = Jpeg_OutputMessage;
    if (setjmp(state->err.jump)) {
        jpeg_destroy_decompress(info);
        MemoryManager_Free(state->scratch);
        MemoryManager_Free(state->pixels);
        char message[JMSG_LENGTH_MAX];
        memcpy(message, state->err.message, sizeof(message));
        MemoryManager_Free(state);
        Error_Raise("%s", message);
        return nullptr;
    }
    jpeg_create_decompress(info);
    jpeg_source_mgr* source = &state->source;
    source->next_input_byte = (const JOCTET*)data;
    source->bytes_in_buffer = length;
    source->init_source = Jpeg_InitSource;
    source->fill_input_buffer = Jpeg_FillInput;
    source->skip_input_data = Jpeg_SkipInput;
    source->resync_to_restart = jpeg_resync_to_restart;
    source->term_source = Jpeg_TermSource;
    info->src = source;

    int rc;
    do {
        rc = jpeg_read_header(info, TRUE);
    } while (rc == JPEG_HEADER_TABLES_ONLY);
    if (rc == JPEG_SUSPENDED || info->image_width == 0 || info->image_height == 0 ||
        (uint64_t)info->image_width * info->image_height > kMaxImagePixels) {
        jpeg_destroy_decompress(info);
        MemoryManager_Free(state);
        return nullptr;
    }
    jpeg_start_decompress(info);
    const uint32_t w = info->output_width, h = info->output_height;
    const int components = info->output_components;
    if (w == 0 || h == 0 || (uint64_t)w * h > kMaxImagePixels || components < 1) {
        jpeg_destroy_decompress(info);
        MemoryManager_Free(state);
        return nullptr;
    }
    state->pixels = (uint8_t*)MemoryManager_Alloc((size_t)w * h * 4);
    state->scratch = (uint8_t*)MemoryManager_Alloc((size_t)w * (size_t)components);
    while (info->output_scanline < h) {
        uint8_t* row = state->pixels + (size_t)info->output_scanline * w * 4;
        JSAMPROW line = state->scratch;
        if (jpeg_read_scanlines(info, &line, 1) != 1) break;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* s = state->scratch + (size_t)x * components;
            uint8_t* d = row + (size_t)x * 4;
            if (components == 1) {
                d[0] = d[1] = d[2] = s[0];
                d[3] = 255;
            } else if (components == 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            } else if (components == 4) {
                memcpy(d, s, 4);
            }
        }
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    uint8_t* pixels = state->pixels;
    MemoryManager_Free(state->scratch);
    MemoryManager_Free(state);
    if (width) *width = (int32_t)w;
    if (height) *height = (int32_t)h;
    return (uint32_t*)pixels;
}

int write_png_file(const char* fileName, const uint32_t* pixels, int32_t width, int32_t height) {
    if (!fileName || !pixels || width <= 0 || height <= 0) return 0;
    char path[FILE_PATH_CAPACITY];
    if (File_ResolveSavePath(path, sizeof(path), fileName) != 0) return 0;
    File_CreateFolderOfPath(path);
    LoadSaveFile* file = LoadSave_fopen(path, "wb");
    if (!file) return 0;
    int ok = PngWrite_Steps(file, pixels, width, height);
    if (!LoadSave_fclose(file)) ok = 0;
    return ok;
}
