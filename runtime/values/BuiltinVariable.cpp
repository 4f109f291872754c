#include "runtime/values/BuiltinVariable.h"

#include <memory>

#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"
#include "runtime/core/StringHash.h"

int32_t g_BuiltinInstanceBoundary = 0;
int32_t g_CurrentBuiltinVariable = -1;

namespace {
BuiltinVariable g_Builtins[BUILTIN_VARIABLE_MAX];
int32_t g_BuiltinCount = 0;
using NameMap = RobinHoodMap<const char*, int32_t, StringKeyHash, StringKeyEq>;
std::unique_ptr<NameMap> g_Names;

NameMap& Names() {
    if (!g_Names) g_Names = std::make_unique<NameMap>(128);
    return *g_Names;
}
}  // namespace

void Variable_AddBuiltin(const char* name, BuiltinGetter getter, BuiltinSetter setter) {
    if (g_BuiltinCount >= BUILTIN_VARIABLE_MAX) {
        Runner_ShowMessageBox("INTERNAL ERROR: Adding too many variables");
        return;
    }
    BuiltinVariable& e = g_Builtins[g_BuiltinCount];
    MemoryManager_Free(e.name);
    e.name = String_Duplicate(name ? name : "");
    e.getter = getter;
    e.setter = setter;
    e.settable = setter != nullptr;
    Names().Insert(e.name, g_BuiltinCount);
    ++g_BuiltinCount;
}

int32_t Variable_FindBuiltin(const char* name) {
    if (!name) return -1;
    int32_t* i = Names().Lookup(name);
    return i ? *i : -1;
}

const char* Variable_BuiltinName(int32_t index) {
    if (index < 0 || index >= g_BuiltinCount) return "<unknown built-in variable>";
    return g_Builtins[index].name;
}

bool Variable_GetBuiltin(CInstance* self, int32_t index, int32_t arrayIndex, RValue* out) {
    *out = RValue_Unset();
    if (index > 9999 || index < 0 || index >= g_BuiltinCount || !g_Builtins[index].getter) return false;
    int32_t saved = g_CurrentBuiltinVariable;
    g_CurrentBuiltinVariable = index;
    bool ok = g_Builtins[index].getter(self, arrayIndex, out);
    g_CurrentBuiltinVariable = saved;
    return ok;
}

bool Variable_SetBuiltin(CInstance* self, int32_t index, int32_t arrayIndex, RValue* value) {
    if (index > 9999 || index < 0 || index >= g_BuiltinCount || !g_Builtins[index].setter) return false;
    int32_t saved = g_CurrentBuiltinVariable;
    g_CurrentBuiltinVariable = index;
    bool ok = g_Builtins[index].setter(self, arrayIndex, value);
    g_CurrentBuiltinVariable = saved;
    return ok;
}

int32_t Variable_BuiltinCount() { return g_BuiltinCount; }

const BuiltinVariable* Variable_BuiltinEntry(int32_t index) {
    return (index >= 0 && index < g_BuiltinCount) ? &g_Builtins[index] : nullptr;
}

void Variable_ResetBuiltins() {
    g_Names.reset();
    for (auto& e : g_Builtins) {
        MemoryManager_Free(e.name);
        e = BuiltinVariable{};
    }
    g_BuiltinCount = 0;
    g_BuiltinInstanceBoundary = 0;
}
