#include "runtime/files/LoadSave.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/JobManager.h"
#include "runtime/core/MemoryManager.h"

FileAccessList g_FileReadAccess;
FileAccessList g_FileWriteAccess;

namespace {
int Refuse(char* out, int capacity) {
    if (out && capacity > 0) out[0] = 0;
    return -1;
}

int Deliver(char* out, int capacity, const std::string& path) {
    if (!out || capacity <= 0 || path.size() + 1 > (size_t)capacity) return Refuse(out, capacity);
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

std::string Under(const std::string& root, const std::string& rest) {
    std::string out = root;
    if (out.empty() || out.back() != '/') out += '/';
    return out + rest;
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z') x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = (unsigned char)(y - 'A' + 'a');
        if (x != y) return false;
    }
    return *a == *b;
}

struct AsyncLoad {
    char* path;
    FileLoadedRoutine routine;
    void* user;
};

void AsyncLoadJob(void* record) {
    AsyncLoad* load = (AsyncLoad*)record;
    int32_t size = 0;
    uint8_t* buffer = File_LoadWhole(load->path, &size);
    load->routine(buffer, size, load->user);
    MemoryManager_Free(load->path);
    delete load;
}
}  // namespace

int File_ResolveBundlePath(char* out, int capacity, const char* name) {
    if (!name || !*name) return Refuse(out, capacity);
    std::string full = FS_FullPath(name);
    std::string game = Runner_GetGameDirectory();
    std::string working = FS_WorkingDirectory();
    std::string dataFolder = Runner_GetDataFileFolder();
    std::string path;
    if (!working.empty() && FS_PathHasPrefix(full, working)) {
        path = FS_PathHasPrefix(full, game) ? full : Under(game, FS_PathRest(full, working));
    } else if (!dataFolder.empty() && FS_PathHasPrefix(full, dataFolder)) {
        path = Under(game, FS_PathRest(full, dataFolder));
    } else if (FS_PathHasPrefix(full, game)) {
        path = full;
    } else if (Runner_IsSandboxOff() || FileAccess_Allows(&g_FileReadAccess, full.c_str())) {
        return Deliver(out, capacity, full);
    } else {
        return Refuse(out, capacity);
    }
    // Files that ship with the game may differ in letter case from the names
    // the scripts use.
    return Deliver(out, capacity, FS_CaseFallback(path, game));
}

int File_ResolveSavePath(char* out, int capacity, const char* name, bool* linkLeadsOut) {
    if (linkLeadsOut) *linkLeadsOut = false;
    if (!name || !*name) return Refuse(out, capacity);
    std::string full = FS_FullPath(name);
    bool listed = FileAccess_Allows(&g_FileWriteAccess, full.c_str());
    std::string save = Runner_GetSaveDirectory();
    std::string working = FS_WorkingDirectory();
    std::string dataFolder = Runner_GetDataFileFolder();
    std::string path;
    bool redirected = false;
    if (!save.empty() && FS_PathHasPrefix(full, save)) {
        path = full;
    } else if (!save.empty() && !working.empty() && FS_PathHasPrefix(full, working)) {
        path = Under(save, FS_PathRest(full, working));
        redirected = true;
    } else if (!save.empty() && !dataFolder.empty() && FS_PathHasPrefix(full, dataFolder)) {
        path = Under(save, FS_PathRest(full, dataFolder));
        redirected = true;
    } else if (listed) {
        // Picked by the player in a save dialog: written where they chose.
        return Deliver(out, capacity, full);
    } else {
        Debug_Printf("Error! not allowing file operation with filename '%s'.\n", full.c_str());
        return Refuse(out, capacity);
    }
    // A symbolic link inside the save directory must not carry a file out of it.
    if (!FS_StaysInside(path, save)) {
        Debug_Printf("Error! not allowing file operation with filename '%s'.\n", path.c_str());
        if (linkLeadsOut) *linkLeadsOut = true;
        return Refuse(out, capacity);
    }
    if (redirected && listed) Debug_Printf("Warning! Save location - redirected to: '%s'\n", path.c_str());
    return Deliver(out, capacity, path);
}

std::string File_AsideBase(const char* path) {
    const std::string full = path ? path : "";
    const std::string save = Runner_GetSaveDirectory();
    if (save.empty() || !FS_PathHasPrefix(full, save)) return full;
    const std::string rest = FS_PathRest(full, save);
    const size_t start = rest.find_first_not_of('/');
    if (start == std::string::npos || rest.find('/', start) == std::string::npos) return full;
    return Under(Under(save, "damaged"), rest.substr(start));
}

uint8_t* File_LoadWhole(const char* path, int32_t* size) {
    if (size) *size = 0;
    int64_t length = 0;
    FSReadStatus status = FS_READ_OK;
    uint8_t* data = FS_ReadWhole(path, &length, INT32_MAX - 1, &status);
    if (status == FS_READ_NOT_REGULAR)
        Debug_Printf("Error! '%s' is not a regular file; it is not opened.\n", path);
    else if (status == FS_READ_TOO_LARGE)
        Debug_Printf("Error! '%s' is too large to load (%lld bytes; at most %d).\n", path, (long long)length,
                     INT32_MAX - 1);
    if (!data) return nullptr;
    if (size) *size = (int32_t)length;
    return data;
}

