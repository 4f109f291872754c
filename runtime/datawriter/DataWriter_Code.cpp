#include "runtime/datawriter/DataWriter_Code.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace DataWriter {

namespace {

int32_t TypeCode(const std::string& s) {
    static const std::map<std::string, int32_t> types = {{"d", 0}, {"f", 1}, {"i", 2}, {"l", 3},  {"b", 4},
                                                         {"v", 5}, {"s", 6}, {"ds", 7}, {"~", 8}, {"u", 9},
                                                         {"e", 15}};
    auto it = types.find(s);
    return it == types.end() ? -1 : it->second;
}

std::vector<std::string> Split(const std::string& s, char c) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == c) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}

// Tokens of a line: words, or a double-quoted text kept as one token.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] == ';' || line[i] == '#') break;
        if (line[i] == '"') {
            std::string t = "\"";
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    t += line[i] == 'n' ? '\n' : line[i];
                } else {
                    t += line[i];
                }
                ++i;
            }
            ++i;
            out.push_back(t);
            continue;
        }
        std::string t;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') t += line[i++];
        out.push_back(t);
    }
    return out;
}

int32_t Scope(const std::string& s, bool* fromStack) {
    *fromStack = false;
    static const std::map<std::string, int32_t> scopes = {
        {"self", -1},   {"other", -2}, {"all", -3},    {"noone", -4}, {"global", -5},  {"builtin", -6},
        {"local", -7},  {"selfish", -8}, {"value", -9}, {"key", -10}, {"chain", -11}, {"enclosing", -12},
        {"argument", -13}, {"unset", -14}, {"args", -15}, {"static", -16}};
    if (s == "stack") {
        *fromStack = true;
        return 0;
    }
    auto it = scopes.find(s);
    if (it != scopes.end()) return it->second;
    return (int32_t)std::strtol(s.c_str(), nullptr, 0);
}

struct Fixup {
    size_t word;
    std::string label;
    int line;
    bool absolute;  // the word takes the label's byte offset
};

}  // namespace

std::vector<uint8_t> AssembledCode::Bytes() const {
    std::vector<uint8_t> out(words.size() * 4);
    if (!words.empty()) std::memcpy(out.data(), words.data(), out.size());
    return out;
}

