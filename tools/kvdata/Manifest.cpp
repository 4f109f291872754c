#include "tools/kvdata/Manifest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/datafile/GameDataFormat.h"
#include "runtime/rooms/ObjectDefinition.h"

namespace KvData {

using namespace DataWriter;

namespace {

const char* const kEventTypes[] = {"Create", "Destroy", "Alarm",    "Step",       "Collision",
                                   "Keyboard", "Mouse", "Other",    "Draw",       "KeyPress",
                                   "KeyRelease", "Trigger", "CleanUp", "Gesture", "PreCreate"};

struct Statement {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;
    std::string rest;  // the raw text after the first two words (row texts)
};

// Splits a line into words and key=value options; "..." keeps blanks.
bool Split(const std::string& line, Statement& s, std::string& error) {
    size_t i = 0, n = line.size();
    int word = 0;
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A row's text runs to the end of the line, a leading '#' (a line
        // break in the drawn text) included.
        if (i < n && word == 2 && !s.words.empty() && (s.words[0] == "row" || s.words[0] == "japanese")) {
            s.rest = line.substr(i);
            while (!s.rest.empty() && (s.rest.back() == '\r')) s.rest.pop_back();
            return true;
        }
        if (i >= n || line[i] == '#') break;
        std::string w;
        size_t eq = std::string::npos;  // an '=' outside quotes
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '=' && eq == std::string::npos) eq = w.size();
            if (line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) {
                    error = "a quoted text is not closed";
                    return false;
                }
                w += line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                w += line[i++];
            }
        }
        if (eq != std::string::npos && !s.words.empty() && eq > 0)
            s.options[w.substr(0, eq)] = w.substr(eq + 1);
        else
            s.words.push_back(w);
        ++word;
    }
    return true;
}

bool ParseInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtoll(s.c_str(), &end, 0);
    return end && *end == 0;
}

class Reader {
public:
    explicit Reader(Manifest& m) : m_(m) {}

private:
    std::vector<std::pair<std::vector<std::string>, Origin>> distinct_;  // `distinct` lists, checked at the end

public:

    bool File(const std::string& path, int depth) {
        if (depth > 16) return Fail("includes nest too deeply");
        std::ifstream in(path);
        if (!in) return Fail("cannot read " + path);
        Origin saved = at_;
        int savedGrid = grid_;
        grid_ = -1;
        at_ = {path, 0};
        std::string line;
        while (std::getline(in, line)) {
            ++at_.line;
            Statement s;
            std::string error;
            if (!Split(line, s, error)) return Fail(error);
            if (!s.words.empty() && !Apply(s, depth)) return false;
        }
        at_ = saved;
        grid_ = savedGrid;
        return true;
    }

