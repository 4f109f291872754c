#include "runtime/rollback/RollbackWriter.h"

#include <algorithm>
#include <utility>

#include "runtime/rollback/RollbackFormat.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"

using rollback::StreamOut;

RollbackWriter::RollbackWriter(const std::vector<CInstance*>& instances) {
    int32_t recorded = 0;
    for (CInstance* inst : instances) positions_[inst->id] = recorded++;
}

bool RollbackWriter::WriteInstance(IBuffer* buffer, CInstance* inst) {
    if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, false);
    StreamOut out(buffer);
    out.U32(inst->instanceFlags & ~rollback::SAVED_FLAGS_CLEARED);
    out.S32(inst->objectIndex);
    out.S32(inst->spriteIndex);
    for (float f : {inst->sequenceHead, inst->sequenceHeadPrevious, inst->sequenceRate, inst->image_index,
                    inst->image_speed, inst->image_xscale, inst->image_yscale, inst->image_angle, inst->image_alpha})
        out.F32(f);
    out.U32(inst->image_blend);
    out.S32(inst->maskIndex);
    out.F32(inst->depth);
    out.F32(inst->sortDepth);
    for (float f : {inst->x, inst->y, inst->xstart, inst->ystart, inst->xprevious, inst->yprevious, inst->direction,
                    inst->speed, inst->friction, inst->gravity_direction, inst->gravity, inst->hspeed, inst->vspeed,
                    inst->bboxLeft, inst->bboxRight, inst->bboxTop, inst->bboxBottom})
        out.F32(f);
    out.S32((inst->instanceFlags & INSTANCE_PERSISTENT) ? 1 : 0);
    for (int32_t alarm : inst->alarms) out.S32(alarm);
    if (const PathState* p = inst->pathState) {
        out.S32(1);
        out.S32(p->pathIndex);
        out.F32(p->pathPosition);
        out.F32(p->pathPositionPrevious);
        out.F32(p->pathSpeed);
        out.F32(p->pathScale);
        out.F32(p->pathOrientation);
        out.S32(p->pathEndAction);
        out.F32(p->pathOriginX);
        out.F32(p->pathOriginY);
        out.S32(p->timelineIndex);
        out.F32(p->timelineStepPosition);
        out.F32(p->timelinePosition);
        out.F32(p->timelineSpeed);
    } else {
        out.S32(0);
    }
    out.S16(inst->mouseOver);
    out.F32(inst->skeletonFrameCount);
    int32_t countAt = out.Position();
    out.S32(0);
    int32_t count = 0;
    if (inst->members && WriteMembers(buffer, inst, inst, &count)) out.PatchS32(countAt, count);
    return true;
}

bool RollbackWriter::WriteMembers(IBuffer* buffer, QVObjectBase* self, QVObjectBase* object, int32_t* count) {
    std::vector<std::pair<int32_t, RValue*>> pairs;
    if (object->members) {
        object->members->ForEach([&](int32_t id, RValue* cell) {
            if (cell->kind != VALUE_UNSET) pairs.emplace_back(id, cell);
        });
    }
    *count += (int32_t)pairs.size();
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    StreamOut out(buffer);
    for (auto& [id, cell] : pairs) {
        // Writing an earlier member may have run code that cleared this one.
        if (cell->kind == VALUE_UNSET) return false;
        out.S32(id);
        if (!WriteValue(buffer, self, cell)) return false;
    }
    return true;
}

bool RollbackWriter::WriteValue(IBuffer* buffer, QVObjectBase* self, const RValue* value) {
    StreamOut out(buffer);
    uint32_t kind = RValue_Kind(*value);
    if (kind == VALUE_REF) {
        int32_t id = (int32_t)(uint32_t)value->v64;
        if (MappingOn()) {
            auto it = positions_.find(id);
            if (it == positions_.end()) {
                out.U32(VALUE_UNDEFINED);
                return true;
            }
            out.U32(value->kind);
            out.S32(it->second);
        } else {
            out.U32(value->kind);
            out.S32(id);
        }
        return true;
    }
    switch (kind) {
        case VALUE_REAL:
        case VALUE_BOOL:
            out.U32(value->kind);
            out.F64(value->real);
            return true;
        case VALUE_STRING:
            out.U32(value->kind);
            out.Text(value->str ? RValue_Text(value) : "");
            return true;
        case VALUE_ARRAY: {
            out.U32(value->kind);
            RefDynamicArrayOfRValue* a = value->arr;
            if (!a) {
                out.U8(rollback::REFERENCE_FRESH);
                out.S32(0);
                return true;
            }
            if (WriteReference(buffer, self, a)) return true;
            out.S32(a->length);
            for (int32_t i = 0; i < a->length; ++i)
                if (!WriteValue(buffer, self, &a->elements[i])) return false;
            return true;
        }
        case VALUE_PTR:
        case VALUE_INT64:
            out.U32(value->kind);
            out.U64((uint64_t)value->v64);
            return true;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
            out.U32(value->kind);
            return true;
        case VALUE_OBJECT:
            out.U32(value->kind);
            return WriteObject(buffer, self, value);
        case VALUE_INT32:
            out.U32(value->kind);
            out.S32(value->v32);
            return true;
        default:
            // Only the kind word: the restore stops reading this value there.
            out.U32(value->kind);
            Error_Raise("Can't serialize RValue with kind=%d (%s).", (int)value->kind, RValue_KindName(value));
            return true;
    }
}

