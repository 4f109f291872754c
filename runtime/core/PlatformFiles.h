// Small file and path routines of the platform layer, used by the file
// builtins, the game data loader and the runner's directories.
//
// Paths are UTF-8; '\' and '/' are both separators.
#pragma once

#include <string>

// Platform_DirectoryExists, Platform_RenameFile and the folder-tree removal
// live with the file builtins' folder services.
#include "runtime/core/FolderTree.h"

// True when the path exists and is neither a directory nor a device.
bool Platform_FileExists(const char* path);
bool Platform_CreateDirectory(const char* path);
// Creates a directory and its missing parents. A bare name without any
// separator has no parent and fails unless it already exists.
bool Platform_CreateDirectoryTree(const char* path);
// Deletes a directory and everything in it (read-only files included).
bool Platform_DeleteDirectoryTree(const char* path);

// "X:" when the path starts with a drive letter and a colon, else "".
std::string Platform_FilenameDrive(const char* path);
// From the last '.' to the end, dot included; "" without a dot.
std::string Platform_FilenameExt(const char* path);
// What follows the last '\' or '/', or the whole path.
std::string Platform_FilenameName(const char* path);

// The temp directory chosen at start-up ($TMPDIR, else "/tmp/"), with a
// trailing '/'.
std::string Platform_GetTempDirectory();
void Platform_SetTempDirectory(const char* path);
std::string Platform_GetCurrentDirectory();
