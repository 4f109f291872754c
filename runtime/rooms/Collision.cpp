#include "runtime/rooms/Collision.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/RTree.h"
#include "runtime/rooms/RoomsUpcalls.h"

bool g_CollisionRollbackSession = false;
uint32_t g_CollisionOptionFlags = 0;

namespace {

constexpr int32_t kNodesPerBlock = 1024;

RTree* g_Tree = nullptr;
int32_t g_StageNumber = 0;

// List heads (sentinels); a linked node's list field points at its head.
InstanceListNode g_RefreshHead = {&g_RefreshHead, &g_RefreshHead, &g_RefreshHead};
InstanceListNode g_CandidateHead = {&g_CandidateHead, &g_CandidateHead, &g_CandidateHead};

struct PairArray {
    std::vector<std::pair<CInstance*, CInstance*>> pairs;
    void Append(CInstance* c, CInstance* e) {
        if (pairs.size() == pairs.capacity()) pairs.reserve(2 * std::max<size_t>(32, pairs.capacity()));
        pairs.emplace_back(c, e);
    }
};
PairArray g_Pairs;

// The links are members of CInstance, which derives from a single
// polymorphic base; the offset of a member is fixed and GCC computes it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
CInstance* FromRefresh(InstanceListNode* n) {
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(n) - offsetof(CInstance, refreshNode));
}
CInstance* FromCandidate(InstanceListNode* n) {
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(n) - offsetof(CInstance, candidateNode));
}
#pragma GCC diagnostic pop

void Unlink(InstanceListNode& n) {
    if (!n.list) return;
    n.next->previous = n.previous;
    n.previous->next = n.next;
    n.next = n.previous = &n;
    n.list = nullptr;
}

void LinkAtHead(InstanceListNode& head, InstanceListNode& n) {
    Unlink(n);
    n.next = head.next;
    n.previous = &head;
    head.next->previous = &n;
    head.next = &n;
    n.list = &head;
}

void UnlinkAll(InstanceListNode& head) {
    while (head.next != &head) Unlink(*head.next);
}

// Tree entries hold instances as their managed-object base.
void* EntryOf(CInstance* inst) { return static_cast<QVObjectBase*>(inst); }
CInstance* InstanceOf(void* entry) { return static_cast<CInstance*>(static_cast<QVObjectBase*>(entry)); }

bool OutOfPlay(const CInstance* inst) { return (inst->instanceFlags & INSTANCE_SKIP_MASK) != 0; }

uint32_t ObjectFlags(const CInstance* inst) { return inst->object ? inst->object->flags : 0; }

void NormalisedBox(const CInstance* inst, float mn[2], float mx[2]) {
    mn[0] = std::min(inst->bboxLeft, inst->bboxRight);
    mx[0] = std::max(inst->bboxLeft, inst->bboxRight);
    mn[1] = std::min(inst->bboxTop, inst->bboxBottom);
    mx[1] = std::max(inst->bboxTop, inst->bboxBottom);
}

RTreeRect Normalised(const CollisionBox& b) {
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
            std::max(b.top, b.bottom)};
}

// Removes the instance's entry: under the given box, else wherever it is.
// The second walk covers every branch, not only those overlapping the tree's
// cover, so an entry filed under a box that compares with nothing (a NaN
// position) still leaves the tree before its instance goes away.
void RemoveEntry(CInstance* inst, const RTreeRect& rect) {
    if (!g_Tree->Remove(rect, EntryOf(inst))) g_Tree->RemoveAnywhere(EntryOf(inst));
}

// Files the instance under its current box. A box that is not a number on
// some edge is not filed: no search could meet it.
void InsertEntry(CInstance* inst) {
    float mn[2], mx[2];
    NormalisedBox(inst, mn, mx);
    if (std::isnan(mn[0]) || std::isnan(mn[1]) || std::isnan(mx[0]) || std::isnan(mx[1])) {
        inst->instanceFlags &= ~INSTANCE_IN_TREE;
        return;
    }
    g_Tree->Insert(mn, mx, EntryOf(inst));
    inst->instanceFlags |= INSTANCE_IN_TREE;
}

// Puts an instance in the tree for a query (lazy filling); an instance already
// in it keeps its one entry.
void InsertForQuery(CInstance* inst) {
    if (inst->instanceFlags & INSTANCE_IN_TREE) return;
    Collision_EnsureTree();
    if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, false);
    InsertEntry(inst);
}

struct DefaultWalk {
    std::vector<CInstance*> all;
};