bool RollbackWriter::WriteReference(IBuffer* buffer, QVObjectBase* self, const void* object) {
    StreamOut out(buffer);
    if (self && object == self) {
        out.U8(rollback::REFERENCE_SELF);
        return true;
    }
    auto it = ids_.find(object);
    if (it != ids_.end()) {
        out.U8(rollback::REFERENCE_EXISTING);
        out.S32(it->second);
        return true;
    }
    out.U8(rollback::REFERENCE_NEW);
    out.S32(nextId_);
    ids_.emplace(object, nextId_++);
    return false;
}

bool RollbackWriter::WriteObject(IBuffer* buffer, QVObjectBase* self, const RValue* value) {
    StreamOut out(buffer);
    QVObjectBase* obj = value->obj;
    out.S32(obj ? 0 : 1);
    if (!obj) return true;
    out.S32(obj->objectKind);
    if (obj->objectKind == OBJECT_KIND_INSTANCE) {
        auto* inst = static_cast<CInstance*>(obj);
        out.S32(obj == self ? -1 : inst->id);
        out.S32(inst->objectIndex);
        return true;
    }
    if (WriteReference(buffer, self, obj)) return true;
    switch (obj->objectKind) {
        case OBJECT_KIND_METHOD: {
            auto* m = static_cast<CScriptRef*>(obj);
            out.S32(Method_GetIndex(m));
            bool bound = m->boundSelf.kind != VALUE_UNSET;
            out.S32(bound ? 1 : 0);
            if (bound && !WriteValue(buffer, self, &m->boundSelf)) return false;
            break;
        }
        case OBJECT_KIND_ANIMCURVE: {
            auto* c = static_cast<CAnimCurve*>(obj);
            out.Text(c->name);
            out.S32(c->channelCount);
            out.S32(c->fromDataFile ? 1 : 0);
            for (int32_t i = 0; i < c->channelCount; ++i) WriteCurveChannel(buffer, self, c->channels[i]);
            break;
        }
        case OBJECT_KIND_ANIMCURVE_CHANNEL:
            WriteCurveChannel(buffer, self, static_cast<CAnimCurveChannel*>(obj));
            break;
        case OBJECT_KIND_CURVE_POINT:
            WriteCurvePoint(buffer, self, static_cast<CCurvePoint*>(obj));
            break;
        default:
            break;
    }
    int32_t countAt = out.Position();
    out.S32(0);
    if (!obj->members) return true;
    int32_t count = 0;
    if (!WriteMembers(buffer, self, obj, &count)) return false;
    out.PatchS32(countAt, count);
    return true;
}

bool RollbackWriter::WriteCurveChannel(IBuffer* buffer, QVObjectBase* self, CAnimCurveChannel* channel) {
    StreamOut out(buffer);
    out.Text(channel ? channel->name : "");
    out.S32(channel ? channel->type : 0);
    out.S32(channel ? channel->iterations : 0);
    int32_t n = channel ? channel->pointCount : 0;
    out.S32(n);
    for (int32_t i = 0; i < n; ++i) WriteCurvePoint(buffer, self, channel->points[i]);
    return true;
}

bool RollbackWriter::WriteCurvePoint(IBuffer* buffer, QVObjectBase*, CCurvePoint* p) {
    StreamOut out(buffer);
    if (!p) {
        for (int i = 0; i < 6; ++i) out.F32(0);
        return true;
    }
    for (float f : {p->posx, p->value, p->bezierX0, p->bezierY0, p->bezierX1, p->bezierY1}) out.F32(f);
    return true;
}
