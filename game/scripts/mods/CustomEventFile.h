// What the readers of event and enemy mod files share: the INI document of
// a mod file opened through the mod guard (kept in `q`, the one it replaces
// destroyed), numbers that are finite or their default, the mod's picture
// and sound loaded only when they lie in the mod's folder and can be read.
// Every refusal writes one console line and nothing raises a script error.
#pragma once

#include <string>

#include "game/kiv.h"

namespace kv_custom {

// The mods folder of the run: working_directory + mod_folder + "\".
kiv::Value ModsFolder(kiv::Frame& frame);

// Destroys the INI document that `q` of self holds, if it holds one.
void DropDocument(kiv::Frame& frame);

// Sets `q` of self to the document of folder + name (file_ini_open). A name
// that leaves its folder, or a file past the mod file cap, opens as an
// empty document instead.
void OpenDocument(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& name);

// The reading stage of an event mod: "mycard: " and the file name on the
// debug output, `q` opened on folder + file, `custom_event[999]` its path,
// and every key of [event] into its column of row 999 of `custom_fanevent`,
// in the order of the format, with the lines after `name`, `location` and
// `load_sound`. "character" is read only when `character` is true.
void ReadEvent(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, bool character = true);

// The whole set-up of an event card from an event mod in `folder`: the
// file read (ReadEvent), its sound, the standard event state, the mod's
// texts, picture and number of options, the options' locks on the card
// object `card`, their tests, buttons and outcome texts. A dealt card is
// made `active` last and checks the locks only during a run; a triggered
// card (`triggered`) is `active` first, reads no "character" and always
// checks them.
void SetUpEvent(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, int32_t card, bool triggered);

// The set-up of SetUpEvent after the read: the card's sound, standard
// state, texts, picture, options and their locks, from row 999 of its
// `custom_fanevent` as ReadEvent left it.
void SetUpReadEvent(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, int32_t card, bool triggered);

// Splits a full path of a mod file below the game's folder (working_directory
// + "\" + a mod folder + "\" + name) into that mod folder and the name; false
// when the path is not one (the caller then reads an empty document).
bool SplitGamePath(kiv::Frame& frame, const std::string& path, std::string* folder, std::string* name);

// file_ini_read_real of `q`; a value that is not finite takes the default.
kiv::Value Number(kiv::Frame& frame, const kiv::Value& file, const char* section, const char* key, double fallback);

// file_ini_read_string of `q`.
kiv::Value Text(kiv::Frame& frame, const char* section, const char* key, const char* fallback);

// The sprite of a picture named by a mod file in its folder, or `missing`
// when the value is empty, leaves the folder, names no file, or names a
// file that is too large or cannot be read as a picture. `found`, when
// given, is written to the debug output once the file is found, before it
// is loaded.
kiv::Value Picture(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const char* key,
                   const kiv::Value& value, double missing, const char* found = nullptr);

// The stream of the mod's sound in its folder; undefined when the value is
// empty, leaves the folder, names no file or no Ogg Vorbis file, or the
// stream cannot be made. "custom sound exists" is written once the file is
// found.
kiv::Value Sound(kiv::Frame& frame, const kiv::Value& folder, const kiv::Value& file, const kiv::Value& value);

}  // namespace kv_custom
