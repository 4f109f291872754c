// The gesture stage's side in the frame loop: which objects have gesture
// events, which instances lie under a gesture, and performing the events.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/datafile/GameHeader.h"
#include "runtime/input/Gestures.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"

void Run_PerformOnObjects(int32_t type, int32_t subtype);

namespace {

// Instances a gesture's local event skips: marked, deactivating, or
// destroyed meanwhile (0x100003).
constexpr uint32_t kGestureSkip = 0x100003;

int32_t CountGestureObjects() {
    int32_t n = 0;
    for (int k = 0; k <= GESTURE_ROTATE_END; ++k)
        for (bool global : {false, true})
            if (const EventObjectList* list = Object_EventList(EVENT_GESTURE, Gesture_EventSubtype(k, global)))
                n += list->count;
    return n;
}

void CollectAtPoint(int subtype, int32_t roomX, int32_t roomY, std::vector<int32_t>* ids) {
    const EventObjectList* list = Object_EventList(EVENT_GESTURE, subtype);
    if (!list) return;
    for (int32_t i = 0; i < list->count; ++i) {
        ObjectDefinition* def = Object_Get(list->objects[i]);
        if (!def) continue;
        for (SLinkedListNode* n = def->ownInstances.head; n; n = n->next) {
            CInstance* inst = n->element;
            if (!inst || (inst->instanceFlags & INSTANCE_SKIP_MASK)) continue;
            if (std::find(ids->begin(), ids->end(), inst->id) != ids->end()) continue;
            if (Instance_CollidesWithPoint(inst, (float)roomX, (float)roomY, true)) ids->push_back(inst->id);
        }
    }
}

void PerformGesture(const std::vector<int32_t>& ids, int subtype) {
    int64_t stamp = g_EventStamp++;
    for (int32_t id : ids) {
        CInstance* inst = InstanceMap_Find(id);
        if (!inst || (inst->instanceFlags & kGestureSkip) || inst->creationStep > stamp) continue;
        if (Object_HasEvent(Object_Get(inst->objectIndex), EVENT_GESTURE, subtype))
            Event_Perform(inst, inst, EVENT_GESTURE, subtype);
    }
    Run_PerformOnObjects(EVENT_GESTURE, Gesture_EventSubtype(subtype, true));
}

}  // namespace

void RunLoop_InstallGestureHost() {
    GestureHost host;
    host.newFormat = g_GameHeader.IsVersionTwo();
    host.countGestureObjects = CountGestureObjects;
    host.collectAtPoint = CollectAtPoint;
    host.perform = PerformGesture;
    host.setEventData = Global_SetEventData;
    Gestures_SetHost(&host);
}