    bool Finish() {
        at_ = {};
        if (!CheckDistinct()) return false;
        for (auto& [index, parent, origin] : parents_) {
            auto it = m_.objects.find(parent);
            if (it == m_.objects.end()) {
                at_ = origin;
                return Fail("object " + m_.file.objects[(size_t)index].name + ": no parent named " + parent);
            }
            m_.file.objects[(size_t)index].parent = it->second;
        }
        // The depth table gives each listed object its depth; a depth the
        // object states itself must agree.
        std::map<int32_t, const DepthEntry*> positions;
        std::map<std::string, const DepthEntry*> names;
        for (const DepthEntry& d : m_.depths) {
            at_ = d.origin;
            if (!positions.emplace(d.position, &d).second)
                return Fail("depth table position " + std::to_string(d.position) + " given twice");
            if (!names.emplace(d.name, &d).second) return Fail("depth table names " + d.name + " twice");
            auto it = m_.objects.find(d.name);
            if (it == m_.objects.end()) return Fail("depth table names " + d.name + ", which is no object");
            Object& o = m_.file.objects[(size_t)it->second];
            if (statedDepth_.count(it->second) && o.depth != d.depth)
                return Fail("object " + d.name + " states depth " + std::to_string(o.depth) + " but the table gives " +
                            std::to_string(d.depth));
            o.depth = d.depth;
        }
        for (const Manifest::Fixed& f : m_.fixed) {
            at_ = f.origin;
            const std::map<std::string, int32_t>* names = f.kind == "object"   ? &m_.objects
                                                          : f.kind == "room"   ? &m_.rooms
                                                          : f.kind == "sprite" ? &m_.sprites
                                                          : f.kind == "sound"  ? &m_.sounds
                                                          : f.kind == "font"   ? &m_.fonts
                                                          : f.kind == "shader" ? &m_.shaders
                                                                               : nullptr;
            if (!names) return Fail("unknown kind " + f.kind);
            auto it = names->find(f.name);
            if (it == names->end()) return Fail("the code names " + f.kind + " " + f.name + ", which the manifests lack");
            if (it->second != f.index)
                return Fail("the code states " + f.kind + " " + f.name + " at index " + std::to_string(f.index) +
                            ", but the manifests put it at " + std::to_string(it->second));
        }
        for (auto& [draw, origin] : m_.draws) {
            at_ = origin;
            auto [sprite, frame] = draw;
            if (sprite < 0 || sprite >= (int32_t)m_.spriteTable.size() || !m_.spriteTable[(size_t)sprite].present)
                return Fail("the code draws sprite " + std::to_string(sprite) + ", which the manifests lack");
            const SpriteDesc& sp = m_.spriteTable[(size_t)sprite];
            if (frame >= sp.frames)
                return Fail("the code draws frame " + std::to_string(frame) + " of sprite " + std::to_string(sprite) +
                            " (" + sp.name + "), which has " + std::to_string(sp.frames) + " frames (" +
                            sp.origin.Text() + ")");
        }
        for (const Manifest::Dead& d : m_.dead) {
            at_ = d.origin;
            if (d.sprite < 0 || d.sprite >= (int32_t)m_.spriteTable.size() || !m_.spriteTable[(size_t)d.sprite].present)
                return Fail("dead frames of sprite " + std::to_string(d.sprite) + ", which the manifests lack");
            SpriteDesc& sp = m_.spriteTable[(size_t)d.sprite];
            if (d.last >= sp.frames)
                return Fail("frame " + std::to_string(d.last) + " of sprite " + std::to_string(d.sprite) + " (" + sp.name +
                            "), which has " + std::to_string(sp.frames) + " frames");
            for (const auto& [draw, origin] : m_.draws)
                if (draw.first == d.sprite && draw.second >= d.first && draw.second <= d.last)
                    return Fail("frame " + std::to_string(draw.second) + " of sprite " + sp.name +
                                " is dead, but the code draws it (" + origin.Text() + ")");
            sp.dead.push_back({d.first, d.last});
        }
        for (const Manifest::Look& l : m_.looks) {
            at_ = l.origin;
            if (l.sprite < 0 || l.sprite >= (int32_t)m_.spriteTable.size() || !m_.spriteTable[(size_t)l.sprite].present)
                return Fail("frames of sprite " + std::to_string(l.sprite) + ", which the manifests lack");
            SpriteDesc& sp = m_.spriteTable[(size_t)l.sprite];
            int32_t last = l.isPaint ? l.paint.last : l.isBox ? l.box.last : l.look.last;
            if (last >= sp.frames)
                return Fail("frame " + std::to_string(last) + " of sprite " + std::to_string(l.sprite) + " (" + sp.name +
                            "), which has " + std::to_string(sp.frames) + " frames");
            if (l.isPaint)
                sp.paints.push_back(l.paint);
            else if (l.isBox)
                sp.boxes.push_back(l.box);
            else
                sp.looks.push_back(l.look);
        }
        for (const auto& [sprite, pic] : m_.pictures) {
            at_ = pic.origin;
            int64_t index = -1;
            if (!ParseInt(sprite, &index)) {
                auto it = m_.sprites.find(sprite);
                if (it == m_.sprites.end()) return Fail("a picture of sprite " + sprite + ", which the manifests lack");
                index = it->second;
            }
            if (index < 0 || index >= (int64_t)m_.spriteTable.size() || !m_.spriteTable[(size_t)index].present)
                return Fail("a picture of sprite " + sprite + ", which the manifests lack");
            SpriteDesc& sp = m_.spriteTable[(size_t)index];
            if (pic.last >= sp.frames)
                return Fail("frame " + std::to_string(pic.last) + " of sprite " + std::to_string(index) + " (" + sp.name +
                            "), which has " + std::to_string(sp.frames) + " frames");
            if (sp.art == "palette1" || sp.art == "palette2")
                return Fail("sprite " + sp.name + " is a palette image, which takes no picture");
            for (const FramePicture& other : sp.pictures)
                if (pic.first <= other.last && other.first <= pic.last)
                    return Fail("frame " + std::to_string(std::max(pic.first, other.first)) + " of sprite " + sp.name +
                                " has a picture already (" + other.origin.Text() + ")");
            sp.pictures.push_back(pic);
        }
        for (GridDesc& g : m_.grids) {
            for (auto& [row, origin] : g.reads) {
                if (row < 1 || row > g.rows) {
                    at_ = origin;
                    return Fail("the code reads row " + std::to_string(row) + " of " + g.variable + ", which has " +
                                std::to_string(g.rows) + " rows");
                }
            }
            // A row the code reads and no row writes would show its
            // placeholder to the player.
            for (auto& [row, origin] : g.reads) {
                if (!g.written.count(row)) {
                    at_ = origin;
                    return Fail("the code reads row " + std::to_string(row) + " of " + g.variable +
                                ", which no row writes");
                }
            }
        }
        return true;
    }

private:
    static bool KnownShape(const std::string& shape) {
        return shape == "panel" || shape == "button" || shape == "card" || shape == "icon" || shape == "sigil" ||
               shape == "splat" || shape == "shade" || shape == "text";
    }
    static bool KnownArt(const std::string& art) {
        return art == "card" || art == "palette1" || art == "palette2" || art == "blank" || art == "frame" ||
               art == "cone" || art == "pointer" || art == "dither" || art == "backdrop" || art == "fade" ||
               art == "veil";
    }

    // Each `distinct` list once every grid is read: every GRID:ROW it names
    // is a row written in its grid (a fixed text stands for itself), and no
    // two of its texts are alike in either column.
    bool CheckDistinct() {
        for (const auto& [words, origin] : distinct_) {
            at_ = origin;
            std::map<std::string, std::string> seen[2];  // text -> the item that gave it
            for (size_t i = 1; i < words.size(); ++i) {
                const std::string& item = words[i];
                std::string texts[2] = {item, item};
                size_t colon = item.find(':');
                const GridDesc* grid = nullptr;
                if (colon != std::string::npos)
                    for (const GridDesc& g : m_.grids)
                        if (g.variable == item.substr(0, colon)) grid = &g;
                if (grid) {
                    int row = std::atoi(item.c_str() + colon + 1);
                    auto it = grid->written.find(row);
                    if (it == grid->written.end())
                        return Fail("distinct " + words[0] + ": " + item + " is not written");
                    texts[0] = it->second.column0;
                    texts[1] = it->second.column1;
                }
                for (int c = 0; c < 2; ++c) {
                    if (texts[c].empty()) return Fail("distinct " + words[0] + ": " + item + " is empty");
                    auto [at, fresh] = seen[c].emplace(texts[c], item);
                    if (!fresh)
                        return Fail("distinct " + words[0] + ": " + item + " reads as " + at->second + " does: " + texts[c]);
                }
            }
        }
        return true;
    }

