#include "tools/kvdata/Grids.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>

namespace KvData {

namespace {

const char kQuote[] = "\xF0\x9D\x91\x93";  // U+1D453
const uint32_t kQuoteCode = 0x1D453;

// Decodes one UTF-8 character at s[i]; advances i.
uint32_t Decode(const std::string& s, size_t& i) {
    auto b = [&](size_t k) -> uint32_t { return k < s.size() ? (uint8_t)s[k] : 0; };
    uint32_t b0 = b(i);
    if (b0 >= 0xC0 && b0 <= 0xDF) {
        uint32_t c = ((b0 & 0x1F) << 6) | (b(i + 1) & 0x3F);
        i += 2;
        return c;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        uint32_t c = ((b0 & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        i += 3;
        return c;
    }
    if (b0 >= 0xF0 && b0 <= 0xF7) {
        uint32_t c = ((b0 & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
        i += 4;
        return c;
    }
    i += 1;
    return b0;
}

std::string Cell(const std::string& text) {
    bool quote = text.find_first_of("|\r\n") != std::string::npos;
    return quote ? kQuote + text + kQuote : text;
}

bool MakeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

std::string GridRowText(const GridDesc& grid, int32_t row) {
    auto it = grid.written.find(row);
    if (it != grid.written.end()) return it->second.column0;
    return "[" + grid.variable + " " + std::to_string(row) + "]";
}

std::string GridFileBytes(const GridDesc& grid) {
    std::string out = "\xEF\xBB\xBF";
    for (int32_t row = 1; row <= grid.rows; ++row) {
        std::string text = GridRowText(grid, row);
        auto it = grid.written.find(row);
        std::string japanese = it != grid.written.end() && it->second.hasColumn1 ? it->second.column1 : text;
        out += Cell(text) + "|" + Cell(japanese) + "\r\n";
    }
    return out;
}

std::vector<std::vector<std::string>> ReadGridFile(const std::string& bytes) {
    std::vector<std::vector<std::string>> rows(1);
    size_t i = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    std::string cell;
    bool inside = false, lineEnd = false;
    uint32_t c = 0, p = 0;
    auto endCell = [&]() {
        rows.back().push_back(cell);
        cell.clear();
        if (lineEnd) rows.emplace_back();
    };
    while (i < bytes.size()) {
        p = c;
        size_t start = i;
        c = Decode(bytes, i);
        if (c == kQuoteCode) {
            if (!inside) {
                inside = true;
            } else if (p == kQuoteCode) {
                cell += kQuote;
            } else {
                inside = false;
            }
            continue;
        }
        lineEnd = p == 13 && c == 10;
        if (inside && lineEnd) continue;
        if (!inside && (c == '|' || lineEnd)) {
            endCell();
            continue;
        }
        if (p == 92 && c == 110) {
            cell.pop_back();
            cell += '\r';
            continue;
        }
        if (!inside && (c == 10 || c == 13)) continue;
        cell += bytes.substr(start, i - start);
    }
    if (!cell.empty()) rows.back().push_back(cell);
    if (lineEnd) rows.pop_back();
    return rows;
}

std::set<uint32_t> GridCharacters(const Manifest& m) {
    std::set<uint32_t> out;
    for (uint32_t c = 32; c < 127; ++c) out.insert(c);
    // The ellipsis the message log ends a cut line with comes from the code,
    // not from a grid.
    out.insert(0x2026);
    // So do the corner brackets that head the sections of the credits roll.
    out.insert(0x300C);
    out.insert(0x300D);
    for (const GridDesc& g : m.grids)
        for (const auto& [row, text] : g.written)
            for (const std::string* s : {&text.column0, &text.column1})
                for (size_t i = 0; i < s->size();) {
                    uint32_t c = Decode(*s, i);
                    if (c >= 32) out.insert(c);
                }
    return out;
}

bool WriteGrids(const Manifest& m, const std::string& out, std::string* error) {
    for (const std::string& language : m.languages) {
        std::string folder = out + "/" + language;
        if (!MakeFolders(folder)) {
            *error = "cannot make the folder " + folder;
            return false;
        }
        for (const GridDesc& g : m.grids) {
            std::string path = folder + "/" + g.file;
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            std::string bytes = GridFileBytes(g);
            if (!file || !file.write(bytes.data(), (std::streamsize)bytes.size())) {
                *error = "cannot write " + path;
                return false;
            }
        }
    }
    return true;
}

}  // namespace KvData
