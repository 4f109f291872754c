// Text and binary files by handle.
#include "runtime/builtins/Function_File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/core/FileConsole.h"
#include "runtime/builtins/FunctionFileInternal.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/LoadSaveFOpen.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr int32_t kHandles = 32;  // handles 1..31; slot 0 is never used
const char* const kMaximum = "Cannot open another file (maximum exceeded).";

enum TextState { TEXT_FREE = 0, TEXT_READ = 1, TEXT_WRITE = 2 };

struct TextSlot {
    std::string name;  // resolved path
    LoadSaveFile* stream = nullptr;
    int state = TEXT_FREE;
};

enum BinMode { BIN_READ = 0, BIN_WRITE = 1, BIN_READ_WRITE = 2 };

struct BinSlot {
    std::string name;  // resolved path (where a writable file is written)
    int mode = BIN_READ;
    LoadSaveFile* stream = nullptr;
    bool inUse = false;
};

TextSlot g_Text[kHandles];
BinSlot g_Bin[kHandles];

int32_t FreeTextHandle() {
    for (int32_t i = 1; i < kHandles; ++i)
        if (g_Text[i].state == TEXT_FREE) return i;
    return -1;
}

int32_t FreeBinHandle() {
    for (int32_t i = 1; i < kHandles; ++i)
        if (!g_Bin[i].inUse) return i;
    return -1;
}

// Closes the stream, writing a writable one; a write that failed is said on
// the console (the file on disk is then as it was).
void CloseStream(LoadSaveFile* stream, const std::string& name) {
    if (!LoadSave_fclose(stream))
        FileConsole_Printf("Error! could not write '%s' (%s); the file is left as it was\n", name.c_str(),
                           std::strerror(errno));
}

void CloseText(TextSlot& slot) {
    CloseStream(slot.stream, slot.name);
    slot = TextSlot{};
}

void CloseBin(BinSlot& slot) {
    CloseStream(slot.stream, slot.name);
    slot = BinSlot{};
}

// A stream that is never written over a copy of the text.
LoadSaveFile* StreamOverText(const char* text) {
    size_t length = std::strlen(text);
    LoadSaveFile* file = (LoadSaveFile*)MemoryManager_Alloc(sizeof(LoadSaveFile));
    file->data = (uint8_t*)MemoryManager_Alloc(length + 1);
    std::memcpy(file->data, text, length);
    file->capacity = (int64_t)length;
    file->used = (int64_t)length;
    return file;
}

// The text stream of a handle in the state, or null after raising message.
LoadSaveFile* TextStream(const RValue* args, int state, const char* message) {
    int32_t handle = Arg_GetInt32(args, 0);
    if (handle < 1 || handle >= kHandles || g_Text[handle].state != state) {
        Error_Raise("%s", message);
        return nullptr;
    }
    return g_Text[handle].stream;
}

BinSlot* BinHandle(const RValue* args, const char* message) {
    int32_t handle = Arg_GetInt32(args, 0);
    if (handle < 1 || handle >= kHandles || !g_Bin[handle].inUse) {
        Error_Raise("%s", message);
        return nullptr;
    }
    return &g_Bin[handle];
}

void ReturnBytes(RValue* result, const uint8_t* bytes, int64_t n) {
    RValue_InitStringCopyN(result, n > 0 ? (const char*)bytes : "", (uint32_t)n);
}

// ---- Text files ----