    bool Fail(const std::string& text) {
        if (m_.error.empty()) m_.error = (at_.file.empty() ? std::string() : at_.Text() + ": ") + text;
        return false;
    }

    bool Option(Statement& s, const char* key, int64_t* out) {
        auto it = s.options.find(key);
        if (it == s.options.end()) return true;
        if (!ParseInt(it->second, out)) return Fail(std::string("bad number for ") + key + ": " + it->second);
        s.options.erase(it);
        return true;
    }
    bool Flag(Statement& s, const char* key, bool* out) {
        int64_t v = *out ? 1 : 0;
        if (!Option(s, key, &v)) return false;
        *out = v != 0;
        return true;
    }
    template <typename T>
    bool Number(Statement& s, const char* key, T* out) {
        int64_t v = (int64_t)*out;
        if (!Option(s, key, &v)) return false;
        *out = (T)v;
        return true;
    }
    bool Text(Statement& s, const char* key, std::string* out) {
        auto it = s.options.find(key);
        if (it == s.options.end()) return true;
        *out = it->second;
        s.options.erase(it);
        return true;
    }
    bool Positional(const Statement& s, size_t at, int64_t* out) {
        if (at >= s.words.size() || !ParseInt(s.words[at], out))
            return Fail(s.words[0] + ": word " + std::to_string(at) + " must be a number");
        return true;
    }

    // The code entry of a name, added to the table on its first use.
    int32_t Code(const std::string& name) {
        auto it = m_.codeIndex.find(name);
        if (it != m_.codeIndex.end()) return it->second;
        int32_t index = (int32_t)m_.code.size();
        m_.codeIndex[name] = index;
        m_.code.push_back({name, at_});
        m_.file.code.push_back({name, {}, 0, 0});
        return index;
    }

    // Reserves slot `index` of a table of stated indices.
    template <typename T>
    bool Slot(std::vector<T>& table, int64_t index, int64_t limit, const char* what, T** out) {
        if (index < 0 || index >= limit) return Fail(std::string(what) + " index " + std::to_string(index) + " out of range");
        if ((size_t)index >= table.size()) table.resize((size_t)index + 1);
        if (table[(size_t)index].present)
            return Fail(std::string(what) + " index " + std::to_string(index) + " given twice (first at " +
                        table[(size_t)index].origin.Text() + ")");
        *out = &table[(size_t)index];
        (*out)->present = true;
        (*out)->origin = at_;
        return true;
    }

    bool Name(std::map<std::string, int32_t>& names, const std::string& name, int64_t index, const char* what) {
        if (!names.emplace(name, (int32_t)index).second) return Fail(std::string(what) + " " + name + " named twice");
        return true;
    }

    bool Event(Statement& s) {
        int64_t type, subtype;
        if (s.words.size() < 4) return Fail("event needs an object, a type and a subtype");
        auto it = m_.objects.find(s.words[1]);
        if (it == m_.objects.end()) return Fail("no object named " + s.words[1]);
        if (!ParseInt(s.words[2], &type)) {
            type = -1;
            for (int i = 0; i < (int)(sizeof kEventTypes / sizeof *kEventTypes); ++i)
                if (s.words[2] == kEventTypes[i]) type = i;
            if (type < 0) return Fail("unknown event type " + s.words[2]);
        }
        if (!Positional(s, 3, &subtype)) return false;
        DataWriter::Event e{(int32_t)type, (int32_t)subtype, -1};
        if (s.words.size() > 4) {
            std::string code = s.words[4] == "*" ? EventCodeName(s.words[1], (int32_t)type, (int32_t)subtype) : s.words[4];
            e.codeIndex = Code(code);
        }
        for (const DataWriter::Event& other : m_.file.objects[(size_t)it->second].events)
            if (other.type == e.type && other.subtype == e.subtype)
                return Fail("object " + s.words[1] + " has event " + s.words[2] + " " + s.words[3] + " twice");
        m_.file.objects[(size_t)it->second].events.push_back(e);
        return true;
    }

    bool Shader(Statement& s) {
        ShaderDesc* sh = nullptr;
        int64_t index;
        if (s.words.size() < 3 || !Positional(s, 1, &index)) return Fail("shader needs an index and a name");
        if (!Slot(m_.shaderTable, index, 256, "shader", &sh) || !Name(m_.shaders, s.words[2], index, "shader"))
            return false;
        sh->name = s.words[2];
        std::string v, f, attributes;
        Text(s, "vertex", &v);
        Text(s, "fragment", &f);
        Text(s, "attributes", &attributes);
        if (v.empty() || f.empty()) return Fail("shader " + sh->name + " needs vertex= and fragment= files");
        sh->vertexFile = Beside(v);
        sh->fragmentFile = Beside(f);
        if (!Slurp(sh->vertexFile, &sh->vertexSource) || !Slurp(sh->fragmentFile, &sh->fragmentSource)) return false;
        std::stringstream list(attributes);
        for (std::string a; std::getline(list, a, ',');)
            if (!a.empty()) sh->attributes.push_back(a);
        return true;
    }

    ShaderDesc* ShaderNamed(const std::string& name) {
        auto it = m_.shaders.find(name);
        if (it == m_.shaders.end()) {
            Fail("no shader named " + name);
            return nullptr;
        }
        return &m_.shaderTable[(size_t)it->second];
    }

