// Variables on targets: self (-1), other (-2), all (-3), noone (-4),
// global (-5), an object index (0..99999: its instances and its
// descendants'), or an instance id (100000 and up).
//
// The instance layer supplies the instance lists through ValuesUpcalls; until
// a room runs there are no instances and object and id targets find nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/RValue.h"

class QVObjectBase;

constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;

extern bool g_InstanceNotFound;

QVObjectBase* Instance_FindById(int32_t id);
QVObjectBase* Instance_FindFirst(int32_t target);
// The instances a with-block or a target write visits, in gathering order.
void Target_GatherInstances(int32_t target, std::vector<QVObjectBase*>& out);

bool Variable_GetFromTarget(int32_t target, int32_t id, int32_t index, RValue* out, bool referenceMode, bool grow);
bool Variable_GetFromTargetFirst(int32_t target, int32_t id, int32_t index, RValue* out);
void Variable_GetFromTargetValue(const RValue* target, int32_t id, int32_t index, RValue* out);
bool Variable_GetFromTargetValueChecked(const RValue* target, int32_t id, int32_t index, RValue* out,
                                        bool referenceMode, bool grow);
bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, const RValue* value);
bool Variable_SetOnTargetValue(const RValue* target, int32_t id, int32_t index, const RValue* value);
bool Variable_SetOnTargetQuiet(int32_t target, int32_t id, int32_t index, const RValue* value);
bool Variable_SetOnTargetValueQuiet(const RValue* target, int32_t id, int32_t index, const RValue* value);
const char* Object_DescribeForError(QVObjectBase* self, QVObjectBase* other, int32_t target, int32_t id);
