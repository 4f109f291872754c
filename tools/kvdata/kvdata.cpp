// kvdata: builds and checks game data files.
//
//   kvdata build <manifest> <out.win>   writes a data file from a text manifest
//   kvdata game <manifest> <out folder> [--tables DIR] [--sources DIR] [--drawn FILE]
//                                       builds the game's data in one step: data.win,
//                                       the audio group files and the language grids
//                                       into the folder, the generated tables into
//                                       DIR, checking the game's sources against
//                                       the manifests; the sprites each object's
//                                       code may draw come from the sources, or
//                                       without them from FILE (the tables' Drawn.txt)
//   kvdata tables <manifest> <DIR> [--sources DIR]
//                                       only the generated tables (the build's step
//                                       that follows the sources), with Drawn.txt
//   kvdata picture <file.svg> <out.png> [--motifs DIR] [--zoom N] [--pose K]
//                                       renders one drawn picture as the build does
//                                       (the same checks; the motifs of DIR, or of
//                                       the motifs folder found above the file) in
//                                       pose K (0) and writes it in the four greys
//                                       beside its one-bit look, zoomed N times (3),
//                                       and prints its one-bit score
//   kvdata sheets <manifest> <out folder> [SPRITE...] [--cache DIR] [--zoom N]
//                                       contact sheets: a PNG per sprite (by name or
//                                       index; none: each sprite with a picture) of
//                                       every frame, its number and the name it shows
//   kvdata onebit <manifest> [SPRITE...] [--cache DIR]
//                                       scores how well each drawn frame of the
//                                       sprites (none: each sprite with a picture)
//                                       keeps its shapes in the one-bit look
//                                       (OneBitScore, Pictures.h), worst first: a
//                                       line of score, sprite, frame and file
//   kvdata chunks <file.win>            lists the chunks of a file
//   kvdata check <file.win> [functions] loads a file as the runner does (with the
//                                       runner's chunk readers), against
//                                       a compiled-function table of that many
//                                       entries (default: as many as it needs)
//
// The manifest language is described in Manifest.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Game.h"
#include "tools/kvdata/Grids.h"
#include "tools/kvdata/Manifest.h"
#include "tools/kvdata/Pictures.h"