    bool Uniform(Statement& s) {
        // uniform SHADER vertex|fragment BLOCK SLOT NAME TYPE [count=N]
        if (s.words.size() != 7) return Fail("uniform needs a shader, a stage, a block, a slot, a name and a type");
        ShaderDesc* sh = ShaderNamed(s.words[1]);
        if (!sh) return false;
        int64_t slot;
        if (!Positional(s, 4, &slot)) return false;
        ShaderUniform u;
        u.block = s.words[3];
        u.slot = (uint32_t)slot;
        u.member.name = s.words[5];
        const std::string& type = s.words[6];
        if (type == "float" || type == "vec2" || type == "vec3" || type == "vec4") {
            u.member.type = 3;
            u.member.columns = type == "float" ? 1 : (uint32_t)(type[3] - '0');
        } else if (type == "int") {
            u.member.type = 1;
            u.member.columns = 1;
        } else if (type == "mat4") {
            u.member.type = 5;
            u.member.columns = 4;
            u.member.rows = 4;
        } else {
            return Fail("unknown uniform type " + type);
        }
        if (!Number(s, "count", &u.member.elements)) return false;
        if (s.words[2] == "vertex")
            sh->vertexUniforms.push_back(u);
        else if (s.words[2] == "fragment")
            sh->fragmentUniforms.push_back(u);
        else
            return Fail("a uniform's stage is vertex or fragment, not " + s.words[2]);
        return true;
    }

