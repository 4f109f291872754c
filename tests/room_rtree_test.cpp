// The collision R-tree: splits, searches with touching edges, segments, removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "runtime/rooms/RTree.h"

namespace {

bool Collect(void* entry, const RTreeRect&, void* context) {
    static_cast<std::vector<intptr_t>*>(context)->push_back((intptr_t)entry);
    return true;
}

void InsertBox(RTree& t, float x0, float y0, float x1, float y1, intptr_t id) {
    float mn[2] = {x0, y0}, mx[2] = {x1, y1};
    t.Insert(mn, mx, (void*)id);
}

std::vector<intptr_t> Query(const RTree& t, float x0, float y0, float x1, float y1) {
    std::vector<intptr_t> out;
    float mn[2] = {x0, y0}, mx[2] = {x1, y1};
    t.Search(mn, mx, Collect, &out);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(RTree, SeventhEntrySplitsTheRootLeaf) {
    RTree t;
    for (int i = 0; i < 6; ++i) InsertBox(t, i * 10.f, 0, i * 10.f + 5, 5, i + 1);
    EXPECT_EQ(t.Root()->level, 0);
    InsertBox(t, 60, 0, 65, 5, 7);
    const RTree::Node* root = t.Root();
    ASSERT_EQ(root->level, 1);
    ASSERT_EQ(root->count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(root->branches[i].child->level, 0);
        EXPECT_GE(root->branches[i].child->count, RTree::kMinEntries);
    }
    EXPECT_EQ(Query(t, -100, -100, 1000, 1000).size(), 7u);
}

TEST(RTree, TouchingEdgesAreFound) {
    RTree t;
    InsertBox(t, 0, 0, 10, 10, 1);
    EXPECT_EQ(Query(t, 10, 10, 20, 20), std::vector<intptr_t>{1});
    EXPECT_TRUE(Query(t, 10.01f, 0, 20, 5).empty());
}

TEST(RTree, AgreesWithBruteForceAndSurvivesRemoval) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(0, 1000), size(1, 40);
    RTree t(16);  // small blocks: several pool blocks get used
    std::vector<RTreeRect> boxes;
    for (int i = 0; i < 500; ++i) {
        float x = pos(rng), y = pos(rng);
        boxes.push_back({x, y, x + size(rng), y + size(rng)});
        InsertBox(t, boxes.back().minX, boxes.back().minY, boxes.back().maxX, boxes.back().maxY, i);
    }
    std::set<intptr_t> removed;
    for (int i = 0; i < 500; i += 3) {
        ASSERT_TRUE(t.Remove(boxes[(size_t)i], (void*)(intptr_t)i));
        removed.insert(i);
    }
    EXPECT_FALSE(t.Remove(boxes[0], (void*)(intptr_t)0));
    for (int q = 0; q < 50; ++q) {
        float x = pos(rng), y = pos(rng);
        RTreeRect r{x, y, x + 100, y + 100};
        std::vector<intptr_t> expected;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const RTreeRect& b = boxes[i];
            bool hit = !(r.minX > b.maxX || r.maxX < b.minX || r.minY > b.maxY || r.maxY < b.minY);
            if (hit && !removed.count((intptr_t)i)) expected.push_back((intptr_t)i);
        }
        ASSERT_EQ(Query(t, r.minX, r.minY, r.maxX, r.maxY), expected);
    }
}

TEST(RTree, SegmentTest) {
    RTreeRect r{10, 10, 20, 20};  // covers [10, 21) x [10, 21)
    struct {
        float x, y, dx, dy;
        bool meets;
    } cases[] = {
        {0, 15, 30, 0, true},    // straight through
        {0, 0, 9, 9, false},     // stops short
        {0, 0, 30, 30, true},    // diagonal through the corner region
        {0, 30, 30, -5, false},  // passes above (y beyond max + 1)
        {21, 0, 5, 30, false},   // starts at max x + 1
        {0, 0, 10, 40, false},   // crosses x = 10 at y = 40: past the box
        {15, 15, 0, 0, true},    // a point inside
        {20.5f, 0, 0.1f, 30, true},  // steep through the last column [20, 21)
    };
    for (auto& c : cases) EXPECT_EQ(RTree::SegmentMeetsRect(r, c.x, c.y, c.dx, c.dy), c.meets) << c.x << "," << c.y;
}

