// RollbackReader: reads the saved-state layout (RollbackFormat.h) back into
// live objects.
//
// One reader serves one restore. Arrays and objects read under a `new`
// header are recorded by reference id, so shared and cyclic structures come
// back shared and cyclic. Object values naming an instance that does not
// exist yet are kept pending and filled by ResolvePending once every record
// has been read. With a non-empty id list, refs hold positions in that list.
//
// The stream may be damaged: every count is checked against the bytes left,
// a value of a kind that cannot be read, a method whose function is gone and
// an object of a kind that cannot be created are consumed and dropped (the
// cell becomes undefined) after a script error, and nothing is ever read
// outside the buffer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/values/RValue.h"

class IBuffer;
class CInstance;
class QVObjectBase;
class CAnimCurve;
class CAnimCurveChannel;
class CCurvePoint;

class RollbackReader {
public:
    // Detached readers fill instances that belong to no room: those never
    // join their object's instance lists.
    explicit RollbackReader(std::vector<int32_t> ids, bool detached = false);

    bool ReadInstance(IBuffer* buffer, CInstance* instance, bool setObject);
    // Reads one value into a cell that holds nothing needing release.
    bool ReadValue(IBuffer* buffer, QVObjectBase* self, QVObjectBase* container, RValue* value);
    bool ReadObject(IBuffer* buffer, QVObjectBase* self, QVObjectBase* container, RValue* cell);
    bool ReadMember(IBuffer* buffer, QVObjectBase* self, QVObjectBase* object);
    bool ReadCurve(IBuffer* buffer, CAnimCurve* curve);
    bool ReadCurveChannel(IBuffer* buffer, CAnimCurveChannel* channel);
    bool ReadCurvePoint(IBuffer* buffer, CCurvePoint* point);
    // Fills the pending instance references; raises for instances never found.
    void ResolvePending();

private:
    enum class Header { Final, Contents };
    // Reads a reference header for a cell of the given value kind (array or
    // object) and object kind; on Contents, *created is the new object.
    Header ReadReference(IBuffer* buffer, QVObjectBase* self, QVObjectBase* container, RValue* cell,
                         int32_t objectKind, QVObjectBase** created);
    QVObjectBase* CreateObjectOfKind(RValue* cell, int32_t objectKind, QVObjectBase* container);
    bool ReadMembers(IBuffer* buffer, QVObjectBase* self, QVObjectBase* object);

    struct Pending {
        RValue* cell;
        int32_t id;
        int32_t objectIndex;
    };
    std::vector<int32_t> mapping_;
    std::unordered_map<int32_t, QVObjectBase*> objects_;
    std::vector<Pending> pending_;
    int32_t depth_ = 0;
    bool detached_ = false;
};
