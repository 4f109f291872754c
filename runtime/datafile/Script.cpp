#include "runtime/datafile/Script.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"
#include "runtime/core/StringHash.h"

namespace {

constexpr const char* SCRIPT_PREFIX = "kiv_Script_";
constexpr size_t SCRIPT_PREFIX_LENGTH = 11;
constexpr int32_t GAME_END_PENDING = -100;

using NameIndex = RobinHoodMap<const char*, int32_t, StringKeyHash, StringKeyEq>;

struct ScriptTable {
    std::vector<std::unique_ptr<CScript>> scripts;  // slot n: script n, or null
    std::vector<char*> names;                       // copies, parallel to scripts
    std::unique_ptr<NameIndex> byName;              // name -> last index with it
    std::vector<CCode*> globalCode;                 // code entries of the GLOB list
} g_Table;

std::string g_LastError;

// The name index is built on first use, in index order so that the last
// script of a name wins, and dropped whenever a slot is replaced.
NameIndex& ByName() {
    if (!g_Table.byName) {
        g_Table.byName = std::make_unique<NameIndex>(64);
        for (size_t i = 0; i < g_Table.scripts.size(); ++i)
            if (g_Table.scripts[i]) g_Table.byName->Insert(g_Table.names[i], (int32_t)i);
    }
    return *g_Table.byName;
}

// Index of a valid script from an index or id, or -1.
int32_t Resolve(int32_t indexOrId) {
    int32_t i = indexOrId >= SCRIPT_ID_BASE ? indexOrId - SCRIPT_ID_BASE : indexOrId;
    if (i < 0 || (size_t)i >= g_Table.scripts.size() || !g_Table.scripts[(size_t)i]) return -1;
    return i;
}

void PutSlot(int32_t index, std::unique_ptr<CScript> script, const char* name) {
    if ((size_t)index >= g_Table.scripts.size()) {
        g_Table.scripts.resize((size_t)index + 1);
        g_Table.names.resize((size_t)index + 1, nullptr);
    }
    bool replacing = g_Table.names[(size_t)index] != nullptr;
    MemoryManager_Free(g_Table.names[(size_t)index]);
    g_Table.names[(size_t)index] = String_Duplicate(name ? name : "");
    if (script) {
        script->name = g_Table.names[(size_t)index];
        script->index = index;
    }
    g_Table.scripts[(size_t)index] = std::move(script);
    if (replacing)
        g_Table.byName.reset();
    else if (g_Table.byName && g_Table.scripts[(size_t)index])
        g_Table.byName->Insert(g_Table.names[(size_t)index], index);
}

void FreeGlobalCode() {
    for (CCode* c : g_Table.globalCode) delete c;
    g_Table.globalCode.clear();
}

void ClearTable() {
    g_Table.byName.reset();
    g_Table.scripts.clear();
    for (char* n : g_Table.names) MemoryManager_Free(n);
    g_Table.names.clear();
}

}  // namespace

CScript::~CScript() {
    if (ownsCode) delete code;
}

CScript* Script_GetByIndex(int32_t index) {
    if (index < 0 || (size_t)index >= g_Table.scripts.size()) return nullptr;
    return g_Table.scripts[(size_t)index].get();
}

int32_t Script_Count() { return (int32_t)g_Table.scripts.size(); }
int32_t Script_GetCount() { return Script_Count(); }

int32_t Script_Add(const char* name, CCode* code, int32_t codeIndex) {
    auto s = std::make_unique<CScript>();
    s->code = code;
    s->codeIndex = codeIndex;
    int32_t index = (int32_t)g_Table.scripts.size();
    PutSlot(index, std::move(s), name);
    return index;
}

void Script_Reset() {
    ClearTable();
    FreeGlobalCode();
}

void Script_Init() {
    if (!g_Table.scripts.empty())
        OutputConsole.Output("Script_Init called with Script_Main_number %d\n", (int)g_Table.scripts.size());
    Script_Reset();
}

