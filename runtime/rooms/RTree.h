// RTree: the spatial index of instance bounding boxes.
//
// A Guttman R-tree with at most 6 and at least 2 entries per node, quadratic
// split and area as the measure. Nodes come from 1,024-node pool blocks and a
// free list; no node is allocated or freed one by one, and destroying the
// tree frees every node at once. Entries are opaque pointers (instances).
#pragma once

#include <cstdint>
#include <vector>

struct RTreeRect {
    float minX, minY, maxX, maxY;  // normalised: min <= max on each axis
};

class RTree {
public:
    static constexpr int kMaxEntries = 6;
    static constexpr int kMinEntries = 2;

    struct Node;
    struct Branch {
        RTreeRect rect;
        Node* child;   // inner nodes
        void* entry;   // leaves
    };
    struct Node {
        int32_t count;  // 0..6
        int32_t level;  // 0 for a leaf; -1 in a freshly taken node
        Branch branches[kMaxEntries];
    };

    // Called for every hit; false stops the search.
    using Visitor = bool (*)(void* entry, const RTreeRect& rect, void* context);

    explicit RTree(int32_t nodesPerBlock = 1024);
    virtual ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const float min[2], const float max[2], void* entry);
    // Inserts a branch at a level (re-insertion of underfull nodes' entries);
    // true when the root was split.
    bool InsertBranch(const Branch& branch, Node** root, int32_t level);
    // Removes an entry with that rectangle; false when it is not in the tree.
    bool Remove(const RTreeRect& rect, void* entry);
    // Removes an entry wherever it is filed, whatever rectangle it was filed
    // under; false when it is not in the tree.
    bool RemoveAnywhere(void* entry);
    // Hits of entries whose rectangle overlaps the query (edges included).
    int32_t Search(const float min[2], const float max[2], Visitor visitor, void* context) const;
    // Walks entries that the segment (x, y) → (x + dx, y + dy), dx >= 0, meets.
    bool SearchSegment(const Node* node, float x, float y, float dx, float dy, int32_t* hits, Visitor visitor,
                       void* context) const;
    static bool SegmentMeetsRect(const RTreeRect& r, float x, float y, float dx, float dy);

    static RTreeRect NodeCover(const Node* node);
    Node* Root() const { return root_; }
    Node** RootSlot() { return &root_; }
    Node* AllocNode();
    void FreeNode(Node* node);
    int32_t NodesInUse() const { return inUse_; }

private:
    bool InsertRec(const Branch& branch, Node* node, Node** newNode, int32_t level);
    void Split(Node* node, const Branch& extra, Node** newNode);
    bool RemoveRec(const RTreeRect* rect, void* entry, Node* node, std::vector<Node*>& reinsert);
    bool RemoveFrom(const RTreeRect* rect, void* entry);

    int32_t perBlock_;
    std::vector<Node*> blocks_;
    int32_t usedInLast_ = 0;
    Node* freeList_ = nullptr;
    int32_t inUse_ = 0;
    Node* root_ = nullptr;
};
