// What the event editor does to the names and texts a player types before
// they reach a file: a committed text keeps to one line of an INI value, and
// the output file's and the picture's names stay plain names inside the mods
// folder.
#pragma once

#include <string>

namespace kv_editor {

// The longest file or picture name the editor takes, in bytes.
inline constexpr std::size_t kTypedNameCap = 128;

// A typed text as it is committed into its field: a line break (CR LF, CR or
// LF) becomes the game's "#" mark, a double quote (which would end the
// value in the file) a single one, and any other control character is
// dropped. Everything else, UTF-8 included, stays as typed.
std::string CommittedText(const std::string& typed);

// Why a typed name may not be joined to the mods folder; "" when it may: a
// plain name of at most kTypedNameCap bytes, with no folder separator, no
// drive, no ".." and no control character.
std::string TypedNameRefusal(const std::string& name);

}  // namespace kv_editor
