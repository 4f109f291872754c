// Source-line maps of line-table entries and the instruction listing.
#include "runtime/interpreter/VMDebugInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"
#include "runtime/core/Console.h"
#include "runtime/interpreter/Opcodes.h"
#include "runtime/interpreter/VM.h"

namespace {

struct MapEntry {
    int32_t start;  // character index
    int32_t line;
    int32_t file;   // index into files, -1 none
};
struct SourceMap {
    std::vector<MapEntry> entries;
    std::vector<std::string> files;
};

std::unordered_map<const char*, SourceMap>& Maps() {
    static std::unordered_map<const char*, SourceMap> m;
    return m;
}

// Character (code point) count of a UTF-8 text up to byte n.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

const SourceMap& MapFor(const char* text) {
    auto& maps = Maps();
    auto it = maps.find(text);
    if (it != maps.end()) return it->second;
    SourceMap map;
    map.entries.push_back({0, 1, -1});
    int32_t chars = 0, line = 1, file = -1;
    const unsigned char* p = (const unsigned char*)text;
    for (size_t i = 0; p[i]; ++i) {
        if (IsContinuation(p[i])) continue;
        if (p[i] == '\n') {
            ++line;
            // A directive "#line <file> <number>" starting at the second
            // character of the next line renumbers it.
            const char* next = (const char*)p + i + 1;
            if (next[0] && next[0] != '\n' && std::strncmp(next + 1, "#line ", 6) == 0) {
                const char* q = next + 7;
                const char* nameEnd = q;
                while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\n') ++nameEnd;
                const char* num = nameEnd;
                while (*num == ' ' || *num == '\t') ++num;
                if (*num >= '0' && *num <= '9') {
                    map.files.emplace_back(q, (size_t)(nameEnd - q));
                    file = (int32_t)map.files.size() - 1;
                    line = std::atoi(num);
                }
            }
            map.entries.push_back({chars, line, file});
        }
        ++chars;
    }
    map.entries.push_back({chars, line, -1});
    return maps.emplace(text, std::move(map)).first->second;
}

}  // namespace

const DebugLineEntry* DebugInfo_FindLineEntry(const DebugLineTable* table, int32_t offset) {
    if (!table || table->count <= 0 || table->entries[0].offset > offset) return nullptr;
    const DebugLineEntry* found = nullptr;
    for (int32_t i = 0; i < table->count && table->entries[i].offset <= offset; ++i) found = &table->entries[i];
    return found;
}

int32_t DebugInfo_GetSourceLine(const DebugLineEntry* entry, const char* source, std::string* fileName) {
    if (fileName) fileName->clear();
    if (!entry || !source) return -1;
    const SourceMap& map = MapFor(source);
    const auto& e = map.entries;
    int32_t pos = entry->position;
    // Binary search for start <= pos < next start.
    size_t lo = 0, hi = e.size() - 1;
    if (pos < e[0].start || pos >= e[hi].start) {
        if (pos == e[hi].start && hi > 0) {
            lo = hi - 1;
        } else {
            return -1;
        }
    } else {
        while (hi - lo > 1) {
            size_t mid = (lo + hi) / 2;
            if (e[mid].start <= pos) lo = mid;
            else hi = mid;
        }
    }
    if (fileName && e[lo].file >= 0) *fileName = map.files[(size_t)e[lo].file];
    return e[lo].line;
}

const char* DebugInfo_GetSourceText(const DebugLineEntry* entry, const char* source) {
    static char line[256];
    if (!entry || !source) return "<unknown source line>";
    int32_t chars = 0;
    for (const unsigned char* p = (const unsigned char*)source; *p; ++p)
        if (!IsContinuation(*p)) ++chars;
    int32_t target = std::min(entry->position, chars - 1);
    const char* p = source;
    const char* lineStart = source;
    for (int32_t c = 0; *p && c < target; ++p) {
        if (IsContinuation((unsigned char)*p)) continue;
        if (*p == '\n') lineStart = p + 1;
        ++c;
    }
    while (*p && IsContinuation((unsigned char)*p)) ++p;
    if (*p == '\n' && p >= lineStart && target >= 0) {
        // The position is the line break itself: it belongs to its line.
    }
    size_t n = 0;
    for (const char* q = lineStart; *q && *q != '\n' && n < sizeof line - 1; ++q) line[n++] = *q;
    line[n] = 0;
    return line;
}

