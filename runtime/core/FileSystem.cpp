#include "runtime/core/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "runtime/core/MemoryManager.h"

namespace {
std::atomic<FSWriteProgressHook> g_WriteHook{nullptr};

// Splits a '/'-separated path into its non-empty components.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.emplace_back(path, i, j - i);
        i = j + 1;
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts, size_t count) {
    if (count == 0) return "/";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += '/';
        out += parts[i];
    }
    return out;
}

std::string StripTrailing(const std::string& p) {
    std::string s = p;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool WriteAll(int fd, const uint8_t* data, size_t length) {
    const size_t piece = 64 * 1024;
    size_t done = 0;
    while (done < length) {
        size_t n = length - done < piece ? length - done : piece;
        ssize_t w = ::write(fd, data + done, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += (size_t)w;
        if (FSWriteProgressHook hook = g_WriteHook.load()) hook(done, length);
    }
    return true;
}
}  // namespace

std::string FS_WorkingDirectory() {
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string FS_ExecutableDirectory() {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0) return FS_WorkingDirectory();
    buffer[n] = 0;
    std::string path(buffer);
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return FS_WorkingDirectory();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FS_FullPath(const char* name) {
    std::string text = name ? name : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    std::string whole = (!text.empty() && text[0] == '/') ? text : FS_WorkingDirectory() + "/" + text;
    std::vector<std::string> folded;
    for (std::string& part : Components(whole)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!folded.empty()) folded.pop_back();
            continue;
        }
        folded.push_back(std::move(part));
    }
    return Join(folded, folded.size());
}

bool FS_PathHasPrefix(const std::string& path, const std::string& root) {
    std::string r = StripTrailing(root), p = StripTrailing(path);
    if (r.empty()) return false;
    if (r == "/") return !p.empty() && p[0] == '/';
    if (p.compare(0, r.size(), r) != 0) return false;
    return p.size() == r.size() || p[r.size()] == '/';
}

std::string FS_PathRest(const std::string& path, const std::string& root) {
    std::string r = StripTrailing(root), p = StripTrailing(path);
    size_t start = r == "/" ? 1 : r.size();
    if (start >= p.size()) return std::string();
    if (p[start] == '/') ++start;
    return p.substr(start);
}

std::string FS_CanonicalPath(const std::string& path) {
    std::vector<std::string> parts = Components(path);
    for (size_t keep = parts.size() + 1; keep-- > 0;) {
        std::string prefix = Join(parts, keep);
        char* real = ::realpath(prefix.c_str(), nullptr);
        if (!real) continue;
        std::string out(real);
        std::free(real);
        for (size_t i = keep; i < parts.size(); ++i) {
            if (out.back() != '/') out += '/';
            out += parts[i];
        }
        return out;
    }
    return path;
}

bool FS_StaysInside(const std::string& path, const std::string& root) {
    return FS_PathHasPrefix(FS_CanonicalPath(path), FS_CanonicalPath(root));
}

std::string FS_CaseFallback(const std::string& path, const std::string& root) {
    if (!FS_PathHasPrefix(path, root) || FS_Exists(path)) return path;
    std::vector<std::string> rest = Components(FS_PathRest(path, root));
    std::string current = StripTrailing(root);
    size_t i = 0;
    for (; i < rest.size(); ++i) {
        std::string exact = current == "/" ? "/" + rest[i] : current + "/" + rest[i];
        if (FS_Exists(exact)) {
            current = exact;
            continue;
        }
        DIR* dir = ::opendir(current.c_str());
        if (!dir) break;
        std::string found;
        while (dirent* entry = ::readdir(dir)) {
            if (::strcasecmp(entry->d_name, rest[i].c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(dir);
        if (found.empty()) break;
        current = current == "/" ? "/" + found : current + "/" + found;
    }
    for (; i < rest.size(); ++i) current += "/" + rest[i];
    return current;
}

bool FS_Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool FS_IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// Opens a regular file for reading, or answers why not (fd -1). The open
// does not wait: a pipe without a writer would hold a blocking open for
// ever, and a device may do anything when opened.
int OpenRegular(const char* path, FSReadStatus* status, uint64_t* size) {
    *status = FS_READ_MISSING;
    if (!path || !*path) return -1;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        struct stat st;
        if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) *status = FS_READ_NOT_REGULAR;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *status = FS_READ_NOT_REGULAR;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; blocking mode keeps read()'s
    // answers plain.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *status = FS_READ_OK;
    *size = (uint64_t)st.st_size;
    return fd;
}

// Reads up to n bytes; fewer only at the end of the file or on an error.
size_t ReadUpTo(int fd, uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (size_t)r;
    }
    return got;
}
}  // namespace

