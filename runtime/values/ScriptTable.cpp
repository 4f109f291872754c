#include "runtime/values/ScriptTable.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"
#include "runtime/core/StringHash.h"

const std::unique_ptr<CScript>* g_ScriptSlots = nullptr;
size_t g_ScriptSlotCount = 0;
uint64_t g_ScriptTableVersion = 1;

namespace {

constexpr const char* SCRIPT_PREFIX = "kiv_Script_";
constexpr size_t SCRIPT_PREFIX_LENGTH = 11;

using NameIndex = RobinHoodMap<const char*, int32_t, StringKeyHash, StringKeyEq>;

struct ScriptTable {
    std::vector<std::unique_ptr<CScript>> scripts;  // slot n: script n, or null
    std::vector<char*> names;                       // copies, parallel to scripts
    std::unique_ptr<NameIndex> byName;              // name -> last index with it
} g_Table;

// Publishes where the slots lie after the vector changed.
void PublishSlots() {
    g_ScriptSlots = g_Table.scripts.data();
    g_ScriptSlotCount = g_Table.scripts.size();
}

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

void ClearTable() {
    Script_NoteChanged();
    g_Table.byName.reset();
    g_Table.scripts.clear();
    PublishSlots();
    for (char* n : g_Table.names) MemoryManager_Free(n);
    g_Table.names.clear();
}

}  // namespace

CScript::~CScript() {
    if (ownsCode) delete code;
}

int32_t Script_Count() { return (int32_t)g_Table.scripts.size(); }
int32_t Script_GetCount() { return Script_Count(); }

void Script_PutSlot(int32_t index, std::unique_ptr<CScript> script, const char* name) {
    Script_NoteChanged();
    if ((size_t)index >= g_Table.scripts.size()) {
        g_Table.scripts.resize((size_t)index + 1);
        PublishSlots();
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

int32_t Script_Add(const char* name, CCode* code, int32_t codeIndex) {
    auto s = std::make_unique<CScript>();
    s->code = code;
    s->codeIndex = codeIndex;
    int32_t index = (int32_t)g_Table.scripts.size();
    Script_PutSlot(index, std::move(s), name);
    return index;
}

void Script_Reset() { ClearTable(); }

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
