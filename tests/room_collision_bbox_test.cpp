// Instance geometry: bounding boxes with and without rounding, rotated boxes,
// and the shape tests' edges.
#include <gtest/gtest.h>

#include <cmath>

#include "room_collision_world.h"

namespace {

class CollisionBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        obj_ = CollisionWorldKit::AddObject(0);
    }
    void TearDown() override { kit_.Stop(); }

    CInstance* At(float x, float y, int32_t object = -2) { return kit_.Add(object == -2 ? obj_ : object, x, y); }

    CollisionWorldKit kit_;
    int32_t obj_ = 0;
};

}  // namespace

TEST_F(CollisionBoxTest, RoundingTable) {
    struct Case {
        const char* what;
        int32_t w, h, ox, oy;
        float x, y, xscale, yscale, angle;
        bool rounding;
        float left, top, right, bottom;
    } cases[] = {
        {"16x16 centred", 16, 16, 8, 8, 100, 100, 1, 1, 0, false, 92, 92, 108, 108},
        {"16x16 centred, rounded", 16, 16, 8, 8, 100, 100, 1, 1, 0, true, 92, 92, 107, 107},
        {"half-pixel position", 16, 16, 8, 8, 100.5f, 100.25f, 1, 1, 0, false, 92.5f, 92.25f, 108.5f, 108.25f},
        // 92.5 and 108.5 go to the even neighbours; 92.25 down, 108.25 down.
        {"half-pixel position, rounded", 16, 16, 8, 8, 100.5f, 100.25f, 1, 1, 0, true, 92, 92, 107, 107},
        {"mirrored: edges swap", 16, 8, 0, 0, 50, 50, -1, 1, 0, false, 34, 50, 50, 58},
        {"mirrored, rounded", 16, 8, 0, 0, 50, 50, -1, 1, 0, true, 34, 50, 49, 57},
        {"scaled by 1.5", 10, 10, 0, 0, 0, 0, 1.5f, 1.5f, 0, false, 0, 0, 15, 15},
        {"scaled by 1.25, rounded", 10, 10, 0, 0, 0, 0, 1.25f, 1.25f, 0, true, 0, 0, 11, 11},
        {"angle 90 swaps width and height", 20, 10, 0, 0, 100, 100, 1, 1, 90, false, 100, 80, 110, 100},
        {"angle 90, rounded", 20, 10, 0, 0, 100, 100, 1, 1, 90, true, 100, 80, 109, 99},
        {"angle 180", 20, 10, 0, 0, 100, 100, 1, 1, 180, true, 80, 90, 99, 99},
    };
    for (const Case& c : cases) {
        CollisionWorldKit::BoxSprite(0, c.w, c.h, c.ox, c.oy);
        g_GameOptions.collisionRounding = c.rounding;
        CInstance* i = At(c.x, c.y);
        Instance_SetImageXScale(i, c.xscale);
        Instance_SetImageYScale(i, c.yscale);
        Instance_SetImageAngle(i, c.angle);
        Instance_ComputeBoundingBox(i, true);
        EXPECT_NEAR(i->bboxLeft, c.left, 1e-3) << c.what;
        EXPECT_NEAR(i->bboxTop, c.top, 1e-3) << c.what;
        EXPECT_NEAR(i->bboxRight, c.right, 1e-3) << c.what;
        EXPECT_NEAR(i->bboxBottom, c.bottom, 1e-3) << c.what;
        EXPECT_FALSE(i->instanceFlags & INSTANCE_BBOX_DIRTY);
    }
}

TEST_F(CollisionBoxTest, NoSpriteCollapsesToThePositionAndCollidesWithNothing) {
    int32_t bare = CollisionWorldKit::AddObject(-1);
    CollisionWorldKit::BoxSprite(0, 16, 16);
    CInstance* a = At(10, 20, bare);
    a->instanceFlags |= INSTANCE_PRECISE | INSTANCE_BBOX_DIRTY;
    Instance_ComputeBoundingBox(a, true);
    EXPECT_EQ(a->bboxLeft, 10);
    EXPECT_EQ(a->bboxRight, 10);
    EXPECT_EQ(a->bboxTop, 20);
    EXPECT_EQ(a->bboxBottom, 20);
    EXPECT_FALSE(a->instanceFlags & (INSTANCE_PRECISE | INSTANCE_BBOX_DIRTY));
    CInstance* b = At(0, 10);
    EXPECT_FALSE(Instance_CollidesWithInstance(a, b, true));
    EXPECT_FALSE(Instance_CollidesWithPoint(a, 10, 20, false));
    EXPECT_FALSE(Instance_CollidesWithRect(a, 0, 0, 50, 50, false));
}

