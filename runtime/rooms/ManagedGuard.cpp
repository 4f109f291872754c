#include "runtime/rooms/ManagedGuard.h"

#include "runtime/rooms/Collision.h"
#include "runtime/rooms/Instance.h"

namespace {
bool g_RollbackGame = false;
int32_t g_GuardDepth = 0;
const char* g_GuardReason = "No error";
}  // namespace

void Run_SetRollbackGame(bool on) {
    g_RollbackGame = on;
    // Collisions of managed instances follow the rollback rules while it runs.
    g_CollisionRollbackSession = on;
}
bool Run_IsRollbackGame() { return g_RollbackGame; }

void Run_ManagedGuard(int32_t delta, const char* reason) {
    if (reason) g_GuardReason = reason;
    g_GuardDepth += delta;
    if (g_GuardDepth < 0) g_GuardDepth = 0;
}

const char* Run_ManagedGuardReason() { return g_GuardReason; }

bool Run_ManagedChangeRefused(const CInstance* inst) {
    return g_RollbackGame && g_GuardDepth > 0 && inst && (inst->instanceFlags & INSTANCE_MANAGED);
}