void DebugInfo_ClearSourceMaps() { Maps().clear(); }

// ---- Listing ---------------------------------------------------------------------

const char* VM_OpcodeName(uint8_t opcode, uint32_t word) {
    switch (opcode) {
        case vm::OPCODE_POPV: return "popv";
        case vm::OPCODE_CONV: return "conv";
        case vm::OPCODE_MUL: return "mul";
        case vm::OPCODE_DIV: return "div";
        case vm::OPCODE_REM: return "rem";
        case vm::OPCODE_MOD: return "mod";
        case vm::OPCODE_ADD: return "add";
        case vm::OPCODE_SUB: return "sub";
        case vm::OPCODE_AND: return "and";
        case vm::OPCODE_OR: return "or";
        case vm::OPCODE_XOR: return "xor";
        case vm::OPCODE_NEG: return "neg";
        case vm::OPCODE_NOT: return "not";
        case vm::OPCODE_SHL: return "shl";
        case vm::OPCODE_SHR: return "shr";
        case vm::OPCODE_SET: return "set";
        case vm::OPCODE_POP: return "pop";
        case vm::OPCODE_PUSHV: return "pushv";
        case vm::OPCODE_PUSH_INT16: return "push.i";
        case vm::OPCODE_DUP: return "dup";
        case vm::OPCODE_CALLV:
        case vm::OPCODE_CALL: return "call";
        case vm::OPCODE_RET: return "ret";
        case vm::OPCODE_EXIT: return "exit";
        case vm::OPCODE_POP_NULL: return "popz";
        case vm::OPCODE_BRANCH: return "b";
        case vm::OPCODE_BRANCH_TRUE: return "bt";
        case vm::OPCODE_BRANCH_FALSE: return "bf";
        case vm::OPCODE_PUSH_ENV: return "pushenv";
        case vm::OPCODE_POP_ENV: return "popenv";
        case vm::OPCODE_PUSH: return "push";
        case vm::OPCODE_PUSH_LOCAL: return "push.l";
        case vm::OPCODE_PUSH_GLOBAL: return "push.g";
        case vm::OPCODE_PUSH_BUILTIN: return "push.b";
        case vm::OPCODE_BREAK:
            switch ((int16_t)(word & 0xFFFF)) {
                case -9: return "restorearef";
                case -8: return "savearef";
                case -7: return "setstatic";
                case -6: return "isstaticok";
                case -5: return "setowner";
                case -4: return "pushac";
                case -3: return "popaf";
                case -2: return "pushaf";
                case -1: return "chkindex";
                default: return "break";
            }
        default: return "unknown";
    }
}

const char* VM_TypeSuffix(uint32_t type) {
    static const char* const names[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                          ".~", ".u", "",   "",   "",   "",   "",   ".e"};
    return type < 16 ? names[type] : "";
}

uint32_t VM_OperandSize(uint32_t type) {
    switch (type) {
        case 0:
        case 3: return 8;
        case 1:
        case 2:
        case 4:
        case 5:
        case 6: return 4;
        default: return 0;
    }
}

