// Cameras and views: the builtins' results, the matrices and the view area
// they give, following an instance, the saved state, and the view records.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/View.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "support/ErrorCapture.h"
#include "support/RuntimeFixture.h"
#include "support/ValueCall.h"

namespace {

struct CameraTestRoom {
    bool present = false;
    float width = 1000, height = 800;
    RoomView views[VIEW_COUNT];
};
CameraTestRoom g_CameraTestRoom;

class CameraTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Camera_Reset();
        Camera_RegisterBuiltins();
        g_CameraTestRoom = CameraTestRoom();
        g_GraphicsUpcalls = GraphicsUpcalls();
        g_GraphicsUpcalls.roomSize = [](float* w, float* h) {
            *w = g_CameraTestRoom.width;
            *h = g_CameraTestRoom.height;
            return g_CameraTestRoom.present;
        };
        g_GraphicsUpcalls.viewCameraId = [](int32_t v) { return g_CameraTestRoom.views[v].cameraId; };
        g_GraphicsUpcalls.currentViews = []() -> RoomView* {
            return g_CameraTestRoom.present ? g_CameraTestRoom.views : nullptr;
        };
        g_GraphicsUpcalls.cameraTargetPosition = Instance_FollowedPosition;
    }
    void TearDown() override {
        for (CInstance* i : made_) {
            InstanceMap_Remove(i);
            delete i;
        }
        Camera_Reset();
        g_GraphicsUpcalls = GraphicsUpcalls();
        Instance_ResetSharedPrototype();
        RuntimeTest::TearDown();
    }
    CInstance* Follow(float x, float y, int32_t id = 100001) {
        CInstance* i = new CInstance(x, y, id, -1, false);
        InstanceMap_Add(i);
        made_.push_back(i);
        return i;
    }
    static double Get(const char* name, int32_t camera) { return Call(name, {Val(camera)}).real(); }
    std::vector<CInstance*> made_;
};

TEST_F(CameraTest, NewCamerasHaveIdentityViewAndFlippedIdentityProjection) {
    int32_t c = (int32_t)Call("camera_create").real();
    ASSERT_GE(c, 0);
    Val view = Call("camera_get_view_mat", {Val(c)});
    Val proj = Call("camera_get_proj_mat", {Val(c)});
    ASSERT_EQ(view.length(), 16);
    ASSERT_EQ(proj.length(), 16);
    for (int i = 0; i < 16; ++i) {
        double identity = (i % 5 == 0) ? 1.0 : 0.0;
        EXPECT_EQ(view.at(i).real, identity) << i;
        EXPECT_EQ(proj.at(i).real, i == 5 ? -1.0 : identity) << i;
    }
}

TEST_F(CameraTest, CreateViewSetsTheRectangleAndDefaults) {
    int32_t c = (int32_t)Call("camera_create_view", {Val(0), Val(0), Val(640), Val(360)}).real();
    EXPECT_EQ(Get("camera_get_view_x", c), 0);
    EXPECT_EQ(Get("camera_get_view_width", c), 640);
    EXPECT_EQ(Get("camera_get_view_height", c), 360);
    EXPECT_EQ(Get("camera_get_view_speed_x", c), -1);
    EXPECT_EQ(Get("camera_get_view_border_y", c), 0);
    EXPECT_EQ(Get("camera_get_view_target", c), -1);

    // Applying it gives the view area back from the matrices.
    Call("camera_set_view_pos", {Val(c), Val(100), Val(50)});
    Call("camera_apply", {Val(c)});
    EXPECT_NEAR(g_ViewState.viewX, 100, 1e-2);
    EXPECT_NEAR(g_ViewState.viewY, 50, 1e-2);
    EXPECT_NEAR(g_ViewState.viewWidth, 640, 1e-2);
    EXPECT_NEAR(g_ViewState.viewHeight, 360, 1e-2);
    EXPECT_NEAR(g_ViewState.viewAngle, 0, 1e-2);

    // The view area's angle turns the other way from the camera's.
    Call("camera_set_view_angle", {Val(c), Val(90)});
    Call("camera_apply", {Val(c)});
    EXPECT_NEAR(g_ViewState.viewAngle, 270, 1e-2);
    EXPECT_NEAR(g_ViewState.viewWidth, 640, 1e-2);
}

TEST_F(CameraTest, TargetIsReturnedAsAnInstanceReference) {
    int32_t c = (int32_t)Call("camera_create").real();
    Call("camera_set_view_target", {Val(c), Val(5)});
    Val t = Call("camera_get_view_target", {Val(c)});
    EXPECT_EQ(t.kind(), (uint32_t)VALUE_REF);
    EXPECT_EQ(t.v.v32, 5);
}