TEST_F(CollisionBoxTest, PointOnTheRightEdge) {
    CollisionWorldKit::BoxSprite(0, 16, 16, 8, 8);
    CInstance* i = At(100, 100);
    // Unrounded box 92..108: the far edge is outside.
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 92, 100, false));
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 107.9f, 100, false));
    EXPECT_FALSE(Instance_CollidesWithPoint(i, 108, 100, false));
    EXPECT_FALSE(Instance_CollidesWithPoint(i, 91.9f, 100, false));
    // Rounded box 92..107 with margin 1: 107.9 is in, 108 is not.
    g_GameOptions.collisionRounding = true;
    Instance_ComputeBoundingBox(i, true);
    EXPECT_EQ(i->bboxRight, 107);
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 107, 100, false));
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 107.9f, 100, false));
    EXPECT_FALSE(Instance_CollidesWithPoint(i, 108, 100, false));
}

TEST_F(CollisionBoxTest, InstancesSharingAnEdge) {
    CollisionWorldKit::BoxSprite(0, 16, 16);
    CInstance* a = At(0, 0);
    CInstance* b = At(16, 0);   // boxes 0..16 and 16..32 share x = 16
    CInstance* c = At(16.4f, 0);  // overlap 16.4..16 is empty
    CInstance* d = At(15.2f, 0);  // overlap 15.2..16 rounds to one pixel
    EXPECT_FALSE(Instance_CollidesWithInstance(a, b, true));
    EXPECT_FALSE(Instance_CollidesWithInstance(a, c, true));
    EXPECT_TRUE(Instance_CollidesWithInstance(a, d, true));
    CInstance* e = At(15.6f, 0);  // overlap 15.6..16: both ends round to 16
    EXPECT_FALSE(Instance_CollidesWithInstance(a, e, true));

    g_GameOptions.collisionRounding = true;
    for (CInstance* i : {a, b, c, d, e}) Instance_ComputeBoundingBox(i, true);
    // Rounded boxes cover whole pixels: 0..15 and 16..31 are neighbours, 0..15
    // and 15..30 (15.2 rounds down) share a column.
    EXPECT_FALSE(Instance_CollidesWithInstance(a, b, true));
    EXPECT_TRUE(Instance_CollidesWithInstance(a, d, true));
    EXPECT_FALSE(Instance_CollidesWithInstance(a, e, true));
}

TEST_F(CollisionBoxTest, RemovedInstancesNeverCollide) {
    CollisionWorldKit::BoxSprite(0, 16, 16);
    CInstance* a = At(0, 0);
    CInstance* b = At(4, 4);
    ASSERT_TRUE(Instance_CollidesWithInstance(a, b, true));
    EXPECT_FALSE(Instance_CollidesWithInstance(a, a, true));
    for (uint32_t flag : {INSTANCE_MARKED, INSTANCE_DESTROY_DEFERRED}) {
        b->instanceFlags |= flag;
        EXPECT_FALSE(Instance_CollidesWithInstance(a, b, true));
        EXPECT_FALSE(Instance_CollidesWithInstance(b, a, true));
        EXPECT_FALSE(Instance_CollidesWithPoint(b, 5, 5, false));
        EXPECT_FALSE(Instance_CollidesWithRect(b, 0, 0, 10, 10, false));
        EXPECT_FALSE(Instance_CollidesWithLine(b, 0, 0, 10, 10, false));
        EXPECT_FALSE(Instance_CollidesWithEllipse(b, 0, 0, 10, 10, false));
        b->instanceFlags &= ~flag;
    }
}

TEST_F(CollisionBoxTest, AreaShapes) {
    CollisionWorldKit::BoxSprite(0, 10, 10);
    CInstance* i = At(100, 100);  // box 100..110
    struct {
        const char* what;
        int shape;  // 0 rect, 1 ellipse, 2 line
        float x1, y1, x2, y2;
        bool hit;
    } cases[] = {
        {"rect inside", 0, 102, 102, 104, 104, true},
        {"rect swapped corners", 0, 104, 104, 102, 102, true},
        {"rect touching left edge", 0, 90, 100, 100, 105, false},
        {"rect overlapping a sliver", 0, 90, 100, 100.4f, 105, false},
        {"rect overlapping a pixel", 0, 90, 100, 101, 105, true},
        {"ellipse around the box", 1, 90, 90, 120, 120, true},
        {"ellipse missing the corner", 1, 80, 80, 101, 101, false},
        {"ellipse reaching the corner", 1, 90, 90, 104, 104, true},
        {"flat ellipse is a rectangle", 1, 95, 105, 120, 105.2f, false},
        {"line through", 2, 80, 105, 130, 105, true},
        {"line reversed", 2, 130, 105, 80, 105, true},
        {"line above", 2, 80, 95, 130, 99, false},
        {"line diagonal passing the corner", 2, 80, 110, 110, 80, false},
        {"line diagonal across", 2, 95, 95, 115, 115, true},
        {"line ending at the left edge", 2, 90, 105, 99.9f, 105, false},
        {"line below the far edge", 2, 80, 110, 130, 110, false},
    };
    for (auto& c : cases) {
        bool got = c.shape == 0   ? Instance_CollidesWithRect(i, c.x1, c.y1, c.x2, c.y2, false)
                   : c.shape == 1 ? Instance_CollidesWithEllipse(i, c.x1, c.y1, c.x2, c.y2, false)
                                  : Instance_CollidesWithLine(i, c.x1, c.y1, c.x2, c.y2, false);
        EXPECT_EQ(got, c.hit) << c.what;
    }
}

