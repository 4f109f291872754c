// The skeleton kit on its own: reading the JSON and atlas texts, posing
// at given times against hand-worked numbers, mixing, events, bounds and
// clipping, and the refusal of damaged texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SkeletonFixture.h"
#include "runtime/skeleton/SkeletonKit.h"

namespace {

struct Kit {
    std::unique_ptr<SkAtlas> atlas;
    std::unique_ptr<SkSkeletonData> data;
    std::string error;

    Kit(const char* json = kSkeletonJson, const char* atlasText = kSkeletonAtlas) {
        atlas = SkAtlas_Create(atlasText, std::strlen(atlasText), "", "skel.atlas", {}, &error);
        if (atlas) data = SkSkeletonJson_Read(json, std::strlen(json), *atlas, "skel.json", &error);
    }
};

class SkeletonKit : public ::testing::Test {
protected:
    void SetUp() override { SkBone_SetYDown(true); }
    void TearDown() override { SkBone_SetYDown(false); }
};

TEST_F(SkeletonKit, ReadsBonesSlotsSkinsAndAnimations) {
    Kit k;
    ASSERT_TRUE(k.data) << k.error;
    const SkSkeletonData& d = *k.data;
    ASSERT_EQ(d.bones.size(), 2u);
    EXPECT_EQ(d.bones[1]->parent, d.bones[0].get());
    EXPECT_FLOAT_EQ(d.bones[1]->x, 10);
    ASSERT_EQ(d.slots.size(), 3u);
    EXPECT_TRUE(d.slots[1]->hasDark);
    EXPECT_NEAR(d.slots[1]->dark.r, 0x40 / 255.0f, 1e-6);
    ASSERT_TRUE(d.defaultSkin);
    EXPECT_EQ(d.defaultSkin->Get(0, "square")->type, SK_ATTACHMENT_MESH);
    EXPECT_EQ(d.FindSkin("armed")->Get(1, "blade")->type, SK_ATTACHMENT_REGION);
    EXPECT_FLOAT_EQ(d.FindAnimation("swing")->duration, 1);
    EXPECT_FLOAT_EQ(d.FindAnimation("lift")->duration, 2);
    const auto* blade = static_cast<const SkRegionAttachment*>(d.FindSkin("armed")->Get(1, "blade"));
    EXPECT_FLOAT_EQ(blade->uvs[4], 0);  // upper left corner at the page's origin
    EXPECT_FLOAT_EQ(blade->uvs[0], 1);
}

TEST_F(SkeletonKit, PosesAtGivenTimes) {
    Kit k;
    ASSERT_TRUE(k.data) << k.error;
    SkSkeleton sk(k.data.get());
    sk.x = 100;
    sk.y = 50;
    const SkAnimation* swing = k.data->FindAnimation("swing");
    struct Case {
        float time, rotation;
    } cases[] = {{0, 0}, {0.5f, 45}, {0.25f, 22.5f}, {0.75f, 67.5f}, {1, 0}, {1.5f, 45}};  // looping: 1.5 s is 0.5 s
    for (const Case& c : cases) {
        SkAnimation_Apply(*swing, sk, c.time, true, 1);
        sk.UpdateWorldTransform();
        const SkBone& arm = sk.bones[1];
        EXPECT_NEAR(arm.rotation, c.rotation, 1e-4) << c.time;
        EXPECT_NEAR(arm.worldX, 110, 1e-4);
        EXPECT_NEAR(arm.worldY, 50, 1e-4);
        // The tip of the 20-unit arm; y grows downwards, so a positive turn goes up the screen.
        const float tipX = arm.a * 20 + arm.worldX, tipY = arm.c * 20 + arm.worldY;
        const float rad = c.rotation * 3.14159265f / 180;
        EXPECT_NEAR(tipX, 110 + 20 * std::cos(rad), 1e-3) << c.time;
        EXPECT_NEAR(tipY, 50 - 20 * std::sin(rad), 1e-3) << c.time;
    }
    // The mesh follows the root: its setup corner (-8, 8) is up and left of the skeleton's position.
    const SkSlot& body = sk.slots[0];
    const auto* mesh = static_cast<const SkMeshAttachment*>(body.attachment);
    float world[8];
    mesh->ComputeWorldVertices(body, 0, 8, world, 0, 2);
    EXPECT_FLOAT_EQ(world[0], 92);
    EXPECT_FLOAT_EQ(world[1], 42);
    EXPECT_FLOAT_EQ(world[4], 108);
    EXPECT_FLOAT_EQ(world[5], 58);
}

TEST_F(SkeletonKit, InheritanceModesKeepOrDropTheParentsTurnAndScale) {
    Kit k;
    ASSERT_TRUE(k.data) << k.error;
    struct Case {
        SkInherit inherit;
        float rotationX, scaleX;
    } cases[] = {
        {SK_INHERIT_NORMAL, -60, 2},  // y down: the world angle turns the other way
        {SK_INHERIT_ONLY_TRANSLATION, -30, 1},
        {SK_INHERIT_NO_ROTATION_OR_REFLECTION, -30, 2},
        {SK_INHERIT_NO_SCALE, -60, 1},
    };
    for (const Case& c : cases) {
        k.data->bones[1]->inherit = c.inherit;
        SkSkeleton sk(k.data.get());
        sk.bones[0].rotation = 30;
        sk.bones[0].scaleX = sk.bones[0].scaleY = 2;
        sk.bones[1].rotation = 30;
        sk.UpdateWorldTransform();
        EXPECT_NEAR(sk.bones[1].WorldRotationX(), c.rotationX, 1e-3) << c.inherit;
        EXPECT_NEAR(sk.bones[1].WorldScaleX(), c.scaleX, 1e-3) << c.inherit;
        // Whatever it inherits, the bone sits where the parent puts it.
        EXPECT_NEAR(sk.bones[1].worldX, 20 * std::cos(30 * 3.14159265f / 180), 1e-3);
    }
}

TEST_F(SkeletonKit, MixingBlendsTheOutgoingAnimationAway) {
    Kit k;
    ASSERT_TRUE(k.data) << k.error;
    SkSkeleton sk(k.data.get());
    SkAnimationStateData sd(k.data.get());
    ASSERT_TRUE(sd.SetMixByName("swing", "lift", 0.5f));
    EXPECT_FALSE(sd.SetMixByName("swing", "nothing", 0.5f));
    SkAnimationState st(&sd);
    st.SetAnimation(0, k.data->FindAnimation("swing"), false);
    st.Update(1);
    st.Apply(sk);
    EXPECT_NEAR(sk.bones[1].rotation, 90, 1e-4);
    SkTrackEntry* lift = st.SetAnimation(0, k.data->FindAnimation("lift"), false);
    ASSERT_TRUE(lift->mixingFrom);
    st.Update(0.25f);  // half way through the mix
    st.Apply(sk);
    EXPECT_NEAR(sk.bones[1].rotation, 45, 1e-4);  // 90 blended half way back to the setup 0
    EXPECT_NEAR(sk.bones[1].y, 1.25f, 1e-4);      // lift's 2.5 at 0.25 s, at half weight
    st.Update(0.25f);
    st.Apply(sk);
    EXPECT_NEAR(sk.bones[1].rotation, 0, 1e-4);
    EXPECT_NEAR(sk.bones[1].y, 5, 1e-4);
    EXPECT_FALSE(st.GetCurrent(0)->mixingFrom);
    // Without a mix the change is immediate.
    st.SetAnimation(0, k.data->FindAnimation("swing"), false);
    EXPECT_FALSE(st.GetCurrent(0)->mixingFrom);
}

struct EventLog {
    std::vector<std::pair<std::string, int>> events;
};

void RecordEvent(SkAnimationState* state, SkEventType type, SkTrackEntry*, const SkEvent* event) {
    ASSERT_EQ(type, SK_EVENT_EVENT);
    static_cast<EventLog*>(state->rendererObject)->events.emplace_back(event->data->name, event->intValue);
}

TEST_F(SkeletonKit, EventsFireOnceWhenTheirKeyIsPassed) {
    Kit k;
    ASSERT_TRUE(k.data) << k.error;
    SkSkeleton sk(k.data.get());
    SkAnimationStateData sd(k.data.get());
    SkAnimationState st(&sd);
    EventLog log;
    st.rendererObject = &log;
    st.listener = RecordEvent;
    st.SetAnimation(0, k.data->FindAnimation("swing"), true);
    for (int i = 0; i < 10; ++i) {  // 0.1 s steps up to 1.0 s
        st.Update(0.1f);
        st.Apply(sk);
        st.Apply(sk);  // applying again without moving fires nothing
    }
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].first, "step");
    EXPECT_EQ(log.events[0].second, 7);
    st.Update(-0.3f);  // going back does not fire
    st.Apply(sk);
    EXPECT_EQ(log.events.size(), 1u);
    st.Update(0.9f);  // forward across the loop end to 1.6 s: the key at 1.5 s fires
    st.Apply(sk);
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(SkeletonKit, BoundsFollowThePoseAndAnswerPointsAndSegments) {
    Kit k;
    ASSERT_TRUE(k.data) << k.error;
    SkSkeleton sk(k.data.get());
    sk.x = 100;
    sk.y = 50;
    sk.UpdateWorldTransform();
    SkSkeletonBounds b;
    b.Update(sk, true);
    ASSERT_EQ(b.polygons.size(), 1u);
    EXPECT_FLOAT_EQ(b.minX, 90);
    EXPECT_FLOAT_EQ(b.maxX, 110);
    EXPECT_FLOAT_EQ(b.minY, 40);
    EXPECT_FLOAT_EQ(b.maxY, 60);
    EXPECT_TRUE(b.ContainsPoint(100, 50));
    EXPECT_FALSE(b.ContainsPoint(111, 50));
    EXPECT_TRUE(b.IntersectsSegment(80, 50, 95, 50));
    EXPECT_FALSE(b.IntersectsSegment(80, 50, 85, 50));
    EXPECT_FALSE(b.IntersectsSegment(95, 45, 105, 55));  // wholly inside: no edge crossed
}

