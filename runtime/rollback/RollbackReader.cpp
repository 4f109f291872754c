#include "runtime/rollback/RollbackReader.h"

#include <utility>

#include "runtime/rollback/RollbackFormat.h"
#include "runtime/rollback/RollbackStream.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"

using rollback::StreamIn;

namespace {

// Nesting deeper than this is taken for a damaged stream (the collector and
// the writer would not survive such a structure either).
constexpr int32_t kMaxDepth = 2048;

struct DepthGuard {
    int32_t* depth;
    explicit DepthGuard(int32_t* d) : depth(d) { ++*depth; }
    ~DepthGuard() { --*depth; }
};

// A count read from the stream, refused when the bytes left could not hold
// that many items of at least minBytes each (a damaged count would otherwise
// allocate without bound). Negative counts read nothing.
int32_t CheckedCount(StreamIn& in, int32_t count, int32_t minBytes, const char* what) {
    if (count <= 0) return 0;
    if ((int64_t)count * minBytes > in.Remaining()) {
        Error_Raise("Rollback data holds %d %s but only %d bytes are left (malformed input?).", count, what,
                    in.Remaining());
        return -1;
    }
    return count;
}

void MakeCellObject(RValue* cell, QVObjectBase* object, QVObjectBase* container) {
    cell->obj = object;
    if (container && object) GC_WriteBarrier(container, object);
}

}  // namespace

RollbackReader::RollbackReader(std::vector<int32_t> ids, bool detached)
    : mapping_(std::move(ids)), detached_(detached) {}

bool RollbackReader::ReadInstance(IBuffer* buffer, CInstance* inst, bool setObject) {
    StreamIn in(buffer);
    uint32_t flags = in.U32();
    inst->instanceFlags = (flags & ~INSTANCE_ON_LAYER) | (inst->instanceFlags & INSTANCE_ON_LAYER);
    int32_t objectIndex = in.S32();
    if (setObject)
        Instance_SetObject(inst, objectIndex, !detached_ && !(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST));
    inst->skeletonFrameCount = -1;
    inst->spriteIndex = in.S32();
    for (float* f : {&inst->sequenceHead, &inst->sequenceHeadPrevious, &inst->sequenceRate, &inst->image_index,
                     &inst->image_speed, &inst->image_xscale, &inst->image_yscale, &inst->image_angle,
                     &inst->image_alpha})
        *f = in.F32();
    inst->image_blend = in.U32();
    inst->maskIndex = in.S32();
    inst->depth = in.F32();
    inst->sortDepth = in.F32();
    for (float* f : {&inst->x, &inst->y, &inst->xstart, &inst->ystart, &inst->xprevious, &inst->yprevious,
                     &inst->direction, &inst->speed, &inst->friction, &inst->gravity_direction, &inst->gravity,
                     &inst->hspeed, &inst->vspeed, &inst->bboxLeft, &inst->bboxRight, &inst->bboxTop,
                     &inst->bboxBottom})
        *f = in.F32();
    if (in.S32() > 0) inst->instanceFlags |= INSTANCE_PERSISTENT;
    else inst->instanceFlags &= ~INSTANCE_PERSISTENT;
    for (int32_t& alarm : inst->alarms) alarm = in.S32();
    if (in.S32() > 0) {
        PathState* p = Instance_GetPathState(inst);
        p->pathIndex = in.S32();
        Instance_SetPathPosition(inst, in.F32());
        Instance_SetPathPositionPrevious(inst, in.F32());
        p->pathSpeed = in.F32();
        p->pathScale = in.F32();
        p->pathOrientation = in.F32();
        p->pathEndAction = in.S32();
        p->pathOriginX = in.F32();
        p->pathOriginY = in.F32();
        p->timelineIndex = in.S32();
        p->timelineStepPosition = in.F32();
        p->timelinePosition = in.F32();
        p->timelineSpeed = in.F32();
    }
    inst->mouseOver = in.S16();
    inst->skeletonFrameCount = in.F32();
    ReadMembers(buffer, inst, inst);
    return true;
}

