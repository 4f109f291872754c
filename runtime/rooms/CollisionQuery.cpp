#include "runtime/rooms/CollisionQuery.h"

#include <algorithm>
#include <cmath>

#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/RTree.h"

namespace {

constexpr float kPi = 3.1415927f;

bool OutOfPlay(const CInstance* inst) { return (inst->instanceFlags & INSTANCE_SKIP_MASK) != 0; }

float Rad(float degrees) { return degrees * kPi / 180.0f; }

// Calls fn for every candidate of a target in list order until it answers false.
template <typename Fn>
void ForEachCandidate(int32_t target, Fn&& fn) {
    if (target == COLLISION_TARGET_ALL) {
        if (!Collision_RoomIsCurrent()) return;
        Collision_ForEachActive([](CInstance* inst, void* c) { return (*static_cast<Fn*>(c))(inst); }, &fn);
    } else if (target >= OBJECT_INDEX_LIMIT) {
        if (CInstance* inst = InstanceMap_Find(target)) fn(inst);
    } else if (ObjectDefinition* obj = target >= 0 ? Object_Get(target) : nullptr) {
        for (SLinkedListNode* n = obj->allInstances.head; n;) {
            SLinkedListNode* next = n->next;
            if (!fn(n->element)) return;
            n = next;
        }
    }
}

// Records a hit: the first one ends the query unless a list collects them.
struct Hits {
    CInstance* first = nullptr;
    CollisionList* list = nullptr;
    bool Add(CInstance* inst) {
        if (list) {
            list->push_back(inst);
            return true;
        }
        first = inst;
        return false;
    }
};

template <typename Test>
CInstance* Scan(CInstance* self, int32_t target, bool notMe, CollisionList* list, Test&& test) {
    Hits hits{nullptr, list};
    ForEachCandidate(target, [&](CInstance* inst) {
        if (notMe && inst == self) return true;
        if (OutOfPlay(inst)) return true;
        if (!test(inst)) return true;
        return hits.Add(inst);
    });
    return hits.first;
}

// Context of the tree-search visitors.
template <typename Test>
struct TreeQuery {
    CInstance* self;
    int32_t target;
    bool notMe;
    Hits hits;
    Test* test;
};

template <typename Test>
bool TreeVisit(void* entry, const RTreeRect&, void* context) {
    auto* q = static_cast<TreeQuery<Test>*>(context);
    if (Collision_QueriesDisabled()) return true;
    auto* obj = static_cast<QVObjectBase*>(entry);
    CInstance* inst = Instance_Cast(obj);
    if (!inst || OutOfPlay(inst)) return true;
    if (q->target != COLLISION_TARGET_ALL && !Collision_InstanceMatchesTarget(inst, q->target)) return true;
    if (q->notMe && inst == q->self) return true;
    if (!(*q->test)(inst)) return true;
    return q->hits.Add(inst);
}

template <typename Test>
CInstance* TreeSearch(CInstance* self, int32_t target, bool notMe, CollisionList* list, const float mn[2],
                      const float mx[2], Test&& test) {
    TreeQuery<std::remove_reference_t<Test>> q{self, target, notMe, Hits{nullptr, list}, &test};
    Collision_Tree()->Search(mn, mx, &TreeVisit<std::remove_reference_t<Test>>, &q);
    return q.hits.first;
}

// Self's box for a place search. With rounding a box covers whole pixels and
// the instance test lets boxes meet within 1 of each other's far edges, so
// the search reaches 1 further on each side; the test itself decides.
void BoxOf(const CInstance* inst, float mn[2], float mx[2]) {
    const float w = Collision_Rounding() ? 1.0f : 0.0f;
    mn[0] = std::min(inst->bboxLeft, inst->bboxRight) - w;
    mx[0] = std::max(inst->bboxLeft, inst->bboxRight) + w;
    mn[1] = std::min(inst->bboxTop, inst->bboxBottom) - w;
    mx[1] = std::max(inst->bboxTop, inst->bboxBottom) + w;
}

// Moves self for a test and puts it back, box included, when it goes out of scope.
struct TrialMove {
    CInstance* self;
    float x, y;
    CollisionBox box;
    uint32_t dirty;
    bool restoreBox;
    TrialMove(CInstance* s, float nx, float ny, bool keepBox)
        : self(s), x(s->x), y(s->y), box(Instance_GetBox(s)), dirty(s->instanceFlags & INSTANCE_BBOX_DIRTY),
          restoreBox(keepBox) {
        Instance_SetPosition(self, nx, ny);
    }
    ~TrialMove() {
        Instance_SetPosition(self, x, y);
        if (restoreBox) {
            self->bboxLeft = box.left;
            self->bboxTop = box.top;
            self->bboxRight = box.right;
            self->bboxBottom = box.bottom;
            self->instanceFlags = (self->instanceFlags & ~INSTANCE_BBOX_DIRTY) | dirty;
        }
    }
};

bool Free(CInstance* self, float x, float y, bool all) {
    return all ? Instance_PlaceEmpty(self, x, y, COLLISION_TARGET_ALL) : Instance_PlaceFree(self, x, y);
}

// Steps of a contact or outside move: 1000 for no distance (NaN included);
// a distance past the integers is taken as the largest.
int32_t StepCount(float distance) {
    if (!(distance > 0)) return 1000;
    if (distance >= 2147483647.0f) return 2147483647;
    return (int32_t)std::nearbyint(distance);
}

}  // namespace