TEST_F(SkeletonKit, ClippingCutsTrianglesToThePolygon) {
    SkSkeletonClipping c;
    c.clippingPolygon = {0, 0, 10, 0, 10, 10, 0, 10};
    SkClippingAttachment clip("clip");
    c.clipAttachment = &clip;
    const float verts[] = {-10, 5, 20, 5, 5, 20};
    const float uvs[] = {0, 0, 1, 0, 0.5f, 1};
    const uint16_t tris[] = {0, 1, 2};
    c.ClipTriangles(verts, tris, 3, uvs);
    ASSERT_GE(c.clippedTriangles.size(), 3u);
    for (size_t i = 0; i + 1 < c.clippedVertices.size(); i += 2) {
        EXPECT_GE(c.clippedVertices[i], -1e-4);
        EXPECT_LE(c.clippedVertices[i], 10 + 1e-4);
        EXPECT_GE(c.clippedVertices[i + 1], 5 - 1e-4);
        EXPECT_LE(c.clippedVertices[i + 1], 10 + 1e-4);
    }
    // A vertex on x = 0, y = 5 lies a third of the way from (-10, 5) to (20, 5): u = 1/3.
    bool found = false;
    for (size_t i = 0; i + 1 < c.clippedVertices.size(); i += 2)
        if (std::fabs(c.clippedVertices[i]) < 1e-4 && std::fabs(c.clippedVertices[i + 1] - 5) < 1e-4) {
            found = true;
            EXPECT_NEAR(c.clippedUVs[i], 1.0f / 3, 1e-4);
        }
    EXPECT_TRUE(found);
}

