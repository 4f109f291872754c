#include "runtime/core/ProfilerMarkers.h"

#include "runtime/core/Support_Various.h"

bool g_ProfilingActive = false;
intptr_t g_EntryGate = 0;
const void* g_ProfileMarkedRoutine = nullptr;
ProfilerHooks g_ProfilerHooks;
ProfileTree g_ProfileTree;

namespace {

uint32_t Key(int32_t kind, int32_t id) { return (uint32_t)kind * (1u << 28) + ((uint32_t)id & 0x0FFFFFFF); }

void Open(int32_t kind, int32_t id, int64_t t) {
    ProfileTree& tree = g_ProfileTree;
    uint32_t key = Key(kind, id);
    ProfileNode& parent = tree.nodes[(size_t)tree.current];
    int32_t found = -1, last = -1;
    for (int32_t c = parent.firstChild; c >= 0; c = tree.nodes[(size_t)c].nextSibling) {
        if (tree.nodes[(size_t)c].key == key) {
            found = c;
            break;
        }
        last = c;
    }
    if (found < 0) {
        found = (int32_t)tree.nodes.size();
        ProfileNode n;
        n.key = key;
        tree.nodes.push_back(n);
        if (last < 0)
            tree.nodes[(size_t)tree.current].firstChild = found;
        else
            tree.nodes[(size_t)last].nextSibling = found;
    }
    tree.current = found;
    tree.markers.push_back({kind, id, found, t - (int64_t)tree.overhead});
}

void Close() {
    ProfileTree& tree = g_ProfileTree;
    if (tree.markers.empty()) return;
    ProfileMarker m = tree.markers.back();
    tree.markers.pop_back();
    int64_t elapsed = Profiler_Now() - (int64_t)tree.overhead - m.start;
    if (elapsed < 0) elapsed = 0;
    ProfileNode& n = tree.nodes[(size_t)m.node];
    n.count += 1;
    n.total += (uint64_t)elapsed;
    n.frameTime += (int32_t)elapsed;
    tree.current = tree.markers.empty() ? 0 : tree.markers.back().node;
}

}  // namespace

int64_t Profiler_Now() { return g_ProfilerHooks.now ? g_ProfilerHooks.now() : Timing_Time(); }

void ProfileTree_Reset() {
    g_ProfileTree.nodes.assign(1, ProfileNode());
    g_ProfileTree.current = 0;
    g_ProfileTree.markers.clear();
}

void Profiler_BeginMarker(int32_t kind, int32_t id) {
    if (!g_ProfilingActive) return;
    int64_t t = Profiler_Now();
    Open(kind, id, t);
    g_ProfileTree.overhead += (uint64_t)(Profiler_Now() - t);
}

void Profiler_EndMarker() {
    if (!g_ProfilingActive) return;
    Close();
}

void Profiler_SetSuspended(bool on) {
    g_ProfileTree.suspended = on;
    if (on) Profiler_SetActive(false);
}
