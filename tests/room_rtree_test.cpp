// The collision R-tree: splits, searches with touching edges, segments, removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "Files/Room/RTree.h"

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
    };
    for (auto& c : cases) EXPECT_EQ(RTree::SegmentMeetsRect(r, c.x, c.y, c.dx, c.dy), c.meets) << c.x << "," << c.y;
}