bool RollbackReader::ReadMembers(IBuffer* buffer, QVObjectBase* self, QVObjectBase* object) {
    StreamIn in(buffer);
    // A member is at least its id and a kind word.
    int32_t n = CheckedCount(in, in.S32(), 8, "members");
    for (int32_t i = 0; i < n; ++i)
        if (!ReadMember(buffer, self, object)) return false;
    return n >= 0;
}

bool RollbackReader::ReadMember(IBuffer* buffer, QVObjectBase* self, QVObjectBase* object) {
    StreamIn in(buffer);
    int32_t id = in.S32();
    if (in.Overrun()) return false;
    RValue* cell = ObjectBase_GetSlot(object, id);
    if (!cell) return false;
    if (RValue_IsReleasable(cell->kind)) RValue_Free(cell);
    *cell = RValue_Undefined();
    OwnerScope owner(object);
    return ReadValue(buffer, self, object, cell);
}

bool RollbackReader::ReadValue(IBuffer* buffer, QVObjectBase* self, QVObjectBase* container, RValue* value) {
    DepthGuard guard(&depth_);
    StreamIn in(buffer);
    if (depth_ > kMaxDepth) {
        Error_Raise("Rollback data is nested too deeply (malformed input?).");
        *value = RValue_Undefined();
        return false;
    }
    value->v64 = 0;
    value->flags = 0;
    value->kind = in.U32();
    switch (value->kind & KIND_MASK) {
        case VALUE_REAL:
        case VALUE_BOOL:
            value->real = in.F64();
            return true;
        case VALUE_STRING: {
            std::string text = in.Text();
            RValue_InitStringCopyN(value, text.data(), (uint32_t)text.size());
            return true;
        }
        case VALUE_ARRAY: {
            QVObjectBase* created = nullptr;
            if (ReadReference(buffer, self, container, value, OBJECT_KIND_ARRAY, &created) == Header::Final) return true;
            auto* a = static_cast<RefDynamicArrayOfRValue*>(created);
            int32_t n = CheckedCount(in, in.S32(), 4, "array elements");
            if (n > 0) Array_Resize(a, n);
            for (int32_t i = 0; i < n; ++i) {
                RValue* e = &a->elements[i];
                *e = RValue_Real(0);
                if (!ReadValue(buffer, self, a, e)) return false;
            }
            return n >= 0;
        }
        case VALUE_PTR:
        case VALUE_INT64:
            value->v64 = (int64_t)in.U64();
            return true;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
            return true;
        case VALUE_OBJECT:
            ReadObject(buffer, self, container, value);
            return true;
        case VALUE_INT32:
            value->v32 = in.S32();
            return true;
        case VALUE_REF: {
            int32_t v = in.S32();
            if (!mapping_.empty()) {
                if (v >= 0 && v < (int32_t)mapping_.size()) {
                    v = mapping_[(size_t)v];
                } else {
                    Error_Raise(
                        "Instance mapping is enabled but we tried to deserialise an out of range index. %d is not in "
                        "[0, %d].",
                        v, (int)mapping_.size());
                }
            }
            value->v64 = (int64_t)(((uint64_t)(int64_t)v) | rollback::INSTANCE_REF_TAG);
            return true;
        }
        default:
            // Kinds whose payload would be a pointer must never come back
            // with a made-up one.
            Error_Raise("Invalid RValue in deserialisation.");
            *value = RValue_Undefined();
            return true;
    }
}

