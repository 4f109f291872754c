// The collision stage and the tree's upkeep: event traces against solid
// walls, the pair rule, and the tree following instances as they move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/RTree.h"
#include "room_collision_world.h"

namespace {

struct StageEvent {
    int frame;
    int32_t self, other, otherObject;
    float selfX;
    bool operator==(const StageEvent& o) const {
        return std::tie(frame, self, other, otherObject, selfX) ==
               std::tie(o.frame, o.self, o.other, o.otherObject, o.selfX);
    }
};

std::ostream& operator<<(std::ostream& os, const StageEvent& e) {
    return os << "{frame " << e.frame << ", " << e.self << " meets " << e.other << " (object " << e.otherObject
              << ") at x " << e.selfX << "}";
}

class CollisionStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        Trace().clear();
        Frame() = 0;
        OnEvent() = nullptr;
        CollisionWorldKit::BoxSprite(0, 16, 16);  // walls
        CollisionWorldKit::BoxSprite(1, 8, 8);    // balls
    }
    void TearDown() override { kit_.Stop(); }

    static std::vector<StageEvent>& Trace() {
        static std::vector<StageEvent> t;
        return t;
    }
    static int& Frame() {
        static int f;
        return f;
    }
    static void (*&OnEvent())(CInstance*, CInstance*) {
        static void (*fn)(CInstance*, CInstance*);
        return fn;
    }
    static void Record(CInstance* self, CInstance* other, int32_t otherObject) {
        Trace().push_back({Frame(), self->id, other->id, otherObject, self->x});
        if (OnEvent()) OnEvent()(self, other);
    }

    // One frame: the motion stage, then the collision stage.
    void Step() {
        ++Frame();
        for (CInstance* i : CollisionWorldKit::Active()) {
            i->xprevious = i->x;
            i->yprevious = i->y;
            if (i->hspeed != 0 || i->vspeed != 0) Instance_SetPosition(i, i->x + i->hspeed, i->y + i->vspeed);
        }
        Event_ProcessCollisionEvents(&Record);
    }

    // Every instance in the tree, with the rectangle it is filed under.
    static std::vector<std::pair<CInstance*, RTreeRect>> TreeEntries() {
        std::vector<std::pair<CInstance*, RTreeRect>> out;
        const float mn[2] = {-1e9f, -1e9f}, mx[2] = {1e9f, 1e9f};
        Collision_Tree()->Search(
            mn, mx,
            [](void* e, const RTreeRect& r, void* c) {
                auto* v = static_cast<std::vector<std::pair<CInstance*, RTreeRect>>*>(c);
                v->emplace_back(static_cast<CInstance*>(static_cast<QVObjectBase*>(e)), r);
                return true;
            },
            &out);
        return out;
    }

    CollisionWorldKit kit_;
};

}  // namespace

TEST_F(CollisionStageTest, BallBouncesBetweenSolidWalls) {
    int32_t wall = CollisionWorldKit::AddObject(0, true);
    int32_t ball = CollisionWorldKit::AddObject(1);
    CollisionWorldKit::AddCollisionEvent(ball, wall);
    Collision_RebuildTree(true);
    CInstance* right = kit_.Add(wall, 32, 0);   // 32..48
    CInstance* left = kit_.Add(wall, -40, 0);   // -40..-24
    CInstance* b = kit_.Add(ball, 0, 4);        // 0..8
    Instance_SetHSpeed(b, 4);
    OnEvent() = [](CInstance* self, CInstance*) { Instance_SetHSpeed(self, -self->hspeed); };
    for (int f = 0; f < 30; ++f) Step();
    // Frame 7 moves the ball to 28..36 into the right wall: back to 24 before
    // the event, which turns it; the solid rule then moves it on to 20. It
    // meets the left wall at frame 19 the same way.
    std::vector<StageEvent> expected = {
        {7, b->id, right->id, wall, 24},
        {19, b->id, left->id, wall, -24},
    };
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(b->x, 24);  // turned at 19 to -20, then 11 frames of +4
}

