// The instance section of a saved rollback state, and the room reference
// check.
//
// The section holds every live managed instance of the room (managed bit set,
// neither marked for destruction nor destroyed during rollback), in the
// order of the active instance list. Beside the state, the saving party keeps
// the instance id list {N, id 0 .. id N-1} (a memory-manager block the
// caller owns); the restore uses it to match records to live instances.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

class IBuffer;
class CInstance;
class QVObjectBase;
struct RValue;

// Live managed instances of the current room in iteration order.
std::vector<CInstance*> RollbackInstances_Collect();
bool RollbackInstances_Write(IBuffer* buffer, int32_t** ids, int32_t* idsBytes, int32_t* count);
// ids is the instance id list of the saved frame, or null.
bool RollbackInstances_Restore(IBuffer* buffer, const int32_t* ids);
// New instances that belong to no room; the caller deletes them.
bool RollbackInstances_ReadDetached(IBuffer* buffer, std::vector<CInstance*>* list);
void RollbackInstances_DeleteDetached(std::vector<CInstance*>* list);

// Warns about variables of persistent managed instances that refer to
// instances the room does not hold (those refs are saved as undefined).
class RoomReferenceCheck {
public:
    explicit RoomReferenceCheck(const std::vector<CInstance*>& instances);
    void CheckInstance(CInstance* instance);

private:
    void CheckMembers(QVObjectBase* object);
    void CheckValue(const RValue* value, int32_t id);
    CInstance* current_ = nullptr;
    std::unordered_set<const void*> visited_;
    std::unordered_set<int32_t> liveIds_;
};
// Runs the check over the persistent live managed instances.
void RollbackInstances_CheckReferences();
