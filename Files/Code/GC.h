// The collector's registry of live objects and the hooks values call.
//
// Every registered managed object has an index in the registry; the mark
// bitmap has one bit per index. New objects are born into generation 4 while
// the game data file loads and into generation 0 afterwards.
#pragma once

#include <cstdint>

class QVObjectBase;

int32_t Registry_Add(QVObjectBase* object);
void Registry_Remove(QVObjectBase* object);
QVObjectBase* Registry_Get(int32_t index);
int32_t Registry_Count();
int32_t Registry_Capacity();

int32_t GC_GetBirthGeneration();
void GC_SetBirthGeneration(int32_t generation);
uint32_t GC_CurrentCycle();
// Widens the birth generation's slot range to include a new registry index.
void GC_ExtendSlotRange(int32_t generation, int32_t index);

// Registers a freshly constructed object: registry index, birth generation,
// creation cycle and slot range.
void GC_RegisterNew(QVObjectBase* object);

// Frees every registered object (runtime shutdown and tests).
void GC_FreeAll();