bool Collision_InstanceMatchesTarget(const CInstance* inst, int32_t target) {
    if (target >= OBJECT_INDEX_LIMIT) return inst->id == target;
    if (inst->objectIndex == target) return true;
    return inst->object && Object_IsChildOf(inst->object, target);
}

CInstance* Collision_Ellipse(QVObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                             bool precise, bool notMe, CollisionList* list) {
    if (!Collision_RoomIsCurrent()) return nullptr;
    return Scan(Instance_Cast(self), target, notMe, list,
                [&](CInstance* i) { return Instance_CollidesWithEllipse(i, x1, y1, x2, y2, precise); });
}

CInstance* Collision_Point(QVObjectBase* self, float x, float y, int32_t target, bool precise, bool notMe,
                           CollisionList* list) {
    if (!Collision_RoomIsCurrent()) return nullptr;
    return Scan(Instance_Cast(self), target, notMe, list,
                [&](CInstance* i) { return Instance_CollidesWithPoint(i, x, y, precise); });
}

CInstance* Collision_Rectangle(QVObjectBase* self, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe, CollisionList* list) {
    CInstance* me = Instance_Cast(self);
    auto test = [&](CInstance* i) { return Instance_CollidesWithRect(i, x1, y1, x2, y2, precise); };
    int32_t how = Collision_PrepareTarget(target, nullptr);
    if (how < 0) return nullptr;
    if (how == 1 && Collision_Tree()) {
        Collision_FlushDirty();
        // With rounding an instance's box covers up to its far edge + 1, where
        // the rectangle test still meets it: the search starts 1 lower.
        const float w = Collision_Rounding() ? 1.0f : 0.0f;
        const float mn[2] = {std::min(x1, x2) - w, std::min(y1, y2) - w};
        const float mx[2] = {std::max(x1, x2), std::max(y1, y2)};
        return TreeSearch(me, target, notMe, list, mn, mx, test);
    }
    return Scan(me, target, notMe, list, test);
}

CInstance* Collision_Line(QVObjectBase* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                          bool notMe, CollisionList* list) {
    CInstance* me = Instance_Cast(self);
    auto test = [&](CInstance* i) { return Instance_CollidesWithLine(i, x1, y1, x2, y2, precise); };
    int32_t how = Collision_PrepareTarget(target, nullptr);
    if (how < 0) return nullptr;
    if (how == 1 && Collision_Tree()) {
        Collision_FlushDirty();
        float sx = x1, sy = y1, ex = x2, ey = y2;
        if (sx > ex) {
            std::swap(sx, ex);
            std::swap(sy, ey);
        }
        using Test = decltype(test);
        TreeQuery<Test> q{me, target, notMe, Hits{nullptr, list}, &test};
        RTree* tree = Collision_Tree();
        tree->SearchSegment(tree->Root(), sx, sy, ex - sx, ey - sy, nullptr, &TreeVisit<Test>, &q);
        return q.hits.first;
    }
    return Scan(me, target, notMe, list, test);
}

