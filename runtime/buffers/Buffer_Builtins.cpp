// The buffer builtins: argument checks, a call into the buffer, the result.
#include <cstring>
#include <mutex>
#include <string>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/core/FileConsole.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/core/Support_Various.h"
#include "runtime/core/MemoryManager.h"

namespace {

// The buffer of argument n, or null after "Illegal Buffer Index %d".
IBuffer* ArgBuffer(RValue* args, int n) {
    int32_t index = Arg_GetInt32(args, n);
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) Error_Raise("Illegal Buffer Index %d", index);
    return buffer;
}

// The index a value names for the query builtins, which never raise.
bool QuietIndex(const RValue* v, int32_t* index) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL: *index = Real_TruncToInt32(v->real); return true;
    case VALUE_INT32:
    case VALUE_REF: *index = v->v32; return true;
    case VALUE_INT64: *index = (int32_t)v->v64; return true;
    case VALUE_STRING: {
        double d = 0;
        if (!Text_ToReal(RValue_Text(v), &d)) return false;
        *index = Real_TruncToInt32(d);
        return true;
    }
    default: return false;
    }
}

IBuffer* QuietBuffer(RValue* args) {
    int32_t index = -1;
    return QuietIndex(&args[0], &index) ? Buffer_GetByIndex(index) : nullptr;
}

void SetReal(RValue* result, double d) { *result = RValue_Real(d); }

// Stores a block made by Compress/Decompress as a new buffer like the source.
int32_t AdoptBlock(uint8_t* block, int32_t size, const IBuffer* like) {
    if (like->kind == BUFFER_FAST) {
        int32_t index = Buffer_CreateFromMemory(block, size, false, BUFFER_FAST, 1);
        MemoryManager_Free(block);
        return index;
    }
    return Buffer_CreateFromMemory(block, size, true, like->kind, like->alignment);
}

// ---- Creation and lifetime ----

static BUILTIN(F_BufferCreate) {
    SetReal(result, -1);
    int32_t size = Arg_GetInt32(args, 0);
    int32_t kind = Arg_GetInt32(args, 1);
    int32_t alignment = Arg_GetInt32(args, 2);
    if (size < 0) {
        Error_Raise("buffer_create: Illegal size %d", size);
        return;
    }
    if (alignment < 1 || alignment > BUFFER_MAX_ALIGNMENT) {
        Error_Raise("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    SetReal(result, Buffer_Create(size, kind, alignment));
}

static BUILTIN(F_BufferDelete) {
    int32_t index = Arg_GetInt32(args, 0);
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) return;
    if (buffer->useCount > 0) {
        Error_Raise("Cannot delete buffer, it's in use by %d others", buffer->useCount);
        return;
    }
    Buffer_DeleteByIndex(index);
}

static BUILTIN(F_BufferExists) { *result = RValue_Bool(QuietBuffer(args) != nullptr); }

static BUILTIN(F_BufferGetType) {
    IBuffer* b = QuietBuffer(args);
    SetReal(result, b ? b->kind : -1);
}

static BUILTIN(F_BufferGetAlignment) {
    IBuffer* b = QuietBuffer(args);
    SetReal(result, b ? b->alignment : -1);
}

static BUILTIN(F_BufferGetSize) {
    SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) SetReal(result, b->size);
}

static BUILTIN(F_BufferTell) {
    SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(args, 0)) SetReal(result, b->position);
}

static BUILTIN(F_BufferGetAddress) {
    if (IBuffer* b = ArgBuffer(args, 0)) *result = RValue_Ptr(b->data);
}

static BUILTIN(F_BufferSizeof) { SetReal(result, Buffer_TypeSize(Arg_GetInt32(args, 0))); }

static BUILTIN(F_BufferResize) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    b->Resize(Arg_GetInt32(args, 1));
}

static BUILTIN(F_BufferSetUsedSize) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t size = Arg_GetInt32(args, 1);
    if (size < 0) {
        Error_Raise("Illegal size passed to buffer_set_used_size %d", size);
        return;
    }
    b->NoteUsed(size);
}

// ---- Values and positions ----

static BUILTIN(F_BufferWrite) {
    SetReal(result, -1);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    SetReal(result, b->WriteValue(Arg_GetInt32(args, 1), &args[2]));
}

static BUILTIN(F_BufferRead) {
    SetReal(result, 0);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t type = Arg_GetInt32(args, 1);
    if (b->ReadValue(type, result) != BUFFER_OK && RValue_Kind(*result) == VALUE_REAL &&
        result->real == BUFFER_READ_OUTSIDE) {
        *result = RValue_Real(0);
        Error_Raise("Attempting to read from outside the buffer, returning 0");
    }
}

