// Instance queries against a brute-force reference on seeded random layouts,
// and the edge cases of the place, move and counting cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/rooms/CollisionQuery.h"
#include "room_collision_world.h"
#include "support/ErrorCapture.h"

namespace {

void SetParent(int32_t child, int32_t parent) {
    ObjectDefinition* c = Object_Get(child);
    ObjectDefinition* p = Object_Get(parent);
    c->parent = p;
    c->parentIndex = parent;
    ChildMap_Insert(p->children, child, c);
}

class QueryTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        kit_.Start();
        CollisionWorldKit::BoxSprite(0, 16, 16, 8, 8);
        CollisionWorldKit::BoxSprite(1, 7, 23, 0, 0);
        CollisionWorldKit::BoxSprite(2, 40, 6, 20, 3);
        CollisionWorldKit::BoxSprite(3, 3, 3, 1, 1);
    }
    void TearDown() override { kit_.Stop(); }

    bool InPlay(const CInstance* i) { return !(i->instanceFlags & INSTANCE_SKIP_MASK); }

    std::vector<CInstance*> Candidates(int32_t target) {
        std::vector<CInstance*> out;
        for (CInstance* i : CollisionWorldKit::Active()) {
            bool match = target == COLLISION_TARGET_ALL || Collision_InstanceMatchesTarget(i, target);
            if (match && InPlay(i)) out.push_back(i);
        }
        return out;
    }

    template <typename Test>
    std::set<CInstance*> Brute(int32_t target, CInstance* skip, Test test) {
        std::set<CInstance*> out;
        for (CInstance* i : Candidates(target))
            if (i != skip && test(i)) out.insert(i);
        return out;
    }

    // A found-first answer agrees with the reference set.
    static void CheckFirst(CInstance* first, const std::set<CInstance*>& ref, const std::string& what) {
        if (ref.empty()) EXPECT_EQ(first, nullptr) << what;
        else EXPECT_TRUE(first && ref.count(first)) << what;
    }

    CollisionWorldKit kit_;
};

}  // namespace

