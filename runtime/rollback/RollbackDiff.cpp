#include "runtime/rollback/RollbackDiff.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/rollback/RollbackInstances.h"
#include "runtime/rollback/RollbackStream.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"

namespace {

tagIConsole& Out() { return RunnerConsole; }

uint32_t Identity(const void* p) { return (uint32_t)(uintptr_t)p; }

// The used member cells of a map in slot order.
std::vector<std::pair<int32_t, RValue*>> UsedSlots(QVObjectBase* o) {
    std::vector<std::pair<int32_t, RValue*>> out;
    if (!o || !o->members) return out;
    o->members->ForEach([&](int32_t id, RValue* cell) { out.emplace_back(id, cell); });
    return out;
}

}  // namespace

void RollbackDiff::CompareTexts(int32_t pos, const char* name, const std::string& label, const char* a,
                                const char* b) {
    if (std::strcmp(a ? a : "", b ? b : "") != 0)
        Out().Output("Instance %d (%s) diff in %s: %s %s\n", pos, name, label.c_str(), a ? a : "", b ? b : "");
}

void RollbackDiff::CompareInts(int32_t pos, const char* name, const std::string& label, int32_t a, int32_t b) {
    if (a != b) Out().Output("Instance %d (%s) diff in %s: %d %d\n", pos, name, label.c_str(), a, b);
}

void RollbackDiff::CompareFloats(int32_t pos, const char* name, const std::string& label, float a, float b) {
    if (a != b || std::isnan(a) || std::isnan(b))
        Out().Output("Instance %d (%s) diff in %s: %f %f\n", pos, name, label.c_str(), (double)a, (double)b);
}

void RollbackDiff::CompareU64(int32_t pos, const char* name, const std::string& label, uint64_t a, uint64_t b) {
    if (a != b)
        Out().Output("Instance %d (%s) diff in %s: %lu %lu\n", pos, name, label.c_str(), (unsigned long)a,
                     (unsigned long)b);
}

void RollbackDiff::Run(const uint8_t* base, int32_t baseLength, const uint8_t* rollback, int32_t rollbackLength) {
    Out().Output("============= Diff =============\n");
    if (!base || baseLength < 0) baseLength = 0;
    if (!rollback || rollbackLength < 0) rollbackLength = 0;
    int32_t shorter = baseLength < rollbackLength ? baseLength : rollbackLength;
    int32_t at = 0;
    while (at < shorter && base[at] == rollback[at]) ++at;
    Out().Output("Diff at byte position %d\n", at);

    IBuffer a(baseLength, BUFFER_FIXED, 1), b(rollbackLength, BUFFER_FIXED, 1);
    if (baseLength > 0 && a.data) std::memcpy(a.data, base, (size_t)baseLength);
    if (rollbackLength > 0 && b.data) std::memcpy(b.data, rollback, (size_t)rollbackLength);
    rollback::StreamIn inA(&a), inB(&b);
    uint64_t frameA = inA.U64(), frameB = inB.U64();
    if (frameA != frameB)
        Out().Output("Diff in current frame: base: %llu rollback: %llu\n", (unsigned long long)frameA,
                     (unsigned long long)frameB);
    if (baseLength != rollbackLength)
        Out().Output("Diff in state len: base: %d rollback: %d\n", baseLength, rollbackLength);
    inA.S32();
    inB.S32();
    std::vector<CInstance*> listA, listB;
    if (!RollbackInstances_ReadDetached(&a, &listA)) Out().Output("Couldn't deserialize orig instances\n");
    if (!RollbackInstances_ReadDetached(&b, &listB)) Out().Output("Couldn't deserialize rollback instances\n");
    if (listA.size() == listB.size()) {
        for (size_t i = 0; i < listA.size(); ++i) CompareInstances((int32_t)i, listA[i], listB[i]);
    } else {
        Out().Output("Diff in number of instances: %d != %d\n", (int)listA.size(), (int)listB.size());
    }
    RollbackInstances_DeleteDetached(&listA);
    RollbackInstances_DeleteDetached(&listB);
    Out().Output("=========== End Diff ===========\n");
}

