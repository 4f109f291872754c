#include "game/scripts/mods/ModGuard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/Known.h"
#include "runtime/files/LoadSave.h"

namespace kv_mods {

namespace {

// A path the runtime's services accept, with "\" as "/".
std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out(real);
    std::free(real);
    return out;
}

bool Within(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty()) return false;
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
    return root.back() == '/' || path[root.size()] == '/';
}

// The folder's two places, resolved: the save area's and the one beside the game.
std::vector<std::string> Roots(const std::string& folder) {
    std::vector<std::string> roots;
    char path[FILE_PATH_CAPACITY];
    std::string name = Slashed(folder);
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (File_ResolveSavePath(path, sizeof path, name.c_str()) == 0) roots.push_back(RealPath(path));
    if (File_ResolveBundlePath(path, sizeof path, name.c_str()) == 0) roots.push_back(RealPath(path));
    return roots;
}

// Why what stands at the path cannot be opened as a file to read: "" where
// nothing stands there (or it opens).
std::string WhyUnopenable(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return std::string();
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return std::string();
    }
    return std::string("cannot be read (") + std::strerror(errno) + ")";
}

long long SizeOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

// The first `limit` bytes of the file, or all of a shorter one. Read a piece
// at a time: a buffer of the whole limit (a mebibyte for a mod file) made
// and cleared for every file cost more than reading the file.
std::string ReadStart(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char piece[8192];
    while (in && bytes.size() < limit) {
        in.read(piece, (std::streamsize)std::min(sizeof piece, limit - bytes.size()));
        bytes.append(piece, (std::size_t)in.gcount());
    }
    return bytes;
}

unsigned Be16(const unsigned char* p) { return (unsigned)p[0] << 8 | p[1]; }
unsigned long Be32(const unsigned char* p) {
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

PictureReuse* g_reuse = nullptr;

// sprite_add of the picture; under a PictureReuse, the pool's next sprite
// made over from the file when the pool has one left.
kiv::Value AddPicture(kiv::Frame& frame, const kiv::Value& path, int removeBack, int xorigin, int yorigin) {
    PictureReuse* reuse = g_reuse;
    if (!reuse) return Call(sprite_add, path, 0, removeBack, 0, xorigin, yorigin);
    kiv::Value pool = kv_known::Known(*reuse->pool, kiv::Value());
    if (Call(is_array, pool).truth() && Gt(Call(array_length_1d, pool), reuse->next)) {
        kiv::Value held = pool[reuse->next];
        if (Call(sprite_exists, held).truth()) {
            // A file that does not load leaves the sprite for the next picture.
            if (!Gt(Call(sprite_replace, held, path, 0, removeBack, 0, xorigin, yorigin), 0)) return kiv::Value(-1);
            ++reuse->next;
            return held;
        }
    }
    kiv::Value added = Call(sprite_add, path, 0, removeBack, 0, xorigin, yorigin);
    if (added.real() >= 0) kiv::Var(g_GlobalObject, reuse->pool->id).set(reuse->next++, added);
    return added;
}

}  // namespace

PictureReuse::PictureReuse(const VariableRef& p) : pool(&p), outer_(g_reuse) { g_reuse = this; }
PictureReuse::~PictureReuse() { g_reuse = outer_; }

void Refuse(kiv::Frame& frame, const std::string& file, const std::string& key, const std::string& reason) {
    std::string line = "mod " + file + ": " + key + ": " + reason;
    Call(show_debug_message, kiv::Value(line.c_str()));
}

std::string NameRefusal(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "a control character in the name";
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return "an absolute path";
    if (name.find(':') != std::string::npos) return "a drive in the name";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "\"..\" in the name";
        start = end + 1;
    }
    return std::string();
}

std::string Locate(const std::string& folder, const std::string& name, bool* outside, std::string* unopenable) {
    if (outside) *outside = false;
    if (unopenable) unopenable->clear();
    std::string joined = Slashed(folder + name);
    char path[FILE_PATH_CAPACITY];
    std::string found, standing, why;
    // Each place resolved once (the existence test resolves the name too).
    auto look = [&] {
        if (File_CanOpen(path)) {
            found = path;
        } else if (standing.empty()) {
            why = WhyUnopenable(path);
            if (!why.empty()) standing = path;
        }
        return !found.empty();
    };
    bool linkLeadsOut = false;
    if (!(File_ResolveSavePath(path, sizeof path, joined.c_str(), &linkLeadsOut) == 0 && look()) &&
        File_ResolveBundlePath(path, sizeof path, joined.c_str()) == 0)
        look();
    if (found.empty() && linkLeadsOut) {
        // A link in the save area whose target lies out of it: named as
        // what it is, not as a file gone missing.
        if (outside) *outside = true;
        if (unopenable) *unopenable = kLinkLeadsOut;
        return found;
    }
    if (found.empty()) {
        // Something of that name that is no file to open: said only where
        // it lies inside the folder.
        if (unopenable && !standing.empty()) {
            const std::string real = RealPath(standing);
            for (const std::string& root : Roots(folder))
                if (Within(root, real)) *unopenable = why;
        }
        return found;
    }
    std::string real = RealPath(found);
    for (const std::string& root : Roots(folder))
        if (Within(root, real)) return real;
    if (outside) *outside = true;
    std::error_code ec;
    if (unopenable && std::filesystem::is_symlink(found, ec)) *unopenable = kLinkLeadsOut;
    return std::string();
}

std::string OutsideWhy(const std::string& unopenable) {
    return unopenable.empty() ? "lies outside its folder" : unopenable;
}

