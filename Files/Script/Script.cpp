#include "Files/Script/Script.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<CScript>> g_Scripts;
}  // namespace

CScript* Script_GetByIndex(int32_t index) {
    if (index < 0 || (size_t)index >= g_Scripts.size()) return nullptr;
    return g_Scripts[(size_t)index].get();
}

int32_t Script_Count() { return (int32_t)g_Scripts.size(); }

int32_t Script_Add(const char* name, CCode* code, int32_t codeIndex) {
    auto s = std::make_unique<CScript>();
    s->name = name;
    s->code = code;
    s->index = (int32_t)g_Scripts.size();
    s->codeIndex = codeIndex;
    g_Scripts.push_back(std::move(s));
    return (int32_t)g_Scripts.size() - 1;
}

void Script_Reset() { g_Scripts.clear(); }