CInstance* Collision_InstancePlace(QVObjectBase* selfObj, float x, float y, int32_t target, CollisionList* list) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return nullptr;
    int32_t how = Collision_PrepareTarget(target, nullptr);
    if (how < 0) return nullptr;
    auto test = [&](CInstance* i) { return Instance_CollidesWithInstance(self, i, false); };
    if (how == 1 && Collision_Tree()) {
        Collision_FlushDirty();
        if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(self, true);
        TrialMove move(self, x, y, true);
        if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(self, false);
        float mn[2], mx[2];
        BoxOf(self, mn, mx);
        return TreeSearch(self, target, true, list, mn, mx, test);
    }
    TrialMove move(self, x, y, false);
    return Scan(self, target, true, list,
                [&](CInstance* i) { return Instance_CollidesWithInstance(self, i, true); });
}

bool Instance_PlaceMeeting(QVObjectBase* selfObj, int32_t target, float x, float y) {
    if (!Instance_SelfOrError(selfObj)) return false;
    return Collision_InstancePlace(selfObj, x, y, target, nullptr) != nullptr;
}

bool Instance_PlaceEmpty(QVObjectBase* selfObj, float x, float y, int32_t target) {
    if (!Collision_RoomIsCurrent()) return true;
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return true;
    int32_t how = Collision_PrepareTarget(target, nullptr);
    if (how < 0) return true;
    if (how == 1 && Collision_Tree()) {
        Collision_FlushDirty();
        TrialMove move(self, x, y, false);
        if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(self, true);
        float mn[2], mx[2];
        BoxOf(self, mn, mx);
        return TreeSearch(self, target, true, nullptr, mn, mx, [&](CInstance* i) {
                   return i->id != self->id && Instance_CollidesWithInstance(self, i, false);
               }) == nullptr;
    }
    TrialMove move(self, x, y, false);
    return Scan(self, target, false, nullptr,
                [&](CInstance* i) { return Instance_CollidesWithInstance(self, i, true); }) == nullptr;
}

bool Instance_PlaceFree(QVObjectBase* selfObj, float x, float y) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return true;
    auto solidHit = [&](CInstance* i, bool update) {
        return (i->instanceFlags & INSTANCE_SOLID) && i != self && Instance_CollidesWithInstance(self, i, update);
    };
    if (g_CollisionRollbackSession || !Collision_Tree()) {
        TrialMove move(self, x, y, false);
        return Scan(self, COLLISION_TARGET_ALL, true, nullptr, [&](CInstance* i) { return solidHit(i, true); }) ==
               nullptr;
    }
    Collision_FlushDirty();
    TrialMove move(self, x, y, false);
    if (self->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(self, true);
    float mn[2], mx[2];
    BoxOf(self, mn, mx);
    return TreeSearch(self, COLLISION_TARGET_ALL, true, nullptr, mn, mx,
                      [&](CInstance* i) { return solidHit(i, false); }) == nullptr;
}

CInstance* Collision_InstancePosition(float x, float y, int32_t target, CollisionList* list) {
    return Scan(nullptr, target, false, list, [&](CInstance* i) { return Instance_CollidesWithPoint(i, x, y, true); });
}

bool Collision_PositionMeeting(float x, float y, int32_t target) {
    return Collision_InstancePosition(x, y, target, nullptr) != nullptr;
}