TEST_F(CollisionStageTest, SolidRuleMovesBothBackAndAgainWhenStillMeeting) {
    int32_t wall = CollisionWorldKit::AddObject(0, true);
    int32_t ball = CollisionWorldKit::AddObject(1);
    CollisionWorldKit::AddCollisionEvent(ball, wall);
    Collision_RebuildTree(true);
    CInstance* w = kit_.Add(wall, 32, 0);
    CInstance* b = kit_.Add(ball, 20, 0);  // 20..28
    Instance_SetHSpeed(b, 8);
    Step();  // to 28..36: meets, back to 20, event at 20, moves to 28 again, still meets, back to 20
    ASSERT_EQ(Trace().size(), 1u);
    EXPECT_EQ(Trace()[0], (StageEvent{1, b->id, w->id, wall, 20}));
    EXPECT_EQ(b->x, 20);
    EXPECT_EQ(w->x, 32);
    Step();
    EXPECT_EQ(Trace().size(), 2u);  // pushing on keeps meeting
    EXPECT_EQ(b->x, 20);
}

TEST_F(CollisionStageTest, StillOverlappingPairAlternatesWhoGoesFirst) {
    int32_t a = CollisionWorldKit::AddObject(1);
    int32_t c = CollisionWorldKit::AddObject(1);
    CollisionWorldKit::AddCollisionEvent(a, c);
    CollisionWorldKit::AddCollisionEvent(c, a);
    Collision_RebuildTree(true);
    CInstance* x = kit_.Add(a, 0, 0);
    CInstance* y = kit_.Add(c, 4, 4);
    for (int f = 0; f < 4; ++f) Step();
    // Every frame one pair, both events; the partner of one stage is the
    // candidate of the next, so the first event alternates.
    ASSERT_EQ(Trace().size(), 8u);
    for (int f = 0; f < 4; ++f) {
        const StageEvent& first = Trace()[(size_t)f * 2];
        const StageEvent& second = Trace()[(size_t)f * 2 + 1];
        EXPECT_EQ(first.frame, f + 1);
        EXPECT_EQ(second.frame, f + 1);
        EXPECT_EQ(second.self, first.other);
        if (f > 0) {
            EXPECT_NE(first.self, Trace()[(size_t)f * 2 - 2].self) << "frame " << f + 1;
        }
    }
    EXPECT_TRUE(x != y);
}

TEST_F(CollisionStageTest, TwoMovingInstancesGiveOnePair) {
    int32_t a = CollisionWorldKit::AddObject(1);
    CollisionWorldKit::AddCollisionEvent(a, a);
    Collision_RebuildTree(true);
    CInstance* p = kit_.Add(a, 0, 0);
    CInstance* q = kit_.Add(a, 20, 0);
    Instance_SetHSpeed(p, 4);
    Instance_SetHSpeed(q, -4);
    for (int f = 0; f < 3; ++f) Step();  // frame 2: 8..16 and 12..20 meet
    ASSERT_EQ(Trace().size(), 4u);       // frames 2 and 3, one pair each, two events each
    EXPECT_EQ(Trace()[0].frame, 2);
    EXPECT_EQ(Trace()[1].frame, 2);
    EXPECT_EQ(Trace()[2].frame, 3);
    EXPECT_NE(Trace()[0].self, Trace()[1].self);
}

TEST_F(CollisionStageTest, InstanceDestroyedByAnEarlierEventIsNotMet) {
    int32_t a = CollisionWorldKit::AddObject(1);
    int32_t t = CollisionWorldKit::AddObject(1);
    CollisionWorldKit::AddCollisionEvent(a, t);
    Collision_RebuildTree(true);
    CInstance* hunter = kit_.Add(a, 0, 0);
    CInstance* t1 = kit_.Add(t, 2, 0);
    CInstance* t2 = kit_.Add(t, 4, 0);
    // The first event marks every target for removal.
    OnEvent() = [](CInstance*, CInstance*) {
        for (CInstance* i : CollisionWorldKit::Active())
            if (i->objectIndex != CollisionWorldKit::Active()[0]->objectIndex) i->instanceFlags |= INSTANCE_MARKED;
    };
    Step();
    ASSERT_EQ(Trace().size(), 1u);
    EXPECT_EQ(Trace()[0].self, hunter->id);
    EXPECT_TRUE(Trace()[0].other == t1->id || Trace()[0].other == t2->id);
}

