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
// Beside the sprites go the frames the code draws by number (a draw whose
// sprite is a number or the instance's own sprite_index and whose frame is a
// number within the sprite's count, or a script call given both by number
// where the script draws those two arguments), the object's own first, then
// for each object it names the first frame of its own sprite (an instance
// made of it shows that at once) and the frames its code draws: the runtime
// keeps their pages through a room's stay.
#pragma once

#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter_Drawn.h"
#include "tools/kvdata/Manifest.h"

namespace KvData {

// The lists of the objects that have any, in object order.
std::vector<DataWriter::DrawnSprites> ScanDrawnSprites(const Manifest& m, const std::string& folder);

// The lists as text, one object a line: "NAME DIRECT SPRITE... [frames
// SPRITE:FRAME...]", the form the build keeps between its two steps (the
// tables step writes it from the sources, the data step reads it).
std::string DrawnText(const Manifest& m, const std::vector<DataWriter::DrawnSprites>& lists);
// False with "file:line: what" in error for a line that names no object of
// the manifests, a sprite the manifests lack or counts that do not add up.
bool ReadDrawnText(const Manifest& m, const std::string& path, std::vector<DataWriter::DrawnSprites>* lists,
                   std::string* error);

}  // namespace KvData
