// Motion planning: point directions, linear and potential-field steps and
// paths around solid walls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/MotionPlanning.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "room_collision_world.h"

namespace {

struct PlannedPoint {
    float x, y, speed;
};

class MotionPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        MotionPotential_Reset();
        Points().clear();
        g_RoomsUpcalls.pathExists = [](int32_t p) { return p == 7; };
        g_RoomsUpcalls.pathClear = [](int32_t) { Points().clear(); };
        g_RoomsUpcalls.pathSetKind = [](int32_t, int32_t kind) { EXPECT_EQ(kind, 0); };
        g_RoomsUpcalls.pathSetClosed = [](int32_t, bool closed) { EXPECT_FALSE(closed); };
        g_RoomsUpcalls.pathAddPoint = [](int32_t, float x, float y, float s) { Points().push_back({x, y, s}); };
        g_RoomsUpcalls.pathLength = [](int32_t) { return Length(Points().size()); };
        CollisionWorldKit::BoxSprite(0, 10, 10, 5, 5);    // walker, centred
        CollisionWorldKit::BoxSprite(1, 16, 300, 0, 0);  // tall wall
        CollisionWorldKit::BoxSprite(2, 16, 16, 0, 0);   // block
        walker_ = CollisionWorldKit::AddObject(0);
        wall_ = CollisionWorldKit::AddObject(1, true);
        block_ = CollisionWorldKit::AddObject(2, true);
        Collision_RebuildTree(true);
    }
    void TearDown() override {
        g_RoomsUpcalls = RoomsUpcalls();
        MotionPotential_Reset();
        kit_.Stop();
    }

    static std::vector<PlannedPoint>& Points() {
        static std::vector<PlannedPoint> p;
        return p;
    }
    // Length of the first n points.
    static float Length(size_t n) {
        float len = 0;
        for (size_t i = 1; i < n && i < Points().size(); ++i)
            len += std::hypot(Points()[i].x - Points()[i - 1].x, Points()[i].y - Points()[i - 1].y);
        return len;
    }

    CollisionWorldKit kit_;
    int32_t walker_ = 0, wall_ = 0, block_ = 0;
};

}  // namespace

TEST_F(MotionPlanTest, PointDirection) {
    struct {
        float x2, y2, degrees;
    } cases[] = {{1, 0, 0}, {0, 1, 270}, {-1, -1, 135}, {0, 0, 0}, {0, -1, 90}, {1, -1, 45}, {-1, 0, 180}};
    for (auto& c : cases) EXPECT_NEAR(Motion_PointDirection(0, 0, c.x2, c.y2), c.degrees, 1e-3) << c.x2 << "," << c.y2;
}

TEST_F(MotionPlanTest, LinearStep) {
    CInstance* w = kit_.Add(walker_, 0, 0);
    EXPECT_FALSE(Motion_LinearStep(w, 0, 10, 4, COLLISION_TARGET_ALL, false));
    EXPECT_FLOAT_EQ(w->y, 4);
    EXPECT_EQ(w->direction, 270);
    // The goal within one step but blocked: done, without moving.
    kit_.Add(block_, 0, 10);  // 0..16 x 10..26; the walker at y 6 would reach to 11
    EXPECT_TRUE(Motion_LinearStep(w, 0, 6, 4, COLLISION_TARGET_ALL, false));
    EXPECT_FLOAT_EQ(w->y, 4);
    // Blocked towards an object target only when that object is met.
    EXPECT_TRUE(Motion_LinearStep(w, 0, 6, 4, wall_, false));
    EXPECT_FLOAT_EQ(w->y, 6);
    EXPECT_TRUE(Motion_LinearStep(w, 0, 6, 4, wall_, false));  // standing on the goal
}

TEST_F(MotionPlanTest, LinearPathStopsAtAWallAndPutsTheInstanceBack) {
    CInstance* w = kit_.Add(walker_, 0, 100);
    Instance_SetDirection(w, 45);
    ASSERT_TRUE(Motion_LinearPath(w, 7, 30, 100, 8, COLLISION_TARGET_ALL, false));
    ASSERT_EQ(Points().size(), 5u);  // 0, 8, 16, 24, 30
    EXPECT_EQ(Points().back().x, 30);
    EXPECT_EQ(Points()[2].x, 16);
    for (auto& p : Points()) EXPECT_EQ(p.speed, 100);

    kit_.Add(wall_, 50, -50);  // 50..66 x -50..250
    EXPECT_FALSE(Motion_LinearPath(w, 7, 200, 100, 8, COLLISION_TARGET_ALL, false));
    EXPECT_EQ(Points().back().x, 40);  // the walker's right edge reaches 45; 48 would enter the wall
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 100);
    EXPECT_EQ(w->direction, 45);
    EXPECT_FALSE(Motion_LinearPath(w, 3, 30, 100, 8, COLLISION_TARGET_ALL, false));  // no such path
    EXPECT_FALSE(Motion_LinearPath(w, 7, 30, 100, 0, COLLISION_TARGET_ALL, false));
}

