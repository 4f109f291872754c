#include "tools/kvdata/Game.h"

#include <fstream>

#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Audio.h"
#include "runtime/datawriter/DataWriter_Extension.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Drawn.h"
#include "tools/kvdata/Grids.h"
#include "tools/kvdata/Placeholders.h"
#include "tools/kvdata/Tables.h"

namespace KvData {

namespace {

// The placeholder frames beside the data file (Placeholders.h).
bool WritePlaceholderList(const Manifest& m, const std::string& out, std::string* error) {
    std::string path = out + "/placeholders.txt";
    std::ofstream file(path);
    file << PlaceholderText(PlaceholderFrames(m));
    if (file.flush()) return true;
    *error = "cannot write " + path;
    return false;
}

}  // namespace

bool BuildGame(const GameBuild& build, Manifest& m, std::string* error, std::vector<std::string>* pendingOut) {
    if (!ReadManifest(build.manifest, m)) {
        *error = m.error;
        return false;
    }
    std::set<std::string> defined, standins;
    if (!build.sources.empty() && !CheckSources(m, build.sources, &defined, error, &standins)) return false;
    // What each object's code may draw: read from the sources when given,
    // else from the list the tables step wrote from them.
    std::vector<DataWriter::DrawnSprites> drawn;
    if (!build.sources.empty())
        drawn = ScanDrawnSprites(m, build.sources);
    else if (!build.drawn.empty() && !ReadDrawnText(m, build.drawn, &drawn, error))
        return false;
    if (!build.out.empty()) {
        std::map<int32_t, std::vector<std::vector<uint8_t>>> groups;
        m.soundCache = build.out + "/sound-cache";
        m.pictureCache = build.out + "/picture-cache";
        if (!AddAssets(m, GridCharacters(m), &groups, error)) return false;
        if (!m.extensions.empty()) m.file.raw.push_back(DataWriter::ExtensionChunk(m.extensions));
        if (!drawn.empty()) m.file.raw.push_back(DataWriter::DrawnChunk(drawn));
        std::string win = build.out + "/data.win";
        if (!DataWriter::WriteFile(m.file, win.c_str())) {
            *error = "cannot write " + win;
            return false;
        }
        for (auto& [group, entries] : groups) {
            std::string path = build.out + "/audiogroup" + std::to_string(group) + ".dat";
            if (!DataWriter::WriteAudioGroupFile(entries, path.c_str())) {
                *error = "cannot write " + path;
                return false;
            }
        }
        if (!WriteGrids(m, build.out, error)) return false;
        if (!WritePlaceholderList(m, build.out, error)) return false;
    }
    std::vector<std::string> pending;
    if (!build.tables.empty() && !WriteTables(m, build.tables, defined, &pending, error)) return false;
    if (!build.tables.empty() && !build.sources.empty() &&
        !WriteIfChanged(build.tables + "/Drawn.txt", DrawnText(m, drawn), error))
        return false;
    if (pendingOut) {
        *pendingOut = pending;
        for (const std::string& name : standins) pendingOut->push_back("standin " + name);
    }
    return true;
}

}  // namespace KvData