TEST_F(CollisionStageTest, TreeFollowsMovingInstances) {
    int32_t wall = CollisionWorldKit::AddObject(0, true);
    int32_t ball = CollisionWorldKit::AddObject(1);
    int32_t idle = CollisionWorldKit::AddObject(1);  // neither solid nor with events
    CollisionWorldKit::AddCollisionEvent(ball, wall);
    Collision_RebuildTree(true);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(0, 500), step(-6, 6);
    std::vector<CInstance*> all;
    for (int i = 0; i < 60; ++i) all.push_back(kit_.Add(i % 3 == 0 ? wall : (i % 3 == 1 ? ball : idle), pos(rng), pos(rng)));
    for (int f = 0; f < 20; ++f) {
        for (CInstance* i : all)
            if (i->objectIndex == ball) Instance_SetPosition(i, i->x + step(rng), i->y + step(rng));
        if (f == 10) {
            Instance_RemoveFromCollisionTree(all[0]);
            all[0]->instanceFlags |= INSTANCE_MARKED;
        }
        Collision_FlushDirty();
        auto entries = TreeEntries();
        size_t expected = 0;
        for (CInstance* i : all) {
            bool listed = i->objectIndex != idle && !(i->instanceFlags & INSTANCE_MARKED);
            auto n = std::count_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == i; });
            ASSERT_EQ(n, listed ? 1 : 0) << "instance " << i->id << " frame " << f;
            if (!listed) continue;
            ++expected;
            auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.first == i; });
            EXPECT_EQ(it->second.minX, i->bboxLeft);
            EXPECT_EQ(it->second.maxY, i->bboxBottom);
            EXPECT_TRUE(i->instanceFlags & INSTANCE_IN_TREE);
        }
        EXPECT_EQ(entries.size(), expected);
    }
}

TEST_F(CollisionStageTest, NothingEntersTheTreeWithoutEventsSolidsOrQueries) {
    int32_t plain = CollisionWorldKit::AddObject(1);
    int32_t other = CollisionWorldKit::AddObject(1);
    Collision_RebuildTree(true);
    CInstance* p = kit_.Add(plain, 0, 0);
    CInstance* q = kit_.Add(other, 0, 0);
    Step();
    EXPECT_TRUE(TreeEntries().empty());
    EXPECT_FALSE(Instance_InCollisionRefreshList(p));
    // A query against one object fills the tree with that object only, once.
    EXPECT_EQ(Collision_Rectangle(nullptr, -5, -5, 5, 5, plain, false, false, nullptr), p);
    EXPECT_TRUE(Object_Get(plain)->flags & OBJECT_TREE_INSERTED);
    ASSERT_EQ(TreeEntries().size(), 1u);
    // A query against all instances adds the rest without a second entry for p.
    CollisionList found;
    Collision_Rectangle(nullptr, -5, -5, 5, 5, COLLISION_TARGET_ALL, false, false, &found);
    EXPECT_EQ(found.size(), 2u);
    auto entries = TreeEntries();
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(q->instanceFlags & INSTANCE_IN_TREE);
}

