// FileSystem: the Linux side of every file service of the runtime.
//
// The path resolvers (runtime/files/LoadSave) decide which file a name means; this
// layer only does what POSIX offers: full paths, containment tests that see
// through symbolic links, case-insensitive look-ups beside the program,
// atomic replacement of a file, whole-file reads, listings and attributes.
//
// Paths here are UTF-8 and absolute unless a routine says otherwise. Script
// names may use '\' as a separator; FS_FullPath turns them into '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The process's current directory ("" when it cannot be read).
std::string FS_WorkingDirectory();
// The folder of the running program, without a trailing separator.
std::string FS_ExecutableDirectory();

// The full path of a name: '\' read as '/', relative names taken against the
// working directory, "." and ".." folded without touching the disk (".."
// above the root stays at the root), repeated separators collapsed. A trailing
// separator is kept only for the root.
std::string FS_FullPath(const char* name);

// True when path is root itself or lies below it, comparing whole components
// ("/a/b" holds "/a/b/c" but not "/a/bc"). Both are full paths; a trailing
// separator on either is ignored.
bool FS_PathHasPrefix(const std::string& path, const std::string& root);
// The part of path after root, without a leading separator ("" for root itself).
// Only meaningful when FS_PathHasPrefix(path, root).
std::string FS_PathRest(const std::string& path, const std::string& root);

// The path as the file system sees it: the deepest existing ancestor through
// realpath, followed by the components that do not exist yet.
std::string FS_CanonicalPath(const std::string& path);
// True when path, with every symbolic link along it followed, stays inside
// root (both canonicalised the same way).
bool FS_StaysInside(const std::string& path, const std::string& root);

// For a path below root whose exact name is missing: each missing component
// below root is replaced by the first directory entry equal to it ignoring
// ASCII letter case. Components with no such entry are kept as they are.
std::string FS_CaseFallback(const std::string& path, const std::string& root);