namespace {

// Walks the tree checking its shape: every node but the root holds at least
// the minimum, leaves are all at level 0 under a consistent level count, and
// every branch rectangle is exactly the cover of its child. Answers the
// number of nodes reached and adds the leaf entries to `entries`.
int CheckNode(const RTree::Node* n, bool isRoot, std::vector<intptr_t>* entries) {
    if (!isRoot) {
        EXPECT_GE(n->count, RTree::kMinEntries);
    }
    EXPECT_LE(n->count, RTree::kMaxEntries);
    if (n->level == 0) {
        for (int i = 0; i < n->count; ++i) entries->push_back((intptr_t)n->branches[i].entry);
        return 1;
    }
    int nodes = 1;
    for (int i = 0; i < n->count; ++i) {
        const RTree::Node* c = n->branches[i].child;
        EXPECT_EQ(c->level, n->level - 1);
        RTreeRect cover = RTree::NodeCover(c);
        const RTreeRect& r = n->branches[i].rect;
        EXPECT_TRUE(r.minX == cover.minX && r.minY == cover.minY && r.maxX == cover.maxX && r.maxY == cover.maxY);
        nodes += CheckNode(c, false, entries);
    }
    return nodes;
}

}  // namespace

TEST(RTree, RemovalReinsertsUnderfullNodesAndReusesThem) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(0, 500), size(0, 30);
    RTree t(8);
    std::vector<RTreeRect> boxes;
    for (int i = 0; i < 300; ++i) {
        float x = pos(rng), y = pos(rng);
        boxes.push_back({x, y, x + size(rng), y + size(rng)});
        InsertBox(t, boxes.back().minX, boxes.back().minY, boxes.back().maxX, boxes.back().maxY, i);
    }
    std::vector<int> order(300);
    for (int i = 0; i < 300; ++i) order[(size_t)i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::set<intptr_t> left(order.begin(), order.end());
    int peakNodes = t.NodesInUse();
    for (size_t k = 0; k < order.size(); ++k) {
        int i = order[k];
        ASSERT_TRUE(t.Remove(boxes[(size_t)i], (void*)(intptr_t)i)) << i;
        left.erase(i);
        if (k % 25 == 0 || left.size() < 10) {
            std::vector<intptr_t> entries;
            int reached = CheckNode(t.Root(), true, &entries);
            EXPECT_EQ(reached, t.NodesInUse());  // nodes taken out went back to the pool
            EXPECT_EQ(std::set<intptr_t>(entries.begin(), entries.end()), left);
            EXPECT_EQ(entries.size(), left.size());
            if (t.Root()->level > 0) {
                EXPECT_GE(t.Root()->count, 2);  // a one-child root gives way
            }
        }
    }
    EXPECT_EQ(t.Root()->level, 0);
    EXPECT_EQ(t.Root()->count, 0);
    EXPECT_EQ(t.NodesInUse(), 1);
    // Refilling takes nodes from the free list before new pool blocks.
    for (int i = 0; i < 300; ++i)
        InsertBox(t, boxes[(size_t)i].minX, boxes[(size_t)i].minY, boxes[(size_t)i].maxX, boxes[(size_t)i].maxY, i);
    std::vector<intptr_t> entries;
    EXPECT_EQ(CheckNode(t.Root(), true, &entries), t.NodesInUse());
    EXPECT_EQ(entries.size(), 300u);
    EXPECT_LE(t.NodesInUse(), peakNodes + 8);
}

TEST(RTree, SplitSeedsAndBalance) {
    // Seven boxes in two far clusters: the split keeps the clusters apart.
    RTree t;
    for (int i = 0; i < 4; ++i) InsertBox(t, i * 2.f, 0, i * 2.f + 1, 1, i);
    for (int i = 0; i < 3; ++i) InsertBox(t, 1000 + i * 2.f, 0, 1000 + i * 2.f + 1, 1, 10 + i);
    const RTree::Node* root = t.Root();
    ASSERT_EQ(root->count, 2);
    for (int b = 0; b < 2; ++b) {
        const RTree::Node* leaf = root->branches[b].child;
        bool low = (intptr_t)leaf->branches[0].entry < 10;
        for (int i = 0; i < leaf->count; ++i) EXPECT_EQ((intptr_t)leaf->branches[i].entry < 10, low);
    }
    EXPECT_EQ(root->branches[0].child->count + root->branches[1].child->count, 7);
}
