#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/Variable.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

CompiledCodeLink* g_Link = nullptr;

// Name tables sizes from the VARI chunk, used when the link gives none.
int32_t g_VariGlobalCount = 0;
int32_t g_VariVariableCount = 0;

// While the compiled code is bound, builtin names are looked up through a
// map built once (first entry of a name wins, as in the table).
std::unordered_map<std::string, int32_t>* g_BuiltinIndex = nullptr;

struct LocalsEntry {
    std::string codeName;
    std::vector<std::string> locals;
};
std::vector<LocalsEntry> g_Locals;

int32_t FindBuiltin(const char* name) {
    if (g_BuiltinIndex) {
        auto it = g_BuiltinIndex->find(name);
        return it == g_BuiltinIndex->end() ? -1 : it->second;
    }
    return Function_Find(name);
}

int32_t SignExtend(uint32_t value, int bits) {
    uint32_t m = 1u << (bits - 1);
    value &= (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return (int32_t)((value ^ m) - m);
}

bool BadReference(const char* chunk, const char* name) {
    return GameData_Fail("Error attempting to load wad file: a %s reference chain of %s leaves the file\n", chunk,
                         name ? name : "<no name>");
}

// Follows a reference chain: `patch` rewrites the word at the reference and
// answers the old word; the next reference lies at the current one plus
// `advance(old word)`. The budget bounds all chains of a chunk together.
template <typename Patch, typename Advance>
bool WalkChain(GameImage& image, uint32_t first, uint32_t count, uint32_t patchAt, ReadBudget* budget,
               const char* chunk, const char* name, Patch patch, Advance advance) {
    if (!budget->Take(count)) return BadReference(chunk, name);
    int64_t at = first;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t old = 0;
        if (at < 0 || !image.U32((uint64_t)at + patchAt, &old)) return BadReference(chunk, name);
        image.PutU32((uint64_t)at + patchAt, patch(old));
        at += advance(old);
    }
    return true;
}

// Points a variable's reference chain at id (the variable by that name was
// not found when id is negative): each reference keeps its top five bits,
// and its low linkBits bits, sign-extended, step to the next.
bool BindVariable(GameImage& image, ReadBudget* budget, const char* name, int32_t id, uint32_t first, uint32_t count,
                  int linkBits) {
    if (id < 0) return GameData_Fail("Error on load\nUnable to find variable %s\n", name);
    return WalkChain(
        image, first, count, 4, budget, "variable", name,
        [id](uint32_t old) { return (old & 0xF8000000u) | ((uint32_t)id & 0x07FFFFFFu); },
        [linkBits](uint32_t old) { return (int64_t)SignExtend(old, linkBits); });
}

// Points a function's reference chain at its index: the word at patchAt past
// each reference steps to the next.
bool BindFunction(GameImage& image, ReadBudget* budget, const char* name, int32_t index, uint32_t first,
                  uint32_t count, uint32_t patchAt) {
    return WalkChain(
        image, first, count, patchAt, budget, "function", name, [index](uint32_t) { return (uint32_t)index; },
        [](uint32_t old) { return (int64_t)(int32_t)old; });
}

}  // namespace

CompiledCodeLink* CodeLink_Get() { return g_Link; }

void CodeLink_Install(CompiledCodeLink* link) {
    g_Link = link;
    if (link && link->functions && link->functionCount > 0)
        Code_SetCompiledTable(link->functions, link->functionCount);
    else
        Code_SetCompiledTable(nullptr, 0);
}

bool CodeLink_CheckCodeIndex(int32_t id, const char* what) {
    if (id == -1) return true;
    int32_t n = id & 0x7FFFFFFF;
    if (n < Code_CompiledCount()) return true;
    return GameData_Fail(
        "Error attempting to load wad file: %s refers to code %d, but the game has %d compiled functions\n",
        what ? what : "<no name>", n, Code_CompiledCount());
}