static BUILTIN(F_BufferPeek) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    b->PeekValue(offset, Arg_GetInt32(args, 2), result);
}

static BUILTIN(F_BufferPoke) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    b->PokeValue(offset, Arg_GetInt32(args, 2), &args[3]);
}

static BUILTIN(F_BufferSeek) {
    SetReal(result, -1);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t base = Arg_GetInt32(args, 1);
    SetReal(result, b->Seek(base, Arg_GetInt32(args, 2)));
}

static BUILTIN(F_BufferFill) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    int32_t type = Arg_GetInt32(args, 2);
    int32_t size = Arg_GetInt32(args, 4);
    b->Fill(offset, size, type, &args[3], 0, true);
}

static BUILTIN(F_BufferCopy) {
    SetReal(result, 0);
    int32_t sourceIndex = Arg_GetInt32(args, 0);
    int32_t destinationIndex = Arg_GetInt32(args, 3);
    IBuffer* source = Buffer_GetByIndex(sourceIndex);
    if (!source) {
        Error_Raise("Illegal Source Buffer Index %d", sourceIndex);
        return;
    }
    IBuffer* destination = Buffer_GetByIndex(destinationIndex);
    if (!destination) {
        Error_Raise("Illegal Destination Buffer Index %d", destinationIndex);
        return;
    }
    if (source == destination) {
        Error_Raise("Source and Destination buffers can't be the same");
        return;
    }
    int32_t sourceOffset = Arg_GetInt32(args, 1);
    int32_t size = Arg_GetInt32(args, 2);
    source->CopyTo(sourceOffset, size, destination, Arg_GetInt32(args, 4));
}

// ---- Files, text and hashes ----

static BUILTIN(F_BufferSave) {
    SetReal(result, 0);
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    b->Save(Arg_GetString(args, 1), 0, -1);
}

static BUILTIN(F_BufferSaveExt) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    std::string name = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    b->Save(name.c_str(), offset, Arg_GetInt32(args, 3));
}

static BUILTIN(F_BufferLoad) {
    SetReal(result, -1);
    const char* name = Arg_GetString(args, 0);
    IBuffer* b = new Buffer_Standard();
    if (!b->Load(name, 0, -1, 0)) {
        delete b;
        FileConsole_Printf("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
        return;
    }
    SetReal(result, Buffer_Adopt(b));
}

static BUILTIN(F_BufferLoadExt) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    std::string name = Arg_GetString(args, 1);
    b->Load(name.c_str(), 0, -1, Arg_GetInt32(args, 2));
}

static BUILTIN(F_BufferLoadPartial) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    std::string name = Arg_GetString(args, 1);
    int32_t sourceOffset = Arg_GetInt32(args, 2);
    int32_t sourceSize = Arg_GetInt32(args, 3);
    b->Load(name.c_str(), sourceOffset, sourceSize, Arg_GetInt32(args, 4));
}

static BUILTIN(F_BufferBase64Encode) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    b->Base64Encode(result, offset, Arg_GetInt32(args, 2));
}

static BUILTIN(F_BufferBase64Decode) {
    SetReal(result, -1);
    const char* text = Arg_GetString(args, 0);
    IBuffer* b = new Buffer_Standard();
    if (!b->Base64Decode(text, 0, -1)) {
        delete b;
        return;
    }
    SetReal(result, Buffer_Adopt(b));
}

static BUILTIN(F_BufferBase64DecodeExt) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    std::string text = Arg_GetString(args, 1);
    b->Base64Decode(text.c_str(), Arg_GetInt32(args, 2), -1);
}

static BUILTIN(F_BufferMd5) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    b->Md5(result, offset, Arg_GetInt32(args, 2));
}

static BUILTIN(F_BufferSha1) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    b->Sha1(result, offset, Arg_GetInt32(args, 2));
}

static BUILTIN(F_BufferCrc32) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t offset = Arg_GetInt32(args, 1);
    b->Crc32(result, offset, Arg_GetInt32(args, 2));
}

static BUILTIN(F_BufferCompress) {
    SetReal(result, -1);
    IBuffer* b = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!b) {
        Error_Raise("Error in buffer_compress(): Illegal Buffer Index");
        return;
    }
    int32_t offset = Arg_GetInt32(args, 1);
    int32_t size = Arg_GetInt32(args, 2);
    int32_t compressed = 0;
    uint8_t* block = b->Compress(offset, size, &compressed);
    if (block) SetReal(result, AdoptBlock(block, compressed, b));
}

static BUILTIN(F_BufferDecompress) {
    SetReal(result, -1);
    IBuffer* b = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!b) {
        Error_Raise("Error in buffer_decompress(): Illegal Buffer Index");
        return;
    }
    int32_t size = 0;
    uint8_t* block = b->Decompress(&size);
    if (block) SetReal(result, AdoptBlock(block, size, b));
}