std::string WhereFound(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos || cut + 1 == path.size()) return path;
    std::string found = Locate(path.substr(0, cut + 1), path.substr(cut + 1));
    return found.empty() ? path : found;
}

bool PictureSize(const unsigned char* d, std::size_t n, long long* w, long long* h) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 24 && std::equal(kPng, kPng + 8, d)) {
        *w = (long long)Be32(d + 16);
        *h = (long long)Be32(d + 20);
        return true;
    }
    if (n >= 10 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8') {
        *w = d[6] | d[7] << 8;
        *h = d[8] | d[9] << 8;
        return true;
    }
    if (n >= 4 && d[0] == 0xff && d[1] == 0xd8) {
        std::size_t i = 2;
        while (i + 9 < n) {
            if (d[i] != 0xff) return false;
            unsigned char marker = d[i + 1];
            if (marker == 0xff) { ++i; continue; }
            bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (sof) {
                *h = Be16(d + i + 5);
                *w = Be16(d + i + 7);
                return true;
            }
            if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) { i += 2; continue; }
            i += 2 + Be16(d + i + 2);
        }
    }
    return false;
}

void SayIfGone(kiv::Frame& frame, const std::string& file, const std::string& path, bool outside,
               const std::string& unopenable) {
    if (path.empty() && !outside && unopenable.empty())
        Refuse(frame, file, "file", "not in its folder (gone since the folder was read), read as empty");
}

void OpenIni(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& name) {
    bool outside = false;
    std::string unopenable;
    std::string path = Locate(Text(folder), Text(name), &outside, &unopenable);
    SayIfGone(frame, Text(name), path, outside, unopenable);
    if (outside) {
        Refuse(frame, Text(name), "file", OutsideWhy(unopenable) + ", read as empty");
        Call(ini_open_from_string, kiv::Value(""));
        return;
    }
    if (!path.empty() && SizeOf(path) > kModFileCap) {
        Refuse(frame, Text(name), "file", "larger than " + std::to_string(kModFileCap) + " bytes, read as empty");
        Call(ini_open_from_string, kiv::Value(""));
        return;
    }
    Script(scr_openini, folder + name);
}

kiv::Value Real(kiv::Frame& frame, const kiv::Value& file, const char* section, const char* key, double fallback) {
    // A key that is there but empty reads as 0, not as the default.
    if (Eq(Call(ini_read_string, kiv::Value(section), kiv::Value(key), kiv::Value("\x7f")), kiv::Value(""))) return kiv::Value(0);
    kiv::Value v = Call(ini_read_real, kiv::Value(section), kiv::Value(key), fallback);
    if (std::isfinite(v.real())) return v;
    Refuse(frame, Text(file), key, "not a finite number, " + Text(Call(string, fallback)) + " used");
    return kiv::Value(fallback);
}

kiv::Value Picture(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const char* key,
                   const kiv::Value& value, int removeBack, int xorigin, int yorigin) {
    std::string name = Text(value), why = NameRefusal(name);
    if (!why.empty()) {
        Refuse(frame, Text(file), key, why + ", picture refused");
        return kiv::Value(kMissingPicture);
    }
    bool outside = false;
    std::string unopenable;
    std::string path = name.empty() ? std::string() : Locate(Text(folder), name, &outside, &unopenable);
    if (path.empty()) {
        Refuse(frame, Text(file), key, outside ? "\"" + name + "\" " + OutsideWhy(unopenable) + ", picture refused"
                                       : !unopenable.empty() ? "\"" + name + "\" " + unopenable + ", picture refused"
                                                             : "no picture \"" + name + "\"");
        return kiv::Value(kMissingPicture);
    }
    if (SizeOf(path) > kPictureFileCap) {
        Refuse(frame, Text(file), key, "picture larger than " + std::to_string(kPictureFileCap) + " bytes");
        return kiv::Value(kMissingPicture);
    }
    std::string head = ReadStart(path, 1 << 16);
    long long w = 0, h = 0;
    if (PictureSize((const unsigned char*)head.data(), head.size(), &w, &h) &&
        (w <= 0 || h <= 0 || w > kPictureSideCap || h > kPictureSideCap)) {
        Refuse(frame, Text(file), key, "picture of " + std::to_string(w) + " x " + std::to_string(h) + " refused");
        return kiv::Value(kMissingPicture);
    }
    kiv::Value sprite = AddPicture(frame, folder + value, removeBack, xorigin, yorigin);
    if (sprite.real() < 0) {
        Refuse(frame, Text(file), key, "picture \"" + name + "\" could not be read");
        return kiv::Value(kMissingPicture);
    }
    return sprite;
}

void ReportUnknownKeys(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file,
                       std::initializer_list<KnownSection> sections) {
    std::string path = Locate(Text(folder), Text(file));
    if (path.empty() || SizeOf(path) > kModFileCap) return;
    std::string text = ReadStart(path, (std::size_t)kModFileCap);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    const KnownSection* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            current = nullptr;
            for (const KnownSection& s : sections)
                if (name == s.name) current = &s;
            continue;
        }
        if (!current) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        bool known = false;
        for (const char* k : current->keys) known = known || key == k;
        if (!known) Refuse(frame, Text(file), "[" + std::string(current->name) + "] " + key, "unknown key, ignored");
    }
}

bool OneOf(const kiv::Value& value, std::initializer_list<const char*> words) {
    if (!value.isString()) return false;
    std::string text = Text(value);
    for (const char* w : words)
        if (text == w) return true;
    return false;
}

}  // namespace kv_mods
