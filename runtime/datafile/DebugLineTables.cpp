// Line tables of the debug side file.
#include "runtime/datafile/DebugLineTables.h"

#include <vector>

#include "runtime/datafile/GameImage.h"

namespace {

// Line tables copied out of the side file (its words need not be aligned).
std::vector<std::vector<DebugLineEntry>> g_Tables;
std::vector<DebugLineTable> g_TableViews;
std::vector<int32_t> g_CodeToTable;

}  // namespace

void DebugInfo_Load(const GameImage* image, uint32_t dbgi, uint32_t size) {
    DebugInfo_Free();
    if (!image || !image->base || size < 8) return;
    uint32_t n = 0;
    if (!image->U32(dbgi, &n) || (uint64_t)n * 4 + 8 > size) return;
    g_CodeToTable.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = 0;
        image->U32(dbgi + 4 + (uint64_t)i * 4, &v);
        g_CodeToTable[i] = (int32_t)v;
    }
    uint32_t m = 0;
    uint64_t at = dbgi + 4 + (uint64_t)n * 4;
    if (!image->U32(at, &m) || at + 4 + (uint64_t)m * 4 > (uint64_t)dbgi + size) {
        g_CodeToTable.clear();
        return;
    }
    g_Tables.resize(m);
    for (uint32_t t = 0; t < m; ++t) {
        uint32_t offset = 0, words = 0;
        image->U32(at + 4 + (uint64_t)t * 4, &offset);
        if (offset == 0 || !image->U32(offset, &words) || !image->Contains((uint64_t)offset + 4, (uint64_t)words * 4))
            continue;
        for (uint32_t e = 0; e + 1 < words; e += 2) {
            uint32_t o = 0, pos = 0;
            image->U32((uint64_t)offset + 4 + (uint64_t)e * 4, &o);
            image->U32((uint64_t)offset + 8 + (uint64_t)e * 4, &pos);
            g_Tables[t].push_back({(int32_t)o, (int32_t)pos});
        }
    }
    g_TableViews.resize(m);
    for (uint32_t t = 0; t < m; ++t)
        g_TableViews[t] = {g_Tables[t].empty() ? nullptr : g_Tables[t].data(), (int32_t)g_Tables[t].size()};
}

void DebugInfo_Free() {
    g_Tables.clear();
    g_TableViews.clear();
    g_CodeToTable.clear();
}

const DebugLineTable* DebugInfo_GetCodeLineTable(int32_t codeIndex) {
    if (codeIndex < 0 || (size_t)codeIndex >= g_CodeToTable.size()) return nullptr;
    int32_t t = g_CodeToTable[(size_t)codeIndex];
    if (t < 0 || (size_t)t >= g_TableViews.size() || !g_TableViews[(size_t)t].entries) return nullptr;
    return &g_TableViews[(size_t)t];
}
