// The skeleton kit on its own: reading the JSON and atlas texts, posing
// at given times against hand-worked numbers, mixing, events, bounds and
// clipping, and the refusal of damaged texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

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

// ---- Constraints ----

// A skeleton text with the given bones and more top-level members (the
// constraints, slots and skins a test needs).
std::string SkeletonText(const std::string& bones, const std::string& more) {
    return R"({"skeleton": {"spine": "4.0.00"}, "bones": [{"name": "root"}, )" + bones + "]" +
           (more.empty() ? "" : ", " + more) + "}";
}

struct Posed {
    Kit kit;
    std::unique_ptr<SkSkeleton> sk;
    explicit Posed(const std::string& json) : kit(json.c_str()) {
        if (kit.data) {
            sk = std::make_unique<SkSkeleton>(kit.data.get());
            sk->UpdateWorldTransform();
        }
    }
    SkBone& Bone(const char* name) { return *sk->FindBone(name); }
    // Where the bone's tip is, in the world.
    std::pair<float, float> Tip(const char* name) {
        SkBone& b = Bone(name);
        float x, y;
        b.LocalToWorld(b.data->length, 0, &x, &y);
        return {x, y};
    }
};

// One bone turns to point at its target (part way with a smaller mix, and
// stretching to reach when asked); two bones bend at the joint to put the
// tip on the target, the joint on the side bendPositive picks, and point
// straight at a target out of reach.
TEST_F(SkeletonKit, IkConstraintsTurnBonesToReachTheTarget) {
    const std::string arm = R"({"name": "arm", "parent": "root", "length": 10}, )"
                            R"({"name": "goal", "parent": "root", "x": 0, "y": 10})";
    {
        Posed p(SkeletonText(arm, R"("ik": [{"name": "aim", "bones": ["arm"], "target": "goal"}])"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        ASSERT_EQ(p.kit.data->ikConstraints.size(), 1u);
        const auto [x, y] = p.Tip("arm");
        EXPECT_NEAR(x, 0, 1e-3);
        EXPECT_NEAR(y, -10, 1e-3);  // y grows downwards: the goal is above
        EXPECT_NEAR(p.Bone("arm").rotation, 0, 1e-6);  // its own value stays; the pose takes the constraint's
        EXPECT_NEAR(p.Bone("arm").arotation, 90, 1e-3);
    }
    {
        Posed p(SkeletonText(arm, R"("ik": [{"name": "aim", "bones": ["arm"], "target": "goal", "mix": 0.5}])"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        EXPECT_NEAR(p.Bone("arm").arotation, 45, 1e-3);
    }
    {
        const std::string far = R"({"name": "arm", "parent": "root", "length": 10}, )"
                                R"({"name": "goal", "parent": "root", "x": 25})";
        Posed p(SkeletonText(far, R"("ik": [{"name": "aim", "bones": ["arm"], "target": "goal", "stretch": true}])"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        EXPECT_NEAR(p.Tip("arm").first, 25, 1e-3);
    }
    const std::string limb = R"({"name": "upper", "parent": "root", "length": 10}, )"
                             R"({"name": "lower", "parent": "upper", "x": 10, "length": 10}, )"
                             R"({"name": "goal", "parent": "root", "x": 12, "y": 6})";
    float side[2];
    for (int bend = 0; bend < 2; ++bend) {
        SCOPED_TRACE(bend);
        Posed p(SkeletonText(limb, std::string(R"("ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "goal", "bendPositive": )") +
                                       (bend ? "true" : "false") + "}]"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const auto [x, y] = p.Tip("lower");
        EXPECT_NEAR(x, 12, 1e-2);
        EXPECT_NEAR(y, -6, 1e-2);
        EXPECT_NEAR(std::hypot(p.Bone("lower").worldX, p.Bone("lower").worldY), 10, 1e-3);  // the upper bone keeps its length
        // Which side of the line from the hip to the goal the knee is on, as the data sees it (y up).
        side[bend] = 12 * -p.Bone("lower").worldY - 6 * p.Bone("lower").worldX;
    }
    EXPECT_LT(side[0], 0);
    EXPECT_GT(side[1], 0);
    {
        const std::string reach = R"({"name": "upper", "parent": "root", "length": 10}, )"
                                  R"({"name": "lower", "parent": "upper", "x": 10, "length": 10, "rotation": 40}, )"
                                  R"({"name": "goal", "parent": "root", "x": 0, "y": -50})";
        Posed p(SkeletonText(reach, R"("ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "goal"}])"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const auto [x, y] = p.Tip("lower");
        EXPECT_NEAR(x, 0, 1e-2);
        EXPECT_NEAR(y, 20, 1e-2);  // straight down the screen, 20 long
    }
    // Stretching, the chain grows to reach; with softness it stops short of
    // a target just within reach, easing in: 15 + 5 (1 - e^(-3/5)) of 18.
    struct Case {
        const char* members;
        float reached;
    } reachCases[] = {{R"(, "stretch": true)", 30}, {R"(, "softness": 5)", 15 + 5 * (1 - std::exp(-0.6f))}};
    for (const Case& c : reachCases) {
        SCOPED_TRACE(c.members);
        const float at = c.reached == 30 ? 30 : 18;
        const std::string line = R"({"name": "upper", "parent": "root", "length": 10}, )"
                                 R"({"name": "lower", "parent": "upper", "x": 10, "length": 10}, )"
                                 R"({"name": "goal", "parent": "root", "x": )" + std::to_string(at) + "}";
        Posed p(SkeletonText(line, R"("ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "goal")" +
                                       std::string(c.members) + "}]"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const auto [x, y] = p.Tip("lower");
        EXPECT_NEAR(x, c.reached, 1e-2);
        EXPECT_NEAR(y, 0, 1e-2);
    }
}

// A transform constraint carries the target's world turn, position, scale
// and shear (with offsets) onto its bones by the mixes; in local mode it
// works on local values, and relative it adds the target's to the bone's.
TEST_F(SkeletonKit, TransformConstraintsCarryTheTargetsValues) {
    const std::string bones = R"({"name": "leader", "parent": "root", "x": 5, "y": 7, "rotation": 30, "scaleX": 2}, )"
                              R"({"name": "follower", "parent": "root", "x": -4, "rotation": -20})";
    auto with = [&](const std::string& members) {
        return SkeletonText(bones, R"("transform": [{"name": "t", "bones": ["follower"], "target": "leader")" + members + "}]");
    };
    {
        Posed p(with(R"(, "x": 3, "rotation": 10)"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const SkBone& l = p.Bone("leader");
        SkBone& f = p.Bone("follower");
        float ox, oy;
        l.LocalToWorld(3, 0, &ox, &oy);
        EXPECT_NEAR(f.worldX, ox, 1e-3);
        EXPECT_NEAR(f.worldY, oy, 1e-3);
        EXPECT_NEAR(f.WorldRotationX(), -40, 1e-3);  // (30 + 10) up the screen
        EXPECT_NEAR(f.WorldScaleX(), 2, 1e-3);
        // Read back as local values, as a later constraint sees them.
        f.UpdateAppliedTransform();
        EXPECT_NEAR(f.arotation, 40, 1e-3);
        EXPECT_NEAR(f.ax, ox, 1e-3);
        EXPECT_NEAR(f.ay, -oy, 1e-3);
    }
    {
        Posed p(with(R"(, "mixRotate": 0.5, "mixX": 0.5, "mixScaleX": 0, "mixShearY": 0)"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const SkBone& f = p.Bone("follower");
        EXPECT_NEAR(f.WorldRotationX(), -5, 1e-3);  // half way from -20 to 30, y down
        EXPECT_NEAR(f.worldX, 0.5f, 1e-3);          // half way from -4 to 5
        EXPECT_NEAR(f.worldY, -3.5f, 1e-3);         // mixY follows mixX unless given
        EXPECT_NEAR(f.WorldScaleX(), 1, 1e-3);
    }
    {
        Posed p(with(R"(, "local": true, "mixX": 0, "mixScaleX": 0)"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        EXPECT_NEAR(p.Bone("follower").arotation, 30, 1e-3);
        EXPECT_NEAR(p.Bone("follower").ax, -4, 1e-3);
    }
    {
        Posed p(with(R"(, "local": true, "relative": true, "rotation": 5, "mixY": 0)"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const SkBone& f = p.Bone("follower");
        EXPECT_NEAR(f.arotation, -20 + 30 + 5, 1e-3);
        EXPECT_NEAR(f.ax, -4 + 5, 1e-3);
        EXPECT_NEAR(f.ay, 0, 1e-3);
        EXPECT_NEAR(f.ascaleX, 2, 1e-3);
    }
}

// A path constraint lays a chain of bones along the path its target slot
// shows: from the position on, a bone's length (plus spacing) apart, each
// turned along the path, and round its corners; mixes move part way.
TEST_F(SkeletonKit, PathConstraintsLayBonesAlongThePath) {
    // An L: (0, 0) to (30, 0), then up to (30, 30), as straight cubic curves.
    const std::string bones = R"({"name": "b1", "parent": "root", "length": 10, "rotation": 45}, )"
                              R"({"name": "b2", "parent": "b1", "x": 10, "length": 10, "rotation": 45})";
    const std::string slots =
        R"("slots": [{"name": "rail", "bone": "root", "attachment": "rail"}], )"
        R"("skins": [{"name": "default", "attachments": {"rail": {"rail": {"type": "path", "vertexCount": 9,)"
        R"( "lengths": [30, 60], "vertices": [-10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 30, 10, 30, 20, 30, 30, 30, 40]}}}}])";
    auto with = [&](const std::string& members) {
        return SkeletonText(bones, slots + R"(, "path": [{"name": "p", "bones": ["b1", "b2"], "target": "rail")" + members + "}]");
    };
    struct Case {
        const char* members;
        float x1, y1, turn1, x2, y2, turn2;  // world places and turns of the two bones
    } cases[] = {
        {R"(, "positionMode": "fixed", "position": 5)", 5, 0, 0, 15, 0, 0},
        {R"(, "positionMode": "fixed", "position": 25)", 25, 0, 0, 30, -5, -90},  // round the corner, up the screen
        {R"(, "position": 0.5, "spacingMode": "fixed", "spacing": 2)", 30, 0, -90, 30, -2, -90},
        {R"(, "positionMode": "fixed", "position": 0, "rotateMode": "chain", "spacingMode": "fixed", "spacing": 30)",
         0, 0, 0, 30, 0, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        Posed p(with(c.members));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const SkBone &b1 = p.Bone("b1"), &b2 = p.Bone("b2");
        EXPECT_NEAR(b1.worldX, c.x1, 1e-2);
        EXPECT_NEAR(b1.worldY, c.y1, 1e-2);
        EXPECT_NEAR(b1.WorldRotationX(), c.turn1, 0.1);
        EXPECT_NEAR(b2.worldX, c.x2, 1e-2);
        EXPECT_NEAR(b2.worldY, c.y2, 1e-2);
        EXPECT_NEAR(b2.WorldRotationX(), c.turn2, 0.1);
    }
    // Half the mixes: half way from the setup pose (b1 at the origin turned 45 up the screen).
    Posed p(with(R"(, "positionMode": "fixed", "position": 10, "mixRotate": 0.5, "mixX": 0.5)"));
    ASSERT_TRUE(p.sk) << p.kit.error;
    EXPECT_NEAR(p.Bone("b1").worldX, 5, 1e-2);
    EXPECT_NEAR(p.Bone("b1").WorldRotationX(), -22.5f, 0.1);
}

// Constraints run in their order, each seeing the bones the ones before it
// moved: an IK aiming at a goal that a transform constraint moves first
// reaches the moved goal, and the bones below both follow.
TEST_F(SkeletonKit, ConstraintsRunInTheirOrder) {
    const std::string bones = R"({"name": "arm", "parent": "root", "length": 10}, )"
                              R"({"name": "hand", "parent": "arm", "x": 10}, )"
                              R"({"name": "goal", "parent": "root", "x": 10}, )"
                              R"({"name": "mover", "parent": "root", "y": 10})";
    for (int ikFirst = 0; ikFirst < 2; ++ikFirst) {
        SCOPED_TRACE(ikFirst);
        const std::string order = ikFirst ? "0" : "2";
        Posed p(SkeletonText(bones, R"("ik": [{"name": "aim", "order": )" + order +
                                        R"(, "bones": ["arm"], "target": "goal"}], )"
                                        R"("transform": [{"name": "move", "order": 1, "bones": ["goal"], "target": "mover", "mixRotate": 0}])"));
        ASSERT_TRUE(p.sk) << p.kit.error;
        const SkBone& hand = p.Bone("hand");
        // Moved first, the goal is above the root; aimed first, the arm points right.
        EXPECT_NEAR(hand.worldX, ikFirst ? 10 : 0, 1e-3);
        EXPECT_NEAR(hand.worldY, ikFirst ? 0 : -10, 1e-3);
        EXPECT_NEAR(p.Bone("goal").worldY, -10, 1e-3);
    }
}

// Animations key the constraints' values: an IK mix rising from 0 to 1
// turns the arm part way between, a bend switch goes over at its key, a
// transform mix follows its keys, and a path position moves a bone along.
TEST_F(SkeletonKit, AnimationsKeyTheConstraintsValues) {
    const std::string bones = R"({"name": "arm", "parent": "root", "length": 10}, )"
                              R"({"name": "goal", "parent": "root", "y": 10}, )"
                              R"({"name": "follower", "parent": "root"}, )"
                              R"({"name": "rider", "parent": "root", "length": 1})";
    const std::string more =
        R"("slots": [{"name": "rail", "bone": "root", "attachment": "rail"}], )"
        R"("skins": [{"name": "default", "attachments": {"rail": {"rail": {"type": "path", "vertexCount": 6,)"
        R"( "vertices": [-10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0]}}}}], )"
        R"("ik": [{"name": "aim", "bones": ["arm"], "target": "goal"}], )"
        R"("transform": [{"name": "t", "bones": ["follower"], "target": "goal", "mixRotate": 0}], )"
        R"("path": [{"name": "p", "bones": ["rider"], "target": "rail", "positionMode": "fixed"}], )"
        R"("animations": {"go": {)"
        R"("ik": {"aim": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1, "bendPositive": false}]}, )"
        R"("transform": {"t": [{"time": 0, "mixX": 0}, {"time": 1, "mixX": 1}]}, )"
        R"("path": {"p": {"position": [{"time": 0, "value": 0}, {"time": 1, "value": 20}]}}}})";
    Posed p(SkeletonText(bones, more));
    ASSERT_TRUE(p.sk) << p.kit.error;
    const SkAnimation* go = p.kit.data->FindAnimation("go");
    ASSERT_TRUE(go);
    EXPECT_EQ(go->timelines.size(), 3u);
    struct Case {
        float time, armTurn, followerY, riderX;
        int32_t bend;
    } cases[] = {{0, 0, 0, 0, 1}, {0.5f, 45, -5, 10, 1}, {1, 90, -10, 20, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        SkAnimation_Apply(*go, *p.sk, c.time, false, 1);
        p.sk->UpdateWorldTransform();
        EXPECT_NEAR(p.Bone("arm").arotation, c.armTurn, 1e-3);
        EXPECT_EQ(p.sk->ikConstraints[0].bendDirection, c.bend);
        EXPECT_NEAR(p.Bone("follower").worldY, c.followerY, 1e-3);  // mixY follows mixX
        EXPECT_NEAR(p.Bone("rider").worldX, c.riderX, 1e-2);
    }
    // Back to the setup pose: the data's values again.
    SkAnimation_ApplySetup(*go, nullptr, *p.sk, 1);
    p.sk->UpdateWorldTransform();
    EXPECT_NEAR(p.Bone("arm").arotation, 90, 1e-3);
    EXPECT_NEAR(p.Bone("follower").worldY, -10, 1e-3);
    EXPECT_NEAR(p.Bone("rider").worldX, 0, 1e-2);
}

TEST_F(SkeletonKit, DamagedConstraintsAreRefusedNamingTheField) {
    const std::string bones = R"({"name": "a", "parent": "root", "length": 10}, {"name": "b", "parent": "root"})";
    struct Case {
        const char* more;
        const char* expected;
    } cases[] = {
        {R"("ik": [{"name": "k", "bones": ["c"], "target": "b"}])", "skel.json: ik[0].bones[0]"},
        {R"("ik": [{"name": "k", "bones": ["a"], "target": "c"}])", "skel.json: ik[0].target"},
        {R"("ik": [{"name": "k", "bones": ["a", "b"], "target": "root"}])", "skel.json: ik[0].bones"},
        {R"("ik": [{"name": "k", "bones": [], "target": "b"}])", "skel.json: ik[0].bones"},
        {R"("transform": [{"name": "t", "bones": ["a"], "target": "a"}])", "skel.json: transform[0].target"},
        {R"("transform": [{"name": "t", "bones": ["a"], "target": "b", "mixX": "all"}])", "skel.json: transform[0].mixX"},
        {R"("path": [{"name": "p", "bones": ["a"], "target": "rail"}])", "skel.json: path[0].target"},
        {R"("slots": [{"name": "s", "bone": "a"}], "path": [{"name": "p", "bones": ["a"], "target": "s", "rotateMode": "spin"}])",
         "skel.json: path[0].rotateMode"},
        {R"("animations": {"go": {"ik": {"aim": [{"time": 0}]}}})", "skel.json: animations.go.ik.aim"},
        {R"("ik": [{"name": "k", "bones": ["a"], "target": "b"}], "animations": {"go": {"ik": {"k": [{"time": 0, "mix": "x"}]}}})",
         "skel.json: animations.go.ik.k[0].mix"},
    };
    for (const Case& c : cases) {
        Kit k(SkeletonText(bones, c.more).c_str());
        EXPECT_FALSE(k.data) << c.more;
        EXPECT_EQ(k.error.rfind(c.expected, 0), 0u) << k.error;
    }
}

}  // namespace
