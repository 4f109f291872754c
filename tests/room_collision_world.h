// A small room for collision tests and benchmarks: objects made in the
// runner's object table, sprites answered from a table through the collision
// mask hooks, and the room's active list as a vector through the room hooks.
// Not tied to gtest, so the benchmarks use it too.
#pragma once

#include <map>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/Options.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/RoomsUpcalls.h"

// Forgets the shared prototype of methods (it lives in the collected heap).
void Method_ResetForTests();

class CollisionWorldKit {
public:
    // Sprite geometry by index.
    static std::map<int32_t, CollisionSpriteInfo>& Sprites() {
        static std::map<int32_t, CollisionSpriteInfo> s;
        return s;
    }
    static std::vector<CInstance*>& Active() {
        static std::vector<CInstance*> a;
        return a;
    }
    static bool& HasRoom() {
        static bool r = true;
        return r;
    }

    void Start() {
        Function_Reset();
        Variable_ResetBuiltins();
        Variable_InitNameTables(16, 256);
        GCObjectContainer_Create();
        Object_Reset();
        Collision_Shutdown();
        Sprites().clear();
        Active().clear();
        HasRoom() = true;
        g_GameOptions.collisionRounding = false;
        g_KeepAllInCollisionTree = false;
        g_CollisionRollbackSession = false;
        g_CollisionOptionFlags = 0;
        g_ObjectChangedList.clear();
        g_ActivationChangedList.clear();
        g_DepthChangedList.clear();
        g_CollisionMaskHooks = CollisionMaskHooks();
        g_CollisionMaskHooks.spriteInfo = [](int32_t sprite, CollisionSpriteInfo* out) {
            auto it = Sprites().find(sprite);
            if (it == Sprites().end()) return false;
            *out = it->second;
            return true;
        };
        g_RoomsUpcalls.skeletonBoundingBox = nullptr;
        g_RoomsUpcalls.skeletonCollideShape = nullptr;
        g_RoomsUpcalls.skeletonCollideInstance = nullptr;
        g_RoomsUpcalls.roomIsCurrent = [] { return HasRoom(); };
        g_RoomsUpcalls.forEachActive = [](CollisionInstanceFn fn, void* c) {
            std::vector<CInstance*> copy = Active();
            for (CInstance* i : copy)
                if (!fn(i, c)) return;
        };
        g_RoomsUpcalls.forEachDeactivated = [](CollisionInstanceFn, void*) {};
        nextId_ = 100000;
    }

    void Stop() {
        // Instances are deleted here: the collector's final sweep detaches
        // them but leaves their storage to the runner.
        for (CInstance* i : made_) {
            Registry_Remove(i);
            delete i;
        }
        made_.clear();
        GC_FreeAll();
        g_ObjectContainer = nullptr;
        Method_ResetForTests();  // its shared prototype was freed with the rest
        Active().clear();
        InstanceMap_Clear();
        Collision_Shutdown();
        Object_Reset();
        Instance_ResetSharedPrototype();
        g_CollisionMaskHooks = CollisionMaskHooks();
        g_RoomsUpcalls = RoomsUpcalls();
        g_KeepAllInCollisionTree = false;
        g_GameOptions.collisionRounding = false;
        g_ObjectChangedList.clear();
        g_ActivationChangedList.clear();
        g_DepthChangedList.clear();
        Variable_ResetBuiltins();
        Variable_InitNameTables(0, 0);  // frees the names the instance prototype added
        Function_Reset();
    }

    // A box sprite of w x h pixels with its origin at (ox, oy).
    static void BoxSprite(int32_t index, int32_t w, int32_t h, int32_t ox = 0, int32_t oy = 0,
                          int32_t kind = COLLISION_KIND_BOX, int32_t frames = 1) {
        CollisionSpriteInfo s;
        s.frameCount = frames;
        s.bboxLeft = 0;
        s.bboxTop = 0;
        s.bboxRight = w - 1;
        s.bboxBottom = h - 1;
        s.originX = ox;
        s.originY = oy;
        s.collisionKind = kind;
        Sprites()[index] = s;
    }

    // A new object: its index.
    static int32_t AddObject(int32_t sprite = -1, bool solid = false) {
        int32_t index = Object_AddInternal();
        ObjectDefinition* d = Object_Get(index);
        d->spriteIndex = sprite;
        if (solid) d->flags |= OBJECT_SOLID;
        return index;
    }

    // Gives object a a collision event with object b (flag 0x08 on both, as
    // the event lists' pass sets it).
    static void AddCollisionEvent(int32_t a, int32_t b) {
        ObjectDefinition* d = Object_Get(a);
        auto* e = new CEvent();
        e->owner = a;
        d->ownEvents.push_back(e);
        d->events->Insert(Event_Key(EVENT_COLLISION, b), e);
        d->flags |= OBJECT_COLLISION_EVENTS;
        Object_Get(b)->flags |= OBJECT_COLLISION_EVENTS;
    }

    // A new instance of an object at (x, y), appended to the room and entered
    // into collision handling.
    CInstance* Add(int32_t object, float x, float y) {
        auto* inst = new CInstance(x, y, ++nextId_, object, true);
        InstanceMap_Add(inst);
        Active().push_back(inst);
        made_.push_back(inst);
        Instance_EnterCollision(inst);
        return inst;
    }

private:
    int32_t nextId_ = 100000;
    std::vector<CInstance*> made_;
};