// ---- Surfaces and vertex buffers ----

bool SurfaceExists(int32_t surface) {
    const BufferGraphicsHooks* g = Buffer_GetGraphicsHooks();
    return g->surfaceExists && g->surfaceExists(surface);
}

static BUILTIN(F_BufferGetSurface) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t surface = Arg_GetInt32(args, 1);
    if (!SurfaceExists(surface)) {
        Error_Raise("surface does not exist %d", surface);
        return;
    }
    b->Seek(0, Arg_GetInt32(args, 2));
    b->GetSurface(surface);
}

static BUILTIN(F_BufferSetSurface) {
    IBuffer* b = ArgBuffer(args, 0);
    if (!b) return;
    int32_t surface = Arg_GetInt32(args, 1);
    if (!SurfaceExists(surface)) {
        Error_Raise("surface does not exist %d", surface);
        return;
    }
    b->SetSurface(surface, Arg_GetInt32(args, 2));
}

bool FindVertexBuffer(int32_t index, VertexBufferView* view) {
    const BufferGraphicsHooks* g = Buffer_GetGraphicsHooks();
    *view = VertexBufferView{nullptr, 0, 0, false};
    return g->vertexBuffer && g->vertexBuffer(index, view);
}

// Checks a range of *count vertices from first against the vertex buffer and
// cuts it at the buffer's end; false after the message (named by prefix).
bool VertexRange(const VertexBufferView& view, int32_t first, int32_t* count, const char* prefix) {
    if (*count <= 0) {
        Error_Raise("%sSpecified number of verts invalid.", prefix);
        return false;
    }
    if (first < 0 || first >= view.vertexCount) {
        Error_Raise("%sSpecified start vertex out of range.", prefix);
        return false;
    }
    if (view.vertexSize <= 0) {
        Error_Raise("%svertex format is invalid.", prefix);
        return false;
    }
    if (*count > view.vertexCount - first) *count = view.vertexCount - first;
    return true;
}

// Creates a buffer of count vertices from first; the checks of both creation builtins.
void CreateFromVertices(RValue* result, RValue* args, bool ext) {
    SetReal(result, -1);
    const char* prefix = ext ? "buffer_create_from_vertex_buffer_ext: " : "buffer_create_from_vertex_buffer: ";
    VertexBufferView view;
    if (!FindVertexBuffer(Arg_GetInt32(args, 0), &view)) {
        Error_Raise("%sSpecified vertex buffer doesn't exist.", prefix);
        return;
    }
    if (view.frozen) {
        Error_Raise("%sCan't create buffer from frozen vertex buffer.", prefix);
        return;
    }
    if (view.vertexCount <= 0 || !view.data || (!ext && view.vertexSize <= 0)) {
        Error_Raise("%sCan't create buffer from empty vertex buffer.", prefix);
        return;
    }
    int32_t kind = Arg_GetInt32(args, 1);
    int32_t alignment = Arg_GetInt32(args, 2);
    if (alignment < 1 || alignment > BUFFER_MAX_ALIGNMENT) {
        Error_Raise("%sIllegal alignment size", prefix);
        return;
    }
    int32_t first = 0, count = view.vertexCount;
    if (ext) {
        first = Arg_GetInt32(args, 3);
        count = Arg_GetInt32(args, 4);
        if (!VertexRange(view, first, &count, prefix)) return;
    }
    int64_t bytes = (int64_t)count * view.vertexSize;
    int32_t index = bytes <= BUFFER_MAX_SIZE ? Buffer_Create((int32_t)bytes, kind, alignment) : -1;
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        Error_Raise("buffer_create_from_vertex_buffer: Error occurred created buffer");
        return;
    }
    std::memcpy(b->data, view.data + (int64_t)first * view.vertexSize, (size_t)bytes);
    b->usedSize = b->size;
    SetReal(result, index);
}

static BUILTIN(F_BufferCreateFromVertexBuffer) { CreateFromVertices(result, args, false); }
static BUILTIN(F_BufferCreateFromVertexBufferExt) { CreateFromVertices(result, args, true); }

