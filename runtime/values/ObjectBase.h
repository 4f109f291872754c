// QVObjectBase: the base of every managed object.
//
// Structs, instances, methods, weak references, arrays, accessor objects and
// the collector proxies of native resources all derive from it. Members are
// kept by variable id in a member map (variable id -> value cell,
// runtime/values/MemberMap.h); reads fall back to the prototype. An object
// made by ObjectBase_Alloc without direct slots (a plain struct) has room for
// its member map right after itself, so tracing or freeing a small struct
// touches one block of under four cache lines: the fields the collector
// reads first, then the rest, then the map with its first cells. A member's cell
// never moves while it is a member. The collector traces objects through the Mark
// operations and frees them through Free / FreeDeferred; nothing else deletes
// a managed object, except temporaries that the language runtime frees at once.
//
// Managed objects come from the memory manager's size classes.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"
#include "runtime/values/MemberMap.h"

class CWeakRef;

// The tables of member hooks an object may use.
enum ObjectHookSet : uint8_t {
    OBJECT_HOOKS_NONE = 0,
    OBJECT_HOOKS_PLAIN = 1,      // the standard ones (ObjectProtocol.h)
    OBJECT_HOOKS_ARGUMENTS = 2,  // an "Arguments" object: its elements first
};

// A kind word kept in one byte: a kind as it is, unset as 0xFF.
class ByteKind {
public:
    constexpr ByteKind(uint32_t kind) : code_(kind == VALUE_UNSET ? kUnset : (uint8_t)kind) {}
    constexpr operator uint32_t() const { return code_ == kUnset ? (uint32_t)VALUE_UNSET : code_; }

private:
    static constexpr uint8_t kUnset = 0xFF;
    uint8_t code_;
};
static_assert(VALUE_REF < 0xFF, "every kind fits a byte kind");

// Object kind codes; also the index of the object's free list.
enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_GETSET = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_PROPERTY = 4,
    OBJECT_KIND_ARRAY = 5,
    OBJECT_KIND_WEAKREF = 6,
    OBJECT_KIND_CONTAINER = 7,
    OBJECT_KIND_SEQUENCE = 8,
    OBJECT_KIND_SEQUENCE_INSTANCE = 9,
    OBJECT_KIND_SEQUENCE_TRACK = 10,
    OBJECT_KIND_ANIMCURVE = 11,
    OBJECT_KIND_ANIMCURVE_CHANNEL = 12,
    OBJECT_KIND_CURVE_POINT = 13,
    OBJECT_KIND_KEYFRAME_STORE = 14,
    OBJECT_KIND_KEYFRAME = 15,
    OBJECT_KIND_TRACK_KEY = 16,
    OBJECT_KIND_NINESLICE = 20,
    OBJECT_KIND_FILTER_HOST = 21,
    OBJECT_KIND_EFFECT_INSTANCE = 22,
    OBJECT_KIND_SKELETON_SKIN = 23,
    OBJECT_KIND_AUDIO_BUS = 24,
    OBJECT_KIND_AUDIO_EFFECT = 25,
    OBJECT_KIND_COUNT = 26,
};

constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 1;
constexpr uint32_t OBJECT_FLAG_DISPOSED = 2;
constexpr uint32_t OBJECT_FLAG_MARK_QUEUED = 0x10;
// Taken out of the registry by the collector's sweep and waiting to be freed
// (possibly on the collector thread).
constexpr uint32_t OBJECT_FLAG_SWEPT = 0x20;
// Filed in a remembered set at some time (only such objects are looked up
// there when they go).
constexpr uint32_t OBJECT_FLAG_REMEMBERED = 0x40;
// Filed at some time as the older container of a younger object, in the sets
// below its own generation (without it, only its own generation's set holds it).
constexpr uint32_t OBJECT_FLAG_REMEMBERED_CONTAINER = 0x80;

class CInstanceBase {
public:
    RValue* slots = nullptr;  // direct slots by variable id, or null (members in the map)
    virtual ~CInstanceBase() = default;
    virtual RValue* GetSlotRef(int32_t id) = 0;
    virtual RValue* GetSlotRefForWrite(int32_t id) = 0;
};

class QVObjectBase : public CInstanceBase {
public:
    using GetHook = void (*)(QVObjectBase*, RValue* out, const char* name);
    using DeleteHook = void (*)(QVObjectBase*, RValue* out, const char* name, bool strict);
    using DefineHook = int (*)(QVObjectBase*, const char* name, RValue* descriptor, bool throwFlag);
    // The member protocol's hooks: an object names one of a few shared
    // tables (hookSet, ObjectBase_Hooks). An object with none uses its
    // prototype's.
    struct Hooks {
        GetHook get;
        DeleteHook remove;
        DefineHook define;
    };