void CodeLink_RegisterGlobals() {
    CompiledCodeLink* link = g_Link;
    int32_t globals = (link && link->globalCount >= 1) ? link->globalCount : g_VariGlobalCount;
    int32_t variables = (link && link->variableCount >= 1) ? link->variableCount : g_VariVariableCount;
    Variable_InitNameTables(globals, variables);
    if (!link || !link->variables) return;
    int32_t k = 0;
    for (VariableRef** r = link->variables; *r; ++r, ++k) {
        // Globals get their ids now; every other record is bound after the
        // chunk walk, from a clean state so a restart binds the same way.
        (*r)->id = k < globals ? Variable_AddGlobalName((*r)->name) : -1;
    }
}

void CodeLink_BindAll() {
    std::unordered_map<std::string, int32_t> builtins;
    builtins.reserve((size_t)Function_Count() * 2);
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const char* name = nullptr;
        if (Function_GetInfo(i, &name, nullptr, nullptr) && name) builtins.emplace(name, i);
    }
    g_BuiltinIndex = &builtins;
    CompiledCodeLink* link = g_Link;
    if (link && link->variables)
        for (VariableRef** r = link->variables; *r; ++r)
            if ((*r)->id < VARIABLE_ID_BASE) (*r)->id = Variable_NameToId((*r)->name);
    if (link && link->builtins)
        for (BuiltinRef** b = link->builtins; *b; ++b) Code_FindFunctionIndex((*b)->name, &(*b)->index);
    if (link && link->functions)
        for (int32_t i = 0; i < link->functionCount; ++i) {
            CompiledFunctionEntry& e = link->functions[i];
            if (!e.ref) continue;
            int32_t index = 0;
            if (Code_FindFunctionIndex(e.name, &index) && index > 0) e.ref->id = index;
        }
    g_BuiltinIndex = nullptr;
}

bool Code_FindFunctionIndex(const char* name, int32_t* index) {
    *index = -1;
    if (!name || !*name) return false;
    int32_t script = Script_FindIndexByName(name);
    if (script >= 0) {
        *index = SCRIPT_ID_BASE + script;
        return true;
    }
    if (g_DataFileUpcalls.findExtensionFunction) {
        int32_t ext = g_DataFileUpcalls.findExtensionFunction(name);
        if (ext >= 0) {
            *index = EXTENSION_ID_BASE + ext;
            return true;
        }
    }
    int32_t builtin = FindBuiltin(name);
    if (builtin >= 0) {
        *index = builtin;
        return true;
    }
    return false;
}

bool VARI_Load(GameImage& image, uint32_t payload, uint32_t size) {
    g_VariGlobalCount = g_VariVariableCount = 0;
    if (size < 32) {
        Variable_InitNameTables(0, 0);
        return false;
    }
    ReadBudget budget(image);
    if (g_GameHeader.newCodeFormat) {
        uint32_t globals = 0, instanceVariables = 0, maxLocals = 0;
        image.U32(payload, &globals);
        image.U32(payload + 4, &instanceVariables);
        image.U32(payload + 8, &maxLocals);
        (void)instanceVariables;
        (void)maxLocals;
        // The counts come from the file: no table is sized beyond what the
        // chunk can hold.
        uint32_t records = (size - 12 + 19) / 20;
        g_VariGlobalCount = (int32_t)(globals < records ? globals : records);
        g_VariVariableCount = (int32_t)records;
        Variable_InitNameTables(g_VariGlobalCount, g_VariVariableCount);
        for (uint32_t at = 12; size - at >= 20; at += 20) {
            uint32_t nameOffset = 0, count = 0, first = 0;
            int32_t type = 0, fileId = 0;
            image.U32(payload + at, &nameOffset);
            if (nameOffset == 0) return true;
            image.I32(payload + at + 4, &type);
            image.I32(payload + at + 8, &fileId);
            image.U32(payload + at + 12, &count);
            image.U32(payload + at + 16, &first);
            (void)type;
            (void)fileId;
            const char* name;
            if (!image.Text(nameOffset, &name)) return BadReference("variable", nullptr);
            if (!BindVariable(image, &budget, name, Variable_AddGlobalName(name), first, count, 28)) return false;
        }
        return true;
    }
    for (uint32_t at = 0; size - at >= 12; at += 12) {
        uint32_t nameOffset = 0, count = 0, first = 0;
        image.U32(payload + at, &nameOffset);
        image.U32(payload + at + 4, &count);
        image.U32(payload + at + 8, &first);
        const char* name;
        if (!image.Text(nameOffset, &name) || !name) return BadReference("variable", nullptr);
        if (!BindVariable(image, &budget, name, Variable_NameToId(name), first, count, 29)) return false;
    }
    return true;
}

