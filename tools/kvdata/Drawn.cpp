#include "tools/kvdata/Drawn.h"

#include <algorithm>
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

// What one source file names, in the order it names it.
struct Unit {
    std::vector<std::string> objects;  // whose events it defines
    std::vector<std::string> scripts;  // that it defines
    std::vector<int32_t> sprites;
    std::vector<std::string> calls;    // scripts it calls
    std::vector<std::string> named;    // objects it names
    std::vector<std::string> includes; // game headers, as paths below the folder
};

// A sprite index of the manifests, from a number the code writes.
bool Sprite(const Manifest& m, int64_t index) {
    return index >= 0 && index < (int64_t)m.spriteTable.size() && m.spriteTable[(size_t)index].present;
}

int64_t Number(const std::string& digits) { return digits.size() > 9 ? -1 : std::stoll(digits); }

Unit ReadUnit(const Manifest& m, const std::string& path, const std::string& folder) {
    static const std::regex event(R"(^\s*KIV_EVENT\(\s*(\w+)\s*,)");
    static const std::regex script(R"(^\s*KIV_(?:SCRIPT|STANDIN)\(\s*(\w+)\s*\))");
    static const std::regex draw(R"(Call\(\s*draw_sprite\w*\s*,\s*(\d+)\s*[,)])");
    static const std::regex assign(R"(sprite_index\)\s*=\s*(\d+)\s*;)");
    static const std::regex constant(R"(kv_sprite::(\w+))");
    static const std::regex call(R"(\bScript\(\s*(\w+))");
    static const std::regex object(R"(kv_object::(\w+))");
    static const std::regex include(R"re(^\s*#\s*include\s*"game/([^"]+)")re");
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
        if (line.find("draw_sprite") != std::string::npos)
            each(draw, [&](const std::string& n) {
                if (Sprite(m, Number(n))) AddOnce(&u.sprites, (int32_t)Number(n));
            });
        if (line.find("sprite_index") != std::string::npos)
            each(assign, [&](const std::string& n) {
                if (Sprite(m, Number(n))) AddOnce(&u.sprites, (int32_t)Number(n));
            });
        if (line.find("kv_sprite::") != std::string::npos)
            each(constant, [&](const std::string& name) {
                auto it = m.sprites.find(name);
                if (it != m.sprites.end()) AddOnce(&u.sprites, it->second);
            });
        if (line.find("Script(") != std::string::npos)
            each(call, [&](const std::string& name) { AddOnce(&u.calls, name); });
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
    // An object's own list: its events' files, then the scripts they call, breadth first.
    std::map<std::string, std::pair<std::vector<int32_t>, std::vector<std::string>>> own;
    auto ownOf = [&](const std::string& object) -> const std::pair<std::vector<int32_t>, std::vector<std::string>>& {
        auto done = own.find(object);
        if (done != own.end()) return done->second;
        std::vector<int32_t> sprites;
        std::vector<std::string> named;
        std::deque<std::string> queue(eventFiles[object].begin(), eventFiles[object].end());
        std::set<std::string> visited(queue.begin(), queue.end());
        while (!queue.empty()) {
            const Unit& u = merged[queue.front()];
            queue.pop_front();
            for (int32_t s : u.sprites) AddOnce(&sprites, s);
            for (const std::string& o : u.named)
                if (o != object) AddOnce(&named, o);
            for (const std::string& c : u.calls)
                for (const std::string& file : scriptFiles[c])
                    if (visited.insert(file).second) queue.push_back(file);
        }
        return own[object] = {sprites, named};
    };
    std::vector<DataWriter::DrawnSprites> lists;
    for (size_t i = 0; i < m.file.objects.size(); ++i) {
        const DataWriter::Object& o = m.file.objects[i];
        if (!o.present || !eventFiles.count(o.name)) continue;
        DataWriter::DrawnSprites list;
        list.object = (int32_t)i;
        const auto& [sprites, named] = ownOf(o.name);
        list.sprites = sprites;
        list.direct = (int32_t)sprites.size();
        for (const std::string& other : named) {
            std::vector<int32_t> theirs;
            int32_t sprite = m.file.objects[(size_t)m.objects.at(other)].sprite;
            if (Sprite(m, sprite)) theirs.push_back(sprite);
            if (eventFiles.count(other)) {
                const auto& more = ownOf(other).first;
                theirs.insert(theirs.end(), more.begin(), more.end());
            }
            for (int32_t s : theirs) AddOnce(&list.sprites, s);
        }
        if (!list.sprites.empty()) lists.push_back(std::move(list));
    }
    return lists;
}

std::string DrawnText(const Manifest& m, const std::vector<DataWriter::DrawnSprites>& lists) {
    std::ostringstream o;
    o << "# Generated by kvdata from the game's sources: the sprites each object's code may draw.\n";
    for (const DataWriter::DrawnSprites& l : lists) {
        o << m.file.objects[(size_t)l.object].name << ' ' << l.direct;
        for (int32_t s : l.sprites) o << ' ' << s;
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
        while (words >> sprite) {
            if (!Sprite(m, sprite)) {
                *error = where + "sprite " + std::to_string(sprite) + " is no sprite of the manifests";
                return false;
            }
            l.sprites.push_back((int32_t)sprite);
        }
        if (!words.eof() || direct > (int64_t)l.sprites.size()) {
            *error = where + "the sprites of " + name + " are not " + std::to_string(direct) + " or more numbers";
            return false;
        }
        l.direct = (int32_t)direct;
        lists->push_back(std::move(l));
    }
    return true;
}

}  // namespace KvData