void DefaultForEach(CollisionInstanceFn fn, void* context, bool deactivated) {
    DefaultWalk walk;
    InstanceMap_ForEach([](CInstance* inst, void* c) { static_cast<DefaultWalk*>(c)->all.push_back(inst); }, &walk);
    std::sort(walk.all.begin(), walk.all.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
    for (CInstance* inst : walk.all) {
        if (((inst->instanceFlags & INSTANCE_DEACTIVATED) != 0) != deactivated) continue;
        if (!fn(inst, context)) return;
    }
}

bool HasCollisionEventWith(const CInstance* a, const CInstance* b) {
    return a->object && Object_GetEvent(a->object, EVENT_COLLISION, b->objectIndex) != nullptr;
}

void GoBack(CInstance* inst) {
    Instance_SetPosition(inst, inst->xprevious, inst->yprevious);
    if (inst->pathState) Instance_SetPathPosition(inst, inst->pathState->pathPositionPrevious);
}

void CollectPairs(CInstance* c) {
    struct Ctx {
        CInstance* c;
    } ctx{c};
    float mn[2], mx[2];
    NormalisedBox(c, mn, mx);
    g_Tree->Search(
        mn, mx,
        [](void* entry, const RTreeRect&, void* p) {
            CInstance* c = static_cast<Ctx*>(p)->c;
            CInstance* e = InstanceOf(entry);
            if (e == c || e->collisionPass == g_StageNumber) return true;
            if (HasCollisionEventWith(c, e) || HasCollisionEventWith(e, c)) g_Pairs.Append(c, e);
            return true;
        },
        &ctx);
}

// The pair rule for a pair known to collide: solid ones go back, the events
// run both ways, then solid ones take their motion again and go back once
// more when they still meet. That last test sees the boxes of the new
// positions, else it would always repeat the first answer.
void ResolvePair(CInstance* c, CInstance* e, CollisionEventFn perform) {
    if ((c->instanceFlags | e->instanceFlags) & INSTANCE_SOLID) {
        GoBack(c);
        GoBack(e);
    }
    if (perform) {
        if (HasCollisionEventWith(c, e)) perform(c, e, e->objectIndex);
        if (HasCollisionEventWith(e, c)) perform(e, c, c->objectIndex);
    }
    if ((c->instanceFlags | e->instanceFlags) & INSTANCE_SOLID) {
        for (CInstance* inst : {c, e}) {
            Instance_PathStep(inst);
            Instance_SetPosition(inst, inst->x + inst->hspeed, inst->y + inst->vspeed);
        }
        if (Instance_CollidesWithInstance(c, e, true)) {
            GoBack(c);
            GoBack(e);
        }
    }
}

void RollbackObjectPairs(CollisionEventFn perform) {
    const int32_t count = Object_Count();
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = i; j < count; ++j) {
            if (!CollisionPairs_Contains(i, j)) continue;
            ObjectDefinition* a = Object_Get(i);
            ObjectDefinition* b = Object_Get(j);
            if (!a || !b || !((a->flags | b->flags) & OBJECT_MANAGED)) continue;
            std::vector<CInstance*> as, bs;
            for (SLinkedListNode* n = a->ownInstances.head; n; n = n->next) as.push_back(n->element);
            for (SLinkedListNode* n = b->ownInstances.head; n; n = n->next) bs.push_back(n->element);
            for (CInstance* p : as) {
                if (OutOfPlay(p)) continue;
                for (CInstance* q : bs) {
                    if (OutOfPlay(q) || OutOfPlay(p)) continue;
                    if (Instance_CollidesWithInstance(p, q, true)) ResolvePair(p, q, perform);
                }
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Room access

bool Collision_RoomIsCurrent() {
    return g_RoomsUpcalls.roomIsCurrent ? g_RoomsUpcalls.roomIsCurrent() : true;
}

void Collision_ForEachActive(CollisionInstanceFn fn, void* context) {
    if (g_RoomsUpcalls.forEachActive) g_RoomsUpcalls.forEachActive(fn, context);
    else DefaultForEach(fn, context, false);
}

static void ForEachDeactivated(CollisionInstanceFn fn, void* context) {
    if (g_RoomsUpcalls.forEachDeactivated) g_RoomsUpcalls.forEachDeactivated(fn, context);
    else if (!g_RoomsUpcalls.forEachActive) DefaultForEach(fn, context, true);
}

// ---------------------------------------------------------------------------
// Tree and lists

RTree* Collision_Tree() { return g_Tree; }

RTree* Collision_EnsureTree() {
    if (!g_Tree) g_Tree = new RTree(kNodesPerBlock);
    return g_Tree;
}

int32_t Collision_StageNumber() { return g_StageNumber; }

bool Instance_InCollisionRefreshList(const CInstance* inst) { return inst->refreshNode.list == &g_RefreshHead; }
bool Instance_InCollisionCandidateList(const CInstance* inst) {
    return inst->candidateNode.list == &g_CandidateHead;
}

bool Instance_QualifiesForCollisionTree(const CInstance* inst) {
    if (OutOfPlay(inst)) return false;
    if (!g_KeepAllInCollisionTree && !(ObjectFlags(inst) & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED)) &&
        !(inst->instanceFlags & INSTANCE_SOLID))
        return false;
    return !(g_CollisionRollbackSession && (inst->instanceFlags & INSTANCE_MANAGED));
}

void Instance_EnterCollision(CInstance* inst) {
    Collision_EnsureTree();
    Instance_ComputeBoundingBox(inst, true);
    Instance_MarkCollisionCandidate(inst);
}

void Instance_MarkCollisionDirty(CInstance* inst) {
    if (!inst->object) return;
    if (!(inst->object->flags & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED)) &&
        !(inst->instanceFlags & INSTANCE_SOLID))
        return;
    LinkAtHead(g_RefreshHead, inst->refreshNode);
    Instance_MarkCollisionCandidate(inst);
}

void Instance_MarkCollisionCandidate(CInstance* inst) {
    if (ObjectFlags(inst) & OBJECT_COLLISION_EVENTS) LinkAtHead(g_CandidateHead, inst->candidateNode);
}

void Instance_UpdateCollisionTreeEntry(CInstance* inst, const CollisionBox& oldBox) {
    const bool inTree = (inst->instanceFlags & INSTANCE_IN_TREE) != 0;
    if (!inTree && !Instance_QualifiesForCollisionTree(inst)) return;
    Collision_EnsureTree();
    if (inTree) RemoveEntry(inst, Normalised(oldBox));
    InsertEntry(inst);
}

void Instance_RemoveFromCollisionTree(CInstance* inst) {
    if (g_Tree && (inst->instanceFlags & INSTANCE_IN_TREE)) {
        RemoveEntry(inst, Normalised(Instance_GetBox(inst)));
        inst->instanceFlags &= ~INSTANCE_IN_TREE;
    }
    Unlink(inst->refreshNode);
    Unlink(inst->candidateNode);
}

void Collision_FlushDirty() {
    while (g_RefreshHead.next != &g_RefreshHead) {
        InstanceListNode* n = g_RefreshHead.next;
        CInstance* inst = FromRefresh(n);
        if (!OutOfPlay(inst)) {
            if (inst->skeleton) {
                const CollisionBox kept = Instance_GetBox(inst);
                CollisionBox posed;
                if (g_RoomsUpcalls.skeletonBoundingBox && g_RoomsUpcalls.skeletonBoundingBox(inst, &posed)) {
                    inst->bboxLeft = posed.left;
                    inst->bboxTop = posed.top;
                    inst->bboxRight = posed.right;
                    inst->bboxBottom = posed.bottom;
                    inst->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
                } else {
                    Instance_ComputeBoundingBox(inst, true);
                }
                Instance_UpdateCollisionTreeEntry(inst, kept);
            } else {
                Instance_ComputeBoundingBox(inst, true);
            }
        }
        Unlink(*n);
    }
}

void Collision_RebuildTree(bool clearObjectFlags) {
    delete g_Tree;
    g_Tree = new RTree(kNodesPerBlock);
    if (!Collision_RoomIsCurrent()) return;
    if (clearObjectFlags) {
        const int32_t count = Object_Count();
        for (int32_t i = 0; i < count; ++i)
            if (ObjectDefinition* d = Object_Get(i)) d->flags &= ~OBJECT_TREE_INSERTED;
    }
    Collision_ForEachActive(
        [](CInstance* inst, void*) {
            inst->instanceFlags = (inst->instanceFlags & ~INSTANCE_IN_TREE) | INSTANCE_BBOX_DIRTY;
            if ((ObjectFlags(inst) & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED)) ||
                (inst->instanceFlags & INSTANCE_SOLID)) {
                LinkAtHead(g_RefreshHead, inst->refreshNode);
                Instance_MarkCollisionCandidate(inst);
            }
            if (!((inst->instanceFlags & INSTANCE_MANAGED) && (g_CollisionOptionFlags & INSTANCE_MANAGED)))
                Instance_ComputeBoundingBox(inst, true);
            return true;
        },
        nullptr);
    ForEachDeactivated(
        [](CInstance* inst, void*) {
            inst->instanceFlags &= ~INSTANCE_IN_TREE;
            return true;
        },
        nullptr);
}