TEST_P(QueryTest, AgreesWithBruteForceOnRandomLayouts) {
    g_GameOptions.collisionRounding = GetParam();
    std::mt19937 rng(GetParam() ? 77 : 78);
    std::uniform_real_distribution<float> pos(0, 400), step(-20, 20), coin(0, 1);
    int32_t walls = CollisionWorldKit::AddObject(0, true);
    int32_t movers = CollisionWorldKit::AddObject(1);
    int32_t parent = CollisionWorldKit::AddObject(2);
    int32_t child = CollisionWorldKit::AddObject(3);
    SetParent(child, parent);
    CollisionWorldKit::AddCollisionEvent(movers, walls);
    Collision_RebuildTree(true);
    const int32_t objects[] = {walls, movers, parent, child};
    std::vector<CInstance*> all;
    for (int i = 0; i < 160; ++i) {
        CInstance* inst = kit_.Add(objects[i % 4], pos(rng), pos(rng));
        if (coin(rng) < 0.2f) Instance_SetImageXScale(inst, 0.5f + 2 * coin(rng));
        if (coin(rng) < 0.1f) Instance_SetImageYScale(inst, -1);
        all.push_back(inst);
    }
    all[3]->instanceFlags |= INSTANCE_MARKED;
    all[8]->instanceFlags |= INSTANCE_DEACTIVATE_REQUEST;

    size_t areaHits = 0, placeHits = 0, pointHits = 0;
    for (int round = 0; round < 40; ++round) {
        // Some instances move between queries: the tree must follow them.
        for (int k = 0; k < 20; ++k) {
            CInstance* m = all[(size_t)(rng() % all.size())];
            Instance_SetPosition(m, m->x + step(rng), m->y + step(rng));
        }
        const int32_t targets[] = {COLLISION_TARGET_ALL, walls, movers, parent, child, all[(size_t)round]->id};
        const int32_t target = targets[round % 6];
        CInstance* self = all[(size_t)(rng() % all.size())];
        float x1 = pos(rng), y1 = pos(rng), x2 = x1 + step(rng) * 4, y2 = y1 + step(rng) * 4;
        const bool precise = coin(rng) < 0.5f;
        const std::string what = "round " + std::to_string(round) + " target " + std::to_string(target);

        auto rectTest = [&](CInstance* i) { return Instance_CollidesWithRect(i, x1, y1, x2, y2, precise); };
        auto lineTest = [&](CInstance* i) { return Instance_CollidesWithLine(i, x1, y1, x2, y2, precise); };
        auto ellTest = [&](CInstance* i) { return Instance_CollidesWithEllipse(i, x1, y1, x2, y2, precise); };
        auto pointTest = [&](CInstance* i) { return Instance_CollidesWithPoint(i, x1, y1, precise); };
        struct {
            const char* name;
            CInstance* (*query)(QVObjectBase*, float, float, float, float, int32_t, bool, bool, CollisionList*);
        } areaQueries[] = {{"rectangle", Collision_Rectangle}, {"line", Collision_Line}, {"ellipse", Collision_Ellipse}};
        for (int q = 0; q < 3; ++q) {
            for (bool notMe : {false, true}) {
                auto ref = q == 0   ? Brute(target, notMe ? self : nullptr, rectTest)
                           : q == 1 ? Brute(target, notMe ? self : nullptr, lineTest)
                                    : Brute(target, notMe ? self : nullptr, ellTest);
                CollisionList list;
                EXPECT_EQ(areaQueries[q].query(self, x1, y1, x2, y2, target, precise, notMe, &list), nullptr);
                EXPECT_EQ(std::set<CInstance*>(list.begin(), list.end()), ref) << areaQueries[q].name << " " << what;
                EXPECT_EQ(list.size(), ref.size()) << areaQueries[q].name << " lists each instance once";
                areaHits += ref.size();
                CheckFirst(areaQueries[q].query(self, x1, y1, x2, y2, target, precise, notMe, nullptr), ref,
                           std::string(areaQueries[q].name) + " " + what);
                // Swapped corners find the same.
                CollisionList swapped;
                areaQueries[q].query(self, x2, y2, x1, y1, target, precise, notMe, &swapped);
                EXPECT_EQ(std::set<CInstance*>(swapped.begin(), swapped.end()), ref) << what;
            }
        }
        {
            auto ref = Brute(target, nullptr, pointTest);
            CollisionList list;
            Collision_Point(self, x1, y1, target, precise, false, &list);
            EXPECT_EQ(std::set<CInstance*>(list.begin(), list.end()), ref) << "point " << what;
            // Scans answer in list order.
            CInstance* first = Collision_Point(self, x1, y1, target, precise, false, nullptr);
            EXPECT_EQ(first, list.empty() ? nullptr : list.front());
            pointHits += ref.size();
        }

        // Place tests: self moved to (x1, y1), every other instance in play.
        const float ox = self->x, oy = self->y;
        std::set<CInstance*> meets, solids;
        {
            Instance_SetPosition(self, x1, y1);
            Instance_ComputeBoundingBox(self, false);
            meets = Brute(target, self, [&](CInstance* i) { return Instance_CollidesWithInstance(self, i, true); });
            solids = Brute(COLLISION_TARGET_ALL, self, [&](CInstance* i) {
                return (i->instanceFlags & INSTANCE_SOLID) && Instance_CollidesWithInstance(self, i, true);
            });
            Instance_SetPosition(self, ox, oy);
        }
        CollisionList placed;
        EXPECT_EQ(Collision_InstancePlace(self, x1, y1, target, &placed), nullptr);
        EXPECT_EQ(std::set<CInstance*>(placed.begin(), placed.end()), meets) << "instance_place " << what;
        placeHits += meets.size() + solids.size();
        CheckFirst(Collision_InstancePlace(self, x1, y1, target, nullptr), meets, "instance_place " + what);
        EXPECT_EQ(Instance_PlaceMeeting(self, target, x1, y1), !meets.empty()) << what;
        EXPECT_EQ(Instance_PlaceEmpty(self, x1, y1, target), meets.empty()) << what;
        EXPECT_EQ(Instance_PlaceFree(self, x1, y1), solids.empty()) << what;
        EXPECT_EQ(self->x, ox);
        EXPECT_EQ(self->y, oy);

        // Counting and distances scan lists.
        if (target < OBJECT_INDEX_LIMIT) {
            auto cands = Candidates(target);
            EXPECT_EQ(Instance_Number(target), (int32_t)cands.size()) << what;
            CInstance* near = nullptr;
            float best = 3.4e38f;
            for (CInstance* i : cands) {
                float d = (i->x - x1) * (i->x - x1) + (i->y - y1) * (i->y - y1);
                if (d < best) best = d, near = i;
            }
            EXPECT_EQ(Instance_Nearest(x1, y1, target), near) << what;
        }
    }
    // The layouts are dense enough that every kind of query meets something.
    EXPECT_GT(areaHits, 40u);
    EXPECT_GT(pointHits, 0u);
    EXPECT_GT(placeHits, 10u);
}