TEST_F(MotionPlanTest, PotentialStepsGoAroundABlock) {
    CInstance* w = kit_.Add(walker_, 0, 100);
    kit_.Add(block_, 40, 92);  // squarely in the way
    bool arrived = false;
    for (int i = 0; i < 200 && !arrived; ++i) {
        arrived = Motion_PotentialStep(w, 100, 100, 4, COLLISION_TARGET_ALL, false);
        ASSERT_TRUE(Instance_PlaceFree(w, w->x, w->y)) << "step " << i;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(w->x, 100);
    EXPECT_EQ(w->y, 100);
}

TEST_F(MotionPlanTest, PotentialPathLimitsItsLength) {
    CInstance* w = kit_.Add(walker_, 0, 100);
    ASSERT_TRUE(Motion_PotentialPath(w, 7, 200, 100, 10, 1.5f, COLLISION_TARGET_ALL, false));
    EXPECT_NEAR(Length(Points().size()), 200, 1e-3);  // nothing in the way: straight

    kit_.Add(wall_, 100, -50);  // 100..116 x -50..250: any way round is longer than 300
    EXPECT_FALSE(Motion_PotentialPath(w, 7, 200, 100, 10, 1.5f, COLLISION_TARGET_ALL, false));
    EXPECT_GT(Length(Points().size()), 300);
    EXPECT_LE(Length(Points().size() - 1), 300);  // it stopped at the first point past the limit
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 100);
    EXPECT_FALSE(Motion_PotentialPath(w, 7, 200, 100, 10, 0.5f, COLLISION_TARGET_ALL, false));
}

TEST_F(MotionPlanTest, PotentialSettingsHaveFloors) {
    MotionPotential_Settings(0, 0, 0.5f, false);
    EXPECT_EQ(MotionPotential_Get().maxRotation, 1);
    EXPECT_EQ(MotionPotential_Get().rotationStep, 1);
    EXPECT_EQ(MotionPotential_Get().lookAhead, 1);
    EXPECT_FALSE(MotionPotential_Get().rotateOnSpot);
    // Fully boxed in by a ring of blocks: without turning on the spot the
    // direction stays.
    CInstance* w = kit_.Add(walker_, 50, 50);
    for (float x : {34.f, 50.f, 66.f})
        for (float y : {34.f, 50.f, 66.f})
            if (x != 50 || y != 50) kit_.Add(block_, x - 8, y - 8);
    Instance_SetDirection(w, 10);
    EXPECT_FALSE(Motion_PotentialStep(w, 200, 50, 8, COLLISION_TARGET_ALL, false));
    EXPECT_EQ(w->direction, 10);
    MotionPotential_Settings(30, 10, 3, true);
    EXPECT_FALSE(Motion_PotentialStep(w, 200, 50, 8, COLLISION_TARGET_ALL, false));
    EXPECT_EQ(w->direction, 40);
    EXPECT_EQ(w->x, 50);
}

TEST_F(MotionPlanTest, PathsTowardsPointsThatAreNotFiniteAreRefused) {
    CInstance* w = kit_.Add(walker_, 0, 0);
    const float nan = std::nanf(""), inf = INFINITY;
    EXPECT_FALSE(Motion_LinearPath(w, 7, nan, 0, 4, COLLISION_TARGET_ALL, false));
    EXPECT_FALSE(Motion_LinearPath(w, 7, inf, 0, 4, COLLISION_TARGET_ALL, false));
    EXPECT_FALSE(Motion_LinearPath(w, 7, 10, 0, nan, COLLISION_TARGET_ALL, false));
    EXPECT_FALSE(Motion_PotentialPath(w, 7, 0, nan, 4, 2, COLLISION_TARGET_ALL, false));
    EXPECT_FALSE(Motion_PotentialPath(w, 7, 10, 0, 4, nan, COLLISION_TARGET_ALL, false));
    EXPECT_EQ(w->x, 0);
    // A step towards NaN goes nowhere it can be found again, but returns.
    Motion_LinearStep(w, nan, 0, 4, COLLISION_TARGET_ALL, false);
    Instance_MoveContact(w, 0, nan, false);
    SUCCEED();
}