void RollbackDiff::CompareInstances(int32_t pos, CInstance* a, CInstance* b) {
    const char* name = Object_GetName(a->objectIndex);
    auto unsignedField = [&](const char* label, uint32_t x, uint32_t y) {
        if (x != y) Out().Output("Instance %d (%s) diff in %s: %u %u\n", pos, name, label, x, y);
    };
    unsignedField("m_Instflags", a->instanceFlags, b->instanceFlags);
    CompareInts(pos, name, "i_objectindex", a->objectIndex, b->objectIndex);
    CompareInts(pos, name, "i_spriteindex", a->spriteIndex, b->spriteIndex);
    struct FloatField {
        const char* label;
        float CInstance::*field;
    };
    static const FloatField imageFields[] = {
        {"i_sequencePos", &CInstance::sequenceHead}, {"i_lastSequencePos", &CInstance::sequenceHeadPrevious},
        {"i_sequenceDir", &CInstance::sequenceRate}, {"i_imageindex", &CInstance::image_index},
        {"i_imagespeed", &CInstance::image_speed},   {"i_imagescalex", &CInstance::image_xscale},
        {"i_imagescaley", &CInstance::image_yscale}, {"i_imageangle", &CInstance::image_angle},
        {"i_imagealpha", &CInstance::image_alpha},
    };
    for (const FloatField& f : imageFields) CompareFloats(pos, name, f.label, a->*f.field, b->*f.field);
    unsignedField("i_imageblend", a->image_blend, b->image_blend);
    CompareInts(pos, name, "i_maskindex", a->maskIndex, b->maskIndex);
    static const FloatField placeFields[] = {
        {"i_depth", &CInstance::depth},
        {"i_currentdepth", &CInstance::sortDepth},
        {"i_x", &CInstance::x},
        {"i_y", &CInstance::y},
        {"i_xstart", &CInstance::xstart},
        {"i_ystart", &CInstance::ystart},
        {"i_xprevious", &CInstance::xprevious},
        {"i_yprevious", &CInstance::yprevious},
        {"i_direction", &CInstance::direction},
        {"i_speed", &CInstance::speed},
        {"i_friction", &CInstance::friction},
        {"i_gravitydir", &CInstance::gravity_direction},
        {"i_gravity", &CInstance::gravity},
        {"i_hspeed", &CInstance::hspeed},
        {"i_vspeed", &CInstance::vspeed},
        {"i_bbox.left", &CInstance::bboxLeft},
        {"i_bbox.right", &CInstance::bboxRight},
        {"i_bbox.top", &CInstance::bboxTop},
        {"i_bbox.bottom", &CInstance::bboxBottom},
    };
    for (const FloatField& f : placeFields) CompareFloats(pos, name, f.label, a->*f.field, b->*f.field);
    CompareInts(pos, name, "persistent", (a->instanceFlags & INSTANCE_PERSISTENT) ? 1 : 0,
                (b->instanceFlags & INSTANCE_PERSISTENT) ? 1 : 0);
    for (int i = 0; i < 12; ++i) CompareInts(pos, name, "timer[]", a->alarms[i], b->alarms[i]);
    PathState *pa = a->pathState, *pb = b->pathState;
    if (pa && pb) {
        CompareInts(pos, name, "pPath->i_pathindex", pa->pathIndex, pb->pathIndex);
        CompareFloats(pos, name, "pPath->i_pathposition", pa->pathPosition, pb->pathPosition);
        CompareFloats(pos, name, "pPath->i_pathpositionprevious", pa->pathPositionPrevious, pb->pathPositionPrevious);
        CompareFloats(pos, name, "pPath->i_pathspeed", pa->pathSpeed, pb->pathSpeed);
        CompareFloats(pos, name, "pPath->i_pathscale", pa->pathScale, pb->pathScale);
        CompareFloats(pos, name, "pPath->i_pathorientation", pa->pathOrientation, pb->pathOrientation);
        CompareInts(pos, name, "pPath->i_pathend", pa->pathEndAction, pb->pathEndAction);
        CompareFloats(pos, name, "pPath->i_pathxstart", pa->pathOriginX, pb->pathOriginX);
        CompareFloats(pos, name, "pPath->i_pathystart", pa->pathOriginY, pb->pathOriginY);
        CompareInts(pos, name, "pPath->i_timelineindex", pa->timelineIndex, pb->timelineIndex);
        CompareFloats(pos, name, "pPath->i_timelineprevposition", pa->timelineStepPosition, pb->timelineStepPosition);
        CompareFloats(pos, name, "pPath->i_timelineposition", pa->timelinePosition, pb->timelinePosition);
        CompareFloats(pos, name, "pPath->i_timelinespeed", pa->timelineSpeed, pb->timelineSpeed);
    } else if (pa || pb) {
        Out().Output("Diff in paths %d: orig path exists: %d rollback path exists: %d\n", pos, pa ? 1 : 0, pb ? 1 : 0);
    }
    CompareInts(pos, name, "m_nMouseOver", a->mouseOver, b->mouseOver);
    CompareFloats(pos, name, "i_lastImageNumber", a->skeletonFrameCount, b->skeletonFrameCount);
    if (a->members && b->members) {
        CompareMembers(pos, name, "varMap", a, b);
    } else if (a->members || b->members) {
        Out().Output("Diff in varMaps [%d]: orig varMap exists: %u rollback varMap exists: %u\n", pos,
                     Identity(a->members), Identity(b->members));
    }
}

