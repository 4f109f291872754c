#include "runtime/core/FolderTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kMaxDepth = 256;

// Removes the folder `name` of the open folder parentFd with everything in it.
bool DeleteTreeAt(int parentFd, const char* name, int depth) {
    if (depth > kMaxDepth) return false;
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR))
        ::fchmod(fd, st.st_mode | S_IWUSR | S_IXUSR);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Names first: the folder is not changed while it is being listed.
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        names.emplace_back(entry->d_name);
    }
    int folder = ::dirfd(dir);
    bool ok = true;
    for (const std::string& n : names) {
        struct stat es;
        if (::fstatat(folder, n.c_str(), &es, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        ok = S_ISDIR(es.st_mode) ? DeleteTreeAt(folder, n.c_str(), depth + 1) : ::unlinkat(folder, n.c_str(), 0) == 0;
        if (!ok) break;
    }
    ::closedir(dir);
    return ok && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}
}  // namespace

bool Platform_DeleteFolderTree(const char* path) {
    if (!path || !*path) return false;
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return false;
    int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    bool ok = DeleteTreeAt(parentFd, name.c_str(), 0);
    ::close(parentFd);
    return ok;
}

int Platform_RenameFile(const char* oldPath, const char* newPath) {
    if (!oldPath || !newPath || !*oldPath || !*newPath) return -1;
    return std::rename(oldPath, newPath) == 0 ? 0 : -1;
}

bool Platform_DirectoryExists(const char* path) {
    struct stat st;
    return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
