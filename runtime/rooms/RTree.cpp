#include "runtime/rooms/RTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float Area(const RTreeRect& r) { return (r.maxX - r.minX) * (r.maxY - r.minY); }

RTreeRect Union(const RTreeRect& a, const RTreeRect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

bool Overlaps(const RTreeRect& q, const RTreeRect& b) {
    return !(q.minX > b.maxX || q.maxX < b.minX || q.minY > b.maxY || q.maxY < b.minY);
}

int PickBranch(const RTreeRect& rect, const RTree::Node* node) {
    int best = 0;
    float bestIncrease = 0, bestArea = 0;
    for (int i = 0; i < node->count; ++i) {
        const RTreeRect& r = node->branches[i].rect;
        float area = Area(r);
        float increase = Area(Union(r, rect)) - area;
        if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
            best = i;
            bestIncrease = increase;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace

RTree::RTree(int32_t nodesPerBlock) : perBlock_(nodesPerBlock > 0 ? nodesPerBlock : 1024) {
    root_ = AllocNode();
    root_->level = 0;
}

RTree::~RTree() {
    for (Node* b : blocks_) delete[] b;
}

RTree::Node* RTree::AllocNode() {
    Node* n;
    if (freeList_) {
        n = freeList_;
        freeList_ = *reinterpret_cast<Node**>(n);
    } else {
        if (blocks_.empty() || usedInLast_ == perBlock_) {
            blocks_.push_back(new Node[(size_t)perBlock_]);
            usedInLast_ = 0;
        }
        n = &blocks_.back()[usedInLast_++];
    }
    std::memset(n, 0, sizeof(Node));
    n->count = 0;
    n->level = -1;
    ++inUse_;
    return n;
}

void RTree::FreeNode(Node* n) {
    *reinterpret_cast<Node**>(n) = freeList_;
    freeList_ = n;
    --inUse_;
}

RTreeRect RTree::NodeCover(const Node* node) {
    if (node->count == 0) return {0, 0, 0, 0};
    RTreeRect r = node->branches[0].rect;
    for (int i = 1; i < node->count; ++i) r = Union(r, node->branches[i].rect);
    return r;
}

void RTree::Insert(const float min[2], const float max[2], void* entry) {
    Branch b{{min[0], min[1], max[0], max[1]}, nullptr, entry};
    InsertBranch(b, &root_, 0);
}

bool RTree::InsertBranch(const Branch& branch, Node** root, int32_t level) {
    Node* newNode = nullptr;
    if (!InsertRec(branch, *root, &newNode, level)) return false;
    Node* oldRoot = *root;
    Node* top = AllocNode();
    top->level = oldRoot->level + 1;
    top->branches[0] = {NodeCover(oldRoot), oldRoot, nullptr};
    top->branches[1] = {NodeCover(newNode), newNode, nullptr};
    top->count = 2;
    *root = top;
    return true;
}

bool RTree::InsertRec(const Branch& branch, Node* node, Node** newNode, int32_t level) {
    if (node->level > level) {
        int i = PickBranch(branch.rect, node);
        Node* other = nullptr;
        if (!InsertRec(branch, node->branches[i].child, &other, level)) {
            node->branches[i].rect = Union(node->branches[i].rect, branch.rect);
            return false;
        }
        node->branches[i].rect = NodeCover(node->branches[i].child);
        Branch added{NodeCover(other), other, nullptr};
        if (node->count < kMaxEntries) {
            node->branches[node->count++] = added;
            return false;
        }
        Split(node, added, newNode);
        return true;
    }
    if (node->count < kMaxEntries) {
        node->branches[node->count++] = branch;
        return false;
    }
    Split(node, branch, newNode);
    return true;
}

void RTree::Split(Node* node, const Branch& extra, Node** newNode) {
    constexpr int kTotal = kMaxEntries + 1;
    Branch buf[kTotal];
    for (int i = 0; i < kMaxEntries; ++i) buf[i] = node->branches[i];
    buf[kMaxEntries] = extra;
    RTreeRect cover = buf[0].rect;
    for (int i = 1; i < kTotal; ++i) cover = Union(cover, buf[i].rect);
    float areas[kTotal];
    for (int i = 0; i < kTotal; ++i) areas[i] = Area(buf[i].rect);

    // Seeds: the pair wasting the most area.
    int seed0 = 0, seed1 = 1;
    float worst = -Area(cover) - 1;
    for (int i = 0; i < kTotal - 1; ++i) {
        for (int j = i + 1; j < kTotal; ++j) {
            float waste = Area(Union(buf[i].rect, buf[j].rect)) - areas[i] - areas[j];
            if (waste > worst) {
                worst = waste;
                seed0 = i;
                seed1 = j;
            }
        }
    }
    int group[kTotal];
    std::fill(group, group + kTotal, -1);
    RTreeRect cov[2] = {buf[seed0].rect, buf[seed1].rect};
    float area[2] = {areas[seed0], areas[seed1]};
    int count[2] = {1, 1};
    group[seed0] = 0;
    group[seed1] = 1;
    const int limit = kTotal - kMinEntries;
    while (count[0] + count[1] < kTotal && count[0] < limit && count[1] < limit) {
        int chosen = -1, chosenGroup = 0;
        float biggest = -1;
        for (int i = 0; i < kTotal; ++i) {
            if (group[i] >= 0) continue;
            float g0 = Area(Union(cov[0], buf[i].rect)) - area[0];
            float g1 = Area(Union(cov[1], buf[i].rect)) - area[1];
            float d = g1 - g0;
            int pref = d >= 0 ? 0 : 1;
            float ad = std::fabs(d);
            if (ad > biggest || (ad == biggest && chosen >= 0 && count[pref] < count[chosenGroup])) {
                biggest = ad;
                chosen = i;
                chosenGroup = pref;
            }
        }
        if (chosen < 0) break;
        group[chosen] = chosenGroup;
        cov[chosenGroup] = Union(cov[chosenGroup], buf[chosen].rect);
        area[chosenGroup] = Area(cov[chosenGroup]);
        ++count[chosenGroup];
    }
    for (int i = 0; i < kTotal; ++i) {
        if (group[i] >= 0) continue;
        int g = count[0] < limit ? 0 : 1;
        group[i] = g;
        ++count[g];
    }
    Node* other = AllocNode();
    other->level = node->level;
    node->count = 0;
    for (int i = 0; i < kTotal; ++i) {
        Node* target = group[i] == 0 ? node : other;
        target->branches[target->count++] = buf[i];
    }
    *newNode = other;
}

namespace {
bool SearchRec(const RTree::Node* n, const RTreeRect& q, int32_t* hits, RTree::Visitor visitor, void* context) {
    for (int i = 0; i < n->count; ++i) {
        const RTree::Branch& b = n->branches[i];
        if (!Overlaps(q, b.rect)) continue;
        if (n->level > 0) {
            if (!SearchRec(b.child, q, hits, visitor, context)) return false;
        } else {
            ++*hits;
            if (visitor && !visitor(b.entry, b.rect, context)) return false;
        }
    }
    return true;
}
}  // namespace

int32_t RTree::Search(const float min[2], const float max[2], Visitor visitor, void* context) const {
    RTreeRect q{min[0], min[1], max[0], max[1]};
    int32_t hits = 0;
    SearchRec(root_, q, &hits, visitor, context);
    return hits;
}

bool RTree::SegmentMeetsRect(const RTreeRect& r, float x, float y, float dx, float dy) {
    float maxX = r.maxX + 1, maxY = r.maxY + 1;
    if (x >= maxX || x + dx < r.minX) return false;
    if (std::min(y, y + dy) >= maxY || r.minY > std::max(y, y + dy)) return false;
    // The y range of the segment over the rectangle's x range. The range ends
    // at max x + 1, where the rectangle ends, so that a steep segment through
    // its last column is met (the shape tests see that column too).
    float y0 = y, y1 = y + dy;
    if (dx > 0) {
        if (x < r.minX) y0 = y + dy * (r.minX - x) / dx;
        if (x + dx > maxX) y1 = y + dy * (maxX - x) / dx;
    }
    if (y0 < r.minY && y1 < r.minY) return false;
    if (y0 >= maxY && y1 >= maxY) return false;
    return true;
}

bool RTree::SearchSegment(const Node* node, float x, float y, float dx, float dy, int32_t* hits, Visitor visitor,
                          void* context) const {
    for (int i = 0; i < node->count; ++i) {
        const Branch& b = node->branches[i];
        if (!SegmentMeetsRect(b.rect, x, y, dx, dy)) continue;
        if (node->level > 0) {
            if (!SearchSegment(b.child, x, y, dx, dy, hits, visitor, context)) return false;
        } else {
            if (hits) ++*hits;
            if (visitor && !visitor(b.entry, b.rect, context)) return false;
        }
    }
    return true;
}

bool RTree::Remove(const RTreeRect& rect, void* entry) { return RemoveFrom(&rect, entry); }

bool RTree::RemoveAnywhere(void* entry) { return RemoveFrom(nullptr, entry); }

// Deletes the entry, re-inserting the entries of nodes that fell under the
// minimum. With no rectangle every branch is searched.
bool RTree::RemoveFrom(const RTreeRect* rect, void* entry) {
    std::vector<Node*> reinsert;
    if (!RemoveRec(rect, entry, root_, reinsert)) return false;
    for (Node* n : reinsert) {
        for (int i = 0; i < n->count; ++i) InsertBranch(n->branches[i], &root_, n->level);
        FreeNode(n);
    }
    // A root with one child gives way to it.
    while (root_->level > 0 && root_->count == 1) {
        Node* child = root_->branches[0].child;
        FreeNode(root_);
        root_ = child;
    }
    return true;
}

bool RTree::RemoveRec(const RTreeRect* rect, void* entry, Node* node, std::vector<Node*>& reinsert) {
    if (node->level > 0) {
        for (int i = 0; i < node->count; ++i) {
            Branch& b = node->branches[i];
            if (rect && !Overlaps(*rect, b.rect)) continue;
            if (!RemoveRec(rect, entry, b.child, reinsert)) continue;
            if (b.child->count >= kMinEntries) {
                b.rect = NodeCover(b.child);
            } else {
                reinsert.push_back(b.child);
                node->branches[i] = node->branches[--node->count];
            }
            return true;
        }
        return false;
    }
    for (int i = 0; i < node->count; ++i) {
        if (node->branches[i].entry == entry) {
            node->branches[i] = node->branches[--node->count];
            return true;
        }
    }
    return false;
}
