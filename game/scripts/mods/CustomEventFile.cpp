#include "game/scripts/mods/CustomEventFile.h"

#include <cmath>
#include <fstream>
#include <sys/stat.h>

#include "game/scripts/mods/ModGuard.h"

namespace kv_custom {

namespace {

constexpr int kNotStored = -1;
constexpr int kEnding = 72;

struct EventKey {
    const char* key;
    const char* fallback;
    int column;
};
// The keys in the order they are read; `ending` is the one number.
const EventKey kKeys[66] = {
    {"name", "", 0},          {"ending", "", kEnding},     {"location", "", 1},     {"author", "", 2},
    {"contact", "", 3},       {"flavor", "", 4},           {"big", "0", 5},         {"image", "", 22},
    {"options", "1", 23},     {"wavy_art", "0", 38},       {"wavy_speed", "0", 39}, {"character", "", kNotStored},
    {"a_required", "", 66},   {"a_locked", "", 67},        {"b_required", "", 68},  {"b_locked", "", 69},
    {"c_required", "", 70},   {"c_locked", "", 71},
    // Option A
    {"optiona", "", 6},       {"testa", "", 7},            {"successa", "", 8},     {"winprizea", "", 9},
    {"winnumbera", "", 10},   {"extra_winprizea", "", 40}, {"extra_winnumbera", "", 41},
    {"failurea", "", 11},     {"failprizea", "", 12},      {"failnumbera", "", 13}, {"extra_failprizea", "", 42},
    {"extra_failnumbera", "", 43},
    // Option B
    {"optionb", "", 14},      {"testb", "", 15},           {"successb", "", 16},    {"winprizeb", "", 17},
    {"winnumberb", "", 18},   {"extra_winprizeb", "", 44}, {"extra_winnumberb", "", 45},
    {"failureb", "", 19},     {"failprizeb", "", 20},      {"failnumberb", "", 21}, {"extra_failprizeb", "", 46},
    {"extra_failnumberb", "", 47},
    // Option C
    {"optionc", "", 24},      {"testc", "", 25},           {"successc", "", 26},    {"winprizec", "", 27},
    {"winnumberc", "", 28},   {"extra_winprizec", "", 48}, {"extra_winnumberc", "", 49},
    {"failurec", "", 29},     {"failprizec", "", 30},      {"failnumberc", "", 31}, {"extra_failprizec", "", 50},
    {"extra_failnumberc", "", 51},
    // Effects, the interface and the box of layout "2", the sound
    {"wineffecta", "", 32},   {"faileffecta", "", 33},     {"wineffectb", "", 34},  {"faileffectb", "", 35},
    {"wineffectc", "", 36},   {"faileffectc", "", 37},     {"draw_ui", "1", 60},    {"x1", "100", 61},
    {"y1", "100", 62},        {"x2", "150", 63},           {"y2", "150", 64},       {"load_sound", "", 65},
};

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
// line when the name is refused, the file lies outside the folder or what
// stands there cannot be read (a folder, say), "" with none when there is
// no such file.
std::string Find(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const char* key,
                 const std::string& name, const char* what, bool* refused = nullptr) {
    if (refused) *refused = true;
    std::string why = kv_mods::NameRefusal(name);
    if (!why.empty()) {
        kv_mods::Refuse(frame, kv_mods::Text(file), key, why + ", " + what + " refused");
        return std::string();
    }
    bool outside = false;
    std::string unopenable;
    std::string path = kv_mods::Locate(kv_mods::Text(folder), name, &outside, &unopenable);
    if (outside)
        kv_mods::Refuse(frame, kv_mods::Text(file), key, "\"" + name + "\" " + kv_mods::OutsideWhy(unopenable) + ", " + what + " refused");
    else if (!unopenable.empty())
        kv_mods::Refuse(frame, kv_mods::Text(file), key, "\"" + name + "\" " + unopenable + ", " + what + " refused");
    if (refused) *refused = outside || !unopenable.empty();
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
    // No name names no file: an empty document.
    if (file.empty()) {
        Self(q) = Script(file_ini_create);
        return;
    }
    bool outside = false;
    std::string unopenable;
    std::string path = why.empty() ? kv_mods::Locate(kv_mods::Text(folder), file, &outside, &unopenable) : std::string();
    if (!why.empty() || outside) {
        kv_mods::Refuse(frame, file, "file", (why.empty() ? kv_mods::OutsideWhy(unopenable) : why) + ", read as empty");
        Self(q) = Script(file_ini_create);
        return;
    }
    kv_mods::SayIfGone(frame, file, path, outside, unopenable);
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

void ReadEvent(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, bool character) {
    const int row = 999;
    Line(2); Call(show_debug_message, Str("mycard: ") + Call(string, file));
    Line(3); OpenDocument(frame, folder, file);
             Self(custom_event).set(row, Call(string, folder + file));
    for (const EventKey& k : kKeys) {
        if (k.column == kEnding) {
    Line(5);    kiv::Value ending = Number(frame, file, "event", k.key, 0);
                // The card closes on 0 or 1 alone: any other value would leave it open.
                if (!Eq(ending, 0) && !Eq(ending, 1)) {
                    kv_mods::Refuse(frame, kv_mods::Text(file), k.key, kv_mods::Text(Call(string, ending)) + " is neither 0 nor 1, 0 used");
                    ending = 0;
                }
                Self(custom_fanevent).set(row, k.column, ending);
                continue;
        }
        if (k.column == kNotStored && !character) continue;
    Line(4); kiv::Value v = Text(frame, "event", k.key, k.fallback);
        if (k.column == kNotStored) {
    Line(6);    if (Eq(v, Str("zodav"))) Self(custom_fanevent).set(row, 1, Str("zodav"));
                continue;
        }
             Self(custom_fanevent).set(row, k.column, v);
        if (k.column == 0) {
    Line(7);    Call(show_debug_message, Str("name: ") + Call(string, Self(custom_fanevent)[row][0]));
        } else if (k.column == 1) {
    Line(8);    Call(show_debug_message, Str("location: ") + Call(string, Self(custom_fanevent)[row][1]));
        } else if (k.column == 65) {
    Line(9);    Call(show_debug_message, Call(string, Self(custom_fanevent)[row][65]));
        }
    }
}

}  // namespace kv_custom