uint8_t* File_LoadFromBundle(const char* name, int32_t* size) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveBundlePath(path, sizeof path, name);
    if (!path[0]) {
        if (size) *size = 0;
        return nullptr;
    }
    return File_LoadWhole(path, size);
}

uint8_t* File_LoadFromSaveArea(const char* name, int32_t* size) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveSavePath(path, sizeof path, name);
    if (!path[0]) {
        if (size) *size = 0;
        return nullptr;
    }
    return File_LoadWhole(path, size);
}

bool File_ExistsInBundle(const char* name) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveBundlePath(path, sizeof path, name);
    return path[0] && File_CanOpen(path);
}

bool File_ExistsInSaveArea(const char* name) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveSavePath(path, sizeof path, name);
    return path[0] && File_CanOpen(path);
}

namespace {
// The save-area path a write of `name` replaces, its folders made; empty with
// errno saying why when there is none.
std::string SavePathForWrite(const char* name) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveSavePath(path, sizeof path, name);
    if (!path[0]) {
        errno = EPERM;
        return std::string();
    }
    std::string full(path);
    size_t slash = full.rfind('/');
    if (slash != std::string::npos && slash > 0 && !FS_CreateFolders(full.substr(0, slash))) {
        if (errno == 0 || errno == EEXIST) errno = ENOTDIR;
        return std::string();
    }
    // A save folder made again while the game ran and taken meanwhile by
    // another copy of the game is that one's: no write of this one goes
    // over its progress.
    if (!Runner_SaveDirectoryStillHeld()) {
        errno = EWOULDBLOCK;
        return std::string();
    }
    return full;
}
}  // namespace

bool File_SaveToSaveArea(const char* name, const void* data, int32_t length) {
    if (length < 0 || (length > 0 && !data)) {
        errno = EINVAL;
        return false;
    }
    std::string full = SavePathForWrite(name);
    return !full.empty() && FS_WriteFileAtomic(full, data, (size_t)length);
}

bool File_CanSaveToSaveArea(const char* name, int32_t extra) {
    if (extra < 0) {
        errno = EINVAL;
        return false;
    }
    std::string full = SavePathForWrite(name);
    if (full.empty()) return false;
    struct stat now;
    uint64_t length = ::stat(full.c_str(), &now) == 0 && S_ISREG(now.st_mode) ? (uint64_t)now.st_size : 0;
    return FS_CanWriteFileAtomic(full, (size_t)(length + (uint64_t)extra));
}

bool File_DeleteInSaveArea(const char* name) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveSavePath(path, sizeof path, name);
    if (!path[0]) return false;
    // As a write: a folder made again that another copy of the game took
    // meanwhile keeps its files.
    if (!Runner_SaveDirectoryStillHeld()) {
        errno = EWOULDBLOCK;
        return false;
    }
    return FS_Delete(path);
}

void File_CreateFolderOfPath(const char* path) {
    if (!path) return;
    std::string copy(path, strnlen(path, 2047));
    size_t cut = copy.rfind('\\');
    if (cut == std::string::npos) cut = copy.rfind('/');
    if (cut == std::string::npos || cut == 0) return;
    char folder[FILE_PATH_CAPACITY];
    if (File_ResolveSavePath(folder, sizeof folder, copy.substr(0, cut).c_str()) == 0 && folder[0])
        FS_CreateFolders(folder);
}

bool File_CanOpen(const char* path) { return FS_CanOpen(path); }

FILE* File_OpenUtf8(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    return std::fopen(path, mode);
}

bool File_LoadFromBundleAsync(const char* name, FileLoadedRoutine routine, void* user) {
    if (!name || !routine) return false;
    char path[FILE_PATH_CAPACITY];
    File_ResolveBundlePath(path, sizeof path, name);
    AsyncLoad* load = new AsyncLoad{String_Duplicate(path), routine, user};
    if (JobManager_Submit(AsyncLoadJob, 0, load) < 0) {
        MemoryManager_Free(load->path);
        delete load;
        return false;
    }
    return true;
}

const char* FileAccess_Add(FileAccessList* list, const char* path, bool isFolder) {
    if (!list || !path || !*path) return nullptr;
    FileAccessEntry* entry = (FileAccessEntry*)MemoryManager_Alloc(sizeof(FileAccessEntry));
    entry->path = String_Duplicate(FS_FullPath(path).c_str());
    entry->isFolder = isFolder ? 1 : 0;
    entry->next = list->head;
    list->head = entry;
    return entry->path;
}

bool FileAccess_CoversFolder(const FileAccessList* list, const char* path) {
    if (!list || !path) return false;
    for (const FileAccessEntry* e = list->head; e; e = e->next)
        if (e->isFolder && FS_PathHasPrefix(path, e->path)) return true;
    return false;
}

bool FileAccess_Allows(const FileAccessList* list, const char* path) {
    if (!list || !path) return false;
    for (const FileAccessEntry* e = list->head; e; e = e->next) {
        if (e->isFolder ? FS_PathHasPrefix(path, e->path) : SameIgnoringCase(e->path, path)) return true;
    }
    return false;
}

void FileAccess_Clear(FileAccessList* list) {
    if (!list) return;
    while (FileAccessEntry* e = list->head) {
        list->head = e->next;
        MemoryManager_Free(e->path);
        MemoryManager_Free(e);
    }
}

void File_ApplyPlatformOptions(const IniFile*) {}
void Cloud_SaveFile(const char*) {}
void Cloud_SaveString(const char*, const char*) {}
void Cloud_Synchronise() {}
