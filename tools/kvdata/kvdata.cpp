// kvdata: builds and checks game data files.
//
//   kvdata build <manifest> <out.win>   writes a data file from a text manifest
//   kvdata chunks <file.win>            lists the chunks of a file
//   kvdata check <file.win> [functions] loads a file as the runner does (with the
//                                       runner's chunk readers), against
//                                       a compiled-function table of that many
//                                       entries (default: as many as it needs)
//
// Manifest: one statement per line, '#' starts a comment, words are separated
// by blanks, options are key=value. Code is named, not numbered: the `code`
// lines give the compiled-function table in order, and every other statement
// names the code it runs. Object and room indices are stated and kept.
//
//   header   project=NAME display=NAME version=17 major=2 width=W height=H speed=FPS gameid=N
//   option   copy_on_write=0|1 audio=0|1 abort_on_errors=0|1 sandbox_off=0|1 show_cursor=0|1 window_colour=N
//   constant NAME VALUE
//   code     NAME
//   script   NAME CODE
//   global   CODE                 (global initialisation list, in order)
//   gameend  CODE
//   object   INDEX NAME [parent=NAME] [sprite=N] [mask=N] [depth=N] [visible=0|1] [solid=0|1] [persistent=0|1]
//   event    OBJECT TYPE SUBTYPE [CODE]
//   room     INDEX NAME [width=N] [height=N] [speed=N] [persistent=0|1] [colour=N] [creation=CODE]
//   instance ROOM OBJECT X Y [id=N] [creation=CODE]
//   order    ROOM ...             (the room order)
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "runtime/datafile/Script.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/loop/RunnerModules.h"

namespace {

using namespace DataWriter;

struct Manifest {
    DataFile file;
    std::map<std::string, int32_t> code;     // name -> code index
    std::map<std::string, int32_t> objects;  // name -> index
    std::map<std::string, int32_t> rooms;
    std::vector<std::pair<int, std::string>> parents;  // object index, parent name
    std::string error;
    int line = 0;
};

bool Fail(Manifest& m, const std::string& text) {
    if (m.error.empty()) m.error = "line " + std::to_string(m.line) + ": " + text;
    return false;
}

bool ParseInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtoll(s.c_str(), &end, 0);
    return end && *end == 0;
}

// Splits "key=value" options off the positional words.
struct Statement {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;
};

Statement Split(const std::string& line) {
    Statement s;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w) {
        size_t eq = w.find('=');
        if (eq != std::string::npos && !s.words.empty())
            s.options[w.substr(0, eq)] = w.substr(eq + 1);
        else
            s.words.push_back(w);
    }
    return s;
}

bool Option(Manifest& m, Statement& s, const char* key, int64_t* out) {
    auto it = s.options.find(key);
    if (it == s.options.end()) return true;
    if (!ParseInt(it->second, out)) return Fail(m, std::string("bad number for ") + key);
    s.options.erase(it);
    return true;
}

bool Flag(Manifest& m, Statement& s, const char* key, bool* out) {
    int64_t v = *out ? 1 : 0;
    if (!Option(m, s, key, &v)) return false;
    *out = v != 0;
    return true;
}

template <typename T>
bool Number(Manifest& m, Statement& s, const char* key, T* out) {
    int64_t v = (int64_t)*out;
    if (!Option(m, s, key, &v)) return false;
    *out = (T)v;
    return true;
}

bool CodeRef(Manifest& m, const std::string& name, int32_t* out) {
    auto it = m.code.find(name);
    if (it == m.code.end()) return Fail(m, "no code named " + name);
    *out = it->second;
    return true;
}

bool Positional(Manifest& m, const Statement& s, size_t at, int64_t* out) {
    if (at >= s.words.size() || !ParseInt(s.words[at], out)) return Fail(m, "expected a number");
    return true;
}

