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

// False with the reason in error when the code draws by number a frame the
// manifests call dead.
bool NoDeadFrameDrawn(const Manifest& m, const std::vector<DataWriter::DrawnSprites>& drawn, std::string* error) {
    for (const DataWriter::DrawnSprites& list : drawn)
        for (const auto& [sprite, frame] : list.frames) {
            if (sprite < 0 || sprite >= (int32_t)m.spriteTable.size()) continue;
            const SpriteDesc& s = m.spriteTable[(size_t)sprite];
            for (const auto& [first, last] : s.dead)
                if (frame >= first && frame <= last) {
                    const int32_t object = list.object;
                    const std::string name = object >= 0 && object < (int32_t)m.file.objects.size()
                                                 ? m.file.objects[(size_t)object].name
                                                 : std::to_string(object);
                    *error = "frame " + std::to_string(frame) + " of sprite " + s.name + " is dead (" + s.origin.Text() +
                             "), but the code of " + name + " draws it by number";
                    return false;
                }
        }
    return true;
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
    if (!NoDeadFrameDrawn(m, drawn, error)) return false;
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
