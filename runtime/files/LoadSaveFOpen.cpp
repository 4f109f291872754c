#include "runtime/files/LoadSaveFOpen.h"

#include <cstdlib>
#include <cstring>

#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/MemoryManager.h"

namespace {
LoadSaveFile* NewHandle(uint8_t* data, int64_t size) {
    LoadSaveFile* file = (LoadSaveFile*)MemoryManager_Alloc(sizeof(LoadSaveFile));
    file->data = data;
    file->capacity = size;
    file->used = size;
    return file;
}

bool Reserve(LoadSaveFile* file, int64_t needed) {
    if (needed <= file->capacity) return true;
    if (needed > (int64_t)0x7FFFFFFF) return false;  // files stay below 2 GiB
    int64_t grown = file->capacity * 2 > needed ? file->capacity * 2 : needed;
    if (grown > (int64_t)0x7FFFFFFF) grown = needed;
    file->data = (uint8_t*)MemoryManager_Realloc(file->data, (size_t)file->capacity, (size_t)grown);
    file->capacity = grown;
    return true;
}

size_t WriteBytes(LoadSaveFile* file, const uint8_t* bytes, size_t n) {
    if (!file || !bytes || n == 0) return 0;
    if (!Reserve(file, file->cursor + (int64_t)n)) return 0;
    std::memcpy(file->data + file->cursor, bytes, n);
    file->cursor += (int64_t)n;
    if (file->cursor > file->used) file->used = file->cursor;
    return n;
}

inline bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

LoadSaveFile* LoadSave_fopen(const char* name, const char* mode) {
    if (!name || !*name || !mode) return nullptr;
    bool read = std::strpbrk(mode, "ra") != nullptr;
    bool write = std::strpbrk(mode, "wa+") != nullptr;
    bool text = std::strchr(mode, 't') != nullptr;
    bool append = std::strchr(mode, 'a') != nullptr;
    LoadSaveFile* file = nullptr;
    if (read) {
        int32_t size = 0;
        uint8_t* data = File_LoadFromBundle(name, &size);
        if (!data) data = File_LoadFromSaveArea(name, &size);
        if (data) {
            file = NewHandle(data, size);
            if (text && size > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) file->cursor = 3;
        }
    }
    if (write) {
        if (!file)
            file = NewHandle((uint8_t*)MemoryManager_Alloc(1), 0);
        else if (append)
            file->cursor = file->used;
        if (file->cursor > file->used) file->used = file->cursor < file->capacity ? file->cursor : file->capacity;
        file->fileName = String_Duplicate(name);
        file->writeFlag = 1;
    }
    if (file) file->textMode = text ? 1 : 0;
    return file;
}

bool LoadSave_fclose(LoadSaveFile* file) {
    if (!file) return false;
    bool ok = true;
    if (file->writeFlag && file->fileName)
        ok = File_SaveToSaveArea(file->fileName, file->data, (int32_t)file->used);
    MemoryManager_Free(file->fileName);
    MemoryManager_Free(file->data);
    MemoryManager_Free(file);
    return ok;
}

int LoadSave_fgetc(LoadSaveFile* file) {
    if (!file) return 255;
    int64_t at = file->cursor++;
    return at < file->used ? file->data[at] : 255;
}

size_t LoadSave_fread(void* destination, size_t size, size_t count, LoadSaveFile* file) {
    if (!file || !destination || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    int64_t left = file->used - file->cursor;
    if (left <= 0) return 0;
    size_t n = size * count < (size_t)left ? size * count : (size_t)left;
    std::memcpy(destination, file->data + file->cursor, n);
    file->cursor += (int64_t)n;
    return n;
}

size_t LoadSave_fwrite(const void* source, size_t size, size_t count, LoadSaveFile* file) {
    if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    return WriteBytes(file, (const uint8_t*)source, size * count);
}

int32_t LoadSave_fputs(LoadSaveFile* file, const char* text) {
    if (!file || !text) return 0;
    int32_t written = 0;
    const char* run = text;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && (p == text || p[-1] != '\r')) {
            written += (int32_t)WriteBytes(file, (const uint8_t*)run, (size_t)(p - run));
            written += (int32_t)WriteBytes(file, (const uint8_t*)"\r\n", 2);
            run = p + 1;
        }
    }
    written += (int32_t)WriteBytes(file, (const uint8_t*)run, std::strlen(run));
    return written;
}

int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin) {
    if (!file) return 0;
    int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = file->cursor; break;
    case 2: base = file->used; break;
    default: return file->cursor;
    }
    int64_t at = base + offset;
    file->cursor = at < 0 ? 0 : at;
    return file->cursor;
}

int64_t LoadSave_ftell(LoadSaveFile* file) { return file ? file->cursor : 0; }

bool LoadSave_feof(LoadSaveFile* file) { return !file || file->cursor >= file->used; }

bool LoadSave_feoln(LoadSaveFile* file) {
    if (LoadSave_feof(file)) return true;
    uint8_t c = file->data[file->cursor];
    return c == '\r' || c == '\n';
}

int32_t LoadSave_freadReal(LoadSaveFile* file, double* number) {
    if (number) *number = 0.0;
    if (!file) return 0;
    while (file->cursor < file->used && IsSpace(file->data[file->cursor])) ++file->cursor;
    int64_t left = file->used - file->cursor;
    if (left <= 0) return 0;
    // A number is read from a terminated copy, so it ends at the end of the data.
    char window[512];
    size_t n = left < (int64_t)sizeof window - 1 ? (size_t)left : sizeof window - 1;
    std::memcpy(window, file->data + file->cursor, n);
    window[n] = 0;
    char* end = window;
    double value = std::strtod(window, &end);
    int32_t used = (int32_t)(end - window);
    if (used <= 0) return 0;
    file->cursor += used;
    if (number) *number = value;
    return used;
}