static BUILTIN(F_BufferCopyFromVertexBuffer) {
    const char* prefix = "buffer_copy_from_vertex_buffer: ";
    VertexBufferView view;
    if (!FindVertexBuffer(Arg_GetInt32(args, 0), &view)) {
        Error_Raise("%sIllegal Vertex Buffer Index", prefix);
        return;
    }
    if (view.frozen) {
        Error_Raise("%sCan't copy from frozen vertex buffer.", prefix);
        return;
    }
    if (view.vertexCount <= 0 || !view.data) {
        Error_Raise("%sCan't copy from empty vertex buffer.", prefix);
        return;
    }
    int32_t first = Arg_GetInt32(args, 1);
    int32_t count = Arg_GetInt32(args, 2);
    if (!VertexRange(view, first, &count, prefix)) return;
    IBuffer* b = Buffer_GetByIndex(Arg_GetInt32(args, 3));
    if (!b) {
        Error_Raise("%sIllegal Destination Buffer Index", prefix);
        return;
    }
    int64_t bytes = (int64_t)count * view.vertexSize;
    if (bytes > BUFFER_MAX_SIZE) return;
    Buffer_CopyMemoryIn(b, view.data + (int64_t)first * view.vertexSize, (int32_t)bytes, 0, (int32_t)bytes,
                        Arg_GetInt32(args, 4), b->IsGrow(), b->IsWrap(), false);
}

// ---- Asynchronous saves and loads ----

static BUILTIN(F_BufferAsyncGroupBegin) { AsyncBuffer_GroupBegin(result, Arg_GetString(args, 0)); }

static BUILTIN(F_BufferAsyncGroupOption) {
    std::string option = Arg_GetString(args, 0);
    SetReal(result, AsyncBuffer_GroupOption(option.c_str(), &args[1]));
}

static BUILTIN(F_BufferAsyncGroupEnd) { AsyncBuffer_GroupEnd(result); }

static BUILTIN(F_BufferSaveAsync) {
    int32_t index = Arg_GetInt32(args, 0);
    std::string file = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    AsyncBuffer_Save(result, index, file.c_str(), offset, Arg_GetInt32(args, 3));
}

static BUILTIN(F_BufferLoadAsync) {
    int32_t index = Arg_GetInt32(args, 0);
    std::string file = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    AsyncBuffer_Load(result, index, file.c_str(), offset, Arg_GetInt32(args, 3));
}

Mutex g_BufferMutex;
}  // namespace

void Buffer_RegisterBuiltins() {
    static std::once_flag once;
    // "Buffer_Alloc" is made by the table on its first use.
    std::call_once(once, [] { Mutex_Create(&g_BufferMutex, "g_pBufferMutex"); });

    static const BuiltinEntry kBuiltins[] = {
        {"buffer_create", F_BufferCreate, 3},
        {"buffer_delete", F_BufferDelete, 1},
        {"buffer_exists", F_BufferExists, 1},
        {"buffer_get_type", F_BufferGetType, 1},
        {"buffer_get_alignment", F_BufferGetAlignment, 1},
        {"buffer_get_size", F_BufferGetSize, 1},
        {"buffer_tell", F_BufferTell, 1},
        {"buffer_get_address", F_BufferGetAddress, 1},
        {"buffer_sizeof", F_BufferSizeof, 1},
        {"buffer_resize", F_BufferResize, 2},
        {"buffer_set_used_size", F_BufferSetUsedSize, 2},

        {"buffer_write", F_BufferWrite, 3},
        {"buffer_read", F_BufferRead, 2},
        {"buffer_peek", F_BufferPeek, 3},
        {"buffer_poke", F_BufferPoke, 4},
        {"buffer_seek", F_BufferSeek, 3},
        {"buffer_fill", F_BufferFill, 5},
        {"buffer_copy", F_BufferCopy, 5},

        {"buffer_save", F_BufferSave, 2},
        {"buffer_save_ext", F_BufferSaveExt, 4},
        {"buffer_load", F_BufferLoad, 1},
        {"buffer_load_ext", F_BufferLoadExt, 3},
        {"buffer_load_partial", F_BufferLoadPartial, 5},
        {"buffer_base64_encode", F_BufferBase64Encode, 3},
        {"buffer_base64_decode", F_BufferBase64Decode, 1},
        {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
        {"buffer_md5", F_BufferMd5, 3},
        {"buffer_sha1", F_BufferSha1, 3},
        {"buffer_crc32", F_BufferCrc32, 3},
        {"buffer_compress", F_BufferCompress, 3},
        {"buffer_decompress", F_BufferDecompress, 1},

        {"buffer_get_surface", F_BufferGetSurface, 3},
        {"buffer_set_surface", F_BufferSetSurface, 3},
        {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
        {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
        {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},

        {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
        {"buffer_async_group_option", F_BufferAsyncGroupOption, 2},
        {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
        {"buffer_save_async", F_BufferSaveAsync, 4},
        {"buffer_load_async", F_BufferLoadAsync, 4},
    };
    Function_AddTable(kBuiltins);

    // Events that carry a buffer (audio recordings, downloads) give it back after delivery.
    AsyncRequest_SetBufferReleaser(Buffer_DeleteByIndex);
}