namespace {

using namespace DataWriter;

int Build(const char* manifest, const char* out) {
    KvData::Manifest m;
    if (!KvData::ReadManifest(manifest, m)) {
        std::fprintf(stderr, "kvdata: %s\n", m.error.c_str());
        return 1;
    }
    std::map<int32_t, std::vector<std::vector<uint8_t>>> groups;
    std::string error;
    if (!KvData::AddAssets(m, KvData::GridCharacters(m), &groups, &error)) {
        std::fprintf(stderr, "kvdata: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(m.file, out)) {
        std::fprintf(stderr, "kvdata: cannot write %s\n", out);
        return 1;
    }
    std::printf("%s: %zu code entries, %zu objects, %zu rooms, %zu scripts\n", out, m.file.code.size(),
                m.file.objects.size(), m.file.rooms.size(), m.file.scripts.size());
    return 0;
}

uint8_t* ReadAll(const char* path, int64_t* size) {
    uint8_t* data = FS_ReadWhole(path, size);
    if (!data) std::fprintf(stderr, "kvdata: cannot read %s\n", path);
    return data;
}

int Chunks(const char* path) {
    int64_t size = 0;
    uint8_t* data = ReadAll(path, &size);
    if (!data) return 1;
    int rc = 0;
    uint32_t form = 0;
    if (size >= 8) std::memcpy(&form, data + 4, 4);
    std::printf("%s: %lld bytes, FORM size %u%s\n", path, (long long)size, form,
                (int64_t)form + 8 == size ? "" : " (does not match the file)");
    for (int64_t at = 8; at < size;) {
        uint32_t tag = 0, length = 0;
        if (at + 8 > size) {
            std::printf("  %lld: truncated chunk header\n", (long long)at);
            rc = 1;
            break;
        }
        std::memcpy(&tag, data + at, 4);
        std::memcpy(&length, data + at + 4, 4);
        bool fits = (int64_t)length <= size - at - 8;
        std::printf("  %8lld  %s  %10u%s\n", (long long)at, ChunkTag_Text(tag).c_str(), length,
                    fits ? "" : "  runs past the end of the file");
        if (!fits) {
            rc = 1;
            break;
        }
        at += 8 + (int64_t)length;
    }
    MemoryManager_Free(data);
    return rc;
}

std::vector<CompiledFunctionEntry> g_Functions;
std::vector<std::string> g_FunctionNames;

RValue* NoScript(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) { return result; }

void Link(CompiledCodeLink* link) {
    link->functionCount = (int32_t)g_Functions.size();
    link->functions = g_Functions.empty() ? nullptr : g_Functions.data();
}

void PrintError(const char* message) { std::fprintf(stderr, "%s", message); }

int Check(const char* path, int functions) {
    int64_t size = 0;
    uint8_t* data = ReadAll(path, &size);
    if (!data) return 1;
    if (size > 0xFFFFFFFFll) {
        std::fprintf(stderr, "kvdata: %s is too large for a data file\n", path);
        return 1;
    }
    g_FunctionNames.clear();
    for (int i = 0; i < functions; ++i) g_FunctionNames.push_back("kiv_Script_code" + std::to_string(i));
    for (const std::string& n : g_FunctionNames) g_Functions.push_back({n.c_str(), (void*)NoScript, nullptr});
    Error_SetReporter(PrintError);
    // The runner's own chunk readers: what the runner refuses, the check refuses.
    Runner_InstallModules();
    g_DataFileUpcalls.linkCompiledCode = Link;
    GameData_UseImage(data, (uint32_t)size, path);
    MemoryManager_Free(data);
    bool ok = GameData_LoadAll();
    if (!ok) {
        std::fprintf(stderr, "kvdata: %s does not load: %s", path, GameData_LastError());
    } else {
        std::printf("%s loads: %d objects, %d rooms (%d used), %d scripts\n", path, Object_Count() - 1,
                    Room_GetCount(), Room_CountUsed(), Script_GetCount());
    }
    // What the load built goes before exit, so a leak check sees none of it.
    Runner_ShutdownModules();
    GameData_Free();
    return ok ? 0 : 1;
}

int Usage();

int Game(int argc, char** argv, bool tablesOnly) {
    KvData::GameBuild build;
    build.manifest = argv[2];
    (tablesOnly ? build.tables : build.out) = argv[3];
    for (int i = 4; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--tables" && !tablesOnly)
            build.tables = argv[i + 1];
        else if (flag == "--sources")
            build.sources = argv[i + 1];
        else if (flag == "--drawn" && !tablesOnly)
            build.drawn = argv[i + 1];
        else
            return Usage();
    }
    if ((argc - 4) % 2 != 0) return Usage();
    KvData::Manifest m;
    std::string error;
    std::vector<std::string> pending;
    if (!KvData::BuildGame(build, m, &error, &pending)) {
        std::fprintf(stderr, "kvdata: %s\n", error.c_str());
        return 1;
    }
    size_t objects = 0, sprites = 0;
    for (auto& o : m.file.objects) objects += o.present;
    for (auto& s : m.spriteTable) sprites += s.present;
    if (!build.out.empty())
        std::printf("kvdata: %s/data.win: %zu objects, %zu sprites, %zu code entries, %zu grids in %zu languages\n",
                    build.out.c_str(), objects, sprites, m.code.size(), m.grids.size(), m.languages.size());
    const KvData::PictureRenderStats& drawn = m.pictureStats;
    if (drawn.rendered + drawn.cached > 0)
        std::printf("kvdata: %d pictures drawn, %d read from %s/picture-cache, in %.2f s\n", drawn.rendered, drawn.cached,
                    build.out.c_str(), drawn.seconds);
    if (!build.tables.empty()) {
        size_t scripts = 0, functions = 0;
        std::string standins;
        for (const std::string& name : pending) {
            if (name.rfind("standin ", 0) == 0) {
                standins += " " + name.substr(8 + 11);
                continue;
            }
            ++functions;
            scripts += name.rfind("kiv_Script_", 0) == 0;
        }
        std::printf("kvdata: %zu of %zu functions pending (%zu scripts, whose calls raise an error naming them); "
                    "listed in %s/Pending.txt\n",
                    functions, m.code.size(), scripts, build.tables.c_str());
        if (!standins.empty()) std::printf("kvdata: scripts written as stand-ins:%s\n", standins.c_str());
    }
    return 0;
}

int PictureCommand(int argc, char** argv) {
    std::string motifs;
    int32_t zoom = 3, pose = 0;
    for (int i = 4; i < argc; i += 2) {
        std::string flag = argv[i];
        if (i + 1 >= argc) return Usage();
        if (flag == "--motifs")
            motifs = argv[i + 1];
        else if (flag == "--zoom" && std::atoi(argv[i + 1]) >= 1)
            zoom = std::atoi(argv[i + 1]);
        else if (flag == "--pose" && std::strspn(argv[i + 1], "0123456789") == std::strlen(argv[i + 1]) &&
                 argv[i + 1][0] && std::strlen(argv[i + 1]) <= 6)
            pose = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    std::string error;
    double oneBit = 0;
    bool ok = KvData::PreviewPicture(argv[2], argv[3], motifs, zoom, &error, pose, &oneBit);
    if (!error.empty()) std::fprintf(stderr, "kvdata: %s\n", error.c_str());
    if (ok)
        std::printf("kvdata: %s -> %s (left: the four indices, right: the one-bit look; one-bit score %.3f)\n", argv[2],
                    argv[3], oneBit);
    return ok ? 0 : 1;
}

int SheetsCommand(int argc, char** argv) {
    std::string cache;
    int32_t zoom = 2;
    std::vector<std::string> sprites;
    for (int i = 4; i < argc; ++i) {
        std::string word = argv[i];
        if ((word == "--cache" || word == "--zoom") && i + 1 < argc) {
            if (word == "--cache") cache = argv[++i];
            else if ((zoom = std::atoi(argv[++i])) < 1) return Usage();
        } else if (word.rfind("--", 0) == 0) {
            return Usage();
        } else {
            sprites.push_back(word);
        }
    }
    KvData::Manifest m;
    if (!KvData::ReadManifest(argv[2], m)) {
        std::fprintf(stderr, "kvdata: %s\n", m.error.c_str());
        return 1;
    }
    std::vector<std::string> written;
    std::string error;
    if (!KvData::WriteContactSheets(m, sprites, argv[3], cache, zoom, &written, &error)) {
        std::fprintf(stderr, "kvdata: %s\n", error.c_str());
        return 1;
    }
    if (written.empty()) std::printf("kvdata: no sprite has a picture yet: no sheet written\n");
    for (const std::string& file : written) std::printf("kvdata: %s\n", file.c_str());
    return 0;
}

int OneBitCommand(int argc, char** argv) {
    std::string cache;
    std::vector<std::string> sprites;
    for (int i = 3; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--cache" && i + 1 < argc)
            cache = argv[++i];
        else if (word.rfind("--", 0) == 0)
            return Usage();
        else
            sprites.push_back(word);
    }
    KvData::Manifest m;
    if (!KvData::ReadManifest(argv[2], m)) {
        std::fprintf(stderr, "kvdata: %s\n", m.error.c_str());
        return 1;
    }
    std::vector<KvData::OneBitFrame> frames;
    std::string error;
    if (!KvData::ScoreOneBit(m, sprites, cache, &frames, &error)) {
        std::fprintf(stderr, "kvdata: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    for (const KvData::OneBitFrame& f : frames) {
        std::string file = f.file;
        std::filesystem::path relative = std::filesystem::relative(f.file, here, ec);
        if (!ec && !relative.empty() && relative.string().rfind("..", 0) != 0) file = relative.string();
        std::printf("%6.3f  %d %s  %d  %s", f.score, f.sprite, f.name.c_str(), f.frame, file.c_str());
        if (f.pose) std::printf(" pose %d", f.pose);
        std::printf("\n");
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: kvdata build <manifest> <out.win>\n"
                 "       kvdata game <manifest> <out folder> [--tables DIR] [--sources DIR] [--drawn FILE]\n"
                 "       kvdata tables <manifest> <DIR> [--sources DIR]\n"
                 "       kvdata picture <file.svg> <out.png> [--motifs DIR] [--zoom N] [--pose K]\n"
                 "       kvdata sheets <manifest> <out folder> [SPRITE...] [--cache DIR] [--zoom N]\n"
                 "       kvdata onebit <manifest> [SPRITE...] [--cache DIR]\n"
                 "       kvdata chunks <file.win>\n"
                 "       kvdata check <file.win> [functions]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "game" && argc >= 4) return Game(argc, argv, false);
    if (command == "tables" && argc >= 4) return Game(argc, argv, true);
    if (command == "picture" && argc >= 4) return PictureCommand(argc, argv);
    if (command == "sheets" && argc >= 4) return SheetsCommand(argc, argv);
    if (command == "onebit") return OneBitCommand(argc, argv);
    if (command == "chunks" && argc == 3) return Chunks(argv[2]);
    if (command == "check" && (argc == 3 || argc == 4)) {
        int functions = argc == 4 ? std::atoi(argv[3]) : 1 << 16;
        if (functions < 0) return Usage();
        return Check(argv[2], functions);
    }
    return Usage();
}