bool ApplyStatement(Manifest& m, Statement s) {
    const std::string& kind = s.words[0];
    DataFile& f = m.file;
    auto need = [&](size_t n) { return s.words.size() >= n || Fail(m, kind + " needs " + std::to_string(n - 1) + " words"); };
    if (kind == "header") {
        if (s.options.count("project")) f.header.projectName = s.options["project"], s.options.erase("project");
        if (s.options.count("display")) f.header.displayName = s.options["display"], s.options.erase("display");
        int64_t speed = (int64_t)f.header.gameSpeed;
        if (!Number(m, s, "version", &f.header.formatVersion) || !Number(m, s, "major", &f.header.majorVersion) ||
            !Number(m, s, "width", &f.header.windowWidth) || !Number(m, s, "height", &f.header.windowHeight) ||
            !Option(m, s, "speed", &speed) || !Number(m, s, "gameid", &f.header.gameId))
            return false;
        f.header.gameSpeed = (float)speed;
    } else if (kind == "option") {
        Options& o = f.options;
        if (!Flag(m, s, "copy_on_write", &o.copyOnWrite) || !Flag(m, s, "audio", &o.audio) ||
            !Flag(m, s, "abort_on_errors", &o.abortOnErrors) || !Flag(m, s, "sandbox_off", &o.sandboxOff) ||
            !Flag(m, s, "show_cursor", &o.showCursor) || !Number(m, s, "window_colour", &o.windowColour))
            return false;
    } else if (kind == "constant") {
        if (!need(3)) return false;
        f.options.constants.emplace_back(s.words[1], s.words[2]);
    } else if (kind == "code") {
        if (!need(2)) return false;
        if (m.code.count(s.words[1])) return Fail(m, "code " + s.words[1] + " named twice");
        m.code[s.words[1]] = (int32_t)f.code.size();
        f.code.push_back({s.words[1], {}});
    } else if (kind == "script") {
        Script sc;
        if (!need(3) || !CodeRef(m, s.words[2], &sc.codeIndex)) return false;
        sc.name = s.words[1];
        f.scripts.push_back(sc);
    } else if (kind == "global" || kind == "gameend") {
        int32_t c;
        if (!need(2) || !CodeRef(m, s.words[1], &c)) return false;
        (kind == "global" ? f.globalCode : f.gameEndCode).push_back(c);
    } else if (kind == "object") {
        int64_t index;
        if (!need(3) || !Positional(m, s, 1, &index)) return false;
        if (index < 0 || index >= OBJECT_INDEX_LIMIT) return Fail(m, "object index out of range");
        if ((size_t)index >= f.objects.size()) {
            Object gap;
            gap.present = false;
            f.objects.resize((size_t)index + 1, gap);
        }
        Object& o = f.objects[(size_t)index];
        if (o.present) return Fail(m, "object index " + std::to_string(index) + " given twice");
        o = Object();
        o.name = s.words[2];
        if (m.objects.count(o.name)) return Fail(m, "object " + o.name + " named twice");
        m.objects[o.name] = (int32_t)index;
        if (s.options.count("parent")) m.parents.emplace_back((int)index, s.options["parent"]), s.options.erase("parent");
        if (!Number(m, s, "sprite", &o.sprite) || !Number(m, s, "mask", &o.mask) || !Number(m, s, "depth", &o.depth) ||
            !Flag(m, s, "visible", &o.visible) || !Flag(m, s, "solid", &o.solid) ||
            !Flag(m, s, "persistent", &o.persistent))
            return false;
    } else if (kind == "event") {
        int64_t type, subtype;
        if (!need(4) || !Positional(m, s, 2, &type) || !Positional(m, s, 3, &subtype)) return false;
        auto it = m.objects.find(s.words[1]);
        if (it == m.objects.end()) return Fail(m, "no object named " + s.words[1]);
        Event e{(int32_t)type, (int32_t)subtype, -1};
        if (s.words.size() > 4 && !CodeRef(m, s.words[4], &e.codeIndex)) return false;
        f.objects[(size_t)it->second].events.push_back(e);
    } else if (kind == "room") {
        int64_t index;
        if (!need(3) || !Positional(m, s, 1, &index)) return false;
        if (index < 0 || index > 100000) return Fail(m, "room index out of range");
        if ((size_t)index >= f.rooms.size()) {
            Room gap;
            gap.present = false;
            f.rooms.resize((size_t)index + 1, gap);
        }
        Room& r = f.rooms[(size_t)index];
        if (r.present) return Fail(m, "room index " + std::to_string(index) + " given twice");
        r = Room();
        r.name = s.words[2];
        m.rooms[r.name] = (int32_t)index;
        if (s.options.count("creation")) {
            if (!CodeRef(m, s.options["creation"], &r.creationCode)) return false;
            s.options.erase("creation");
        }
        if (!Number(m, s, "width", &r.width) || !Number(m, s, "height", &r.height) ||
            !Number(m, s, "speed", &r.speed) || !Flag(m, s, "persistent", &r.persistent) ||
            !Number(m, s, "colour", &r.colour))
            return false;
    } else if (kind == "instance") {
        int64_t x, y;
        if (!need(5) || !Positional(m, s, 3, &x) || !Positional(m, s, 4, &y)) return false;
        auto room = m.rooms.find(s.words[1]);
        auto object = m.objects.find(s.words[2]);
        if (room == m.rooms.end()) return Fail(m, "no room named " + s.words[1]);
        if (object == m.objects.end()) return Fail(m, "no object named " + s.words[2]);
        Instance inst;
        inst.object = object->second;
        inst.x = (int32_t)x;
        inst.y = (int32_t)y;
        inst.id = (int32_t)++f.header.lastInstanceId;
        if (s.options.count("creation")) {
            if (!CodeRef(m, s.options["creation"], &inst.creationCode)) return false;
            s.options.erase("creation");
        }
        if (!Number(m, s, "id", &inst.id)) return false;
        f.rooms[(size_t)room->second].instances.push_back(inst);
    } else if (kind == "order") {
        for (size_t i = 1; i < s.words.size(); ++i) {
            auto room = m.rooms.find(s.words[i]);
            if (room == m.rooms.end()) return Fail(m, "no room named " + s.words[i]);
            f.header.roomOrder.push_back(room->second);
        }
    } else {
        return Fail(m, "unknown statement " + kind);
    }
    if (!s.options.empty()) return Fail(m, "unknown option " + s.options.begin()->first);
    return true;
}

