#include "runtime/files/FileSearch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runtime/files/LoadSave.h"
#include "runtime/core/FileSystem.h"

namespace {
constexpr int kAttributeMask = 0x37;

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool Match(const char* p, const char* n) {
    // Iterative glob with one back-track point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && Lower(*p) == Lower(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

struct Visit {
    FileSearchList* list;
    const char* pattern;
    int requested;
};

void Consider(const char* name, int attributes, void* user) {
    Visit* visit = (Visit*)user;
    if (!FileSearch_Matches(visit->pattern, name)) return;
    int a = attributes & kAttributeMask;
    bool keep;
    if (a & FS_ATTR_DIRECTORY)
        keep = (visit->requested & FS_ATTR_DIRECTORY) != 0;
    else if ((visit->requested & ~FS_ATTR_DIRECTORY) == 0)
        keep = true;
    else
        keep = (a & visit->requested) != 0;
    if (!keep) return;
    for (const std::string& known : visit->list->names)
        if (known == name) return;
    visit->list->names.emplace_back(name);
}

void CollectOne(FileSearchList* list, const char* mask, int requested) {
    if (!mask || !*mask) return;
    std::string full(mask);
    size_t slash = full.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : full.substr(0, slash));
    std::string pattern = slash == std::string::npos ? full : full.substr(slash + 1);
    Visit visit{list, pattern.c_str(), requested};
    size_t first = list->names.size();
    FS_ListFolder(folder, Consider, &visit);
    // The folder's own order is the file system's; a search hands its names
    // out sorted bytewise, so every run and every machine sees one order.
    std::sort(list->names.begin() + (std::ptrdiff_t)first, list->names.end());
}
}  // namespace

void FileSearchList::Clear() {
    names.clear();
    cursor = 0;
}

const char* FileSearchList::First() {
    cursor = 0;
    return Next();
}

const char* FileSearchList::Next() {
    if (cursor >= names.size()) return "";
    return names[cursor++].c_str();
}

bool FileSearch_Matches(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    if (pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*' && pattern[3] == 0) return true;
    return Match(pattern, name);
}

void FileSearch_Collect(FileSearchList* list, const char* saveMask, const char* bundleMask, double requested) {
    if (!list) return;
    int attributes = std::isfinite(requested) && std::fabs(requested) < 2147483647.0 ? (int)requested : 0;
    CollectOne(list, saveMask, attributes);
    CollectOne(list, bundleMask, attributes);
}

int File_GetAttributes(const char* name) {
    char path[FILE_PATH_CAPACITY];
    int attributes = 0;
    File_ResolveSavePath(path, sizeof path, name);
    if (path[0] && FS_GetAttributes(path, &attributes)) return attributes & kAttributeMask;
    File_ResolveBundlePath(path, sizeof path, name);
    if (path[0] && FS_GetAttributes(path, &attributes)) return attributes & kAttributeMask;
    return 0;
}