INSTANTIATE_TEST_SUITE_P(Rounding, QueryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rounded" : "Unrounded"; });

namespace {

class QueryEdgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        CollisionWorldKit::BoxSprite(0, 10, 10);
        wall_ = CollisionWorldKit::AddObject(0, true);
        mover_ = CollisionWorldKit::AddObject(0);
        Collision_RebuildTree(true);
    }
    void TearDown() override { kit_.Stop(); }
    CollisionWorldKit kit_;
    int32_t wall_ = 0, mover_ = 0;
};

}  // namespace

TEST_F(QueryEdgeTest, InstancePlaceNeverFindsTheCaller) {
    CInstance* a = kit_.Add(mover_, 0, 0);
    CInstance* b = kit_.Add(mover_, 5, 5);
    for (int32_t target : {COLLISION_TARGET_ALL, mover_, a->id}) {
        CollisionList found;
        Collision_InstancePlace(a, a->x, a->y, target, &found);
        EXPECT_EQ(found, target == a->id ? CollisionList{} : CollisionList{b}) << target;
    }
    // Not-me with the caller's own id finds nothing.
    EXPECT_EQ(Collision_Rectangle(a, -100, -100, 100, 100, a->id, false, true, nullptr), nullptr);
    EXPECT_EQ(Collision_Rectangle(a, -100, -100, 100, 100, a->id, false, false, nullptr), a);
}

TEST_F(QueryEdgeTest, MoveContactAndOutside) {
    CInstance* m = kit_.Add(mover_, 0, 0);
    kit_.Add(wall_, 50, -5);  // 50..60
    Instance_MoveContact(m, 0, 0, false);  // distance 0: up to 1000 steps
    EXPECT_EQ(m->x, 40);                   // 40..50 touches the wall
    Instance_SetPosition(m, 100, 0);
    Instance_MoveContact(m, 0, 0, false);  // nothing in the way: 1000 pixels at most
    EXPECT_FLOAT_EQ(m->x, 1100);
    Instance_SetPosition(m, 0, 0);
    Instance_MoveContact(m, 0, 7.5f, false);  // 7.5 steps round half to even: 8
    EXPECT_EQ(m->x, 8);

    // Outside: already free does not move; inside moves out step by step.
    Instance_SetPosition(m, 0, 0);
    Instance_MoveOutside(m, 180, 0, true);
    EXPECT_EQ(m->x, 0);
    Instance_SetPosition(m, 52, 0);
    Instance_MoveOutside(m, 180, 0, true);
    EXPECT_EQ(m->x, 40);
}

