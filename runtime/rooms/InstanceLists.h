// The runner's instance bookkeeping shared by instances and the frame loop:
// the instance-id map, the pending lists filled while events run (object
// changes, depth changes, activation changes) and the event stamp.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;

// Instance-id map.
void InstanceMap_Add(CInstance* inst);
void InstanceMap_Remove(CInstance* inst);
CInstance* InstanceMap_Find(int32_t id);
int32_t InstanceMap_Count();
void InstanceMap_ForEach(void (*fn)(CInstance*, void*), void* context);
void InstanceMap_Clear();

// Pending lists (no duplicates).
extern std::vector<CInstance*> g_ObjectChangedList;
extern std::vector<CInstance*> g_DepthChangedList;
extern std::vector<CInstance*> g_ActivationChangedList;
// Set when instances were activated or deactivated (the room's lists changed).
extern bool g_InstanceListsChanged;
extern bool g_ActivationStateChanged;

void PendingList_AddOnce(std::vector<CInstance*>& list, CInstance* inst);
void Instance_RemoveFromPendingLists(CInstance* inst);

// The stage stamp: instances made during a stage carry a later one.
extern int64_t g_EventStamp;
// The game data's major version (from the header); 2 or more for current games.
extern int32_t g_GameMajorVersion;