namespace {
CInstance* Extreme(float x, float y, int32_t target, bool nearest) {
    if (target >= OBJECT_INDEX_LIMIT || !Collision_RoomIsCurrent()) return nullptr;
    CInstance* best = nullptr;
    float bestD = nearest ? 3.4028235e38f : -1.0f;
    ForEachCandidate(target, [&](CInstance* i) {
        if (OutOfPlay(i)) return true;
        float dx = i->x - x, dy = i->y - y, d = dx * dx + dy * dy;
        if (nearest ? d < bestD : d > bestD) {
            bestD = d;
            best = i;
        }
        return true;
    });
    return best;
}

bool OfTarget(const CInstance* inst, int32_t target) {
    return inst->objectIndex == target || (inst->object && Object_IsChildOf(inst->object, target));
}
}  // namespace

namespace {
constexpr float kNoDistance = 1000000.0f;

void FreshBox(CInstance* inst) {
    if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, true);
}
}  // namespace

double Instance_DistanceToPoint(QVObjectBase* selfObj, double x, double y) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return 0;
    FreshBox(self);
    double dx = 0, dy = 0;
    if (x < self->bboxLeft) dx = x - self->bboxLeft;
    else if (x > self->bboxRight) dx = x - self->bboxRight;
    if (y < self->bboxTop) dy = y - self->bboxTop;
    else if (y > self->bboxBottom) dy = y - self->bboxBottom;
    return std::sqrt(dx * dx + dy * dy);
}

float Instance_BoxDistance(CInstance* inst, CInstance* other) {
    if (!inst || !other || inst == other || OutOfPlay(inst)) return kNoDistance;
    FreshBox(inst);
    FreshBox(other);
    float dx = 0, dy = 0;
    if (other->bboxLeft > inst->bboxRight) dx = other->bboxLeft - inst->bboxRight;
    else if (inst->bboxLeft > other->bboxRight) dx = inst->bboxLeft - other->bboxRight;
    if (other->bboxTop > inst->bboxBottom) dy = other->bboxTop - inst->bboxBottom;
    else if (inst->bboxTop > other->bboxBottom) dy = inst->bboxTop - other->bboxBottom;
    return std::sqrt(dx * dx + dy * dy);
}

float Instance_DistanceToObject(QVObjectBase* selfObj, int32_t target) {
    CInstance* self = Instance_SelfOrError(selfObj);
    float best = kNoDistance;
    if (!self || !Collision_RoomIsCurrent()) return best;
    ForEachCandidate(target, [&](CInstance* i) {
        if (i != self && !OutOfPlay(i)) best = std::min(best, Instance_BoxDistance(i, self));
        return true;
    });
    return best;
}

bool Instance_PlaceSnapped(QVObjectBase* selfObj, double hsnap, double vsnap) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return false;
    // nearbyint rounds half to even in the default rounding mode.
    if (hsnap > 0 && std::fabs((double)self->x - hsnap * std::nearbyint((double)self->x / hsnap)) >= 0.001) return false;
    if (vsnap > 0 && std::fabs((double)self->y - vsnap * std::nearbyint((double)self->y / vsnap)) >= 0.001) return false;
    return true;
}

CInstance* Instance_Nearest(float x, float y, int32_t target) { return Extreme(x, y, target, true); }
CInstance* Instance_Furthest(float x, float y, int32_t target) { return Extreme(x, y, target, false); }

int32_t Instance_Number(int32_t target) {
    if (!Collision_RoomIsCurrent()) return 0;
    int32_t n = 0;
    if (target == COLLISION_TARGET_ALL) {
        Collision_ForEachActive(
            [](CInstance* i, void* c) {
                if (!OutOfPlay(i)) ++*static_cast<int32_t*>(c);
                return true;
            },
            &n);
        return n;
    }
    if (target >= OBJECT_INDEX_LIMIT) {
        CInstance* i = InstanceMap_Find(target);
        return (i && !OutOfPlay(i)) ? 1 : 0;
    }
    ObjectDefinition* obj = target >= 0 ? Object_Get(target) : nullptr;
    if (!obj) return 0;
    constexpr uint32_t kNotCounted =
        INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_OBJECT_CHANGE | INSTANCE_DESTROY_DEFERRED;
    for (SLinkedListNode* node = obj->allInstances.head; node; node = node->next)
        if (!(node->element->instanceFlags & kNotCounted)) ++n;
    for (CInstance* i : g_ObjectChangedList)
        if (!OutOfPlay(i) && OfTarget(i, target)) ++n;
    for (CInstance* i : g_ActivationChangedList)
        if ((i->instanceFlags & INSTANCE_DEACTIVATED) && !OutOfPlay(i) && OfTarget(i, target)) ++n;
    return n;
}