bool FS_Exists(const std::string& path);
bool FS_IsDirectory(const std::string& path);
// True when the path is a regular file (after symbolic links) that opens for
// reading; it is closed again at once. Pipes, devices, sockets and folders
// are never opened as files: a pipe with no writer would block for ever.
bool FS_CanOpen(const char* path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool FS_CreateFolders(const std::string& folder);
bool FS_Delete(const std::string& path);
// Keeps the file aside under the first free name of the series path + suffix,
// path + suffix + "-2", "-3", ... (an existing file is never replaced), as a
// second name of the file itself (a hard link): whole at once, whatever its
// size, and kept when the file's own name is later replaced (a write
// through FS_WriteFileAtomic renames a new file over it). When a name of the
// series already is the file, that name is given and nothing is made; ""
// when it could not (a file system without hard links, say). With a base,
// the series is base + suffix, ... instead, its folders made as needed.
std::string FS_LinkAside(const std::string& path, const char* suffix, const std::string& base = std::string());
// Keeps a copy of the file under the first name of the same series that is
// free, unless a file of that series already holds the same bytes (then
// that one's name is given and nothing is written); "" when it could not.
std::string FS_CopyAside(const std::string& path, const char* suffix, const std::string& base = std::string());

// Why a read gave no bytes.
enum FSReadStatus : int {
    FS_READ_OK = 0,
    FS_READ_MISSING,      // no such file, or it may not be opened
    FS_READ_NOT_REGULAR,  // a folder, pipe, device or socket
    FS_READ_TOO_LARGE,    // larger than the caller's limit
};
// A short text for the status ("no such file", "not a regular file", ...).
const char* FS_ReadStatusText(FSReadStatus status);

// Reads the whole file into a new memory-manager block of size + 1 bytes
// whose last byte is zero; null when it cannot be opened or is not a regular
// file. A file larger than limit bytes is refused before anything is
// allocated (*size then holds the file's size). The reason for a refusal
// goes to *status when given.
uint8_t* FS_ReadWhole(const char* path, int64_t* size, uint64_t limit = UINT64_MAX, FSReadStatus* status = nullptr);
// Maps the whole regular file privately: its pages are read from the file
// as they are first touched, and what the process writes into them stays
// its own, so a large file costs memory only for the parts in use. Null
// when it cannot be opened, is not a regular file, is empty or is larger
// than limit (*status says which; FS_READ_OK when only the mapping failed,
// and the caller may read it instead). A file cut short on the disk while
// it is mapped reads as zeros past its new end instead of faulting.
uint8_t* FS_MapWhole(const char* path, int64_t* size, uint64_t limit = UINT64_MAX, FSReadStatus* status = nullptr);
// Gives back a mapping FS_MapWhole made (data and size as it gave them).
void FS_Unmap(uint8_t* data, int64_t size);
// Lets the pages of a mapping that lie wholly inside [data, data + length)
// leave memory: they are read from the file again when next touched. A page
// the process wrote stays (it is the process's own copy), as do all of them
// where the process's page table cannot be read.
void FS_ForgetMappedPages(const void* data, size_t length);
// Bytes of [data, data + length) in this process's memory now (mapped in).
uint64_t FS_ResidentBytes(const void* data, size_t length);
// Reads at most capacity bytes from the start of a regular file into out:
// the bytes read in *got and the whole file's size in *fileSize. Lets a
// reader check a header against the file's size before reading the rest.
FSReadStatus FS_ReadHead(const char* path, void* out, size_t capacity, size_t* got, uint64_t* fileSize);

// Replaces the file with the bytes so that it is always whole: the bytes go
// to a new file beside it, which is flushed to the disk and then renamed over
// the old one. A crash at any moment leaves either the old or the new file.
// A file that existed keeps its permission bits; one without any write
// permission, or a folder in its place, is not replaced. False on any
// failure, errno saying why (the old file is then untouched and no temporary
// file is left); a write over the process's file-size limit is one of them.
bool FS_WriteFileAtomic(const std::string& path, const void* data, size_t length);
// Whether FS_WriteFileAtomic of `length` bytes could replace the file now:
// its temporary file is made and given that room, then removed. False with
// errno saying why (the refusals above, a full disk, a read-only folder);
// the file itself is never touched. A write that follows can still fail.
bool FS_CanWriteFileAtomic(const std::string& path, size_t length);
// A process over its file-size limit is sent a signal that ends it unless it
// is ignored; ignored, the write fails (EFBIG) and is reported as any other
// failed write, and the program goes on. Done once, at start-up and before
// the first FS_WriteFileAtomic.
void FS_IgnoreFileSizeLimitSignal();
// Called after every piece written by FS_WriteFileAtomic (bytes so far, total).
// For tests that need to stop a writer half way; null to remove.
using FSWriteProgressHook = void (*)(size_t written, size_t total);
void FS_SetWriteProgressHook(FSWriteProgressHook hook);
// True for a name FS_WriteFileAtomic gives its temporary files
// (".<name>.kvtmp.XXXXXX").
bool FS_IsAtomicTemporaryName(const char* name);
// Removes the temporary files that writers killed half way left in the folder
// and the folders below it (symbolic links are not followed): regular files
// of the name above whose last change is at least minimumAge seconds old, so
// a write still under way in another process is left alone. Answers how many
// were removed.
int32_t FS_RemoveStaleTemporaries(const std::string& folder, int64_t minimumAge);

// Attribute bits as scripts know them.
constexpr int FS_ATTR_READONLY = 1;
constexpr int FS_ATTR_HIDDEN = 2;
constexpr int FS_ATTR_SYSTEM = 4;
constexpr int FS_ATTR_DIRECTORY = 16;
constexpr int FS_ATTR_ARCHIVE = 32;
// The attributes of an existing entry: directory for folders, archive for
// every other file (as a freshly written file carries it), read-only when the
// owner may not write it, hidden for names that start with '.'. False when
// the entry does not exist.
bool FS_GetAttributes(const std::string& path, int* attributes);

// Calls visit(name, attributes, user) for every entry of the folder except
// "." and ".."; false when the folder cannot be opened.
using FSVisitEntry = void (*)(const char* name, int attributes, void* user);
bool FS_ListFolder(const std::string& folder, FSVisitEntry visit, void* user);