TEST_F(SkeletonKit, DamagedTextsAreRefusedNamingFileAndField) {
    std::string json = kSkeletonJson;
    auto replaced = [&](const char* from, const char* to) {
        std::string s = json;
        s.replace(s.find(from), std::strlen(from), to);
        return s;
    };
    struct Case {
        std::string json;
        std::string atlas;
        const char* expected;
    } cases[] = {
        {json.substr(0, json.size() / 2), kSkeletonAtlas, "skel.json: JSON text broken"},
        {replaced("\"parent\": \"root\"", "\"parent\": \"hip\""), kSkeletonAtlas, "skel.json: bones[1].parent"},
        {replaced("\"x\": 10", "\"x\": \"ten\""), kSkeletonAtlas, "skel.json: bones[1].x"},
        {replaced("\"bone\": \"arm\"", "\"bone\": \"leg\""), kSkeletonAtlas, "skel.json: slots[1].bone"},
        {replaced("\"triangles\": [0, 1, 2, 2, 3, 0]", "\"triangles\": [0, 1, 9]"), kSkeletonAtlas,
         "skel.json: skins[0].attachments.body.square.triangles"},
        {replaced("\"name\": \"step\"", "\"name\": \"stomp\""), kSkeletonAtlas,
         "skel.json: animations.swing.events[0].name"},
        {replaced("\"value\": 90", "\"value\": [90]"), kSkeletonAtlas, "skel.json: animations.swing.bones.arm.rotate[1].value"},
        {json, std::string(kSkeletonAtlas).replace(std::string(kSkeletonAtlas).find("xy: 0, 0"), 8, "xy: 0, a"),
         "skel.atlas: atlas region \"square\" field \"xy\""},
        {json, "size: 4,4\n", "skel.atlas: atlas line 1"},
        {json, std::string(kSkeletonAtlas).replace(std::string(kSkeletonAtlas).find("square"), 6, "circle"),
         "skel.json: skins[0].attachments.body.square"},
    };
    for (const Case& c : cases) {
        Kit k(c.json.c_str(), c.atlas.c_str());
        EXPECT_FALSE(k.data);
        EXPECT_EQ(k.error.rfind(c.expected, 0), 0u) << k.error;
    }
}

}  // namespace
