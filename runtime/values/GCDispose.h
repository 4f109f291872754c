// Objects that may hold a dispose handler: every object that has had a
// member made under the handler's name ("@@Dispose@@") is flagged, and the
// registry keeps a bit for each index holding one, so the collector's
// dispose pass visits those objects alone instead of reading every object
// it is about to free. Every place that makes a member calls
// GC_NoteMember; the name table tells the collector the handler's id when
// the name is first made.
#pragma once

#include <cstdint>

class QVObjectBase;

// Set on an object once a member was made under the handler's name; reset
// with the object's other flags when it is freed.
constexpr uint32_t OBJECT_FLAG_DISPOSE_MEMBER = 0x100;

// The variable id of "@@Dispose@@", or -1 while the name does not exist.
extern int32_t g_GCDisposeMemberId;
// Called by the name table when it makes the name (and with -1 when the
// tables are emptied).
void GC_SetDisposeMemberId(int32_t id);
// Flags the object and sets its index's bit.
void GC_NoteDisposeMember(QVObjectBase* object);
// After a member of id was made on object.
inline void GC_NoteMember(QVObjectBase* object, int32_t id) {
    if (id == g_GCDisposeMemberId && id >= 0) GC_NoteDisposeMember(object);
}