void Collision_ResetTree() {
    delete g_Tree;
    g_Tree = new RTree(kNodesPerBlock);
    UnlinkAll(g_RefreshHead);
    UnlinkAll(g_CandidateHead);
}

bool Collision_QueriesDisabled() { return false; }

void Collision_Shutdown() {
    delete g_Tree;
    g_Tree = nullptr;
    UnlinkAll(g_RefreshHead);
    UnlinkAll(g_CandidateHead);
    g_Pairs.pairs.clear();
    g_StageNumber = 0;
}

// ---------------------------------------------------------------------------
// Lazy filling for queries

int32_t Collision_PrepareTarget(int32_t target, ObjectDefinition** outObject) {
    ObjectDefinition* obj = (target >= 0 && target < OBJECT_INDEX_LIMIT) ? Object_Get(target) : nullptr;
    if (outObject) *outObject = obj;
    if ((g_CollisionRollbackSession && obj && (obj->flags & OBJECT_MANAGED)) || target >= OBJECT_INDEX_LIMIT)
        return 2;
    if (target == -3) {
        if (g_KeepAllInCollisionTree) return 1;
        g_KeepAllInCollisionTree = true;
        const int32_t count = Object_Count();
        for (int32_t i = 0; i < count; ++i) {
            ObjectDefinition* d = Object_Get(i);
            if (!d || (d->flags & (OBJECT_TREE_INSERTED | OBJECT_COLLISION_EVENTS))) continue;
            d->flags |= OBJECT_TREE_INSERTED;
            if (d->allInstances.count == 0 || d->ownInstances.count == 0) continue;
            for (SLinkedListNode* n = d->ownInstances.head; n; n = n->next) {
                CInstance* inst = n->element;
                if (inst->instanceFlags & g_CollisionOptionFlags) continue;
                CollisionSpriteInfo info;
                if (!Instance_CollisionSpriteInfo(inst, &info)) continue;
                InsertForQuery(inst);
            }
        }
        return 1;
    }
    if (!obj || obj->allInstances.count == 0) return -1;
    if (g_Tree && obj->allInstances.count < g_Tree->Root()->level) return 2;
    if ((obj->flags & (OBJECT_TREE_INSERTED | OBJECT_COLLISION_EVENTS)) || g_KeepAllInCollisionTree) return 1;
    Object_MarkTreeInserted(obj);
    for (SLinkedListNode* n = obj->allInstances.head; n; n = n->next) {
        CInstance* inst = n->element;
        if (inst->instanceFlags & g_CollisionOptionFlags) continue;
        InsertForQuery(inst);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The collision stage

void Event_ProcessCollisionEvents(CollisionEventFn performEvent) {
    g_Pairs.pairs.clear();
    if (g_Tree) {
        Collision_FlushDirty();
        std::vector<CInstance*> holding;
        while (g_CandidateHead.next != &g_CandidateHead) {
            InstanceListNode* n = g_CandidateHead.next;
            CInstance* c = FromCandidate(n);
            if (OutOfPlay(c)) {
                Unlink(*n);
                continue;
            }
            CollectPairs(c);
            Unlink(*n);
            CollisionSpriteInfo info;
            if (Instance_CollisionSpriteInfo(c, &info) && info.collisionKind != COLLISION_KIND_BOX &&
                info.frameCount > 1)
                holding.push_back(c);
            c->collisionPass = g_StageNumber;
        }
        ++g_StageNumber;
        UnlinkAll(g_CandidateHead);
        for (CInstance* c : holding) LinkAtHead(g_CandidateHead, c->candidateNode);
    } else {
        ++g_StageNumber;
    }
    const size_t count = g_Pairs.pairs.size();
    for (size_t i = 0; i < count; ++i) Collision_ProcessPair(g_Pairs.pairs[i].first, g_Pairs.pairs[i].second, performEvent);
    if (g_CollisionRollbackSession) RollbackObjectPairs(performEvent);
}

void Collision_ProcessPair(CInstance* c, CInstance* e, CollisionEventFn performEvent) {
    if (!Instance_CollidesWithInstance(c, e, false)) return;
    if ((c->instanceFlags | e->instanceFlags) & INSTANCE_DEACTIVATE_REQUEST) return;
    Instance_MarkCollisionCandidate(e);
    ResolvePair(c, e, performEvent);
}
