// LoadSave: the two path resolvers every file access goes through, and the
// whole-file services built on them.
//
// A name from a script or from the runtime is never opened as it is:
//   - File_ResolveBundlePath turns it into a path for reading the files that
//     ship with the game (the bundle): names under the working directory or
//     the data-file folder are read from the game directory. When the exact
//     name is missing there, each missing component is matched ignoring
//     letter case.
//   - File_ResolveSavePath turns it into a path inside the save directory:
//     names under the working directory or the data-file folder are moved
//     into it, names already inside it stay. Every write of the runtime goes
//     through it, so files are written only into the save directory. A name
//     that would leave it (an absolute path elsewhere, or a symbolic link
//     inside it pointing out) is refused with a line on the debug output.
// Both accept '\' as well as '/' and fold "." and ".." before deciding.
// Paths the player picked in a file dialog, or that an extension was granted,
// are kept on two access lists and pass the resolvers unchanged.
//
// An empty output means refused: the services below then find no file and
// create none. Resolved paths are full paths; a result that would not fit
// the caller's buffer is refused rather than cut.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class IniFile;

constexpr int FILE_PATH_CAPACITY = 2048;  // the buffer every service here resolves into

// 0 with the full path in out, or -1 with out empty (missing, empty, refused or too long).
int File_ResolveBundlePath(char* out, int capacity, const char* name);
// *linkLeadsOut, when given, tells whether a save-area name was refused
// because a symbolic link in the save directory leads out of it.
int File_ResolveSavePath(char* out, int capacity, const char* name, bool* linkLeadsOut = nullptr);

// The name a copy of the save-area file at the path is kept aside under
// (before its suffix, see FS_CopyAside): the path itself for a file at the
// top of the save folder, as the game's own files lie, so their copies
// stand beside them; for one in a folder of it (a player's mod, say) the
// same path under the save folder's own folder "damaged", so that no copy
// is put among the player's files.
std::string File_AsideBase(const char* path);

// The whole file in a new memory-manager block with one zero byte after the
// data, its size in *size; null when it cannot be opened, is not a regular
// file (refused with a line on the debug output) or exceeds 2 GiB.
uint8_t* File_LoadWhole(const char* path, int32_t* size);
uint8_t* File_LoadFromBundle(const char* name, int32_t* size);
uint8_t* File_LoadFromSaveArea(const char* name, int32_t* size);
bool File_ExistsInBundle(const char* name);
bool File_ExistsInSaveArea(const char* name);
// Replaces the file in the save area with the bytes, creating its folders.
// The replacement is atomic: a crash meanwhile leaves the old file whole.
// False with errno saying why when nothing was written.
bool File_SaveToSaveArea(const char* name, const void* data, int32_t length);
// Whether File_SaveToSaveArea could now replace the file with one `extra`
// bytes longer than it is (the folder writable, the room there); false with
// errno saying why. The file is not touched.
bool File_CanSaveToSaveArea(const char* name, int32_t extra);
// Deletes a save-area file: false when it cannot, or when the save folder is
// another copy of the game's now (errno EWOULDBLOCK, as for a write).
bool File_DeleteInSaveArea(const char* name);
// Creates the folder that holds the path (cut at its last '\', else '/'),
// with every missing parent, when that folder lies in the save area.
void File_CreateFolderOfPath(const char* path);
bool File_CanOpen(const char* path);
// A C stream on the path (UTF-8 on both sides), or null.
FILE* File_OpenUtf8(const char* path, const char* mode);

// Resolves the name at once (bundle rules) and loads it on the job worker,
// which then calls routine(buffer or null, size, user); the routine owns the
// buffer. False when the name or routine is missing or no job was queued.
using FileLoadedRoutine = void (*)(uint8_t* buffer, int32_t size, void* user);
bool File_LoadFromBundleAsync(const char* name, FileLoadedRoutine routine, void* user);

// ---- Access lists ----

struct FileAccessEntry {
    FileAccessEntry* next;
    char* path;        // owned full path
    int32_t isFolder;  // nonzero: the entry covers everything below the folder
};
struct FileAccessList {
    FileAccessEntry* head = nullptr;  // newest first
};
extern FileAccessList g_FileReadAccess;   // let through by the bundle resolver
extern FileAccessList g_FileWriteAccess;  // let through by the save resolver

// Adds an entry at the front (no duplicate check); returns the stored path.
const char* FileAccess_Add(FileAccessList* list, const char* path, bool isFolder);
// True when a folder entry holds the path (whole components, letter case kept).
bool FileAccess_CoversFolder(const FileAccessList* list, const char* path);
// As above, or a file entry equal to the whole path ignoring letter case.
bool FileAccess_Allows(const FileAccessList* list, const char* path);
void FileAccess_Clear(FileAccessList* list);

// ---- Hooks with nothing to do on this platform ----

void File_ApplyPlatformOptions(const IniFile* options);  // "options.ini" at start-up
void Cloud_SaveFile(const char* name);
void Cloud_SaveString(const char* name, const char* text);
void Cloud_Synchronise();