void RollbackDiff::CompareMembers(int32_t pos, const char* name, const std::string& path, QVObjectBase* a,
                                  QVObjectBase* b) {
    if (!a || !b || !a->members || !b->members) return;
    auto slotsA = UsedSlots(a), slotsB = UsedSlots(b);
    size_t i = 0;
    for (; i < slotsA.size(); ++i) {
        if (i >= slotsB.size()) {
            Out().Output("Diff in number of hashmap elements [%d]: orig iter state: %u rollback iter state: %u\n", pos,
                         Identity(slotsA[i].second), 0u);
            return;
        }
        std::string memberPath = path + "." + Variable_GetName(-1, slotsA[i].first);
        if (slotsA[i].first == slotsB[i].first)
            CompareValues(pos, name, memberPath, slotsA[i].second, slotsB[i].second);
        else
            Out().Output("Instance %d (%s) diff in variable ids %s: %d %d\n", pos, name, memberPath.c_str(),
                         slotsA[i].first, slotsB[i].first);
    }
    if (i > 0 && i < slotsB.size())
        Out().Output("Diff in number of hashmap elements [%d]: orig iter state: %u rollback iter state: %u\n", pos, 0u,
                     Identity(slotsB[i].second));
}

void RollbackDiff::CompareValues(int32_t pos, const char* name, const std::string& path, const RValue* a,
                                 const RValue* b) {
    if (a->kind != b->kind)
        Out().Output("Instance %d (%s) diff in kind of rvalues of %s: %d %d\n", pos, name, path.c_str(), (int)a->kind,
                     (int)b->kind);
    bool seenA = !seen_.insert(a).second;
    bool seenB = !seen_.insert(b).second;
    if (seenA && seenB) return;
    if (seenA || seenB) {
        Out().Output("Instance %d (%s) diff in graph structure: orig instance seen: %u rollback instance seens: %u\n",
                     pos, name, seenA ? 1u : 0u, seenB ? 1u : 0u);
        return;
    }
    uint32_t kind = RValue_Kind(*a);
    // Where the kinds differ, only payloads both sides hold as plain bits are
    // compared; a text, array or object is never read from the other kind.
    bool same = RValue_Kind(*b) == kind;
    switch (kind) {
        case VALUE_REAL:
            if (same || RValue_Kind(*b) == VALUE_BOOL)
                CompareFloats(pos, name, path, (float)a->real, (float)b->real);
            return;
        case VALUE_STRING:
            CompareTexts(pos, name, path, RValue_Text(a), RValue_Kind(*b) == VALUE_STRING ? RValue_Text(b) : nullptr);
            return;
        case VALUE_ARRAY:
            if (same) CompareArrays(pos, name, path, a->arr, b->arr);
            return;
        case VALUE_PTR:
        case VALUE_INT64:
        case VALUE_REF:
            CompareU64(pos, name, path, (uint64_t)a->v64, (uint64_t)b->v64);
            return;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
            return;
        case VALUE_OBJECT:
            if (same) CompareObjects(pos, name, path, a, b);
            return;
        case VALUE_INT32:
            CompareInts(pos, name, path, a->v32, b->v32);
            return;
        case VALUE_BOOL:
            if (same || RValue_Kind(*b) == VALUE_REAL) CompareInts(pos, name, path, (int32_t)a->real, (int32_t)b->real);
            return;
        default:
            Error_Raise("Type unknown\n");
            return;
    }
}