AssembledCode Assemble(const std::string& program, const AssemblerNames& names) {
    AssembledCode a;
    std::map<std::string, size_t> labels;
    std::vector<Fixup> fixups;
    std::istringstream in(program);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        if (a.error.empty()) a.error = "line " + std::to_string(lineNo) + ": " + what;
    };
    auto word = [&](uint32_t op, int32_t t1, int32_t t2, uint32_t low) {
        a.words.push_back((op << 24) | ((uint32_t)(t2 & 0xF) << 20) | ((uint32_t)(t1 & 0xF) << 16) | (low & 0xFFFF));
    };
    auto varRef = [&](const std::vector<std::string>& tok, size_t at, int32_t scopeImm, bool fromStack) {
        if (at >= tok.size() || tok[at].empty() || tok[at][0] != '$') {
            fail("variable expected");
            return;
        }
        std::string name = tok[at].substr(1);
        bool literal = !name.empty() && name[0] == '#';
        bool idx = false, ref = false, grow = false;
        for (size_t k = at + 1; k < tok.size(); ++k) {
            if (tok[k] == "idx") idx = true;
            else if (tok[k] == "ref") ref = true;
            else if (tok[k] == "grow") grow = ref = true;
        }
        int32_t id = literal ? (int32_t)std::strtol(name.c_str() + 1, nullptr, 0)
                             : names.variable ? names.variable(name) : 0;
        uint32_t r = (uint32_t)id & 0x07FFFFFFu;
        if (ref) r |= 0x10000000u;
        if (!fromStack) r |= 0x20000000u;
        if (!idx || grow) r |= 0x80000000u;
        (void)scopeImm;
        if (!literal) a.variableSites[name].push_back((int32_t)a.words.size() - 1);
        a.words.push_back(r);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> tok = Tokens(line);
        if (tok.empty()) continue;
        if (tok[0].back() == ':') {
            labels[tok[0].substr(0, tok[0].size() - 1)] = a.words.size();
            tok.erase(tok.begin());
            if (tok.empty()) continue;
        }
        if (tok[0] == ".word") {
            a.words.push_back((uint32_t)std::strtoul(tok.size() > 1 ? tok[1].c_str() : "0", nullptr, 0));
            continue;
        }
        std::vector<std::string> parts = Split(tok[0], '.');
        std::string m = parts[0];
        bool variant = parts.size() > 1 && (parts[1] == "break" || parts[1] == "struct");
        int32_t t1 = parts.size() > 1 && !variant ? TypeCode(parts[1]) : 0;
        int32_t t2 = parts.size() > 2 ? TypeCode(parts[2]) : t1;
        if (t1 < 0 || t2 < 0) {
            fail("unknown type in " + tok[0]);
            continue;
        }
        uint32_t mode = 0;
        for (const std::string& t : tok)
            if (t.rfind("mode=", 0) == 0) mode = (uint32_t)std::atoi(t.c_str() + 5);
        auto arg = [&](size_t k) -> std::string { return k < tok.size() ? tok[k] : std::string(); };
        static const std::map<std::string, uint32_t> binary = {{"mul", 8},  {"div", 9},  {"rem", 10}, {"mod", 11},
                                                               {"add", 12}, {"sub", 13}, {"and", 14}, {"or", 15},
                                                               {"xor", 16}, {"shl", 19}, {"shr", 20}};
        static const std::map<std::string, int16_t> breaks = {
            {"chkindex", -1}, {"pushaf", -2},     {"popaf", -3},     {"pushac", -4},      {"setowner", -5},
            {"isstaticok", -6}, {"setstatic", -7}, {"savearef", -8}, {"restorearef", -9}, {"isnullish", -10},
            {"break", 0}};
        if (m == ".word") {
            a.words.push_back((uint32_t)std::strtoul(arg(1).c_str(), nullptr, 0));
        } else if (m == "push") {
            if (t1 == 15) {
                word(0xC0, 15, 15, (uint32_t)std::atoi(arg(1).c_str()));
            } else if (t1 == 5) {
                bool fromStack = false;
                int32_t scope = Scope(arg(1), &fromStack);
                word(0xC0, 5, 5, (uint32_t)scope);
                varRef(tok, 2, scope, fromStack);
            } else {
                word(0xC0, t1, t1, 0);
                std::string v = arg(1);
                switch (t1) {
                    case 0: {
                        double d = std::strtod(v.c_str(), nullptr);
                        uint32_t w[2];
                        std::memcpy(w, &d, 8);
                        a.words.push_back(w[0]);
                        a.words.push_back(w[1]);
                        break;
                    }
                    case 1: {
                        float f = std::strtof(v.c_str(), nullptr);
                        uint32_t w;
                        std::memcpy(&w, &f, 4);
                        a.words.push_back(w);
                        break;
                    }
                    case 3: {
                        int64_t l = std::strtoll(v.c_str(), nullptr, 0);
                        uint32_t w[2];
                        std::memcpy(w, &l, 8);
                        a.words.push_back(w[0]);
                        a.words.push_back(w[1]);
                        break;
                    }
                    case 4: a.words.push_back(v == "true" || v == "1" ? 1u : 0u); break;
                    case 6:
                    case 7: {
                        if (!v.empty() && v[0] == '"') {
                            a.strings.push_back(v.substr(1));
                            a.words.push_back((uint32_t)a.strings.size() - 1);
                        } else {
                            a.words.push_back((uint32_t)std::strtol(v.c_str(), nullptr, 0));
                        }
                        break;
                    }
                    default:
                        if (!v.empty() && v[0] == '@') {
                            fixups.push_back({a.words.size(), v.substr(1), lineNo, true});
                            a.words.push_back(0);
                        } else {
                            a.words.push_back((uint32_t)std::strtol(v.c_str(), nullptr, 0));
                        }
                        break;
                }
            }
        } else if (m == "pushi") {
            word(0x84, 15, 15, (uint32_t)std::atoi(arg(1).c_str()));
        } else if (m == "pushl" || m == "pushg" || m == "pushb") {
            uint32_t op = m == "pushl" ? 0xC1 : m == "pushg" ? 0xC2 : 0xC3;
            int32_t scope = m == "pushl" ? -7 : m == "pushg" ? -5 : -6;
            word(op, 5, 5, (uint32_t)scope);
            varRef(tok, 1, scope, false);
        } else if (m == "pop") {
            bool fromStack = false;
            int32_t scope = Scope(arg(1), &fromStack);
            word(0x45, t1, t2, (uint32_t)scope);
            varRef(tok, 2, scope, fromStack);
        } else if (m == "popswap") {
            // pop.e swap form: popswap.<type> k move
            word(0x45, 15, t1, ((uint32_t)std::atoi(arg(2).c_str()) << 8) | (uint32_t)std::atoi(arg(1).c_str()));
        } else if (m == "popz") {
            word(0x9E, t1, t1, 0);
        } else if (m == "dup") {
            if (arg(1) == "swap") {
                uint32_t n = (uint32_t)std::atoi(arg(2).c_str()), mm = (uint32_t)std::atoi(arg(3).c_str());
                word(0x86, t1, t1, 0x8000u | (mm << 11) | n);
            } else {
                word(0x86, t1, t1, (uint32_t)std::atoi(arg(1).c_str()));
            }
        } else if (binary.count(m)) {
            word(binary.at(m), t1, t2, mode << 8);
        } else if (m == "neg" || m == "not") {
            word(m == "neg" ? 17 : 18, t1, t1, mode << 8);
        } else if (m == "conv") {
            word(7, t1, t2, mode << 8);
        } else if (m == "set") {
            static const std::map<std::string, uint32_t> kinds = {{"lt", 1}, {"le", 2}, {"eq", 3},
                                                                  {"ne", 4}, {"ge", 5}, {"gt", 6}};
            std::string k = arg(1);
            uint32_t kind = kinds.count(k) ? kinds.at(k) : (uint32_t)std::atoi(k.c_str());
            word(21, t1, t2, kind << 8);
        } else if (m == "b" || m == "bt" || m == "bf" || m == "pushenv" || m == "popenv") {
            uint32_t op = m == "b" ? 0xB6 : m == "bt" ? 0xB7 : m == "bf" ? 0xB8 : m == "pushenv" ? 0xBA : 0xBB;
            uint32_t w = op << 24;
            if (parts.size() > 1 && parts[1] == "break") {
                // The break-out form leaves the block where it stands: no target.
                a.words.push_back(w | (0xF0u << 16));
                continue;
            }
            if (parts.size() > 1 && parts[1] == "struct") w |= 0x800000u;
            fixups.push_back({a.words.size(), arg(1), lineNo, false});
            a.words.push_back(w);
        } else if (m == "call") {
            std::string name = arg(1);
            bool number = !name.empty() && (std::isdigit((unsigned char)name[0]) || name[0] == '-');
            int32_t f = number ? (int32_t)std::strtol(name.c_str(), nullptr, 0)
                               : names.function ? names.function(name) : -1;
            word(0xD9, 2, 2, (uint32_t)std::atoi(arg(2).c_str()));
            if (!number) a.functionSites[name].push_back((int32_t)a.words.size());
            a.words.push_back((uint32_t)f);
        } else if (m == "callv") {
            word(0x99, 5, 5, (uint32_t)std::atoi(arg(1).c_str()));
        } else if (m == "ret") {
            word(0x9C, t1, t1, 0);
        } else if (m == "exit") {
            word(0x9D, t1, t1, 0);
        } else if (breaks.count(m)) {
            word(0xFF, 15, 15, (uint32_t)(uint16_t)breaks.at(m));
        } else {
            fail("unknown instruction " + tok[0]);
        }
    }
    for (const Fixup& f : fixups) {
        auto it = labels.find(f.label);
        if (it == labels.end()) {
            lineNo = f.line;
            fail("unknown label " + f.label);
            continue;
        }
        if (f.absolute) {
            a.words[f.word] = (uint32_t)(it->second * 4);
            continue;
        }
        int32_t delta = (int32_t)it->second - (int32_t)f.word;
        a.words[f.word] |= 0x20000000u | ((uint32_t)delta & 0x7FFFFFu);
    }
    return a;
}

