// The guard every reader of a player-made mod file goes through: names from
// a mod file are joined to their folder only when they stay inside it, a
// file past the size cap reads as an empty document, a number that is not
// finite takes its default, and a picture that cannot be had becomes the
// game's own "no picture" sprite. Each refusal writes one console line
// (file, key, reason); nothing raises a script error.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "game/kiv.h"
#include "runtime/values/SharedString.h"

namespace kv_mods {

inline constexpr long long kModFileCap = 1LL << 20;       // the text of one mod file
inline constexpr long long kPictureFileCap = 16LL << 20;  // one picture file
inline constexpr long long kPictureSideCap = 4096;        // a picture's width or height
inline constexpr double kMissingPicture = 228;            // spr_228, the event editor's own "no picture"

// Writes "mod FILE: KEY: REASON" to the debug console.
void Refuse(kiv::Frame& frame, const std::string& file, const std::string& key, const std::string& reason);

// Why a name read from a mod file may not be joined to its folder; "" when
// it may (a relative name without "..", drive or control character).
std::string NameRefusal(const std::string& name);

// The file that a folder path and a name open (the save area's copy first,
// then the one beside the game) when it lies inside that folder; "" when
// there is none. *outside is set when the file resolves out of the folder;
// *unopenable, when none opens, to why something of that name inside the
// folder is no file to read ("is a folder", ...; "" where nothing is).
std::string Locate(const std::string& folder, const std::string& name, bool* outside = nullptr,
                   std::string* unopenable = nullptr);
// A name that is a link leading out of its folder: *outside is set, and
// *unopenable says so (kLinkLeadsOut), so a refusal names the link as a link.
inline constexpr const char* kLinkLeadsOut = "is a link leading out of its folder";
// The reason a refusal gives for a file that resolves out of its folder:
// the link's when it is one, "lies outside its folder" otherwise.
std::string OutsideWhy(const std::string& unopenable);

// Where a path that a reader built from a mods folder and a name really
// lies: the file that name opens (the save area's copy first, then the one
// beside the game); the path itself when it opens none.
std::string WhereFound(const std::string& path);

// The width and height that a PNG, GIF or JPEG header claims; false when
// the bytes are none of them (the loader then decides).
bool PictureSize(const unsigned char* data, std::size_t size, long long* width, long long* height);

// A mod file its folder listed may be gone by the time it is read (deleted,
// or being replaced, meanwhile): given what Locate found for it, one console
// line says so, where its document alone would read as empty without a
// word. Something of that name that is no file to read is not said here.
void SayIfGone(kiv::Frame& frame, const std::string& file, const std::string& path, bool outside,
               const std::string& unopenable);

// Opens folder + name as the open INI document with scr_openini; a file
// past the size cap or leading outside its folder opens as an empty
// document instead, and one that is not there (gone since its folder was
// listed) opens as one with a console line.
void OpenIni(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& name);

// ini_read_real of the open document; a value that is not finite takes the default.
kiv::Value Real(kiv::Frame& frame, const kiv::Value& file, const char* section, const char* key, double fallback);

// sprite_add of folder + value with frames 0 and smoothing 0; a refused,
// missing, oversized or undecodable picture gives kMissingPicture.
kiv::Value Picture(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const char* key,
                   const kiv::Value& value, int removeBack, int xorigin, int yorigin);

// While one lives, Picture puts its pictures into the sprites named by the
// global array `pool`, in order, with sprite_replace, rather than adding new
// sprites: a loader that runs again in one session (the title menu's
// start-up pass runs on every creation of the menu, a preview of the menu
// on every opening) keeps the sprite numbers of its last run, the same
// files giving the same numbers, and leaves no sprites of its last run
// behind. A picture past the pool's end adds a sprite and lengthens the
// pool; sprites the run does not reach stay as they are, for whatever still
// holds their numbers.
class PictureReuse {
public:
    explicit PictureReuse(const VariableRef& pool);
    ~PictureReuse();
    PictureReuse(const PictureReuse&) = delete;
    PictureReuse& operator=(const PictureReuse&) = delete;

    const VariableRef* pool;
    int next = 0;  // the pool's next sprite to take

private:
    PictureReuse* outer_;
};

// The keys a reader takes from one section of a mod file.
struct KnownSection {
    const char* name;
    std::initializer_list<const char*> keys;
};
// A console line for every key of a known section that the reader does not take.
void ReportUnknownKeys(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file,
                       std::initializer_list<KnownSection> sections);

// Whether the text is one of the words.
bool OneOf(const kiv::Value& value, std::initializer_list<const char*> words);

inline std::string Text(const kiv::Value& v) { return RValue_Text(&v.v); }

}  // namespace kv_mods
