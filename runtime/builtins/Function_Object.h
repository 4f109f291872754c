// Object builtins: read and change object definitions at run time.
//
// Changes reach instances created afterwards (a new instance copies its
// object's sprite, mask, flags and events); a new parent changes which
// events the object and its descendants inherit. Every builtin answers its
// default for an index that names no object. A parent chain never loops:
// object_set_parent refuses a parent that descends from the object, and
// every walk up a chain is bounded by the number of objects.
#pragma once

#include <cstdint>

// True when `ancestor` lies on the parent chain of `object` (the object
// itself does not count unless its chain leads back to it).
bool Object_IsAncestor(int32_t object, int32_t ancestor);
// Gives the object a new parent (negative: none) and re-inherits the events
// of it and its descendants. Raises the builtin's errors for a cycle or a
// missing parent; false when nothing changed.
bool Object_SetParent(int32_t object, int32_t parent);

// object_* builtins.
void FunctionObject_RegisterBuiltins();