int32_t VM_DisassembleInstruction(const uint8_t* code, int32_t length, int32_t offset, TErrStreamConsole* console) {
    if (!code || offset < 0 || offset + 4 > length) return length;
    uint32_t w = 0;
    std::memcpy(&w, code + offset, 4);
    uint8_t op = (uint8_t)(w >> 24);
    uint32_t t1 = (w >> 16) & 0xF, t2 = (w >> 20) & 0xF;
    uint32_t operand = (op & 0x40) ? VM_OperandSize(t1) : 0;
    if (offset + 4 + (int32_t)operand > length) operand = 0;
    std::string line;
    char buf[512];
    std::snprintf(buf, sizeof buf, "[%08x] %08x : ", (uint32_t)(uintptr_t)(code + offset), (uint32_t)offset);
    line += buf;
    uint32_t bytes = 4 + operand;
    for (uint32_t i = 0; i < bytes; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", code[offset + (int32_t)i]);
        line += buf;
    }
    int count = 11 + 2 * (int)bytes;
    while (count < 36) {
        line += ' ';
        ++count;
    }
    const char* name = VM_OpcodeName(op, w);
    line += name;
    int running = 36 + (int)std::strlen(name);
    if ((op & 0xA0) == 0x80) {
        line += VM_TypeSuffix(t1);
        running += 2;
    } else if ((op & 0xA0) == 0) {
        line += VM_TypeSuffix(t1);
        line += VM_TypeSuffix(t2);
        running += 4;
    }
    while (running < 46) {
        line += ' ';
        ++running;
    }
    const uint8_t* o = code + offset + 4;
    if (op == vm::OPCODE_PUSH_INT16) {
        std::snprintf(buf, sizeof buf, "%d", (int)(int16_t)(w & 0xFFFF));
        line += buf;
    } else if ((op & vm::OPCODE_HAS_OPERAND) && VM_OperandSize(t1) > 0 && operand == 0) {
        // The operand runs past the end of the code: nothing to show.
    } else if (op & vm::OPCODE_HAS_OPERAND) {
        switch (t1) {
            case 0: {
                double d;
                std::memcpy(&d, o, 8);
                std::snprintf(buf, sizeof buf, "%f", d);
                break;
            }
            case 1: {
                float f;
                std::memcpy(&f, o, 4);
                std::snprintf(buf, sizeof buf, "%f", (double)f);
                break;
            }
            case 2: {
                int32_t i;
                std::memcpy(&i, o, 4);
                const char* builtin = nullptr;
                if (op == vm::OPCODE_CALL && i >= 0 && i < 100000 && Function_GetInfo(i, &builtin, nullptr, nullptr) && builtin)
                    std::snprintf(buf, sizeof buf, "%s", builtin);
                else
                    std::snprintf(buf, sizeof buf, "%d", i);
                break;
            }
            case 3: {
                int64_t l;
                std::memcpy(&l, o, 8);
                std::snprintf(buf, sizeof buf, "%lld", (long long)l);
                break;
            }
            case 4: {
                int32_t i;
                std::memcpy(&i, o, 4);
                std::snprintf(buf, sizeof buf, "%s", i == 1 ? "true" : "false");
                break;
            }
            case 5: {
                uint32_t ref;
                std::memcpy(&ref, o, 4);
                const char* vn = (ref & 0x20000000u) ? Variable_GetName((int16_t)(w & 0xFFFF), (int32_t)(ref & 0x07FFFFFFu)) : nullptr;
                std::snprintf(buf, sizeof buf, "$%s$", (ref & 0x20000000u) && vn ? vn : "unknown");
                break;
            }
            case 6:
            case 7: {
                int32_t i;
                std::memcpy(&i, o, 4);
                const char* const* table = t1 == 6 ? g_VMStrings : g_VMDebugStrings;
                int32_t n = t1 == 6 ? g_VMStringCount : g_VMDebugStringCount;
                const char* text = (i >= 0 && i < n && table[i]) ? table[i] : "";
                std::snprintf(buf, sizeof buf, "\"%s\"", text);
                break;
            }
            case 15: std::snprintf(buf, sizeof buf, "%d", (int)(int16_t)(w & 0xFFFF)); break;
            default: buf[0] = 0; break;
        }
        if (t1 == 15 || operand > 0) line += buf;
    } else if (op & 0x20) {
        int32_t v = (int32_t)(w & 0x7FFFFF);
        if (v & 0x400000) v -= 0x800000;
        std::snprintf(buf, sizeof buf, "0x%08x", (uint32_t)(offset + v * 4));
        line += buf;
    }
    line += '\n';
    if (console) console->Output("%s", line.c_str());
    return offset + (int32_t)bytes;
}

void VM_DisassembleCode(const uint8_t* code, int32_t length, TErrStreamConsole* console) {
    for (int32_t o = 0; o < length;) o = VM_DisassembleInstruction(code, length, o, console);
}