TEST_F(CameraTest, FollowRules) {
    g_CameraTestRoom.present = true;
    struct Case {
        const char* what;
        float viewX, width, border, speed, instanceX;
        float expectedX;
    } cases[] = {
        {"wide border centres", 0, 200, 100, -1, 500.7f, 400},
        {"inside the border stays", 300, 200, 20, -1, 400, 300},
        {"past the right border moves at once", 0, 200, 20, -1, 500, 320},
        {"past the left border", 300, 200, 20, -1, 310, 290},
        {"speed limits the move", 0, 200, 20, 15, 500, 15},
        {"speed 0 freezes", 0, 200, 20, 0, 500, 0},
        {"clamped to the room's right edge", 0, 200, 20, -1, 995, 800},
        {"clamped to 0", 300, 200, 20, -1, 5, 0},
    };
    CInstance* inst = Follow(0, 0);
    for (const Case& k : cases) {
        CCamera* c = g_CameraManager.CreateCamera();
        c->viewX = k.viewX;
        c->viewWidth = k.width;
        c->viewHeight = 100;
        c->borderX = k.border;
        c->borderY = 0;
        c->speedX = k.speed;
        c->speedY = -1;
        c->target = inst->id;
        inst->x = k.instanceX;
        inst->y = 10;
        c->Update();
        EXPECT_FLOAT_EQ(c->viewX, k.expectedX) << k.what;
    }

    // A view wider than the room ends at a negative x.
    CCamera* wide = g_CameraManager.CreateCamera();
    wide->viewWidth = 1200;
    wide->viewHeight = 100;
    wide->speedX = wide->speedY = -1;
    wide->target = inst->id;
    inst->x = 600;
    wide->Update();
    EXPECT_FLOAT_EQ(wide->viewX, -200);
}

TEST_F(CameraTest, AnUpdateScriptStopsTheFollow) {
    g_CameraTestRoom.present = true;
    CInstance* inst = Follow(900, 10);
    int32_t c = (int32_t)Call("camera_create_view", {Val(0), Val(0), Val(200), Val(100), Val(0), Val(inst->id),
                                                    Val(-1), Val(-1), Val(100), Val(0)})
                    .real();
    Call("camera_set_update_script", {Val(c), Val(3)});  // a script index: counts as run
    g_CameraManager.GetCamera(c)->Update();
    EXPECT_EQ(Get("camera_get_view_x", c), 0);
    Call("camera_set_update_script", {Val(c), Val(-1)});
    g_CameraManager.GetCamera(c)->Update();
    EXPECT_EQ(Get("camera_get_view_x", c), 800);
}

TEST_F(CameraTest, DestroyActiveDefaultAndErrors) {
    int32_t a = (int32_t)Call("camera_create").real();
    int32_t b = (int32_t)Call("camera_create").real();
    EXPECT_NE(a, b);
    g_CameraManager.SetActive(a);
    EXPECT_EQ(Call("camera_get_active").real(), a);
    Call("camera_destroy", {Val(a)});
    EXPECT_EQ(Call("camera_get_active").real(), -1);
    Call("camera_destroy", {Val(12345)});  // unknown: nothing happens
    EXPECT_EQ(Get("camera_get_view_x", b), 0);

    Call("camera_set_default", {Val(b)});
    EXPECT_EQ(Call("camera_get_default").real(), b);
    Call("camera_set_default", {Val(999)});
    EXPECT_EQ(Call("camera_get_default").real(), b);

    // The freed id is used again.
    EXPECT_EQ(Call("camera_create").real(), a);

    ErrorCapture errors;
    Call("camera_destroy", {});
    Call("camera_create", {Val(1)});
    Call("camera_create_view", {Val(1), Val(2)});
    Call("camera_set_view_mat", {Val(b), Val::Array({Val(1), Val(2)})});
    Call("camera_set_proj_mat", {Val(b), Val(3)});
    Call("camera_set_begin_script", {Val(b), Val("not a script")});
    ASSERT_EQ(errors.messages().size(), 6u);
    EXPECT_EQ(errors.messages()[0], "camera_destroy() - wrong number of arguments");
    EXPECT_EQ(errors.messages()[1], "camera_create() - doesn't take any arguments");
    EXPECT_EQ(errors.messages()[2], "camera_create_view() - must have at least 4 arguments");
    EXPECT_EQ(errors.messages()[3], "camera_set_view_mat() - must be 16 entries in array");
    EXPECT_EQ(errors.messages()[4], "camera_set_proj_mat() - array invalid (has it been created properly?)");
    EXPECT_EQ(errors.messages()[5], "camera_set_begin_script :: invalid script reference");
    // The wrong-length matrix changed nothing.
    Val view = Call("camera_get_view_mat", {Val(b)});
    EXPECT_EQ(view.at(1).real, 0);
}

TEST_F(CameraTest, SetMatricesRoundTripAndMarkPerspective) {
    int32_t c = (int32_t)Call("camera_create").real();
    Val m = Val::Array({Val(1), Val(0), Val(0), Val(0), Val(0), Val(1), Val(0), Val(0), Val(0), Val(0), Val(1),
                        Val(1), Val(0), Val(0), Val(0), Val(0)});
    Call("camera_set_proj_mat", {Val(c), m});
    CCamera* cam = g_CameraManager.GetCamera(c);
    EXPECT_FALSE(cam->is2D);
    // A perspective camera's view area is the room, or 1x1 without one.
    cam->Apply();
    EXPECT_EQ(g_ViewState.viewWidth, 1);
    g_CameraTestRoom.present = true;
    cam->Apply();
    EXPECT_EQ(g_ViewState.viewWidth, 1000);
    EXPECT_EQ(g_ViewState.viewHeight, 800);
}

