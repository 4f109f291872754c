#include "game/scripts/mods/CustomEventFile.h"

#include <cmath>
#include <fstream>
#include <sys/stat.h>

#include "game/scripts/mods/ModGuard.h"

namespace kv_custom {

namespace {

// The folders the mods tab can choose; a path below the game's folder must
// lie in one of them.
const char* const kModFolders[] = {"custom", "sandbox", "test"};

long long FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

bool StartsWith(const std::string& path, const char* magic, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), (std::streamsize)n);
    return (std::size_t)in.gcount() == n && head.compare(0, n, magic, n) == 0;
}

// The file a name from a mod file opens in its folder, "" with one console
// line when the name is refused or the file lies outside the folder, "" with
// none when there is no such file.
std::string Find(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const char* key,
                 const std::string& name, const char* what, bool* refused = nullptr) {
    if (refused) *refused = true;
    std::string why = kv_mods::NameRefusal(name);
    if (!why.empty()) {
        kv_mods::Refuse(frame, kv_mods::Text(file), key, why + ", " + what + " refused");
        return std::string();
    }
    bool outside = false;
    std::string path = kv_mods::Locate(kv_mods::Text(folder), name, &outside);
    if (outside) kv_mods::Refuse(frame, kv_mods::Text(file), key, "\"" + name + "\" lies outside its folder, " + what + " refused");
    if (refused) *refused = outside;
    return path;
}

}  // namespace

kiv::Value ModsFolder(kiv::Frame& frame) { return Self(working_directory) + G(mod_folder) + Str("\\"); }

void DropDocument(kiv::Frame& frame) {
    kiv::Value q = Self(q);
    if (Call(is_array, q).truth()) Script(file_ini_destroy, q);
    Self(q) = kiv::Value();
}

void OpenDocument(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& name) {
    DropDocument(frame);
    std::string file = kv_mods::Text(name), why = kv_mods::NameRefusal(file);
    bool outside = false;
    std::string path = why.empty() ? kv_mods::Locate(kv_mods::Text(folder), file, &outside) : std::string();
    if (!why.empty() || outside) {
        kv_mods::Refuse(frame, file, "file", why.empty() ? "lies outside its folder, read as empty" : why + ", read as empty");
        Self(q) = Script(file_ini_create);
        return;
    }
    if (!path.empty() && FileSize(path) > kv_mods::kModFileCap) {
        kv_mods::Refuse(frame, file, "file", "larger than " + std::to_string(kv_mods::kModFileCap) + " bytes, read as empty");
        Self(q) = Script(file_ini_create);
        return;
    }
    Self(q) = Script(file_ini_open, folder + name);
}

bool SplitGamePath(kiv::Frame& frame, const std::string& path, std::string* folder, std::string* name) {
    std::string root = kv_mods::Text(Self(working_directory));
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
    std::size_t at = root.size();
    while (at < path.size() && (path[at] == '\\' || path[at] == '/')) ++at;
    std::size_t cut = path.find_first_of("\\/", at);
    if (cut == std::string::npos) return false;
    std::string first = path.substr(at, cut - at);
    bool known = false;
    for (const char* f : kModFolders) known = known || first == f;
    if (!known) return false;
    *folder = root + first + "\\";
    *name = path.substr(cut + 1);
    return true;
}

kiv::Value Number(kiv::Frame& frame, const kiv::Value& file, const char* section, const char* key, double fallback) {
    kiv::Value v = Script(file_ini_read_real, Self(q), kiv::Value(section), kiv::Value(key), fallback);
    if (v.isReal() && std::isfinite(v.real())) return v;
    kv_mods::Refuse(frame, kv_mods::Text(file), key, "not a finite number, " + kv_mods::Text(Call(string, fallback)) + " used");
    return kiv::Value(fallback);
}

kiv::Value Text(kiv::Frame& frame, const char* section, const char* key, const char* fallback) {
    return Script(file_ini_read_string, Self(q), kiv::Value(section), kiv::Value(key), kiv::Value(fallback));
}

kiv::Value Picture(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const char* key,
                   const kiv::Value& value, double missing, const char* found) {
    std::string name = kv_mods::Text(value);
    if (!value.isString() || name.empty()) return kiv::Value(missing);
    if (Find(frame, folder, file, key, name, "picture").empty()) return kiv::Value(missing);
    if (found) Call(show_debug_message, kiv::Value(found));
    kiv::Value sprite = kv_mods::Picture(frame, folder, file, key, value, 0, 0, 0);
    if (Eq(sprite, kv_mods::kMissingPicture)) return kiv::Value(missing);
    return sprite;
}

kiv::Value Sound(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const kiv::Value& value) {
    std::string name = kv_mods::Text(value);
    if (!value.isString() || name.empty()) return kiv::Value();
    bool refused = false;
    std::string path = Find(frame, folder, file, "load_sound", name, "sound", &refused);
    if (path.empty()) {
        if (!refused) kv_mods::Refuse(frame, kv_mods::Text(file), "load_sound", "no sound \"" + name + "\"");
        return kiv::Value();
    }
    Call(show_debug_message, Str("custom sound exists"));
    if (!StartsWith(path, "OggS", 4)) {
        kv_mods::Refuse(frame, kv_mods::Text(file), "load_sound", "\"" + name + "\" is no Ogg Vorbis sound");
        return kiv::Value();
    }
    kiv::Value sound = Call(audio_create_stream, folder + value);
    if (!sound.isReal() || sound.real() < 0) {
        kv_mods::Refuse(frame, kv_mods::Text(file), "load_sound", "the sound \"" + name + "\" could not be opened");
        return kiv::Value();
    }
    return sound;
}

}  // namespace kv_custom