RollbackReader::Header RollbackReader::ReadReference(IBuffer* buffer, QVObjectBase* self, QVObjectBase* container,
                                                     RValue* cell, int32_t objectKind, QVObjectBase** created) {
    StreamIn in(buffer);
    bool isArray = objectKind == OBJECT_KIND_ARRAY;
    // Failures leave a null array, or undefined where an object was expected.
    auto fail = [&]() {
        if (isArray) cell->arr = nullptr;
        else *cell = RValue_Undefined();
        return Header::Final;
    };
    uint8_t refKind = (uint8_t)in.U8();
    switch (refKind) {
        case rollback::REFERENCE_NEW: {
            int32_t refId = in.S32();
            QVObjectBase* obj = nullptr;
            if (objectKind == OBJECT_KIND_METHOD) {
                int32_t function = in.S32();
                RValue holder = RValue_Undefined();
                if (container) {
                    holder.kind = VALUE_OBJECT;
                    holder.obj = container;
                }
                RValue fn = RValue_Real(function);
                RValue made = RValue_Undefined();
                if (function >= 0) Method_FromFunction(&made, &holder, &fn);
                bool usable = RValue_Kind(made) == VALUE_OBJECT && ObjectBase_IsMethod(made.obj);
                // A method whose function is gone: its parts are read into a
                // scratch method that nothing keeps, and the cell stays undefined.
                if (!usable) {
                    if (RValue_IsReleasable(made.kind)) RValue_Free(&made);
                    Method_CreateEmpty(&made);
                    Error_Raise("Rollback data names function %d, which does not exist (malformed input?).", function);
                }
                obj = made.obj;
                if (usable) {
                    MakeCellObject(cell, obj, container);
                    // Recorded before the bound self is read, so a bound self
                    // that leads back to the method closes the cycle.
                    objects_[refId] = obj;
                }
                auto* m = static_cast<CScriptRef*>(obj);
                if (RValue_IsReleasable(m->boundSelf.kind)) RValue_Free(&m->boundSelf);
                m->boundSelf = RValue_Unset();
                if (in.S32() > 0) {
                    RValue bound = RValue_Undefined();
                    ReadValue(buffer, self, obj, &bound);
                    // A method is bound to an object; a text or an array in
                    // a damaged stream is dropped (the method would not free it).
                    if (RValue_Kind(bound) != VALUE_OBJECT && RValue_IsReleasable(bound.kind)) RValue_Free(&bound);
                    else m->boundSelf = bound;
                }
                if (!usable) {
                    ReadMembers(buffer, self, obj);
                    *cell = RValue_Undefined();
                    return Header::Final;
                }
                *created = obj;
                return Header::Contents;
            }
            obj = CreateObjectOfKind(cell, objectKind, container);
            if (!obj) {
                // The stream still holds this object's contents: read them
                // into a scratch struct that nothing keeps.
                QVObjectBase* scratch = Struct_New();
                ReadMembers(buffer, self, scratch);
                return fail();
            }
            objects_[refId] = obj;
            *created = obj;
            return Header::Contents;
        }
        case rollback::REFERENCE_EXISTING: {
            int32_t refId = in.S32();
            auto it = objects_.find(refId);
            if (it == objects_.end()) {
                Error_Raise("RefID %d has no object (malformed input?).", refId);
                return fail();
            }
            QVObjectBase* obj = it->second;
            if ((obj->objectKind == OBJECT_KIND_ARRAY) != isArray) {
                Error_Raise("RefID %d holds an object of another kind (malformed input?).", refId);
                return fail();
            }
            if (isArray) {
                cell->arr = static_cast<RefDynamicArrayOfRValue*>(obj);
                // Every holder of an array keeps one count of it.
                Array_IncRef(cell->arr);
            } else {
                cell->obj = obj;
            }
            if (container) GC_WriteBarrier(container, obj);
            return Header::Final;
        }
        case rollback::REFERENCE_SELF:
            if (isArray || !self) {
                Error_Raise("Invalid ReferenceKind %d (malformed input?).", (int)refKind);
                return fail();
            }
            MakeCellObject(cell, self, container);
            return Header::Final;
        case rollback::REFERENCE_FRESH: {
            QVObjectBase* obj = CreateObjectOfKind(cell, objectKind, container);
            if (!obj) {
                QVObjectBase* scratch = Struct_New();
                ReadMembers(buffer, self, scratch);
                return fail();
            }
            *created = obj;
            return Header::Contents;
        }
        default:
            Error_Raise("Invalid ReferenceKind %d (malformed input?).", (int)refKind);
            return fail();
    }
}