TEST_F(QueryEdgeTest, MoveBounceTurnsOffWalls) {
    CInstance* m = kit_.Add(mover_, 30, 0);
    kit_.Add(wall_, 42, 0);
    Instance_SetHSpeed(m, 4);
    Instance_SetVSpeed(m, 2);
    Instance_MoveBounce(m, false, false);  // free ahead vertically, blocked horizontally
    EXPECT_EQ(m->hspeed, -4);
    EXPECT_EQ(m->vspeed, 2);
    // Advanced: heading straight into a wall reflects the direction.
    CInstance* n = kit_.Add(mover_, 100, 100);
    kit_.Add(wall_, 112, 80);
    kit_.Add(wall_, 112, 90);
    kit_.Add(wall_, 112, 100);
    kit_.Add(wall_, 112, 110);
    kit_.Add(wall_, 112, 120);
    Instance_SetSpeed(n, 0);
    Instance_SetDirection(n, 0);
    Instance_SetSpeed(n, 5);
    Instance_MoveBounce(n, true, false);
    EXPECT_NEAR(std::fmod(n->direction, 360.0f), 180.0f, 0.01f);
}

TEST_F(QueryEdgeTest, NearestAndFurthestTies) {
    CInstance* a = kit_.Add(mover_, 10, 0);
    CInstance* b = kit_.Add(mover_, -10, 0);
    CInstance* c = kit_.Add(mover_, 0, 20);
    EXPECT_EQ(Instance_Nearest(0, 0, mover_), a);
    EXPECT_EQ(Instance_Furthest(0, 0, mover_), c);
    EXPECT_EQ(Instance_Nearest(0, 0, COLLISION_TARGET_ALL), a);
    EXPECT_EQ(Instance_Nearest(0, 0, a->id), nullptr);
    b->instanceFlags |= INSTANCE_MARKED;
    a->instanceFlags |= INSTANCE_MARKED;
    EXPECT_EQ(Instance_Nearest(0, 0, mover_), c);
    CollisionWorldKit::HasRoom() = false;
    EXPECT_EQ(Instance_Nearest(0, 0, mover_), nullptr);
    EXPECT_EQ(Instance_Number(mover_), 0);
}

TEST_F(QueryEdgeTest, NumberCountsPendingObjectChanges) {
    CInstance* a = kit_.Add(mover_, 0, 0);
    kit_.Add(mover_, 0, 0);
    kit_.Add(wall_, 50, 50);
    EXPECT_EQ(Instance_Number(mover_), 2);
    EXPECT_EQ(Instance_Number(COLLISION_TARGET_ALL), 3);
    Instance_ChangeObject(a, wall_);  // applied at the end of the stage
    EXPECT_EQ(Instance_Number(wall_), 2);
    EXPECT_EQ(Instance_Number(mover_), 1);
    EXPECT_EQ(Instance_Number(a->id), 1);
    EXPECT_EQ(Instance_Number(999), 0);
}

TEST_F(QueryEdgeTest, NonInstanceSelfIsRefused) {
    ErrorCapture errors;
    kit_.Add(mover_, 0, 0);
    EXPECT_EQ(Collision_InstancePlace(nullptr, 0, 0, COLLISION_TARGET_ALL, nullptr), nullptr);
    EXPECT_FALSE(Instance_PlaceMeeting(nullptr, COLLISION_TARGET_ALL, 0, 0));
    EXPECT_TRUE(Instance_PlaceEmpty(nullptr, 0, 0, COLLISION_TARGET_ALL));
    EXPECT_TRUE(Instance_PlaceFree(nullptr, 0, 0));
    Instance_MoveSnap(nullptr, 8, 8);
    ASSERT_FALSE(errors.messages().empty());
    for (const auto& m : errors.messages()) EXPECT_EQ(m, "current self is not an instance");
}

TEST_F(QueryEdgeTest, MoveSnapRoundsHalfToEven) {
    CInstance* a = kit_.Add(mover_, 12, 20);
    Instance_MoveSnap(a, 8, 0);
    EXPECT_EQ(a->x, 16);  // 1.5 -> 2
    EXPECT_EQ(a->y, 20);
    Instance_SetPosition(a, 20, 4);
    Instance_MoveSnap(a, 8, 8);
    EXPECT_EQ(a->x, 16);  // 2.5 -> 2
    EXPECT_EQ(a->y, 0);   // 0.5 -> 0
    Instance_MoveTowardsPoint(a, 16, 10, 2);
    EXPECT_EQ(a->direction, 270);
    EXPECT_FLOAT_EQ(a->vspeed, 2);
}