static BUILTIN(F_FileTextOpenRead) {
    *result = RValue_Real(-1);
    int32_t handle = FreeTextHandle();
    if (handle < 0) {
        Error_Raise("%s", kMaximum);
        return;
    }
    const char* name = Arg_GetString(args, 0);
    std::string path = File_ResolveForReading(name);
    LoadSaveFile* stream = path.empty() ? nullptr : LoadSave_fopen(path.c_str(), "rt");
    if (!stream) {
        FileConsole_Printf("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    g_Text[handle] = TextSlot{path, stream, TEXT_READ};
    result->real = handle;
}

void OpenTextForWriting(RValue* result, const char* name, bool append) {
    *result = RValue_Real(-1);
    int32_t handle = FreeTextHandle();
    if (handle < 0) {
        Error_Raise("%s", kMaximum);
        return;
    }
    std::string path = File_ResolveSave(name);
    if (!path.empty() && append && !File_ExistsInSaveArea(name) && File_ExistsInBundle(name)) {
        // The file beside the game is the start of the appended one.
        int32_t length = 0;
        uint8_t* bytes = File_LoadFromBundle(name, &length);
        if (bytes) File_SaveToSaveArea(path.c_str(), bytes, length);
        MemoryManager_Free(bytes);
    }
    if (!path.empty()) File_CreateFolderOfPath(path.c_str());
    LoadSaveFile* stream = path.empty() ? nullptr : LoadSave_fopen(path.c_str(), append ? "a" : "w");
    if (!stream) {
        FileConsole_Printf("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    g_Text[handle] = TextSlot{path, stream, TEXT_WRITE};
    result->real = handle;
}

static BUILTIN(F_FileTextOpenWrite) { OpenTextForWriting(result, Arg_GetString(args, 0), false); }
static BUILTIN(F_FileTextOpenAppend) { OpenTextForWriting(result, Arg_GetString(args, 0), true); }

static BUILTIN(F_FileTextOpenFromString) {
    *result = RValue_Real(-1);
    int32_t handle = FreeTextHandle();
    if (handle < 0) {
        Error_Raise("%s", kMaximum);
        return;
    }
    if (RValue_Kind(args[0]) != VALUE_STRING) {
        FileConsole_Printf("ERROR!!! :: wrong type for filename\n");
        return;
    }
    g_Text[handle] = TextSlot{"FileFromString", StreamOverText(RValue_Text(&args[0])), TEXT_READ};
    result->real = handle;
}

static BUILTIN(F_FileTextClose) {
    int32_t handle = Arg_GetInt32(args, 0);
    if (handle < 1 || handle >= kHandles) {
        Error_Raise("Trying to close text file that has not been opened.");
        return;
    }
    if (g_Text[handle].state != TEXT_FREE) CloseText(g_Text[handle]);
}

const char* const kNotReading = "File is not opened for reading.";
const char* const kNotWriting = "File not opened for writing.";

static BUILTIN(F_FileTextReadln) {
    LoadSaveFile* f = TextStream(args, TEXT_READ, kNotReading);
    if (!f) return;
    int64_t start = f->cursor < f->used ? f->cursor : f->used;
    int64_t end = start;
    while (end < f->used && f->data[end] != '\n') ++end;
    if (end < f->used) ++end;  // the line feed stays with the line
    f->cursor = end > f->cursor ? end : f->cursor;
    ReturnBytes(result, f->data + start, end - start);
}

static BUILTIN(F_FileTextReadString) {
    LoadSaveFile* f = TextStream(args, TEXT_READ, kNotReading);
    if (!f) return;
    int64_t start = f->cursor < f->used ? f->cursor : f->used;
    int64_t end = start;
    while (end < f->used && f->data[end] != '\n' && f->data[end] != '\r') ++end;
    f->cursor = end > f->cursor ? end : f->cursor;
    ReturnBytes(result, f->data + start, end - start);
}

static BUILTIN(F_FileTextReadReal) {
    *result = RValue_Real(0);
    LoadSaveFile* f = TextStream(args, TEXT_READ, kNotReading);
    if (!f) return;
    LoadSave_freadReal(f, &result->real);
}

static BUILTIN(F_FileTextEof) {
    *result = RValue_Real(0);
    LoadSaveFile* f = TextStream(args, TEXT_READ, kNotReading);
    if (f) result->real = LoadSave_feof(f) ? 1 : 0;
}

static BUILTIN(F_FileTextEoln) {
    *result = RValue_Real(0);
    LoadSaveFile* f = TextStream(args, TEXT_READ, kNotReading);
    if (f) result->real = LoadSave_feoln(f) ? 1 : 0;
}

static BUILTIN(F_FileTextWriteString) {
    LoadSaveFile* f = TextStream(args, TEXT_WRITE, kNotWriting);
    if (f) LoadSave_fputs(f, Arg_GetString(args, 1));
}

static BUILTIN(F_FileTextWriteReal) {
    LoadSaveFile* f = TextStream(args, TEXT_WRITE, kNotWriting);
    if (!f) return;
    char text[64];
    std::snprintf(text, sizeof text, "%g ", Arg_GetReal(args, 1));
    LoadSave_fputs(f, text);
}

static BUILTIN(F_FileTextWriteln) {
    LoadSaveFile* f = TextStream(args, TEXT_WRITE, kNotWriting);
    if (f) LoadSave_fwrite("\r\n", 1, 2, f);
}

// ---- Binary files ----

static BUILTIN(F_FileBinOpen) {
    *result = RValue_Real(-1);
    int32_t handle = FreeBinHandle();
    if (handle < 0) {
        Error_Raise("%s", kMaximum);
        return;
    }
    std::string name = Arg_GetString(args, 0);
    int32_t mode = Arg_GetInt32(args, 1);
    std::string found = File_ResolveForReading(name.c_str());
    std::string save = File_ResolveSave(name.c_str());
    LoadSaveFile* stream = nullptr;
    std::string path;
    if (mode == BIN_WRITE || mode == BIN_READ_WRITE) {
        // Written into the save area; a read-write file starts from the copy found.
        path = save;
        if (!path.empty()) {
            File_CreateFolderOfPath(path.c_str());
            stream = LoadSave_fopen(path.c_str(), "wb");
            if (stream && mode == BIN_READ_WRITE && !found.empty()) {
                int32_t length = 0;
                uint8_t* bytes = File_LoadWhole(found.c_str(), &length);
                if (bytes) {
                    LoadSave_fwrite(bytes, 1, (size_t)length, stream);
                    LoadSave_fseek(stream, 0, 0);
                }
                MemoryManager_Free(bytes);
            }
        }
    } else {
        mode = BIN_READ;
        path = found;
        if (!path.empty()) stream = LoadSave_fopen(path.c_str(), "rb");
    }
    if (!stream) {
        FileConsole_Printf("Error opening binary file %s\n", name.c_str());
        return;
    }
    g_Bin[handle] = BinSlot{path, mode, stream, true};
    result->real = handle;
}

static BUILTIN(F_FileBinRewrite) {
    BinSlot* slot = BinHandle(args, "Trying to rewrite unopened file.");
    if (!slot) return;
    LoadSave_fclose(slot->stream);
    // A file found beside the game is rewritten into the save area.
    std::string path = File_ResolveSave(slot->name.c_str());
    slot->stream = path.empty() ? nullptr : LoadSave_fopen(path.c_str(), "wb");
    if (!slot->stream) {
        *slot = BinSlot{};
        return;
    }
    slot->name = path;
    slot->mode = BIN_WRITE;
}

static BUILTIN(F_FileBinClose) {
    BinSlot* slot = BinHandle(args, "Trying to close unopened file.");
    if (slot) CloseBin(*slot);
}

const char* const kNotOpened = "File is not opened.";

static BUILTIN(F_FileBinPosition) {
    *result = RValue_Real(0);
    if (BinSlot* slot = BinHandle(args, kNotOpened)) result->real = (double)LoadSave_ftell(slot->stream);
}

static BUILTIN(F_FileBinSize) {
    *result = RValue_Real(0);
    if (BinSlot* slot = BinHandle(args, kNotOpened)) result->real = (double)slot->stream->used;
}

static BUILTIN(F_FileBinSeek) {
    BinSlot* slot = BinHandle(args, kNotOpened);
    if (slot) LoadSave_fseek(slot->stream, Arg_GetInt32(args, 1), 0);
}

static BUILTIN(F_FileBinReadByte) {
    *result = RValue_Real(0);
    BinSlot* slot = BinHandle(args, kNotOpened);
    if (!slot) return;
    LoadSaveFile* f = slot->stream;
    if (slot->mode == BIN_WRITE || f->cursor >= f->used) {
        Error_Raise("Error reading byte.");
        return;
    }
    result->real = f->data[f->cursor++];
}

static BUILTIN(F_FileBinWriteByte) {
    BinSlot* slot = BinHandle(args, kNotOpened);
    if (!slot) return;
    uint8_t byte = (uint8_t)Arg_GetInt32(args, 1);
    if (slot->mode != BIN_READ) LoadSave_fwrite(&byte, 1, 1, slot->stream);
}

}  // namespace

std::string File_ResolveForReading(const char* name) {
    char path[FILE_PATH_CAPACITY];
    if (File_ExistsInSaveArea(name) && File_ResolveSavePath(path, sizeof path, name) == 0) return path;
    if (File_ExistsInBundle(name) && File_ResolveBundlePath(path, sizeof path, name) == 0) return path;
    return std::string();
}

std::string File_ResolveSave(const char* name) {
    char path[FILE_PATH_CAPACITY];
    return File_ResolveSavePath(path, sizeof path, name) == 0 ? std::string(path) : std::string();
}

void File_CloseAllBinary() {
    for (BinSlot& slot : g_Bin)
        if (slot.inUse) CloseBin(slot);
    AsyncRequest_Clear();
}

void File_CloseAllText() {
    for (TextSlot& slot : g_Text)
        if (slot.state != TEXT_FREE) CloseText(slot);
}

void File_RegisterHandleBuiltins() {
    for (TextSlot& slot : g_Text) slot = TextSlot{};
    for (BinSlot& slot : g_Bin) slot = BinSlot{};
    static const BuiltinEntry kBuiltins[] = {
        {"file_text_open_read", F_FileTextOpenRead, 1},
        {"file_text_open_write", F_FileTextOpenWrite, 1},
        {"file_text_open_append", F_FileTextOpenAppend, 1},
        {"file_text_open_from_string", F_FileTextOpenFromString, 1},
        {"file_text_close", F_FileTextClose, 1},
        {"file_text_readln", F_FileTextReadln, 1},
        {"file_text_read_string", F_FileTextReadString, 1},
        {"file_text_read_real", F_FileTextReadReal, 1},
        {"file_text_eof", F_FileTextEof, 1},
        {"file_text_eoln", F_FileTextEoln, 1},
        {"file_text_write_string", F_FileTextWriteString, 2},
        {"file_text_write_real", F_FileTextWriteReal, 2},
        {"file_text_writeln", F_FileTextWriteln, 1},
        {"file_bin_open", F_FileBinOpen, 2},
        {"file_bin_rewrite", F_FileBinRewrite, 1},
        {"file_bin_close", F_FileBinClose, 1},
        {"file_bin_position", F_FileBinPosition, 1},
        {"file_bin_size", F_FileBinSize, 1},
        {"file_bin_seek", F_FileBinSeek, 2},
        {"file_bin_read_byte", F_FileBinReadByte, 1},
        {"file_bin_write_byte", F_FileBinWriteByte, 2},
    };
    Function_AddTable(kBuiltins);
}