bool ReadManifest(const char* path, Manifest& m) {
    std::ifstream in(path);
    if (!in) return Fail(m, std::string("cannot read ") + path);
    std::string line;
    while (std::getline(in, line)) {
        ++m.line;
        Statement s = Split(line);
        if (!s.words.empty() && !ApplyStatement(m, std::move(s))) return false;
    }
    m.line = 0;
    for (auto& [index, parent] : m.parents) {
        auto it = m.objects.find(parent);
        if (it == m.objects.end()) return Fail(m, "object " + m.file.objects[(size_t)index].name + ": no parent named " + parent);
        m.file.objects[(size_t)index].parent = it->second;
    }
    return true;
}

int Build(const char* manifest, const char* out) {
    Manifest m;
    if (!ReadManifest(manifest, m)) {
        std::fprintf(stderr, "kvdata: %s: %s\n", manifest, m.error.c_str());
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
    g_GameDataHooks.linkCompiledCode = Link;
    GameData_UseImage(data, (uint32_t)size, path);
    MemoryManager_Free(data);
    bool ok = GameData_LoadAll();
    if (!ok) {
        std::fprintf(stderr, "kvdata: %s does not load: %s", path, GameData_LastError());
        return 1;
    }
    std::printf("%s loads: %d objects, %d rooms (%d used), %d scripts\n", path, Object_Count() - 1, Room_GetCount(),
                Room_CountUsed(), Script_GetCount());
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: kvdata build <manifest> <out.win>\n"
                 "       kvdata chunks <file.win>\n"
                 "       kvdata check <file.win> [functions]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string command = argv[1];
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "chunks" && argc == 3) return Chunks(argv[2]);
    if (command == "check" && (argc == 3 || argc == 4)) {
        int functions = argc == 4 ? std::atoi(argv[3]) : 1 << 16;
        if (functions < 0) return Usage();
        return Check(argv[2], functions);
    }
    return Usage();
}
