#include "runtime/files/RunnerDirectories.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <mutex>

#include "runtime/values/Error.h"
#include "runtime/core/FileSystem.h"

namespace {
struct Directories {
    std::mutex lock;
    std::string projectName = "KELDRAVEN";
    std::string dataFileFolder;
    std::string gameDirectory;  // computed on first use
    std::string saveDirectory;  // computed on first use
    bool gameKnown = false;
    bool saveKnown = false;
    bool sandboxOff = false;
    int heldFolder = -1;  // the save folder held, open (-1: none)
    std::string heldPath;
    bool holding = false;  // the process took its save folder (and keeps taking it)
};

Directories& State() {
    static Directories d;
    return d;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

std::string ComputeSaveDirectory(const std::string& project) {
    if (project.empty()) return std::string();
    // Only an absolute XDG_DATA_HOME counts; a relative one is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = FS_FullPath(xdg);
    } else {
        std::string home = HomeDirectory();
        if (home.empty()) return std::string();
        base = FS_FullPath((home + "/.local/share").c_str());
    }
    if (base.back() != '/') base += '/';
    return base + project + "/";
}
}  // namespace

void Runner_SetDataFileFolder(const char* dataFilePath) {
    std::string path = dataFilePath ? dataFilePath : "";
    size_t cut = path.find_last_of("/\\");
    // A file in the root keeps "/" as its folder.
    std::string folder = cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : path.substr(0, cut);
    std::string full = FS_FullPath(folder.c_str());
    Directories& d = State();
    {
        std::lock_guard<std::mutex> guard(d.lock);
        d.dataFileFolder = full;
        d.gameKnown = false;
    }
    Debug_Printf("################################################################\n");
    Debug_Printf("####!!!!$$$$$$ pwd - %s\n", full.c_str());
    Debug_Printf("################################################################\n");
}

std::string Runner_GetDataFileFolder() {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    return d.dataFileFolder;
}

std::string Runner_GetGameDirectory() {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    if (!d.gameKnown) {
        std::string folder = d.dataFileFolder.empty() ? FS_ExecutableDirectory() : d.dataFileFolder;
        d.gameDirectory = folder == "/" ? folder : folder + "/";
        d.gameKnown = true;
    }
    return d.gameDirectory;
}

std::string Runner_GetSaveDirectory() {
    Directories& d = State();
    std::string folder;
    bool opened = false;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        if (!d.saveKnown) {
            d.saveDirectory = ComputeSaveDirectory(d.projectName);
            d.saveKnown = true;
            opened = true;
            Debug_Printf("SavePrePend = %s\n", d.saveDirectory.c_str());
        }
        folder = d.saveDirectory;
    }
    // A save replaced atomically writes a hidden file beside its target first;
    // a process killed meanwhile leaves that file behind. Each is removed the
    // next time the folder is opened.
    if (opened && !folder.empty()) {
        int32_t removed = FS_RemoveStaleTemporaries(folder, SAVE_TEMPORARY_STALE_SECONDS);
        if (removed > 0) Debug_Printf("Removed %d unfinished save file(s) from %s\n", (int)removed, folder.c_str());
    }
    return folder;
}

void Runner_SetProjectName(const char* name) {
    std::string project = name ? name : "";
    for (char& c : project)
        if (c == '/' || c == '\\') c = '_';
    if (project == "." || project == "..") project.clear();
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    d.projectName = project;
    d.saveKnown = false;
}

std::string Runner_GetProjectName() {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    return d.projectName;
}

void Runner_SetSandboxOff(bool off) {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    d.sandboxOff = off;
}

bool Runner_IsSandboxOff() {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    return d.sandboxOff;
}

namespace {
// Whether the open folder is the one that stands at the path now.
bool SameFolder(int fd, const std::string& path) {
    struct stat open, now;
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &now) == 0 && open.st_dev == now.st_dev &&
           open.st_ino == now.st_ino;
}
}  // namespace

bool Runner_SaveDirectoryStillHeld() {
    {
        Directories& d = State();
        std::lock_guard<std::mutex> guard(d.lock);
        if (!d.holding) return true;
    }
    return Runner_HoldSaveDirectory();
}

bool Runner_HoldSaveDirectory() {
    const std::string folder = Runner_GetSaveDirectory();
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    d.holding = true;
    if (d.heldFolder >= 0 && d.heldPath == folder && SameFolder(d.heldFolder, folder)) return true;
    if (d.heldFolder >= 0) ::close(d.heldFolder);
    d.heldFolder = -1;
    d.heldPath.clear();
    if (folder.empty() || !FS_CreateFolders(folder)) return true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    // A lock on the folder itself: no file of ours among the player's, and
    // the kernel lets it go with the process that took it, so a game that
    // crashed or was killed leaves nothing that keeps the next one out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    d.heldFolder = fd;
    d.heldPath = folder;
    return true;
}

void Runner_ResetDirectories() {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    d.dataFileFolder.clear();
    d.gameKnown = d.saveKnown = false;
}

std::string Runner_MoveSaveDirectory() {
    Directories& d = State();
    std::lock_guard<std::mutex> guard(d.lock);
    d.saveDirectory = ComputeSaveDirectory(d.projectName);
    d.saveKnown = true;
    return d.saveDirectory;
}