void RollbackDiff::CompareArrays(int32_t pos, const char* name, const std::string& path, RefDynamicArrayOfRValue* a,
                                 RefDynamicArrayOfRValue* b) {
    if (!a && !b) return;
    if (!a || !b) {
        Out().Output("Instance %d (%s) diff in %s arrays: %d %d\n", pos, name, path.c_str(), (int)Identity(a),
                     (int)Identity(b));
        return;
    }
    if (a->length != b->length) {
        Out().Output("Instance %d (%s) diff in %s array lengths: %d %d\n", pos, name, path.c_str(), a->length,
                     b->length);
        return;
    }
    for (int32_t i = 0; i < a->length; ++i)
        CompareValues(pos, name, path + "[" + std::to_string(i) + "]", &a->elements[i], &b->elements[i]);
}

void RollbackDiff::CompareObjects(int32_t pos, const char* name, const std::string& path, const RValue* va,
                                  const RValue* vb) {
    QVObjectBase *a = va->obj, *b = vb->obj;
    if (!a && !b) return;
    if (!a || !b) {
        Out().Output("Instance %d (%s) diff in %s ojbs: %d %d\n", pos, name, path.c_str(), (int)Identity(a),
                     (int)Identity(b));
        return;
    }
    if (a->objectKind != b->objectKind) {
        Out().Output("Instance %d (%s) diff in %s kind: %u %u\n", pos, name, path.c_str(), (unsigned)a->objectKind,
                     (unsigned)b->objectKind);
        return;
    }
    switch (a->objectKind) {
        case OBJECT_KIND_METHOD:
            CompareValues(pos, name, path, &static_cast<CScriptRef*>(a)->boundSelf,
                          &static_cast<CScriptRef*>(b)->boundSelf);
            break;
        case OBJECT_KIND_ANIMCURVE:
            CompareCurves(pos, name, path, a, b);
            break;
        case OBJECT_KIND_ANIMCURVE_CHANNEL:
            CompareChannels(pos, name, path, a, b);
            break;
        case OBJECT_KIND_CURVE_POINT:
            ComparePoints(pos, name, path, a, b);
            break;
        default:
            break;
    }
    if (a->members && b->members) {
        CompareMembers(pos, name, path + ".varMap", a, b);
    } else if (a->members || b->members) {
        Out().Output("Instance %d (%s) diff in %s obj varmaps: 0x%x 0x%x\n", pos, name, path.c_str(),
                     Identity(a->members), Identity(b->members));
    }
}

void RollbackDiff::CompareCurves(int32_t pos, const char* name, const std::string& path, QVObjectBase* oa,
                                 QVObjectBase* ob) {
    auto* a = static_cast<CAnimCurve*>(oa);
    auto* b = static_cast<CAnimCurve*>(ob);
    CompareTexts(pos, name, path, a->name, b->name);
    CompareInts(pos, name, path, a->channelCount, b->channelCount);
    CompareInts(pos, name, path, a->fromDataFile ? 1 : 0, b->fromDataFile ? 1 : 0);
    if (a->channelCount != b->channelCount) return;
    for (int32_t i = 0; i < a->channelCount; ++i)
        CompareChannels(pos, name, path + ".channels[" + std::to_string(i) + "]", a->channels[i], b->channels[i]);
}

void RollbackDiff::CompareChannels(int32_t pos, const char* name, const std::string& path, QVObjectBase* oa,
                                   QVObjectBase* ob) {
    auto* a = static_cast<CAnimCurveChannel*>(oa);
    auto* b = static_cast<CAnimCurveChannel*>(ob);
    if (!a || !b) return;
    CompareTexts(pos, name, path, a->name, b->name);
    CompareInts(pos, name, path, a->type, b->type);
    CompareInts(pos, name, path, a->iterations, b->iterations);
    CompareInts(pos, name, path, a->pointCount, b->pointCount);
    if (a->pointCount != b->pointCount) return;
    for (int32_t j = 0; j < a->pointCount; ++j)
        ComparePoints(pos, name, path + ".points[" + std::to_string(j) + "]", a->points[j], b->points[j]);
}

void RollbackDiff::ComparePoints(int32_t pos, const char* name, const std::string& path, QVObjectBase* oa,
                                 QVObjectBase* ob) {
    auto* a = static_cast<CCurvePoint*>(oa);
    auto* b = static_cast<CCurvePoint*>(ob);
    if (!a || !b) return;
    CompareFloats(pos, name, path, a->posx, b->posx);
    CompareFloats(pos, name, path, a->value, b->value);
    CompareFloats(pos, name, path, a->bezierX0, b->bezierX0);
    CompareFloats(pos, name, path, a->bezierY0, b->bezierY0);
    CompareFloats(pos, name, path, a->bezierX1, b->bezierX1);
    CompareFloats(pos, name, path, a->bezierY1, b->bezierY1);
}