TEST_F(CollisionBoxTest, RotatedBoxKind) {
    // A 40 x 4 bar turned by 45 degrees: its axis-aligned box covers the
    // corners that the bar itself does not.
    CollisionWorldKit::BoxSprite(0, 40, 4, 20, 2, COLLISION_KIND_ROTATED);
    CInstance* bar = At(100, 100);
    Instance_SetImageAngle(bar, 45);
    Instance_ComputeBoundingBox(bar, true);
    ASSERT_LT(bar->bboxLeft, 87);
    ASSERT_GT(bar->bboxBottom, 113);
    EXPECT_TRUE(Instance_CollidesWithPoint(bar, 100, 100, false));
    EXPECT_TRUE(Instance_CollidesWithPoint(bar, 110, 90, false));   // along the bar (up-right)
    EXPECT_FALSE(Instance_CollidesWithPoint(bar, 110, 110, false));  // in the box, off the bar
    EXPECT_FALSE(Instance_CollidesWithRect(bar, 108, 108, 114, 114, false));
    EXPECT_TRUE(Instance_CollidesWithRect(bar, 108, 88, 114, 94, false));
    EXPECT_FALSE(Instance_CollidesWithLine(bar, 104, 116, 116, 104, false));
    EXPECT_TRUE(Instance_CollidesWithLine(bar, 90, 90, 110, 110, false));
    EXPECT_FALSE(Instance_CollidesWithEllipse(bar, 107, 107, 115, 115, false));
    EXPECT_TRUE(Instance_CollidesWithEllipse(bar, 95, 95, 105, 105, false));

    CollisionWorldKit::BoxSprite(1, 6, 6, 3, 3);
    int32_t small = CollisionWorldKit::AddObject(1);
    CInstance* offBar = At(111, 111, small);
    CInstance* onBar = At(111, 89, small);
    EXPECT_FALSE(Instance_CollidesWithInstance(bar, offBar, true));
    EXPECT_TRUE(Instance_CollidesWithInstance(bar, onBar, true));
}

TEST_F(CollisionBoxTest, OrientedBoxTouchingCountsAsApart) {
    OrientedBox a{{0, 10, 10, 0}, {0, 0, 10, 10}};
    OrientedBox b{{10, 20, 20, 10}, {0, 0, 10, 10}};
    OrientedBox c{{9, 20, 20, 9}, {0, 0, 10, 10}};
    EXPECT_FALSE(OrientedBox_OverlapsQuad(a, b));
    EXPECT_TRUE(OrientedBox_OverlapsQuad(a, c));
    EXPECT_FALSE(OrientedBox_ContainsPoint(a, 10, 5));
    EXPECT_TRUE(OrientedBox_ContainsPoint(a, 9.9f, 5));
    EXPECT_FALSE(OrientedBox_OverlapsEllipse(a, 15, 5, 5, 3));
    EXPECT_TRUE(OrientedBox_OverlapsEllipse(a, 14, 5, 5, 3));
    EXPECT_FALSE(OrientedBox_OverlapsSegment(a, 10, -5, 10, 15));
    EXPECT_TRUE(OrientedBox_OverlapsSegment(a, 5, 5, 5, 5));  // a point inside
}

TEST_F(CollisionBoxTest, PreciseMasksAreAskedOnlyWhenWanted) {
    CollisionWorldKit::BoxSprite(0, 10, 10, 0, 0, COLLISION_KIND_PRECISE);
    static int asked;
    asked = 0;
    // A mask with only its left half solid.
    g_CollisionMaskHooks.maskPoint = [](int32_t, const CollisionPose& p, float px, float) {
        ++asked;
        return px < p.x + 5;
    };
    CInstance* i = At(0, 0);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_PRECISE);
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 7, 5, false));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(Instance_CollidesWithPoint(i, 7, 5, true));
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 2, 5, true));
    EXPECT_EQ(asked, 2);
}

TEST_F(CollisionBoxTest, OutOfDateBoxIsRecomputedByTheTests) {
    CollisionWorldKit::BoxSprite(0, 10, 10);
    CInstance* i = At(0, 0);
    Instance_SetPosition(i, 50, 50);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_BBOX_DIRTY);
    EXPECT_TRUE(Instance_CollidesWithPoint(i, 55, 55, false));
    EXPECT_EQ(i->bboxLeft, 50);
}
