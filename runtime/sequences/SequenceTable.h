// The sequence table: every sequence scripts and layers can name, by index.
// A sequence's index is its slot; slots are reused after a destroy, and the
// slot array doubles when full (0 becoming 1). Sequences in the table are
// kept alive by the collector's keep-alive container.
//
// The instance table beside it (sequence instances by id) is filled by
// playback; its slots are kept here so that lookups and clearing live in one
// place.
#pragma once

#include <cstdint>
#include <vector>

class CSequence;
class QVObjectBase;

CSequence* Sequence_Create();
// Enters a sequence read from the data file at its slot (the table grows to
// hold it); a sequence already in that slot leaves the table.
void Sequence_Adopt(CSequence* sequence, int32_t index);
void Sequence_Destroy(CSequence* sequence);
CSequence* Sequence_GetByIndex(int32_t index);
CSequence* Sequence_FindByName(const char* name);
bool SequenceManager_Contains(const QVObjectBase* object);
bool Sequence_IndexExists(int32_t index);
const char* Sequence_GetNameByIndex(int32_t index);
int32_t Sequence_FindIndexByName(const char* name);
int32_t Sequence_TableCapacity();
int32_t Sequence_TableCount();
// The object indices the instance tracks of a sequence use, first-seen order,
// without repeats and without -1.
std::vector<int32_t> Sequence_GetObjects(CSequence* sequence);

QVObjectBase* SequenceInstance_GetByIndex(int32_t id);
// Stores an instance in the lowest free slot (the table doubles when full, 0
// becoming 1) and keeps it alive; its slot, the instance's id.
int32_t SequenceInstance_Store(QVObjectBase* instance);
// Clears the first slot holding the instance (false when none does) and
// hands the instance back to the collector.
bool SequenceInstance_Unstore(QVObjectBase* instance);
int32_t SequenceInstance_TableCount();
// Empties both tables and the curve table (shutdown and tests).
void SequenceManager_Clear();
