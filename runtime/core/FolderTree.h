// Folder services of the file builtins that the file-system layer lacks:
// removing a whole folder tree, renaming, and testing for a folder.
#pragma once

// Deletes every file and subfolder of the folder, then the folder; stops at
// the first failure (false). Symbolic links are removed themselves, never
// followed, and a path whose last component is a link is refused, so the
// removal cannot reach outside the folder it was given. Folders without
// write permission for their owner get it first, as read-only files would
// have their attribute cleared.
bool Platform_DeleteFolderTree(const char* path);
// 0 on success, -1 on failure (the new name is replaced when it exists).
int Platform_RenameFile(const char* oldPath, const char* newPath);
bool Platform_DirectoryExists(const char* path);
