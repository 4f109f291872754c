#include "runtime/core/PlatformFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string g_TempDirectory;

std::string Native(const char* path) {
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

size_t LastSeparator(const std::string& p) { return p.find_last_of("/\\"); }

}  // namespace

bool Platform_FileExists(const char* path) {
    struct stat st;
    if (!path || stat(Native(path).c_str(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode);
}

bool Platform_CreateDirectory(const char* path) {
    return path && mkdir(Native(path).c_str(), 0777) == 0;
}

bool Platform_CreateDirectoryTree(const char* path) {
    std::string p = Native(path);
    if (p.empty()) return false;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.size() <= 2 || Platform_DirectoryExists(p.c_str())) return true;
    size_t cut = LastSeparator(p);
    std::string parent = cut == std::string::npos ? std::string() : p.substr(0, cut);
    if (parent == p) return true;
    if (parent.empty() && cut != 0) return false;
    if (!parent.empty() && !Platform_CreateDirectoryTree(parent.c_str())) return false;
    return Platform_CreateDirectory(p.c_str()) || Platform_DirectoryExists(p.c_str());
}

bool Platform_DeleteDirectoryTree(const char* path) { return path && *path && Platform_DeleteFolderTree(Native(path).c_str()); }

std::string Platform_FilenameDrive(const char* path) {
    if (!path) return "";
    unsigned char c = (unsigned char)path[0];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return (letter && path[1] == ':') ? std::string(path, 2) : std::string();
}

std::string Platform_FilenameExt(const char* path) {
    if (!path) return "";
    const char* dot = std::strrchr(path, '.');
    return dot ? std::string(dot) : std::string();
}

std::string Platform_FilenameName(const char* path) {
    if (!path) return "";
    std::string p = path;
    size_t cut = LastSeparator(p);
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

std::string Platform_GetTempDirectory() {
    if (g_TempDirectory.empty()) {
        const char* env = std::getenv("TMPDIR");
        Platform_SetTempDirectory(env && *env ? env : "/tmp/");
    }
    return g_TempDirectory;
}

void Platform_SetTempDirectory(const char* path) {
    g_TempDirectory = Native(path);
    if (g_TempDirectory.empty() || g_TempDirectory.back() != '/') g_TempDirectory += '/';
}

std::string Platform_GetCurrentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}