bool Script_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    namespace S = GameFormat::Script;
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the script chunk's list runs past its end\n");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) {
            PutSlot((int32_t)i, nullptr, "");
            continue;
        }
        const char* name = nullptr;
        int32_t codeIndex = 0;
        if (!image.TextField(record + S::Name, &name) || !image.I32((uint64_t)record + S::CodeIndex, &codeIndex))
            return GameData_Fail("Error attempting to load wad file: script record %u lies outside the file\n", i);
        if (!CodeLink_CheckCodeIndex(codeIndex, name ? name : "a script")) return false;
        auto s = std::make_unique<CScript>();
        s->codeIndex = codeIndex;
        if (codeIndex != -1) {
            s->code = new CCode(codeIndex, 0);
            s->ownsCode = true;
        }
        PutSlot((int32_t)i, std::move(s), name);
    }
    return true;
}

bool Script_Prepare() {
    Method_GetSharedPrototype();
    for (auto& s : g_Table.scripts) {
        if (!s) continue;
        s->compiled = s->codeIndex == -1 ? nullptr : Code_CompiledEntry(s->codeIndex & 0x7FFFFFFF);
        if (!s->compiled) {
            g_LastError = "no compiled code for the script";
            Error_Raise("COMPILATION ERROR in Script: %s\n%s", s->name, g_LastError.c_str());
            return false;
        }
    }
    FreeGlobalCode();
    for (uint32_t i = 0; i < g_GameData.globalCodeCount; ++i) {
        if (g_ErrorContext.pendingRoom == GAME_END_PENDING) break;
        CCode* code = new CCode(GameData_GlobalCode(i), 0);
        g_Table.globalCode.push_back(code);
        RValue result = RValue_Undefined();
        Code_Execute(g_GlobalObject, g_GlobalObject, code, &result, 0);
        RValue_Free(&result);
    }
    return true;
}

void Script_Free() {
    OutputConsole.Output("Script_Free called with %d and global %d\n", (int)g_Table.scripts.size(),
                         (int)g_Table.globalCode.size());
    Script_Reset();
}

bool Script_Perform(int32_t indexOrId, QVObjectBase* self, QVObjectBase* other, int argc, RValue* result,
                    RValue* args) {
    int32_t i = Resolve(indexOrId);
    if (i < 0) return false;
    CScript* s = g_Table.scripts[(size_t)i].get();
    CompiledFunctionEntry* entry = s->compiled;
    if (!entry && s->code) entry = s->code->compiled;
    if (!entry || !entry->function) return true;
    std::vector<RValue*> pointers((size_t)(argc > 0 ? argc : 0));
    for (int a = 0; a < argc; ++a) pointers[(size_t)a] = &args[a];
    ((ScriptFunction)entry->function)(self, other, result, argc, pointers.empty() ? nullptr : pointers.data());
    return true;
}

bool Script_Exists(int32_t indexOrId) { return Resolve(indexOrId) >= 0; }

CCode* Script_GetCode(const CScript* script) { return script ? script->code : nullptr; }

const char* Script_GetName(int32_t indexOrId) {
    int32_t i = Resolve(indexOrId);
    if (i < 0) return "<undefined>";
    const char* n = g_Table.scripts[(size_t)i]->name;
    return std::strncmp(n, SCRIPT_PREFIX, SCRIPT_PREFIX_LENGTH) == 0 ? n + SCRIPT_PREFIX_LENGTH : n;
}

int32_t Script_FindIndexByName(const char* name) {
    if (!name) return -1;
    int32_t* hit = ByName().Lookup(name);
    return hit ? *hit : -1;
}

int32_t Script_FindIdByName(const char* name) {
    if (!name) return -1;
    std::string prefixed = std::string(SCRIPT_PREFIX) + name;
    int32_t a = Script_FindIndexByName(prefixed.c_str());
    int32_t b = Script_FindIndexByName(name);
    int32_t best = a > b ? a : b;
    return best < 0 ? -1 : SCRIPT_ID_BASE + best;
}

CScript* Script_FindByCode(const void* routine) {
    if (!routine) return nullptr;
    for (auto& s : g_Table.scripts) {
        if (!s) continue;
        CompiledFunctionEntry* e = s->compiled ? s->compiled : (s->code ? s->code->compiled : nullptr);
        if (e && e->function == routine) return s.get();
    }
    return nullptr;
}

const char* Script_LastError() { return g_LastError.c_str(); }
