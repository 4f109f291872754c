// Building the game's data from its manifests: the data file, the audio
// group files, the language grids and the generated tables, in one step or
// as two (the build writes the tables apart, so an edit of a game source
// does not rebuild the data file).
#pragma once

#include <string>
#include <vector>

#include "tools/kvdata/Manifest.h"

namespace KvData {

struct GameBuild {
    std::string manifest;  // the top manifest (content/game.kvm)
    std::string out;       // folder of data.win, audiogroupN.dat and the language folders; empty: none
    std::string tables;    // folder of the generated tables; empty: none
    std::string sources;   // folder of the game's sources to check; empty: none
    // The sprites each object's code may draw, as the tables step wrote them
    // (Drawn.txt), for a data file built without the sources; empty: none.
    std::string drawn;
};

// False with "file:line: what" (or a plain message) in error. `pending`
// (optional) receives the code names the sources do not define yet, then
// "standin NAME" for each script written as a stand-in.
bool BuildGame(const GameBuild& build, Manifest& m, std::string* error, std::vector<std::string>* pending = nullptr);

}  // namespace KvData