std::vector<uint8_t> BuildDebugSideFile(const std::vector<DebugCode>& code) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    };
    auto put = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    auto begin = [&](const char* tag) {
        out.insert(out.end(), tag, tag + 4);
        u32(0);
        return out.size();
    };
    auto end = [&](size_t payload) { put(payload - 4, (uint32_t)(out.size() - payload)); };
    out.insert(out.end(), {'F', 'O', 'R', 'M'});
    u32(0);
    // DBGI: code index n uses line table n.
    size_t p = begin("DBGI");
    u32((uint32_t)code.size());
    for (size_t i = 0; i < code.size(); ++i) u32((uint32_t)i);
    u32((uint32_t)code.size());
    size_t tableOffsets = out.size();
    for (size_t i = 0; i < code.size(); ++i) u32(0);
    for (size_t i = 0; i < code.size(); ++i) {
        put(tableOffsets + i * 4, (uint32_t)out.size());
        u32((uint32_t)code[i].lines.size() * 2);
        for (const auto& l : code[i].lines) {
            u32((uint32_t)l.first);
            u32((uint32_t)l.second);
        }
    }
    end(p);
    // SCPT: per code index an offset to the offset of its source text.
    p = begin("SCPT");
    u32((uint32_t)code.size());
    size_t pointers = out.size();
    for (size_t i = 0; i < code.size(); ++i) u32(0);
    for (size_t i = 0; i < code.size(); ++i) {
        put(pointers + i * 4, (uint32_t)out.size());
        size_t textAt = out.size();
        u32(0);
        put(textAt, (uint32_t)out.size());
        out.insert(out.end(), code[i].source.begin(), code[i].source.end());
        out.push_back(0);
        while (out.size() % 4) out.push_back(0);
    }
    end(p);
    p = begin("INST");
    u32(0);
    end(p);
    put(4, (uint32_t)(out.size() - 8));
    return out;
}

}  // namespace DataWriter