TEST_F(CollisionStageTest, RebuildAndResetKeepListsSound) {
    int32_t ball = CollisionWorldKit::AddObject(1);
    CollisionWorldKit::AddCollisionEvent(ball, ball);
    CInstance* a = kit_.Add(ball, 0, 0);
    CInstance* b = kit_.Add(ball, 100, 0);
    Collision_RebuildTree(true);
    EXPECT_TRUE(Instance_InCollisionCandidateList(a));
    EXPECT_EQ(TreeEntries().size(), 2u);
    Collision_ResetTree();
    EXPECT_FALSE(Instance_InCollisionCandidateList(a));
    EXPECT_TRUE(TreeEntries().empty());
    // Flags survive a reset; the next removal finds nothing and does no harm.
    Instance_RemoveFromCollisionTree(b);
    Collision_RebuildTree(false);
    EXPECT_EQ(TreeEntries().size(), 2u);
    // No room: the rebuilt tree stays empty.
    CollisionWorldKit::HasRoom() = false;
    Collision_RebuildTree(true);
    EXPECT_TRUE(TreeEntries().empty());
}

TEST_F(CollisionStageTest, SolidInstancesAreNotFiledTwiceByQueries) {
    int32_t rock = CollisionWorldKit::AddObject(0, true);  // solid, no events
    Collision_RebuildTree(true);
    CInstance* r = kit_.Add(rock, 0, 0);
    Collision_FlushDirty();
    ASSERT_EQ(TreeEntries().size(), 1u);
    EXPECT_EQ(Collision_Rectangle(nullptr, 0, 0, 4, 4, rock, false, false, nullptr), r);
    EXPECT_EQ(Collision_Rectangle(nullptr, 0, 0, 4, 4, COLLISION_TARGET_ALL, false, false, nullptr), r);
    EXPECT_EQ(TreeEntries().size(), 1u);
    // Its one entry goes with it; nothing is left behind to outlive it.
    Instance_RemoveFromCollisionTree(r);
    EXPECT_TRUE(TreeEntries().empty());
}

TEST_F(CollisionStageTest, PositionsThatAreNotNumbersStayOutOfTheTree) {
    int32_t wall = CollisionWorldKit::AddObject(0, true);
    Collision_RebuildTree(true);
    CInstance* w = kit_.Add(wall, 0, 0);
    CInstance* lost = kit_.Add(wall, 50, 50);
    Collision_FlushDirty();
    ASSERT_EQ(TreeEntries().size(), 2u);
    Instance_SetPosition(lost, std::nanf(""), 3);
    Collision_FlushDirty();
    EXPECT_EQ(TreeEntries().size(), 1u);
    EXPECT_FALSE(lost->instanceFlags & INSTANCE_IN_TREE);
    EXPECT_EQ(Collision_Rectangle(nullptr, -1e30f, -1e30f, 1e30f, 1e30f, wall, false, false, nullptr), w);
    EXPECT_FALSE(Instance_PlaceFree(lost, 0, 0));  // moved onto the other wall, it meets it
    Instance_PlaceFree(lost, std::nanf(""), 0);     // answers, touching nothing it cannot find again
    // Far but finite positions are filed and found.
    Instance_SetPosition(lost, 1e7f, -1e7f);
    EXPECT_EQ(Collision_Point(nullptr, 1e7f + 2, -1e7f + 2, wall, false, false, nullptr), lost);
    Collision_FlushDirty();
    EXPECT_EQ(TreeEntries().size(), 2u);
    Instance_RemoveFromCollisionTree(lost);
    EXPECT_EQ(TreeEntries().size(), 1u);
}

TEST(CollisionTreeRemoval, EntriesFiledUnderAnyBoxCanBeRemoved) {
    RTree t(4);
    for (intptr_t i = 1; i <= 40; ++i) {
        float mn[2] = {(float)i, (float)i}, mx[2] = {(float)i + 1, (float)i + 1};
        t.Insert(mn, mx, (void*)i);
    }
    EXPECT_FALSE(t.Remove({-5, -5, -4, -4}, (void*)(intptr_t)7));  // not under that box
    EXPECT_TRUE(t.RemoveAnywhere((void*)(intptr_t)7));
    EXPECT_FALSE(t.RemoveAnywhere((void*)(intptr_t)7));
    const float mn[2] = {0, 0}, mx[2] = {100, 100};
    EXPECT_EQ(t.Search(mn, mx, nullptr, nullptr), 39);
}