bool FS_CanOpen(const char* path) {
    FSReadStatus status;
    uint64_t size = 0;
    int fd = OpenRegular(path, &status, &size);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

const char* FS_ReadStatusText(FSReadStatus status) {
    switch (status) {
        case FS_READ_OK: return "read";
        case FS_READ_MISSING: return "no such file";
        case FS_READ_NOT_REGULAR: return "not a regular file";
        case FS_READ_TOO_LARGE: return "too large";
    }
    return "unreadable";
}

bool FS_CreateFolders(const std::string& folder) {
    if (folder.empty()) return false;
    if (FS_IsDirectory(folder)) return true;
    std::vector<std::string> parts = Components(folder);
    for (size_t i = 1; i <= parts.size(); ++i) {
        std::string prefix = Join(parts, i);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return FS_IsDirectory(folder);
}

bool FS_Delete(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

namespace {
// The name a series of files kept aside begins with: the base given (its
// folder made), else the file's own path; "" when the folder cannot be made.
std::string AsideStem(const std::string& path, const std::string& base) {
    if (base.empty()) return path;
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos && slash > 0 && !FS_CreateFolders(base.substr(0, slash))) return std::string();
    return base;
}
}  // namespace

std::string FS_LinkAside(const std::string& path, const char* suffix, const std::string& base) {
    struct stat file;
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::string();
    const std::string stem = AsideStem(path, base);
    if (stem.empty()) return std::string();
    for (int n = 1; n < 1000; ++n) {
        std::string aside = stem + suffix + (n > 1 ? "-" + std::to_string(n) : std::string());
        // The name the path leads to is linked, not a link standing there.
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), AT_SYMLINK_FOLLOW) == 0) return aside;
        if (errno != EEXIST) return std::string();
        struct stat there;
        if (::lstat(aside.c_str(), &there) == 0 && there.st_dev == file.st_dev && there.st_ino == file.st_ino)
            return aside;
    }
    return std::string();
}

std::string FS_CopyAside(const std::string& path, const char* suffix, const std::string& base) {
    const std::string stem = AsideStem(path, base);
    if (stem.empty()) return std::string();
    int64_t length = 0;
    uint8_t* data = FS_ReadWhole(path.c_str(), &length);
    if (!data) return std::string();
    std::string kept;
    for (int n = 1; n < 1000 && kept.empty(); ++n) {
        std::string aside = stem + suffix + (n > 1 ? "-" + std::to_string(n) : std::string());
        if (!FS_Exists(aside)) {
            if (FS_WriteFileAtomic(aside, data, (size_t)length)) kept = aside;
            break;
        }
        int64_t earlierLength = 0;
        uint8_t* earlier = FS_ReadWhole(aside.c_str(), &earlierLength);
        if (earlier && earlierLength == length && std::memcmp(earlier, data, (size_t)length) == 0) kept = aside;
        MemoryManager_Free(earlier);
    }
    MemoryManager_Free(data);
    return kept;
}

namespace {
// Opens a regular file of at most limit bytes for a whole-file read (fd -1
// when not, a file too large leaving its size in *size), with the status.
int OpenWhole(const char* path, uint64_t limit, int64_t* size, FSReadStatus* status, uint64_t* fileSize) {
    if (size) *size = 0;
    FSReadStatus why;
    int fd = OpenRegular(path, &why, fileSize);
    if (fd >= 0 && *fileSize > limit) {
        why = FS_READ_TOO_LARGE;
        if (size) *size = (int64_t)*fileSize;
        ::close(fd);
        fd = -1;
    }
    if (status) *status = why;
    return fd;
}
}  // namespace