bool FUNC_Load(GameImage& image, uint32_t payload, uint32_t size) {
    ReadBudget budget(image);
    auto resolve = [](const char* name, int32_t* index) {
        if (Code_FindFunctionIndex(name, index)) return true;
        return GameData_Fail("Error on load\nUnable to find function %s\n", name ? name : "");
    };
    if (!g_GameHeader.newCodeFormat) {
        for (uint32_t at = 0; size - at >= 12; at += 12) {
            uint32_t nameOffset = 0, count = 0, first = 0;
            image.U32(payload + at, &nameOffset);
            image.U32(payload + at + 4, &count);
            image.U32(payload + at + 8, &first);
            const char* name;
            int32_t index = 0;
            if (!image.Text(nameOffset, &name)) return BadReference("function", nullptr);
            if (!resolve(name, &index)) return false;
            if (!BindFunction(image, &budget, name, index, first, count, 4)) return false;
        }
        return true;
    }
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 12 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the function chunk's list runs past its end\n");
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t at = (uint64_t)first + (uint64_t)i * 12;
        uint32_t nameOffset = 0, refs = 0, firstRef = 0;
        image.U32(at, &nameOffset);
        image.U32(at + 4, &refs);
        image.U32(at + 8, &firstRef);
        const char* name;
        int32_t index = 0;
        if (!image.Text(nameOffset, &name)) return BadReference("function", nullptr);
        if (!resolve(name, &index)) return false;
        if (!BindFunction(image, &budget, name, index, firstRef, refs, 0)) return false;
    }
    // The locals block: per code entry its name and the names of its locals.
    g_Locals.clear();
    uint64_t at = (uint64_t)first + (uint64_t)count * 12;
    if (at + 4 > (uint64_t)payload + size) return true;
    uint32_t entries = 0;
    image.U32(at, &entries);
    at += 4;
    if (!budget.Take(entries)) return GameData_Fail("Error attempting to load wad file: the locals block is corrupt\n");
    for (uint32_t e = 0; e < entries; ++e) {
        uint32_t localCount = 0, codeName = 0;
        const char* text;
        if (!image.U32(at, &localCount) || !image.U32(at + 4, &codeName) || !image.Text(codeName, &text) ||
            !image.Contains(at + 8, (uint64_t)localCount * 8) || !budget.Take(localCount))
            return GameData_Fail("Error attempting to load wad file: the locals block is corrupt\n");
        LocalsEntry entry;
        entry.codeName = text ? text : "";
        at += 8;
        for (uint32_t l = 0; l < localCount; ++l, at += 8) {
            uint32_t localName = 0;
            image.U32(at + 4, &localName);
            if (!image.Text(localName, &text))
                return GameData_Fail("Error attempting to load wad file: the locals block is corrupt\n");
            entry.locals.emplace_back(text ? text : "");
        }
        g_Locals.push_back(std::move(entry));
    }
    return true;
}

int32_t CodeLocals_Count() { return (int32_t)g_Locals.size(); }

const char* CodeLocals_CodeName(int32_t entry) {
    return (entry >= 0 && (size_t)entry < g_Locals.size()) ? g_Locals[(size_t)entry].codeName.c_str() : nullptr;
}

int32_t CodeLocals_LocalCount(int32_t entry) {
    return (entry >= 0 && (size_t)entry < g_Locals.size()) ? (int32_t)g_Locals[(size_t)entry].locals.size() : 0;
}

const char* CodeLocals_LocalName(int32_t entry, int32_t local) {
    if (entry < 0 || (size_t)entry >= g_Locals.size()) return nullptr;
    const auto& names = g_Locals[(size_t)entry].locals;
    return (local >= 0 && (size_t)local < names.size()) ? names[(size_t)local].c_str() : nullptr;
}

void CodeLocals_Free() { g_Locals.clear(); }
