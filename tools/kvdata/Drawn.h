// The sprites each object's code may draw, read from the game's sources, for
// the data file's DRWN chunk (the runtime decodes their pages ahead at a
// room's start; runtime/datafile/DrawnSprites.h).
//
// The game's compiled code names sprites by index or by constant: the first
// argument of a draw_sprite* call when it is a number, a number given to
// sprite_index, and every kv_sprite::NAME. A source file's names belong to
// every function it defines (KIV_EVENT, KIV_SCRIPT, KIV_STANDIN) and take in
// those of the game headers it includes. An object's own list is what its
// events' files name, then, breadth first, what the scripts they call
// (Script(NAME, ...)) name; after it come the own sprite and the own list of
// each object that code names (kv_object::NAME), such as one it creates.
#pragma once

#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter_Drawn.h"
#include "tools/kvdata/Manifest.h"

namespace KvData {

// The lists of the objects that have any, in object order.
std::vector<DataWriter::DrawnSprites> ScanDrawnSprites(const Manifest& m, const std::string& folder);

// The lists as text, one object a line: "NAME DIRECT SPRITE...", the form the
// build keeps between its two steps (the tables step writes it from the
// sources, the data step reads it).
std::string DrawnText(const Manifest& m, const std::vector<DataWriter::DrawnSprites>& lists);
// False with "file:line: what" in error for a line that names no object of
// the manifests, a sprite the manifests lack or counts that do not add up.
bool ReadDrawnText(const Manifest& m, const std::string& path, std::vector<DataWriter::DrawnSprites>* lists,
                   std::string* error);

}  // namespace KvData