    bool Apply(Statement& s, int depth) {
        const std::string kind = s.words[0];
        DataFile& f = m_.file;
        auto need = [&](size_t n) {
            return s.words.size() >= n || Fail(kind + " needs " + std::to_string(n - 1) + " words");
        };
        if (kind == "include") {
            if (!need(2)) return false;
            if (!File(Beside(s.words[1]), depth + 1)) return false;
        } else if (kind == "header") {
            Text(s, "project", &f.header.projectName);
            if (s.options.count("display")) f.header.displayName = s.options["display"], s.options.erase("display");
            int64_t speed = (int64_t)f.header.gameSpeed;
            if (!Number(s, "version", &f.header.formatVersion) || !Number(s, "major", &f.header.majorVersion) ||
                !Number(s, "width", &f.header.windowWidth) || !Number(s, "height", &f.header.windowHeight) ||
                !Option(s, "speed", &speed) || !Number(s, "gameid", &f.header.gameId))
                return false;
            f.header.gameSpeed = (float)speed;
            bool gamepads = (f.header.usageFlags & GameFormat::Header::UsageGamepads) != 0;
            if (!Flag(s, "gamepads", &gamepads)) return false;
            if (gamepads) f.header.usageFlags |= GameFormat::Header::UsageGamepads;
            else f.header.usageFlags &= ~GameFormat::Header::UsageGamepads;
        } else if (kind == "option") {
            Options& o = f.options;
            if (!Flag(s, "copy_on_write", &o.copyOnWrite) || !Flag(s, "audio", &o.audio) ||
                !Flag(s, "abort_on_errors", &o.abortOnErrors) || !Flag(s, "sandbox_off", &o.sandboxOff) ||
                !Flag(s, "show_cursor", &o.showCursor) || !Number(s, "window_colour", &o.windowColour))
                return false;
        } else if (kind == "constant") {
            if (!need(3)) return false;
            f.options.constants.emplace_back(s.words[1], s.words[2]);
        } else if (kind == "code") {
            if (!need(2)) return false;
            if (m_.codeIndex.count(s.words[1])) return Fail("code " + s.words[1] + " named twice");
            Code(s.words[1]);
        } else if (kind == "script") {
            if (!need(2)) return false;
            DataWriter::Script sc;
            sc.name = s.words[1];
            // Every manifest that calls a script may declare it; a repeat with
            // the same code is the same script, other code is a clash.
            std::string code = s.words.size() > 2 && s.words[2] != "*" ? s.words[2] : "kiv_Script_" + sc.name;
            bool repeat = false;
            for (const DataWriter::Script& other : f.scripts)
                if (other.name == sc.name) {
                    if (m_.code[(size_t)other.codeIndex].name != code) return Fail("script " + sc.name + " named twice");
                    repeat = true;
                }
            if (repeat) return true;
            sc.codeIndex = Code(code);
            f.scripts.push_back(sc);
        } else if (kind == "extension") {
            // A package of script functions the runtime starts with the game:
            // its file names a compiled script to run once before the first
            // room (and one to run at the end).
            if (!need(2)) return false;
            for (const DataWriter::ExtensionPackageRecord& p : m_.extensions)
                if (p.name == s.words[1]) return Fail("extension " + s.words[1] + " named twice");
            DataWriter::ExtensionPackageRecord p;
            p.name = s.words[1];
            DataWriter::ExtensionFileRecord file;
            file.fileName = s.words[1] + ".kiv";  // a script file: no library is looked for
            file.kind = 2;
            Text(s, "init", &file.initName);
            Text(s, "final", &file.finalName);
            for (const std::string* name : {&file.initName, &file.finalName}) {
                if (name->empty()) continue;
                bool declared = false;
                for (const DataWriter::Script& sc : f.scripts) declared = declared || sc.name == *name;
                if (!declared) return Fail("extension " + p.name + ": " + *name + " is not a script declared before it");
            }
            p.files.push_back(file);
            m_.extensions.push_back(p);
        } else if (kind == "global" || kind == "gameend") {
            if (!need(2)) return false;
            (kind == "global" ? f.globalCode : f.gameEndCode).push_back(Code(s.words[1]));
        } else if (kind == "object") {
            int64_t index;
            if (!need(3) || !Positional(s, 1, &index)) return false;
            if (index < 0 || index >= OBJECT_INDEX_LIMIT) return Fail("object index out of range");
            if ((size_t)index >= f.objects.size()) {
                Object gap;
                gap.present = false;
                f.objects.resize((size_t)index + 1, gap);
            }
            Object& o = f.objects[(size_t)index];
            if (o.present)
                return Fail("object index " + std::to_string(index) + " given twice (" + o.name + " at " +
                            m_.objectOrigin[o.name].Text() + ")");
            o = Object();
            o.name = s.words[2];
            if (!Name(m_.objects, o.name, index, "object")) return false;
            m_.objectOrigin[o.name] = at_;
            if (s.options.count("parent")) parents_.push_back({(int)index, s.options["parent"], at_}), s.options.erase("parent");
            if (s.options.count("depth")) statedDepth_.insert((int32_t)index);
            if (!Number(s, "sprite", &o.sprite) || !Number(s, "mask", &o.mask) || !Number(s, "depth", &o.depth) ||
                !Flag(s, "visible", &o.visible) || !Flag(s, "solid", &o.solid) || !Flag(s, "persistent", &o.persistent))
                return false;
        } else if (kind == "event") {
            if (!Event(s)) return false;
        } else if (kind == "depth") {
            int64_t position, value;
            if (s.words.size() != 4 || !Positional(s, 1, &position) || !Positional(s, 3, &value))
                return Fail("depth needs a position, an object name and a depth");
            m_.depths.push_back({(int32_t)position, s.words[2], (int32_t)value, at_});
        } else if (kind == "room") {
            int64_t index;
            if (!need(3) || !Positional(s, 1, &index)) return false;
            if (index < 0 || index > 100000) return Fail("room index out of range");
            if ((size_t)index >= f.rooms.size()) {
                Room gap;
                gap.present = false;
                f.rooms.resize((size_t)index + 1, gap);
            }
            Room& r = f.rooms[(size_t)index];
            if (r.present) return Fail("room index " + std::to_string(index) + " given twice");
            r = Room();
            r.name = s.words[2];
            if (!Name(m_.rooms, r.name, index, "room")) return false;
            if (s.options.count("creation")) {
                const std::string& c = s.options["creation"];
                r.creationCode = Code(c == "*" ? "kiv_Room_" + r.name + "_Create" : c);
                s.options.erase("creation");
            }
            if (!Number(s, "width", &r.width) || !Number(s, "height", &r.height) || !Number(s, "speed", &r.speed) ||
                !Flag(s, "persistent", &r.persistent) || !Number(s, "colour", &r.colour))
                return false;
            // view=X,Y,W,H,PW,PH: the room shows view 0, that area of the room
            // in a port of that size.
            std::string view;
            Text(s, "view", &view);
            if (!view.empty()) {
                DataWriter::View v;
                char end = 0;
                if (std::sscanf(view.c_str(), "%d,%d,%d,%d,%d,%d%c", &v.viewX, &v.viewY, &v.viewW, &v.viewH, &v.portW,
                                &v.portH, &end) != 6 ||
                    v.viewW <= 0 || v.viewH <= 0 || v.portW <= 0 || v.portH <= 0)
                    return Fail("view is X,Y,W,H,PW,PH with sizes above 0");
                v.enabled = true;
                r.flags |= 1;
                r.views.assign(8, DataWriter::View());
                r.views[0] = v;
            }
        } else if (kind == "instance") {
            int64_t x, y;
            if (!need(5) || !Positional(s, 3, &x) || !Positional(s, 4, &y)) return false;
            auto room = m_.rooms.find(s.words[1]);
            auto object = m_.objects.find(s.words[2]);
            if (room == m_.rooms.end()) return Fail("no room named " + s.words[1]);
            if (object == m_.objects.end()) return Fail("no object named " + s.words[2]);
            Room& r = f.rooms[(size_t)room->second];
            Instance inst;
            inst.object = object->second;
            inst.x = (int32_t)x;
            inst.y = (int32_t)y;
            inst.id = (int32_t)++f.header.lastInstanceId;
            if (s.options.count("creation")) {
                const std::string& c = s.options["creation"];
                inst.creationCode =
                    Code(c == "*" ? "kiv_RoomCC_" + r.name + "_" + std::to_string(r.instances.size()) + "_Create" : c);
                s.options.erase("creation");
            }
            if (!Number(s, "id", &inst.id)) return false;
            r.instances.push_back(inst);
        } else if (kind == "order") {
            for (size_t i = 1; i < s.words.size(); ++i) {
                auto room = m_.rooms.find(s.words[i]);
                if (room == m_.rooms.end()) return Fail("no room named " + s.words[i]);
                f.header.roomOrder.push_back(room->second);
            }
        } else if (kind == "sprite") {
            SpriteDesc* sp = nullptr;
            int64_t index, w, h;
            if (s.words.size() < 5 || !Positional(s, 1, &index) || !Positional(s, 3, &w) || !Positional(s, 4, &h))
                return Fail("sprite needs an index, a name, a width and a height");
            if (!Slot(m_.spriteTable, index, 100000, "sprite", &sp) || !Name(m_.sprites, s.words[2], index, "sprite"))
                return false;
            if (w < 1 || h < 1 || w > 2048 || h > 2048) return Fail("sprite " + s.words[2] + ": size out of range");
            sp->name = s.words[2];
            sp->width = (int32_t)w;
            sp->height = (int32_t)h;
            std::string origin;
            Text(s, "origin", &origin);
            if (!origin.empty() && std::sscanf(origin.c_str(), "%d,%d", &sp->originX, &sp->originY) != 2)
                return Fail("origin is X,Y");
            Text(s, "art", &sp->art);
            Text(s, "label", &sp->label);
            if (!KnownArt(sp->art)) return Fail("unknown art " + sp->art);
            if (!Number(s, "ground", &sp->ground)) return false;
            if (sp->ground < 0 || sp->ground > 3) return Fail("ground is a colour index 0-3");
            if (!Number(s, "frames", &sp->frames)) return false;
            if (sp->frames < 1 || sp->frames > 1024) return Fail("sprite " + sp->name + ": frame count out of range");
        } else if (kind == "look" || kind == "box" || kind == "paint") {
            Manifest::Look l{};
            int64_t sprite;
            int first = 0, last = 0;
            char tail = 0;
            if (s.words.size() < 3 || !Positional(s, 1, &sprite)) return Fail(kind + " needs a sprite index and frames");
            int n = std::sscanf(s.words[2].c_str(), "%d-%d%c", &first, &last, &tail);
            if (n == 1) last = first;
            if (n < 1 || n > 2 || first < 0 || last < first) return Fail("bad frame range " + s.words[2]);
            l.sprite = (int32_t)sprite;
            l.origin = at_;
            if (kind == "paint") {
                FramePaint& p = l.paint;
                int64_t v[4];
                if (s.words.size() != 8) return Fail("paint needs a sprite, frames, a shape, X, Y, W and H");
                p.first = first, p.last = last, p.shape = s.words[3];
                if (!KnownShape(p.shape)) return Fail("unknown shape " + p.shape);
                for (int i = 0; i < 4; ++i)
                    if (!Positional(s, 4 + (size_t)i, &v[i])) return false;
                p.x = (int32_t)v[0], p.y = (int32_t)v[1], p.w = (int32_t)v[2], p.h = (int32_t)v[3];
                if (p.w < 0 || p.h < 0) return Fail("a painted shape's size is 0 or more");
                // -1 stands for a level not given: one written out is 0-16 like any other.
                const bool levelGiven = s.options.count("level") > 0;
                if (!Number(s, "fill", &p.fill) || !Number(s, "ink", &p.ink) || !Number(s, "edge", &p.edge) ||
                    !Number(s, "level", &p.level) || !Number(s, "seed", &p.seed) || !Number(s, "scale", &p.scale))
                    return false;
                Text(s, "text", &p.text);
                if (p.fill < -1 || p.fill > 3 || p.ink < 0 || p.ink > 3) return Fail("fill and ink are colour indices 0-3");
                if (levelGiven && (p.level < 0 || p.level > 16)) return Fail("a shade's level is 0-16");
                if (p.edge < 0 || p.scale < 1 || p.scale > 8) return Fail("edge is 0 or more, scale 1-8");
                l.isPaint = true;
            } else if (kind == "look") {
                if (s.words.size() != 3) return Fail("look takes a sprite, frames and options");
                l.look.first = first, l.look.last = last;
                l.look.hasLabel = s.options.count("label") > 0;
                Text(s, "art", &l.look.art);
                Text(s, "label", &l.look.label);
                if (!l.look.art.empty() && (!KnownArt(l.look.art) || l.look.art == "palette1" || l.look.art == "palette2"))
                    return Fail("unknown art " + l.look.art + " for frames");
                if (!Number(s, "ground", &l.look.ground)) return false;
                if (l.look.ground < -1 || l.look.ground > 3) return Fail("ground is a colour index 0-3");
            } else {
                int64_t v[5];
                if (s.words.size() != 8) return Fail("box needs a sprite, frames, X, Y, W, H and a colour index");
                for (int i = 0; i < 4; ++i)
                    if (!Positional(s, 3 + (size_t)i, &v[i])) return false;
                if (s.words[7] == "clear")
                    v[4] = -1;
                else if (!Positional(s, 7, &v[4]))
                    return false;
                if (v[4] < -1 || v[4] > 3) return Fail("a box's colour is an index 0-3 or clear");
                int32_t hollow = 0;
                if (!Number(s, "hollow", &hollow)) return false;
                if (hollow < 0) return Fail("hollow is a border width of 0 or more pixels");
                l.isBox = true;
                l.box = {first, last, (int32_t)v[0], (int32_t)v[1], (int32_t)v[2], (int32_t)v[3], (int32_t)v[4], hollow};
            }
            m_.looks.push_back(l);
        } else if (kind == "picture") {
            // The sprite (by index or name) is looked up once every sprite is read.
            int first = 0, last = 0;
            char tail = 0;
            if (s.words.size() != 4) return Fail("picture needs a sprite, frames and a file");
            int n = std::sscanf(s.words[2].c_str(), "%d-%d%c", &first, &last, &tail);
            if (n == 1) last = first;
            if (n < 1 || n > 2 || first < 0 || last < first) return Fail("bad frame range " + s.words[2]);
            FramePicture pic{first, last, 0, Beside(s.words[3]), at_};
            // A range shows its poses in turn from 0; a single frame names
            // the one it shows (0 unless given).
            if (s.options.count("pose")) {
                if (last > first)
                    return Fail("pose= names the pose of a single frame; the frames of a range " + s.words[2] +
                                " show poses 0 to " + std::to_string(last - first) + " in turn");
                int64_t pose = -1;
                if (!ParseInt(s.options["pose"], &pose) || pose < 0 || pose > 1000000)
                    return Fail("bad pose " + s.options["pose"] + ": a pose is a whole number from 0");
                pic.pose = (int32_t)pose;
                s.options.erase("pose");
            }
            std::error_code ec;
            if (!std::filesystem::is_regular_file(pic.file, ec)) return Fail("no picture file " + pic.file);
            m_.pictures.push_back({s.words[1], pic});
        } else if (kind == "fixed") {
            int64_t index;
            if (s.words.size() != 4 || !Positional(s, 3, &index)) return Fail("fixed needs a kind, a name and an index");
            m_.fixed.push_back({s.words[1], s.words[2], (int32_t)index, at_});
        } else if (kind == "draw") {
            int64_t sprite, frame;
            if (s.words.size() != 3 || !Positional(s, 1, &sprite) || !Positional(s, 2, &frame))
                return Fail("draw needs a sprite index and a frame");
            m_.draws.push_back({{(int32_t)sprite, (int32_t)frame}, at_});
        } else if (kind == "dead") {
            int64_t sprite;
            int first = 0, last = 0;
            char tail = 0;
            if (s.words.size() != 3 || !Positional(s, 1, &sprite)) return Fail("dead needs a sprite index and frames");
            int n = std::sscanf(s.words[2].c_str(), "%d-%d%c", &first, &last, &tail);
            if (n == 1) last = first;
            if (n < 1 || n > 2 || first < 0 || last < first) return Fail("bad frame range " + s.words[2]);
            m_.dead.push_back({(int32_t)sprite, first, last, at_});
        } else if (kind == "audiogroup") {
            int64_t index;
            if (s.words.size() != 3 || !Positional(s, 1, &index)) return Fail("audiogroup needs an index and a name");
            if (index != (int64_t)m_.audioGroups.size()) return Fail("audio groups are numbered in order from 0");
            m_.audioGroups.push_back(s.words[2]);
        } else if (kind == "sound") {
            SoundDesc* so = nullptr;
            int64_t index;
            if (s.words.size() < 3 || !Positional(s, 1, &index)) return Fail("sound needs an index and a name");
            if (!Slot(m_.soundTable, index, 100000, "sound", &so) || !Name(m_.sounds, s.words[2], index, "sound"))
                return false;
            so->name = s.words[2];
            std::string pitch;
            if (!Number(s, "group", &so->group) || !Number(s, "volume", &so->volume) || !Text(s, "recipe", &so->recipe) ||
                !Text(s, "use", &so->use) || !Text(s, "pitch", &pitch))
                return false;
            if (!pitch.empty()) {
                char* end = nullptr;
                so->semitones = std::strtod(pitch.c_str(), &end);
                if (!end || *end || so->semitones < -36 || so->semitones > 36)
                    return Fail("sound " + so->name + ": pitch is a number of semitones from -36 to 36");
            }
            if (so->recipe.empty() || so->use.empty())
                return Fail("sound " + so->name + ": every sound names its recipe= and its use=");
            if (!m_.recipes.count(so->recipe)) return Fail("sound " + so->name + ": no recipe " + so->recipe);
            if (so->group < 0 || so->group >= (int32_t)m_.audioGroups.size())
                return Fail("sound " + so->name + ": no audio group " + std::to_string(so->group));
        } else if (kind == "recipe") {
            if (s.words.size() != 2) return Fail("recipe needs a name");
            SynthRecipe r;
            r.name = s.words[1];
            if (m_.recipes.count(r.name)) return Fail("recipe " + r.name + " is written twice");
            std::string level = "effect";
            if (!Number(s, "ms", &r.ms) || !Flag(s, "loop", &r.loop) || !Text(s, "level", &level)) return false;
            if (r.ms < 10 || r.ms > kSynthLongestMs) return Fail("recipe " + r.name + ": ms runs from 10 to 60000");
            if (level != "effect" && level != "music") return Fail("recipe " + r.name + ": level is effect or music");
            r.music = r.loop || level == "music";
            r.text = "recipe " + r.name + " ms=" + std::to_string(r.ms) + (r.loop ? " loop=1" : "") +
                     (r.music ? " level=music" : "");
            m_.recipes[r.name] = r;
        } else if (kind == "voice") {
            if (s.words.size() != 3) return Fail("voice needs a recipe and a wave");
            auto it = m_.recipes.find(s.words[1]);
            if (it == m_.recipes.end()) return Fail("voice of no recipe: " + s.words[1]);
            SynthVoice v;
            std::string error;
            if (!SynthParseVoice(s.words[2], s.options, &v, &error)) return Fail("voice of " + s.words[1] + ": " + error);
            it->second.text += "\nvoice " + s.words[2];
            for (const auto& [key, value] : s.options) it->second.text += " " + key + "=" + value;
            it->second.voices.push_back(v);
            s.options.clear();
        } else if (kind == "font") {
            FontDesc* fo = nullptr;
            int64_t index;
            if (s.words.size() < 3 || !Positional(s, 1, &index)) return Fail("font needs an index and a name");
            if (!Slot(m_.fontTable, index, 1000, "font", &fo) || !Name(m_.fonts, s.words[2], index, "font")) return false;
            fo->name = s.words[2];
            fo->face = fo->name;
            Text(s, "face", &fo->face);
            if (!Number(s, "size", &fo->size) || !Flag(s, "bold", &fo->bold) || !Number(s, "gap", &fo->gap) ||
                !Number(s, "inner", &fo->inner))
                return false;
            if (fo->size < 4 || fo->size > 64) return Fail("font " + fo->name + ": size out of range");
            if (fo->gap < 0 || fo->gap > 8) return Fail("font " + fo->name + ": gap out of range");
            if (fo->inner < 1 || fo->inner > 4) return Fail("font " + fo->name + ": inner out of range");
        } else if (kind == "shader") {
            if (!Shader(s)) return false;
        } else if (kind == "uniform") {
            if (!Uniform(s)) return false;
        } else if (kind == "sampler" || kind == "input") {
            int64_t slot;
            if (s.words.size() != 4 || !Positional(s, 3, &slot)) return Fail(kind + " needs a shader, a name and a number");
            ShaderDesc* sh = ShaderNamed(s.words[1]);
            if (!sh) return false;
            (kind == "sampler" ? sh->samplers : sh->inputs).push_back({s.words[2], (uint32_t)slot});
        } else if (kind == "variable") {
            if (s.words.size() != 3 || (s.words[1] != "global" && s.words[1] != "instance"))
                return Fail("variable needs global or instance and a name");
            // A variable declared by two manifests is one variable.
            bool known = false;
            for (const VariableDesc& v : m_.variables)
                if (v.name == s.words[2] && v.global == (s.words[1] == "global")) known = true;
            if (!known) m_.variables.push_back({s.words[1] == "global", s.words[2], at_});
        } else if (kind == "builtin") {
            if (!need(2)) return false;
            // A builtin declared by two manifests is one builtin.
            for (size_t i = 1; i < s.words.size(); ++i) {
                bool known = false;
                for (auto& [name, origin] : m_.builtins)
                    if (name == s.words[i]) known = true;
                if (!known) m_.builtins.emplace_back(s.words[i], at_);
            }
        } else if (kind == "language") {
            if (s.words.size() != 2) return Fail("language needs a folder");
            m_.languages.push_back(s.words[1]);
        } else if (kind == "grid") {
            int64_t rows;
            if (s.words.size() != 4 || !Positional(s, 3, &rows)) return Fail("grid needs a variable, a file and a row count");
            for (const GridDesc& g : m_.grids)
                if (g.variable == s.words[1] || g.file == s.words[2])
                    return Fail("grid " + s.words[1] + " (" + s.words[2] + ") named twice");
            if (rows < 1 || rows > 100000) return Fail("grid row count out of range");
            m_.grids.push_back({s.words[1], s.words[2], (int32_t)rows, {}, {}, at_});
            grid_ = (int)m_.grids.size() - 1;
        } else if (kind == "row") {
            int64_t row;
            if (grid_ < 0) return Fail("row before any grid in this file");
            GridDesc& g = m_.grids[(size_t)grid_];
            if (!Positional(s, 1, &row)) return false;
            if (row < 1 || row > g.rows)
                return Fail("row " + std::to_string(row) + " lies outside " + g.variable + " (" +
                            std::to_string(g.rows) + " rows)");
            if (g.written.count((int32_t)row))
                return Fail("row " + std::to_string(row) + " of " + g.variable + " written twice");
            g.written[(int32_t)row] = {s.rest, s.rest, false, at_};
            return true;
        } else if (kind == "japanese") {
            int64_t row;
            if (grid_ < 0) return Fail("japanese before any grid in this file");
            GridDesc& g = m_.grids[(size_t)grid_];
            if (!Positional(s, 1, &row)) return false;
            auto it = g.written.find((int32_t)row);
            if (it == g.written.end())
                return Fail("japanese text for row " + std::to_string(row) + " of " + g.variable + ", which no row writes");
            if (it->second.hasColumn1)
                return Fail("japanese text for row " + std::to_string(row) + " of " + g.variable + " given twice");
            it->second.column1 = s.rest;
            it->second.hasColumn1 = true;
            return true;
        } else if (kind == "distinct") {
            if (s.words.size() < 3) return Fail("distinct needs a name and at least two texts");
            distinct_.push_back({std::vector<std::string>(s.words.begin() + 1, s.words.end()), at_});
        } else if (kind == "reads") {
            if (grid_ < 0) return Fail("reads before any grid in this file");
            GridDesc& g = m_.grids[(size_t)grid_];
            for (size_t i = 1; i < s.words.size(); ++i) {
                int first = 0, last = 0;
                char tail = 0;
                int n = std::sscanf(s.words[i].c_str(), "%d-%d%c", &first, &last, &tail);
                if (n == 1) last = first;
                if (n < 1 || n > 2 || last < first) return Fail("bad row range " + s.words[i]);
                for (int r = first; r <= last; ++r) g.reads.emplace_back(r, at_);
            }
        } else {
            return Fail("unknown statement " + kind);
        }
        if (!s.options.empty()) return Fail("unknown option " + s.options.begin()->first);
        return true;
    }

