// File search and attributes over the save area and the bundle.
//
// A search gathers the names matching a mask, first in the save area, then
// beside the program, into a list without duplicates that the script walks
// with file_find_first and file_find_next. Masks are a folder and a last
// component with '*' (any run) and '?' (one byte), matched ignoring ASCII
// letter case; "*.*" matches every name.
//
// Attribute bits: 1 read-only, 2 hidden, 4 system, 16 directory, 32 archive
// (see FS_GetAttributes for how Linux files map onto them).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FileSearchList {
    std::vector<std::string> names;  // UTF-8 names without their folder, in the order found
    size_t cursor = 0;               // next name file_find_next gives

    void Clear();
    const char* First();  // resets the cursor; "" when empty
    const char* Next();   // "" past the end
};

// Adds the entries matching either resolved mask (either may be empty or
// null) to the list. Requested attributes (truncated to an integer): a
// directory is kept only when they hold the directory bit; any other entry
// always when they hold no other bit, else when it shares a bit with them.
void FileSearch_Collect(FileSearchList* list, const char* saveMask, const char* bundleMask, double requested);

// The attributes (masked with 0x37) of the name in the save area, else in
// the bundle; 0 when it is in neither.
int File_GetAttributes(const char* name);

// Whether the name matches the mask's last component.
bool FileSearch_Matches(const char* pattern, const char* name);