QVObjectBase* RollbackReader::CreateObjectOfKind(RValue* cell, int32_t objectKind, QVObjectBase* container) {
    QVObjectBase* obj = nullptr;
    switch (objectKind) {
        case OBJECT_KIND_STRUCT:
            obj = ObjectBase_Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT, false);
            Struct_InitObject(obj);
            obj->className = "___struct___";
            break;
        case OBJECT_KIND_ARRAY:
            obj = Array_Create();
            break;
        case OBJECT_KIND_ANIMCURVE:
            obj = AnimCurve_Create();
            break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL:
            obj = new CAnimCurveChannel();
            break;
        case OBJECT_KIND_CURVE_POINT:
            obj = new CCurvePoint();
            break;
        default:
            Error_Raise("No idea how to create OBJECT_KIND=%d.", (int)objectKind);
            return nullptr;
    }
    if (objectKind == OBJECT_KIND_ARRAY) cell->arr = static_cast<RefDynamicArrayOfRValue*>(obj);
    else cell->obj = obj;
    if (container) GC_WriteBarrier(container, obj);
    return obj;
}

bool RollbackReader::ReadObject(IBuffer* buffer, QVObjectBase* self, QVObjectBase* container, RValue* cell) {
    StreamIn in(buffer);
    if (in.S32() > 0 || in.Overrun()) {
        *cell = RValue_Undefined();
        return true;
    }
    int32_t kind = in.S32();
    if (kind == OBJECT_KIND_INSTANCE) {
        int32_t id = in.S32();
        int32_t objectIndex = in.S32();
        QVObjectBase* target = nullptr;
        if (id == -1) target = self;
        else target = InstanceMap_Find(id);
        if (target) {
            MakeCellObject(cell, target, container);
        } else {
            *cell = RValue_Undefined();
            if (id != -1) pending_.push_back({cell, id, objectIndex});
        }
        return true;
    }
    QVObjectBase* obj = nullptr;
    if (ReadReference(buffer, self, container, cell, kind, &obj) == Header::Final) return true;
    switch (kind) {
        case OBJECT_KIND_ANIMCURVE:
            ReadCurve(buffer, static_cast<CAnimCurve*>(obj));
            break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL:
            ReadCurveChannel(buffer, static_cast<CAnimCurveChannel*>(obj));
            break;
        case OBJECT_KIND_CURVE_POINT:
            ReadCurvePoint(buffer, static_cast<CCurvePoint*>(obj));
            break;
        default:
            break;
    }
    return ReadMembers(buffer, self, obj);
}

bool RollbackReader::ReadCurve(IBuffer* buffer, CAnimCurve* curve) {
    StreamIn in(buffer);
    std::string name = in.Text();
    curve->SetName(name.c_str());
    // A channel is at least its name, type, iterations and point count.
    int32_t n = CheckedCount(in, in.S32(), 13, "curve channels");
    curve->fromDataFile = in.S32() > 0;
    std::vector<CAnimCurveChannel*> channels;
    for (int32_t i = 0; i < n; ++i) {
        auto* channel = new CAnimCurveChannel();
        ReadCurveChannel(buffer, channel);
        channels.push_back(channel);
    }
    curve->SetChannels(channels.data(), (int32_t)channels.size());
    return true;
}

bool RollbackReader::ReadCurveChannel(IBuffer* buffer, CAnimCurveChannel* channel) {
    StreamIn in(buffer);
    std::string name = in.Text();
    channel->SetName(name.c_str());
    channel->type = in.S32();
    channel->iterations = in.S32();
    int32_t n = CheckedCount(in, in.S32(), 24, "curve points");
    std::vector<CCurvePoint*> points;
    for (int32_t i = 0; i < n; ++i) {
        auto* point = new CCurvePoint();
        ReadCurvePoint(buffer, point);
        points.push_back(point);
    }
    channel->SetPoints(points.data(), (int32_t)points.size());
    return true;
}

bool RollbackReader::ReadCurvePoint(IBuffer* buffer, CCurvePoint* p) {
    StreamIn in(buffer);
    for (float* f : {&p->posx, &p->value, &p->bezierX0, &p->bezierY0, &p->bezierX1, &p->bezierY1}) *f = in.F32();
    return true;
}

void RollbackReader::ResolvePending() {
    for (const Pending& p : pending_) {
        if (CInstance* inst = InstanceMap_Find(p.id)) {
            p.cell->kind = VALUE_OBJECT;
            p.cell->obj = inst;
        } else {
            Error_Raise("Couldn't find instance %d of object %d (%s) referenced in rollback data.", p.id,
                        p.objectIndex, Object_GetName(p.objectIndex));
        }
    }
    pending_.clear();
}