void Instance_MoveBounce(QVObjectBase* selfObj, bool advanced, bool all) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return;
    bool blocked = false;
    if (!Free(self, self->x, self->y, all)) {
        Instance_SetPosition(self, self->xprevious, self->yprevious);
        blocked = true;
    }
    if (!advanced) {
        const bool g = Free(self, self->x + self->hspeed, self->y, all);
        const bool f = Free(self, self->x, self->y + self->vspeed, all);
        const bool h = Free(self, self->x + self->hspeed, self->y + self->vspeed, all);
        if (!g) {
            Instance_SetHSpeed(self, -self->hspeed);
            if (!f) Instance_SetVSpeed(self, -self->vspeed);
        } else if (f) {
            if (!h) {
                Instance_SetHSpeed(self, -self->hspeed);
                Instance_SetVSpeed(self, -self->vspeed);
            }
        } else {
            Instance_SetVSpeed(self, -self->vspeed);
        }
        return;
    }
    const float base = std::nearbyint(self->direction / 10.0f) * 10.0f;
    auto freeAt = [&](float a) {
        float r = Rad(a);
        return Free(self, self->x + std::cos(r) * self->speed, self->y - std::sin(r) * self->speed, all);
    };
    float cw = base;
    for (int i = 1; i <= 35; ++i) {
        cw = base - 10.0f * (float)i;
        if (freeAt(cw)) break;
        blocked = true;
    }
    float ccw = base;
    bool ccwFree = false;
    for (int i = 1; i <= 35; ++i) {
        ccw = base + 10.0f * (float)i;
        if (freeAt(ccw)) {
            ccwFree = true;
            break;
        }
        blocked = true;
    }
    if (ccwFree && !blocked) return;
    Instance_SetDirection(self, cw + ccw + 180.0f - base);
}

void Instance_MoveContact(QVObjectBase* selfObj, float direction, float distance, bool all) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return;
    const float sx = std::cos(Rad(direction)), sy = -std::sin(Rad(direction));
    if (!Free(self, self->x, self->y, all)) return;
    const int32_t n = StepCount(distance);
    for (int32_t i = 0; i < n; ++i) {
        const float nx = self->x + sx, ny = self->y + sy;
        if (!Free(self, nx, ny, all)) return;
        Instance_SetPosition(self, nx, ny);
    }
}

void Instance_MoveOutside(QVObjectBase* selfObj, float direction, float distance, bool all) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return;
    const float sx = std::cos(Rad(direction)), sy = -std::sin(Rad(direction));
    if (Free(self, self->x, self->y, all)) return;
    const int32_t n = StepCount(distance);
    for (int32_t i = 0; i < n; ++i) {
        Instance_SetPosition(self, self->x + sx, self->y + sy);
        if (Free(self, self->x, self->y, all)) return;
    }
}

void Instance_MoveTowardsPoint(QVObjectBase* selfObj, float x, float y, float speed) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return;
    Instance_SetHSpeed(self, x - self->x);
    Instance_SetVSpeed(self, y - self->y);
    Instance_SetSpeed(self, speed);
}

void Instance_MoveSnap(QVObjectBase* selfObj, float h, float v) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return;
    float x = self->x, y = self->y;
    if (h > 0) x = std::nearbyint(x / h) * h;
    if (v > 0) y = std::nearbyint(y / v) * v;
    Instance_SetPosition(self, x, y);
}
