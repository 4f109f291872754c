// What the value core asks of the modules above it, in one record.
//
// Targets (self, other, all, an object, an instance id) need the instance
// lists of the room, and a runtime error needs the platform's dialog and
// quit request; both live far above the value core. The instance layer and
// the platform layer fill their members as the program starts; tests fill
// the members they need. Every member starts null: object and id targets
// find nothing, an error that wants the dialog goes to stderr (as when no
// dialog can be shown) and posting a quit does nothing.
#pragma once

#include <cstdint>
#include <vector>

class QVObjectBase;
struct ErrorForm;

struct ValuesUpcalls {
    // ---- The instances targets name ----
    // Active instances of the current room in list order; false when there is no room.
    bool (*roomInstances)(std::vector<QVObjectBase*>& out) = nullptr;
    // Active instances of an object and its descendants: the object's list,
    // then matching instances of the object-changed list, then of the
    // activation-change list. withActivation false leaves the last one out.
    void (*objectInstances)(int32_t objectIndex, std::vector<QVObjectBase*>& out, bool withActivation) = nullptr;
    // Pending instances (created this step) that match the object but are not active.
    bool (*objectHasInactivePending)(int32_t objectIndex) = nullptr;
    QVObjectBase* (*findById)(int32_t id) = nullptr;
    // Marked for removal or destroy-scheduled (the id target's activity test).
    bool (*isMarked)(QVObjectBase* instance) = nullptr;
    const char* (*objectName)(int32_t objectIndex) = nullptr;
    const char* (*instanceObjectName)(QVObjectBase* instance) = nullptr;
    int32_t (*interpreterSelfId)() = nullptr;

    // ---- The platform's side of a runtime error ----
    // Shows the error dialog modally: 1 when the player chose Abort, 0 for
    // Ignore, -1 when it cannot be shown.
    int (*showErrorDialog)(ErrorForm* form) = nullptr;
    // Posts a quit request to the main window.
    void (*postQuit)() = nullptr;
};
extern ValuesUpcalls g_ValuesUpcalls;