uint8_t* FS_ReadWhole(const char* path, int64_t* size, uint64_t limit, FSReadStatus* status) {
    uint64_t fileSize = 0;
    int fd = OpenWhole(path, limit, size, status, &fileSize);
    if (fd < 0) return nullptr;
    // The size is learnt from the file; a file that shrinks meanwhile ends
    // where the data ends, one that grows is read up to the size first seen.
    size_t expected = (size_t)fileSize;
    uint8_t* data = (uint8_t*)MemoryManager_Alloc(expected + 1);
    size_t got = ReadUpTo(fd, data, expected);
    ::close(fd);
    data[got] = 0;
    if (size) *size = (int64_t)got;
    return data;
}

namespace {
// The mappings FS_MapWhole made, for the bus-error guard: a page of one that
// lies past its file's end (the file was cut short on the disk) faults with
// SIGBUS when touched; the guard puts a page of zeros there instead and the
// touch goes on. Slots are claimed and cleared atomically, as the handler may
// run on any thread at any moment.
constexpr int kMappedSlots = 8;
std::atomic<uintptr_t> g_MappedStart[kMappedSlots], g_MappedEnd[kMappedSlots];
struct sigaction g_BusBefore;

void BusGuard(int signal, siginfo_t* info, void* context) {
    uintptr_t at = (uintptr_t)info->si_addr;
    for (int i = 0; i < kMappedSlots; ++i) {
        uintptr_t start = g_MappedStart[i].load(), end = g_MappedEnd[i].load();
        if (start && at >= start && at < end) {
            uintptr_t page = at & ~(uintptr_t)(::sysconf(_SC_PAGESIZE) - 1);
            if (::mmap((void*)page, (size_t)::sysconf(_SC_PAGESIZE), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
                return;
        }
    }
    // Not ours: whatever handled it before.
    if (g_BusBefore.sa_flags & SA_SIGINFO) {
        if (g_BusBefore.sa_sigaction) return g_BusBefore.sa_sigaction(signal, info, context);
    } else if (g_BusBefore.sa_handler != SIG_DFL && g_BusBefore.sa_handler != SIG_IGN) {
        return g_BusBefore.sa_handler(signal);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Puts the guard in place, each time a file is mapped: a handler installed
// over it since (the crash handler, installed again when the game restarts)
// becomes the one it hands other faults to.
void GuardBusErrors() {
    static std::mutex installing;
    std::lock_guard<std::mutex> lock(installing);
    struct sigaction now = {};
    ::sigaction(SIGBUS, nullptr, &now);
    if ((now.sa_flags & SA_SIGINFO) && now.sa_sigaction == BusGuard) return;
    struct sigaction action = {};
    action.sa_sigaction = BusGuard;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_BusBefore);
}

size_t PageSize() { return (size_t)::sysconf(_SC_PAGESIZE); }
}  // namespace

uint8_t* FS_MapWhole(const char* path, int64_t* size, uint64_t limit, FSReadStatus* status) {
    uint64_t fileSize = 0;
    int fd = OpenWhole(path, limit, size, status, &fileSize);
    if (fd < 0) return nullptr;
    void* data = MAP_FAILED;
    if (fileSize > 0 && fileSize <= (uint64_t)SIZE_MAX)
        data = ::mmap(nullptr, (size_t)fileSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    GuardBusErrors();
    int slot = -1;
    for (int i = 0; i < kMappedSlots && slot < 0; ++i) {
        uintptr_t free = 0;
        if (g_MappedStart[i].compare_exchange_strong(free, (uintptr_t)data)) slot = i;
    }
    if (slot < 0) {  // too many at once to guard: the caller reads the file instead
        ::munmap(data, (size_t)fileSize);
        return nullptr;
    }
    g_MappedEnd[slot].store((uintptr_t)data + (size_t)fileSize);
    // The file is read into the system's cache ahead (not into the process),
    // so a page first touched later, on a decode or a mixing thread, waits
    // for no disk.
    ::madvise(data, (size_t)fileSize, MADV_WILLNEED);
    if (size) *size = (int64_t)fileSize;
    return (uint8_t*)data;
}

void FS_Unmap(uint8_t* data, int64_t size) {
    if (!data || size <= 0) return;
    for (int i = 0; i < kMappedSlots; ++i)
        if (g_MappedStart[i].load() == (uintptr_t)data) {
            g_MappedStart[i].store(0);
            g_MappedEnd[i].store(0);
        }
    ::munmap(data, (size_t)size);
}

namespace {
// The words of this process's page table for count pages from the page at
// address first * page size (bit 63: present, 62: swapped out, 61: a page
// of the file rather than the process's own copy); fewer when the table
// cannot be read.
std::vector<uint64_t> PageWords(uintptr_t first, size_t count) {
    std::vector<uint64_t> words(count);
    int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    ssize_t got = fd < 0 ? 0 : ::pread(fd, words.data(), words.size() * 8, (off_t)(first * 8));
    if (fd >= 0) ::close(fd);
    words.resize(got > 0 ? (size_t)got / 8 : 0);
    return words;
}
}  // namespace

void FS_ForgetMappedPages(const void* data, size_t length) {
    size_t page = PageSize();
    uintptr_t start = ((uintptr_t)data + page - 1) & ~(uintptr_t)(page - 1);
    uintptr_t end = ((uintptr_t)data + length) & ~(uintptr_t)(page - 1);
    if (!data || end <= start) return;
    // A page the process wrote is its own copy, in memory or swapped out,
    // and letting it go would lose the write: only runs of the file's pages
    // (and of pages not in memory at all) go.
    std::vector<uint64_t> words = PageWords(start / page, (end - start) / page);
    uintptr_t run = start;
    for (size_t i = 0; i <= words.size(); ++i) {
        uintptr_t at = start + i * page;
        bool own = i < words.size() && ((words[i] >> 62 & 1) || ((words[i] >> 63 & 1) && !(words[i] >> 61 & 1)));
        if (i < words.size() && !own) continue;
        if (at > run) ::madvise((void*)run, at - run, MADV_DONTNEED);
        run = at + page;
    }
}

uint64_t FS_ResidentBytes(const void* data, size_t length) {
    if (!data || length == 0) return 0;
    // The process's own page table (bit 63 of each page's word: present),
    // not the system's page cache that mincore reports for a file's pages.
    size_t page = PageSize();
    uintptr_t first = (uintptr_t)data / page, last = ((uintptr_t)data + length - 1) / page;
    uint64_t resident = 0;
    for (uint64_t word : PageWords(first, last - first + 1)) resident += word >> 63;
    return resident * page;
}

FSReadStatus FS_ReadHead(const char* path, void* out, size_t capacity, size_t* got, uint64_t* fileSize) {
    if (got) *got = 0;
    if (fileSize) *fileSize = 0;
    FSReadStatus status;
    uint64_t length = 0;
    int fd = OpenRegular(path, &status, &length);
    if (fd < 0) return status;
    size_t n = ReadUpTo(fd, (uint8_t*)out, capacity);
    ::close(fd);
    if (got) *got = n;
    if (fileSize) *fileSize = length;
    return FS_READ_OK;
}

void FS_SetWriteProgressHook(FSWriteProgressHook hook) { g_WriteHook.store(hook); }

void FS_IgnoreFileSizeLimitSignal() {
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
}

namespace {
bool Fail(int why) {
    errno = why;
    return false;
}

// The temporary file a replacement of `path` is written to first, beside it
// (fd -1, errno saying why, when it cannot be made); the refusals of
// FS_WriteFileAtomic come first. `mode` is the permission bits it is given.
int OpenBeside(const std::string& path, std::string* folder, std::vector<char>* name, mode_t* mode) {
    FS_IgnoreFileSizeLimitSignal();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) {
        errno = EINVAL;
        return -1;
    }
    *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string base = path.substr(slash + 1);
    struct stat old;
    bool existed = ::stat(path.c_str(), &old) == 0;
    // A file the player made read-only is not replaced behind their back,
    // nor is a folder standing where the file belongs.
    if (existed && (S_ISDIR(old.st_mode) || (old.st_mode & 0222) == 0)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    std::string temp = (*folder == "/" ? std::string("/") : *folder + "/") + "." + base + ".kvtmp.XXXXXX";
    name->assign(temp.begin(), temp.end());
    name->push_back(0);
    *mode = existed ? (old.st_mode & 07777) : 0644;
    return ::mkstemp(name->data());
}
}  // namespace

bool FS_WriteFileAtomic(const std::string& path, const void* data, size_t length) {
    std::string folder;
    std::vector<char> name;
    mode_t mode = 0;
    int fd = OpenBeside(path, &folder, &name, &mode);
    if (fd < 0) return false;
    errno = 0;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, (const uint8_t*)data, data ? length : 0) && ::fsync(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        return Fail(why ? why : EIO);
    }
    // The rename itself reaches the disk with the folder's entry list.
    int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

bool FS_CanWriteFileAtomic(const std::string& path, size_t length) {
    std::string folder;
    std::vector<char> name;
    mode_t mode = 0;
    int fd = OpenBeside(path, &folder, &name, &mode);
    if (fd < 0) return false;
    // The room is taken as a write takes it (the C library writes zeros
    // where the file system cannot set room aside).
    int why = length ? ::posix_fallocate(fd, 0, (off_t)length) : 0;
    ::close(fd);
    ::unlink(name.data());
    return why ? Fail(why) : true;
}

bool FS_IsAtomicTemporaryName(const char* name) {
    // "." + a name of at least one character + ".kvtmp." + six characters from mkstemp.
    static const char kMark[] = ".kvtmp.";
    if (!name || name[0] != '.') return false;
    size_t n = std::strlen(name), mark = sizeof kMark - 1;
    if (n < 1 + 1 + mark + 6) return false;
    if (std::strncmp(name + n - 6 - mark, kMark, mark) != 0) return false;
    for (size_t i = n - 6; i < n; ++i)
        if (!std::isalnum((unsigned char)name[i])) return false;
    return true;
}

namespace {
int32_t RemoveStaleIn(const std::string& folder, time_t before, int depth) {
    // Save folders are shallow; a deeper tree is not ours to walk.
    if (depth > 16) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> folders, stale;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) folders.push_back(path);
        else if (S_ISREG(st.st_mode) && FS_IsAtomicTemporaryName(name) && st.st_mtime <= before)
            stale.push_back(path);
    }
    ::closedir(dir);
    int32_t removed = 0;
    for (const std::string& path : stale)
        if (::unlink(path.c_str()) == 0) ++removed;
    for (const std::string& path : folders) removed += RemoveStaleIn(path, before, depth + 1);
    return removed;
}
}  // namespace

int32_t FS_RemoveStaleTemporaries(const std::string& folder, int64_t minimumAge) {
    if (folder.empty()) return 0;
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return RemoveStaleIn(root, ::time(nullptr) - (time_t)minimumAge, 0);
}

bool FS_GetAttributes(const std::string& path, int* attributes) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    int a = S_ISDIR(st.st_mode) ? FS_ATTR_DIRECTORY : FS_ATTR_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FS_ATTR_READONLY;
    size_t slash = path.find_last_of('/');
    const char* name = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) a |= FS_ATTR_HIDDEN;
    if (attributes) *attributes = a;
    return true;
}

bool FS_ListFolder(const std::string& folder, FSVisitEntry visit, void* user) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    std::string prefix = folder == "/" ? "/" : folder + "/";
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        int attributes = 0;
        if (!FS_GetAttributes(prefix + entry->d_name, &attributes)) continue;  // dangling link
        visit(entry->d_name, attributes, user);
    }
    ::closedir(dir);
    return true;
}