    std::string Beside(const std::string& name) const {
        if (!name.empty() && name[0] == '/') return name;
        size_t slash = at_.file.rfind('/');
        return slash == std::string::npos ? name : at_.file.substr(0, slash + 1) + name;
    }

    bool Slurp(const std::string& path, std::string* out) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail("cannot read " + path);
        std::stringstream ss;
        ss << in.rdbuf();
        *out = ss.str();
        return true;
    }

    struct Parent {
        int index;
        std::string name;
        Origin origin;
    };

    Manifest& m_;
    Origin at_;
    std::vector<Parent> parents_;
    std::set<int32_t> statedDepth_;
    int grid_ = -1;  // the current file's last grid
};

}  // namespace

const char* EventTypeName(int32_t type) {
    if (type >= 0 && type < (int32_t)(sizeof kEventTypes / sizeof *kEventTypes)) return kEventTypes[type];
    return "Event";
}

std::string EventCodeName(const std::string& object, int32_t type, int32_t subtype) {
    return "kiv_Object_" + object + "_" + EventTypeName(type) + "_" + std::to_string(subtype);
}

bool ReadManifest(const std::string& path, Manifest& m) {
    size_t slash = path.rfind('/');
    m.pictureMotifs = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/pictures/motifs";
    Reader r(m);
    return r.File(path, 0) && r.Finish();
}

}  // namespace KvData