    // Read by every mark first.
    uint32_t flags = OBJECT_FLAG_EXTENSIBLE;
    uint32_t markCycle = 0;
    int32_t registrySlot = -1;          // index in the registry of live objects; -1 none
    int8_t generation = 0;              // collector generation 0..4
    int8_t objectKind = OBJECT_KIND_STRUCT;
    uint8_t memberRoom : 1 = 0;         // 1: made with room for its member map after itself
    uint8_t elementRoom : 1 = 0;        // arrays: 1 when made with room for their elements after themselves
    uint8_t hookSet : 2 = OBJECT_HOOKS_NONE;  // the table of member hooks it uses
    ByteKind newMemberKind = VALUE_UNSET;  // kind word of a member that a read creates
    MemberMap* members = nullptr;       // null until the first member
    QVObjectBase* prototype = nullptr;  // reads fall back to it; null for none
    CWeakRef** weakReferrers = nullptr; // weak references whose target is this object
    uint32_t weakReferrerCount = 0;
    uint32_t slotCount = 0;
    uint32_t slotCapacity = 0;
    uint32_t creationCycle = 0;
    // An object parked for reuse has no class name; the word links it into
    // its kind's free list instead.
    union {
        const char* className = nullptr;  // not owned
        QVObjectBase* freeNext;           // per-kind free list while parked for reuse
    };

    static void* operator new(size_t size);
    // An object with room for its member map after it.
    static void* operator new(size_t size, bool withMemberRoom);
    static void operator delete(void* block);
    static void operator delete(void* block, bool) { operator delete(block); }

    QVObjectBase(uint32_t slotCount = 0, uint32_t newMemberKind = VALUE_UNSET);
    ~QVObjectBase() override;

    RValue* GetSlotRef(int32_t id) override;
    RValue* GetSlotRefForWrite(int32_t id) override;
    // Marks the object (false when it is older than the generation being
    // collected or already marked in this cycle) and queues what it refers
    // to: its prototype, every member and direct slot, its weak referrers.
    // Overrides call it first and queue their own references when it is true.
    virtual bool Mark(uint32_t* bitmap, int bits);
    // Marks the object alone; during a collection it is queued instead, so
    // what it refers to is traced as well.
    virtual bool MarkSelf(uint32_t* bitmap, int bits);
    // MarkSelf on the prototype and on every member and direct slot holding an object.
    virtual bool MarkChildren(uint32_t* bitmap, int bits);
    // Frees the object now (main thread): the base detaches and frees the
    // members; derived classes then delete the object.
    virtual void Free(bool flag);
    // Frees the members with the collector's decref list (possibly on the
    // collector thread); derived classes then delete the object.
    virtual void FreeDeferred(bool flag, void* decrefList);
    // Clears the target of every weak reference to the object.
    virtual void Detach();
    // The "@@Dispose@@" member when it holds a method, else null.
    virtual RValue* GetDisposeHandler();
};

// The object's table of member hooks, or null for none.
const QVObjectBase::Hooks* ObjectBase_Hooks(const QVObjectBase* o);
// The object's member map, made (empty) when it has none.
MemberMap* ObjectBase_Members(QVObjectBase* o);
// Gives up the member map (the members' values released first): the
// object's own room is left empty, a separate map is freed.
void ObjectBase_DropMembers(QVObjectBase* o);
// Fetches ahead the lines a mark or a free of the object reads first.
inline void ObjectBase_Prefetch(const QVObjectBase* o) {
    __builtin_prefetch(o);
    __builtin_prefetch((const char*)o + 64);
}
// ... and the lines of a member map kept in the object (harmless for others).
inline void ObjectBase_PrefetchMembers(const QVObjectBase* o) {
    __builtin_prefetch((const char*)o + 128);
    __builtin_prefetch((const char*)o + 192);
}

inline bool ObjectBase_IsMethod(const QVObjectBase* o) { return o && o->objectKind == OBJECT_KIND_METHOD; }

// The global object: container of last resort for the write barrier.
extern QVObjectBase* g_GlobalObject;

// Called after every store of a reference to a managed object into another
// managed object (runtime/values/GC.h).
void GC_WriteBarrier(QVObjectBase* container, QVObjectBase* stored);

// Text form of a struct: reads its "toString" member (the prototype's when
// it has none) and, when callable, calls it with no arguments; out receives
// the result. False when there was nothing to call.
bool Object_CallToString(QVObjectBase* obj, RValue* out);
// Instance id of a game-object instance (object kind 1).
int32_t Object_InstanceId(const QVObjectBase* obj);