TEST_F(CameraTest, SavedStateRestoresCamerasAndDropsMethods) {
    int32_t a = (int32_t)Call("camera_create_view", {Val(10), Val(20), Val(320), Val(240)}).real();
    Call("camera_set_end_script", {Val(a), Val(7)});
    int32_t gone = (int32_t)Call("camera_create").real();
    Call("camera_destroy", {Val(gone)});
    Buffer_Standard buffer(64, 1, 1);  // grows
    g_CameraManager.SaveState(&buffer);

    int32_t extra = (int32_t)Call("camera_create").real();
    Call("camera_set_view_pos", {Val(a), Val(99), Val(99)});
    buffer.Seek(0, 0);
    ASSERT_TRUE(g_CameraManager.LoadState(&buffer));
    EXPECT_EQ(Get("camera_get_view_x", a), 10);
    EXPECT_EQ(Get("camera_get_view_width", a), 320);
    EXPECT_EQ(Call("camera_get_end_script", {Val(a)}).real(), 7);
    if (extra != a) {
        EXPECT_EQ(g_CameraManager.GetCamera(extra), nullptr);
    }

    // A truncated record is refused.
    Buffer_Standard small(8, 1, 1);
    int32_t header[2] = {1, 1};
    small.Write(header, 4, 2);
    small.Seek(0, 0);
    EXPECT_FALSE(g_CameraManager.LoadState(&small));
}

TEST_F(CameraTest, ViewBuiltinsUseViewZeroOutOfRangeAndRoundValues) {
    // Without a room.
    EXPECT_EQ(Call("view_get_camera", {Val(0)}).real(), 0);
    EXPECT_EQ(Call("view_get_visible", {Val(0)}).real(), -1);
    EXPECT_EQ(Call("view_get_xport", {Val(0)}).real(), -1);
    Call("view_set_xport", {Val(0), Val(5)});  // nothing happens

    g_CameraTestRoom.present = true;
    Call("view_set_xport", {Val(9), Val(100)});
    EXPECT_EQ(g_CameraTestRoom.views[0].xport, 100);
    EXPECT_EQ(Call("view_get_xport", {Val(-1)}).real(), 100);
    Call("view_set_visible", {Val(1), Val(0.4)});
    EXPECT_FALSE(g_CameraTestRoom.views[1].visible);
    Call("view_set_visible", {Val(1), Val(0.6)});
    EXPECT_TRUE(g_CameraTestRoom.views[1].visible);
    Call("view_set_wport", {Val(2), Val(2.5)});  // ties go to even
    EXPECT_EQ(g_CameraTestRoom.views[2].wport, 2);
    Call("view_set_camera", {Val(3), Val(4)});
    EXPECT_EQ(Call("view_get_camera", {Val(3)}).real(), 4);

    // The manager's view slots follow the room's views.
    int32_t c = (int32_t)Call("camera_create").real();
    g_CameraTestRoom.views[0].cameraId = c;
    g_CameraManager.StartRoom();
    EXPECT_EQ(g_CameraManager.slots[1], g_CameraManager.GetCamera(c));
    g_CameraManager.EndRoom();
    EXPECT_EQ(g_CameraManager.slots[1], nullptr);
}

TEST_F(CameraTest, RoomCopiesDieAtRoomEndUnlessPersistent) {
    g_CameraTestRoom.present = true;
    int32_t src = (int32_t)Call("camera_create_view", {Val(1), Val(2), Val(30), Val(40)}).real();
    CCamera* keep = g_CameraManager.CloneCamera(src);
    CCamera* drop = g_CameraManager.CloneCamera(src);
    ASSERT_TRUE(keep && drop);
    EXPECT_FLOAT_EQ(drop->viewWidth, 30);
    EXPECT_TRUE(drop->isRoomCopy);
    keep->persistent = true;
    int32_t keepId = keep->id, dropId = drop->id;
    g_CameraManager.EndRoom();
    EXPECT_NE(g_CameraManager.GetCamera(keepId), nullptr);
    EXPECT_EQ(g_CameraManager.GetCamera(dropId), nullptr);
    EXPECT_NE(g_CameraManager.GetCamera(src), nullptr);
}

TEST(CameraHelpers, WrapAndClampDepth) {
    EXPECT_FLOAT_EQ(Math_WrapFloat(-1, 4), 3);
    EXPECT_FLOAT_EQ(Math_WrapFloat(9, 4), 1);
    EXPECT_FLOAT_EQ(Math_WrapFloat(9, 0), 9);
    EXPECT_EQ(Graphics_ClampDepth(-20000), -16000);
    EXPECT_EQ(Graphics_ClampDepth(20000), 16000);
    Graphics_SetDepth(123);
    EXPECT_EQ(Graphics_GetDepth(), 123);
    Graphics_SetDepth(0);
}

}  // namespace
