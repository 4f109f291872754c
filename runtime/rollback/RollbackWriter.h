// RollbackWriter: turns instances and values into the saved-state layout
// (RollbackFormat.h).
//
// One writer serves one saved state (or one lone value). It numbers every
// array and non-instance object the first time it meets it, so later
// occurrences, cycles included, are written as references to that number.
// With a non-empty instance list, refs to instances are written as the
// instance's position in the list (the instance mapping); refs to instances
// outside it become undefined. The writer never takes references on what it
// meets.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "runtime/rollback/RollbackStream.h"
#include "runtime/values/RValue.h"

class CInstance;
class QVObjectBase;
class CAnimCurveChannel;
class CCurvePoint;

class RollbackWriter {
public:
    explicit RollbackWriter(const std::vector<CInstance*>& instances);

    // One instance record; always true.
    bool WriteInstance(IBuffer* buffer, CInstance* instance);
    // One value; self is the instance whose record is being written (null for
    // a lone value). False only when a nested member list or element failed.
    bool WriteValue(IBuffer* buffer, QVObjectBase* self, const RValue* value);
    bool WriteObject(IBuffer* buffer, QVObjectBase* self, const RValue* value);
    // The header; true when nothing more is written for the object.
    bool WriteReference(IBuffer* buffer, QVObjectBase* self, const void* object);
    // The members, ascending by variable id; adds their number to count.
    bool WriteMembers(IBuffer* buffer, QVObjectBase* self, QVObjectBase* object, int32_t* count);
    bool WriteCurveChannel(IBuffer* buffer, QVObjectBase* self, CAnimCurveChannel* channel);
    bool WriteCurvePoint(IBuffer* buffer, QVObjectBase* self, CCurvePoint* point);

    bool MappingOn() const { return !positions_.empty(); }

private:
    int32_t nextId_ = 0;
    std::unordered_map<const void*, int32_t> ids_;
    std::map<int32_t, int32_t> positions_;
};
