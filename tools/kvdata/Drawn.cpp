#include "tools/kvdata/Drawn.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tools/kvdata/Tables.h"

namespace KvData {

namespace {

template <typename T>
void AddOnce(std::vector<T>* list, const T& v) {
    if (std::find(list->begin(), list->end(), v) == list->end()) list->push_back(v);
}

using Frame = std::pair<int32_t, int32_t>;  // a sprite and one of its frames

// What one source file names, in the order it names it.
struct Unit {
    std::vector<std::string> objects;  // whose events it defines
    std::vector<std::string> scripts;  // that it defines
    std::vector<int32_t> sprites;
    std::vector<Frame> frames;         // frames drawn by number, of a sprite by number
    std::vector<int32_t> ownFrames;    // frames drawn by number of the instance's own sprite
    std::vector<std::string> calls;    // scripts it calls
    // Calls of a script with the number of each argument (-1: not a number).
    std::vector<std::pair<std::string, std::vector<int64_t>>> callArgs;
    // The arguments a script it defines draws as a sprite and its frame.
    std::vector<std::pair<int32_t, int32_t>> frameArgs;
    std::vector<std::string> named;    // objects it names
    std::vector<std::string> includes; // game headers, as paths below the folder
};

// A sprite index of the manifests, from a number the code writes.
bool Sprite(const Manifest& m, int64_t index) {
    return index >= 0 && index < (int64_t)m.spriteTable.size() && m.spriteTable[(size_t)index].present;
}

int64_t Number(const std::string& digits) { return digits.size() > 9 ? -1 : std::stoll(digits); }

// A frame of a sprite of the manifests.
bool FrameOf(const Manifest& m, int64_t sprite, int64_t frame) {
    return Sprite(m, sprite) && frame >= 0 && frame < m.spriteTable[(size_t)sprite].frames;
}

// The arguments of the call whose opening parenthesis is at `open`, split at
// the commas outside nested parentheses and trimmed; the first is the callee.
std::vector<std::string> CallArguments(const std::string& line, size_t open) {
    std::vector<std::string> args;
    std::string arg;
    int depth = 0;
    for (size_t i = open + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') return {};  // a text among them: nothing of interest
        if (c == '(') ++depth;
        if (c == ')' && depth-- == 0) {
            args.push_back(arg);
            break;
        }
        if (c == ',' && depth == 0) {
            args.push_back(arg);
            arg.clear();
            continue;
        }
        arg += c;
    }
    for (std::string& a : args) {
        size_t from = a.find_first_not_of(' '), to = a.find_last_not_of(' ');
        a = from == std::string::npos ? "" : a.substr(from, to - from + 1);
    }
    return args;
}

int64_t Literal(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(text);
}

Unit ReadUnit(const Manifest& m, const std::string& path, const std::string& folder) {
    static const std::regex event(R"(^\s*KIV_EVENT\(\s*(\w+)\s*,)");
    static const std::regex script(R"(^\s*KIV_(?:SCRIPT|STANDIN)\(\s*(\w+)\s*\))");
    static const std::regex draw(R"(Call\(\s*draw_sprite\w*\s*,\s*(\d+)\s*[,)])");
    static const std::regex drawFrame(R"(Call\(\s*draw_sprite\w*\s*,\s*(\d+)\s*,\s*(\d+)\s*[,)])");
    static const std::regex drawOwnFrame(R"(Call\(\s*draw_sprite\w*\s*,\s*Self\(sprite_index\)\s*,\s*(\d+)\s*[,)])");
    static const std::regex assign(R"(sprite_index\)\s*=\s*(\d+)\s*;)");
    static const std::regex constant(R"(kv_sprite::(\w+))");
    static const std::regex call(R"(\bScript\(\s*(\w+))");
    static const std::regex object(R"(kv_object::(\w+))");
    static const std::regex include(R"re(^\s*#\s*include\s*"game/([^"]+)")re");
    static const std::regex alias(R"((\w+)\s*=\s*Arg\((\d+)\))");
    static const std::regex drawArgs(R"(Call\(\s*draw_sprite\w*\s*,\s*(\w+(?:\(\d+\))?)\s*,\s*(\w+(?:\(\d+\))?)\s*[,)])");
    std::map<std::string, int32_t> aliases;  // locals that hold an argument
    auto argument = [&](const std::string& t) -> int32_t {
        if (t.compare(0, 4, "Arg(") == 0) return (int32_t)Literal(t.substr(4, t.size() - 5));
        auto it = aliases.find(t);
        return it == aliases.end() ? -1 : it->second;
    };
    Unit u;
    std::ifstream in(path);
    std::string line;
    auto each = [&](const std::regex& re, auto&& use) {
        for (std::sregex_iterator it(line.begin(), line.end(), re), end; it != end; ++it) use((*it)[1].str());
    };
    while (std::getline(in, line)) {
        std::smatch match;
        if (line.find("KIV_EVENT") != std::string::npos && std::regex_search(line, match, event))
            AddOnce(&u.objects, match[1].str());
        if (line.find("KIV_") != std::string::npos && std::regex_search(line, match, script))
            AddOnce(&u.scripts, match[1].str());
        if (line.find("#") != std::string::npos && std::regex_search(line, match, include))
            AddOnce(&u.includes, folder + "/" + match[1].str());
        if (line.find("draw_sprite") != std::string::npos) {
            each(draw, [&](const std::string& n) {
                if (Sprite(m, Number(n))) AddOnce(&u.sprites, (int32_t)Number(n));
            });
            for (std::sregex_iterator it(line.begin(), line.end(), drawFrame), end; it != end; ++it) {
                int64_t sprite = Number((*it)[1].str()), frame = Number((*it)[2].str());
                if (FrameOf(m, sprite, frame)) AddOnce(&u.frames, Frame((int32_t)sprite, (int32_t)frame));
            }
            each(drawOwnFrame, [&](const std::string& n) {
                if (Number(n) >= 0) AddOnce(&u.ownFrames, (int32_t)Number(n));
            });
        }
        if (line.find("sprite_index") != std::string::npos)
            each(assign, [&](const std::string& n) {
                if (Sprite(m, Number(n))) AddOnce(&u.sprites, (int32_t)Number(n));
            });
        if (line.find("kv_sprite::") != std::string::npos)
            each(constant, [&](const std::string& name) {
                auto it = m.sprites.find(name);
                if (it != m.sprites.end()) AddOnce(&u.sprites, it->second);
            });
        if (line.find("Arg(") != std::string::npos)
            for (std::sregex_iterator it(line.begin(), line.end(), alias), end; it != end; ++it)
                aliases[(*it)[1].str()] = (int32_t)Number((*it)[2].str());
        if (line.find("draw_sprite") != std::string::npos && !u.scripts.empty())
            for (std::sregex_iterator it(line.begin(), line.end(), drawArgs), end; it != end; ++it) {
                int32_t sprite = argument((*it)[1].str()), frame = argument((*it)[2].str());
                if (sprite >= 0 && frame >= 0) AddOnce(&u.frameArgs, std::pair<int32_t, int32_t>(sprite, frame));
            }
        if (line.find("Script(") != std::string::npos) {
            each(call, [&](const std::string& name) { AddOnce(&u.calls, name); });
            for (size_t at = line.find("Script("); at != std::string::npos; at = line.find("Script(", at + 1)) {
                if (at > 0 && (std::isalnum((unsigned char)line[at - 1]) || line[at - 1] == '_')) continue;
                std::vector<std::string> args = CallArguments(line, at + 6);
                if (args.size() < 2) continue;
                std::vector<int64_t> numbers;
                for (size_t i = 1; i < args.size(); ++i) numbers.push_back(Literal(args[i]));
                u.callArgs.emplace_back(args[0], numbers);
            }
        }
        if (line.find("kv_object::") != std::string::npos)
            each(object, [&](const std::string& name) {
                if (m.objects.count(name)) AddOnce(&u.named, name);
            });
    }
    return u;
}

}  // namespace

std::vector<DataWriter::DrawnSprites> ScanDrawnSprites(const Manifest& m, const std::string& folder) {
    std::vector<std::string> files;
    SourceFiles(folder, &files);
    std::map<std::string, Unit> units;
    for (const std::string& path : files) {
        if (path.size() >= 6 && path.compare(path.size() - 6, 6, "/kiv.h") == 0) continue;
        if (path.size() >= 11 && path.compare(path.size() - 11, 11, "/kiv_core.h") == 0) continue;
        units[path] = ReadUnit(m, path, folder);
    }
    // A file that defines no function of its own holds the bodies of what a
    // header of a subfolder it includes declares (a screen's draw split over
    // files): what it names goes with that header, to the files that
    // include it.
    for (auto& [path, unit] : units) {
        if (!unit.objects.empty() || !unit.scripts.empty() || path.size() < 4 ||
            path.compare(path.size() - 4, 4, ".cpp") != 0)
            continue;
        for (const std::string& header : unit.includes) {
            auto h = units.find(header);
            if (h == units.end() || header.find('/', folder.size() + 1) == std::string::npos) continue;
            Unit& to = h->second;
            for (int32_t x : unit.sprites) AddOnce(&to.sprites, x);
            for (const Frame& f : unit.frames) AddOnce(&to.frames, f);
            for (int32_t f : unit.ownFrames) AddOnce(&to.ownFrames, f);
            for (const std::string& c : unit.calls) AddOnce(&to.calls, c);
            for (const std::string& o : unit.named) AddOnce(&to.named, o);
            to.callArgs.insert(to.callArgs.end(), unit.callArgs.begin(), unit.callArgs.end());
        }
    }
    // A file takes in what the game headers it includes name (theirs first).
    std::map<std::string, Unit> merged;
    std::function<const Unit&(const std::string&, std::set<std::string>&)> merge =
        [&](const std::string& path, std::set<std::string>& seen) -> const Unit& {
        auto done = merged.find(path);
        if (done != merged.end()) return done->second;
        Unit u = units[path];
        seen.insert(path);
        for (const std::string& header : units[path].includes) {
            if (!units.count(header) || seen.count(header)) continue;
            const Unit& h = merge(header, seen);
            for (int32_t s : h.sprites) AddOnce(&u.sprites, s);
            for (const Frame& f : h.frames) AddOnce(&u.frames, f);
            for (int32_t f : h.ownFrames) AddOnce(&u.ownFrames, f);
            u.callArgs.insert(u.callArgs.end(), h.callArgs.begin(), h.callArgs.end());
            for (const std::string& c : h.calls) AddOnce(&u.calls, c);
            for (const std::string& o : h.named) AddOnce(&u.named, o);
        }
        seen.erase(path);
        return merged[path] = u;
    };
    std::map<std::string, std::vector<std::string>> eventFiles, scriptFiles;
    for (auto& [path, unit] : units) {
        std::set<std::string> seen;
        const Unit& u = merge(path, seen);
        for (const std::string& o : u.objects) eventFiles[o].push_back(path);
        for (const std::string& s : units[path].scripts) scriptFiles[s].push_back(path);
    }
    // An object's own list: its events' files, then the scripts they call,
    // breadth first; the frames its code draws by number, those of its own
    // sprite taken as the object's (an instance draws its sprite_index).
    struct Own {
        std::vector<int32_t> sprites;
        std::vector<std::string> named;
        std::vector<Frame> frames;
    };
    std::map<std::string, Own> own;
    auto ownOf = [&](const std::string& object) -> const Own& {
        auto done = own.find(object);
        if (done != own.end()) return done->second;
        Own o;
        int32_t sprite = m.file.objects[(size_t)m.objects.at(object)].sprite;
        std::deque<std::string> queue(eventFiles[object].begin(), eventFiles[object].end());
        std::set<std::string> visited(queue.begin(), queue.end());
        while (!queue.empty()) {
            const Unit& u = merged[queue.front()];
            queue.pop_front();
            for (int32_t s : u.sprites) AddOnce(&o.sprites, s);
            for (const Frame& f : u.frames) AddOnce(&o.frames, f);
            for (int32_t f : u.ownFrames)
                if (FrameOf(m, sprite, f)) AddOnce(&o.frames, Frame(sprite, f));
            // A script given a sprite and its frame by number that it draws.
            for (const auto& [callee, numbers] : u.callArgs)
                for (const std::string& file : scriptFiles[callee])
                    for (const auto& [sa, fa] : units[file].frameArgs)
                        if ((size_t)sa < numbers.size() && (size_t)fa < numbers.size() &&
                            FrameOf(m, numbers[(size_t)sa], numbers[(size_t)fa]))
                            AddOnce(&o.frames, Frame((int32_t)numbers[(size_t)sa], (int32_t)numbers[(size_t)fa]));
            for (const std::string& n : u.named)
                if (n != object) AddOnce(&o.named, n);
            for (const std::string& c : u.calls)
                for (const std::string& file : scriptFiles[c])
                    if (visited.insert(file).second) queue.push_back(file);
        }
        return own[object] = o;
    };
    std::vector<DataWriter::DrawnSprites> lists;
    for (size_t i = 0; i < m.file.objects.size(); ++i) {
        const DataWriter::Object& o = m.file.objects[i];
        if (!o.present || !eventFiles.count(o.name)) continue;
        DataWriter::DrawnSprites list;
        list.object = (int32_t)i;
        const Own& mine = ownOf(o.name);
        list.sprites = mine.sprites;
        list.direct = (int32_t)mine.sprites.size();
        list.frames = mine.frames;
        for (const std::string& other : mine.named) {
            std::vector<int32_t> theirs;
            int32_t sprite = m.file.objects[(size_t)m.objects.at(other)].sprite;
            if (Sprite(m, sprite)) theirs.push_back(sprite);
            // An instance made of it shows its sprite's first frame at once.
            if (FrameOf(m, sprite, 0)) AddOnce(&list.frames, Frame(sprite, 0));
            if (eventFiles.count(other)) {
                const Own& more = ownOf(other);
                theirs.insert(theirs.end(), more.sprites.begin(), more.sprites.end());
                for (const Frame& f : more.frames) AddOnce(&list.frames, f);
            }
            for (int32_t s : theirs) AddOnce(&list.sprites, s);
        }
        if (!list.sprites.empty() || !list.frames.empty()) lists.push_back(std::move(list));
    }
    return lists;
}

std::string DrawnText(const Manifest& m, const std::vector<DataWriter::DrawnSprites>& lists) {
    std::ostringstream o;
    o << "# Generated by kvdata from the game's sources: the sprites each object's code may draw,\n"
         "# then after \"frames\" the frames it draws by number (SPRITE:FRAME).\n";
    for (const DataWriter::DrawnSprites& l : lists) {
        o << m.file.objects[(size_t)l.object].name << ' ' << l.direct;
        for (int32_t s : l.sprites) o << ' ' << s;
        if (!l.frames.empty()) o << " frames";
        for (const auto& [sprite, frame] : l.frames) o << ' ' << sprite << ':' << frame;
        o << '\n';
    }
    return o.str();
}

bool ReadDrawnText(const Manifest& m, const std::string& path, std::vector<DataWriter::DrawnSprites>* lists,
                   std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    lists->clear();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        int64_t direct = -1, sprite = 0;
        std::string where = path + ":" + std::to_string(n) + ": ";
        if (!(words >> name >> direct) || direct < 0) {
            *error = where + "a line is an object's name and the count of its own sprites, then its sprites";
            return false;
        }
        auto object = m.objects.find(name);
        if (object == m.objects.end()) {
            *error = where + name + " is no object of the manifests";
            return false;
        }
        DataWriter::DrawnSprites l;
        l.object = object->second;
        std::string word;
        bool frames = false, numbers = true;
        while (words >> word) {
            if (!frames && word == "frames") {
                frames = true;
                continue;
            }
            // A sprite, or after "frames" a sprite and its frame.
            size_t colon = word.find(':');
            std::string first = frames && colon != std::string::npos ? word.substr(0, colon) : word;
            std::string second = frames && colon != std::string::npos ? word.substr(colon + 1) : "";
            auto digits = [](const std::string& t) {
                return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string::npos;
            };
            if (!digits(first) || (frames && !digits(second))) {
                numbers = false;
                break;
            }
            sprite = std::stoll(first);
            if (!Sprite(m, sprite)) {
                *error = where + "sprite " + std::to_string(sprite) + " is no sprite of the manifests";
                return false;
            }
            if (!frames) {
                l.sprites.push_back((int32_t)sprite);
                continue;
            }
            int64_t frame = std::stoll(second);
            if (!FrameOf(m, sprite, frame)) {
                *error = where + "sprite " + first + " has no frame " + second;
                return false;
            }
            l.frames.emplace_back((int32_t)sprite, (int32_t)frame);
        }
        if (frames && numbers && l.frames.empty()) numbers = false;
        if (!numbers || direct > (int64_t)l.sprites.size()) {
            *error = where + "the sprites of " + name + " are not " + std::to_string(direct) +
                     " or more numbers, then none or \"frames\" and SPRITE:FRAME pairs";
            return false;
        }
        l.direct = (int32_t)direct;
        lists->push_back(std::move(l));
    }
    return true;
}

}  // namespace KvData
