// Skeleton instances: frames to seconds, the pose routine's wrapping,
// animation changes with and without a mix, custom skins, collisions with
// the bounding box, bone and slot accessors, and the data file's text
// scrambling.
#include <gtest/gtest.h>

#include <cstring>

#include "SkeletonFixture.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/skeleton/SkeletonSprite.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"

namespace {

class SkeletonInstanceTest : public ::testing::Test {
protected:
    CSkeletonSprite sprite;
    void SetUp() override {
        SkBone_SetYDown(true);
        ASSERT_TRUE(sprite.LoadTexts(kSkeletonJson, std::strlen(kSkeletonJson), kSkeletonAtlas,
                                     std::strlen(kSkeletonAtlas), "", "skel"))
            << sprite.error;
    }
    void TearDown() override { SkBone_SetYDown(false); }
    float ArmRotation(CSkeletonInstance& s) { return s.skeleton->bones[1].rotation; }
};

// No room: frames are counted at 30 a second, so "swing" (1 s) has 30 frames.
TEST_F(SkeletonInstanceTest, FramesConvertAtTheRoomSpeed) {
    CSkeletonInstance s(&sprite);
    ASSERT_EQ(s.GetTrackAnimationName(0), "swing");  // the first animation, looping
    EXPECT_FLOAT_EQ(s.GetTrackFrameCount(nullptr, 0), 30);
    EXPECT_EQ(s.GetAnimationFrames("lift"), 60);
    s.SetTrackFrame(0, 40);  // wraps to frame 10: a third of a second
    EXPECT_NEAR(s.state->GetCurrent(0)->trackTime, 10.0f / 30, 1e-6);
    EXPECT_NEAR(s.GetTrackFrame(0), 10, 1e-4);
    s.Pose(15, 0, 0, 1, 1, 0, nullptr, nullptr);  // 15 frames on from frame 10
    EXPECT_NEAR(ArmRotation(s), 75, 1e-3);
    std::vector<float> frames;
    ASSERT_TRUE(s.GetEventFrames("swing", "step", &frames));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(frames[0], 15);
    frames.clear();
    EXPECT_FALSE(s.GetEventFrames("lift", "step", &frames));
}

TEST_F(SkeletonInstanceTest, PoseWrapsAcrossTheLoopInTheDirectionOfTravel) {
    // On the 30-frame loop: 27 -> 1 moving forwards is four frames on, and
    // 1 -> 29 moving backwards is two frames back (the track time says which).
    struct Step {
        float frame, rotation, trackTime;
    };
    const std::vector<Step> sequences[] = {
        {{24, 72, 0.8f}, {27, 81, 0.9f}, {1, 3, 3.1f / 3}, {4, 12, 3.4f / 3}},
        {{24, 72, 0.8f}, {10, 30, 1.0f / 3}, {1, 3, 0.1f / 3}, {29, 87, -0.1f / 3}},
    };
    for (const auto& steps : sequences) {
        CSkeletonInstance s(&sprite);
        for (const Step& st : steps) {
            s.Pose(st.frame, 0, 0, 1, 1, 0, nullptr, nullptr);
            EXPECT_NEAR(ArmRotation(s), st.rotation, 1e-3) << st.frame;
            EXPECT_NEAR(s.state->GetCurrent(0)->trackTime, st.trackTime, 1e-5) << st.frame;
        }
        const float before = s.state->GetCurrent(0)->trackTime;
        s.Pose(steps.back().frame, 0, 0, 1, 1, 0, nullptr, nullptr);  // the same pose again moves nothing
        EXPECT_FLOAT_EQ(s.state->GetCurrent(0)->trackTime, before);
    }
}

TEST_F(SkeletonInstanceTest, MirroredPoseTurnsTheRootTheOtherWayAndRestoresIt) {
    CSkeletonInstance s(&sprite);
    s.Pose(0, 0, 0, -1, 1, 30, nullptr, nullptr);
    EXPECT_FLOAT_EQ(s.last_angle, -30);
    EXPECT_FLOAT_EQ(s.skeleton->bones[0].rotation, 0);
    EXPECT_NEAR(s.skeleton->bones[0].WorldRotationX(), 150, 1e-3);  // mirrored in x and turned -30, y down
}

TEST_F(SkeletonInstanceTest, AnimationChangesResetOrBlend) {
    CSkeletonInstance s(&sprite);
    s.Pose(15, 0, 0, 1, 1, 0, nullptr, nullptr);
    EXPECT_FALSE(s.SetAnimation("lift", true, nullptr));  // no mix: frame 0 again
    EXPECT_EQ(s.last_frame, 0);
    EXPECT_TRUE(s.dirty);
    s.SetMix("lift", "swing", 0.5f);
    s.Pose(30, 0, 0, 1, 1, 0, nullptr, nullptr);  // lift at 30 of 60 frames: y 10
    EXPECT_NEAR(s.skeleton->bones[1].y, 10, 1e-3);
    EXPECT_TRUE(s.SetAnimation("swing", true, nullptr));
    EXPECT_FALSE(s.SetAnimation("nothing", true, nullptr));
    EXPECT_EQ(s.GetTrackAnimationName(0), "swing");
}

TEST_F(SkeletonInstanceTest, SkinsShowTheirAttachments) {
    CSkeletonInstance s(&sprite);
    EXPECT_EQ(s.GetSkinName(), "default");
    EXPECT_EQ(s.GetAttachment("hand"), "");  // only "armed" has the blade
    s.SetSkin("armed");
    EXPECT_EQ(s.GetAttachment("hand"), "blade");
    EXPECT_EQ(s.GetAttachment("body"), "square");  // the default skin fills in
    CSkeletonSkin* both = s.CreateSkin("both", {"default", "armed", "missing"});
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->skin->Get(1, "blade"));
    EXPECT_TRUE(both->skin->Get(2, "box"));
    s.SetSkinObject(both);
    EXPECT_EQ(s.GetSkinName(), "both");
    EXPECT_EQ(both->hold_count, 1);
    s.SetSkin(nullptr);
    EXPECT_EQ(both->hold_count, 0);
    EXPECT_EQ(s.GetSkinName(), "default");
}

TEST_F(SkeletonInstanceTest, CollisionsGoThroughTheBoundingBox) {
    CSkeletonInstance s(&sprite);
    const CSkeletonInstance::PoseArgs at{0, 100, 50, 1, 1, 0};
    struct Case {
        const char* what;
        bool (*test)(CSkeletonInstance&, const CSkeletonInstance::PoseArgs&);
        bool expected;
    } cases[] = {
        {"point inside", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithPoint(p, 105, 55); }, true},
        {"point outside", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithPoint(p, 115, 55); }, false},
        {"line across", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithLine(p, 80, 50, 120, 50); }, true},
        {"line beside", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithLine(p, 80, 70, 120, 70); }, false},
        {"rect overlapping", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithRect(p, 105, 55, 130, 80); }, true},
        {"rect inside the box", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithRect(p, 95, 45, 105, 55); }, false},
        {"ellipse overlapping", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithEllipse(p, 105, 45, 125, 55); }, true},
        {"ellipse apart", [](CSkeletonInstance& k, const auto& p) { return k.CollidesWithEllipse(p, 120, 45, 140, 55); }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.test(s, at), c.expected) << c.what;
    float box[4];
    ASSERT_TRUE(s.GetBoundingBox(box, 0, 100, 50, 2, 2, 0));
    EXPECT_FLOAT_EQ(box[0], 80);
    EXPECT_FLOAT_EQ(box[3], 70);
    CSkeletonInstance other(&sprite);
    EXPECT_TRUE(s.CollidesWithSkeleton(at, other, {0, 115, 50, 1, 1, 0}));
    EXPECT_FALSE(s.CollidesWithSkeleton(at, other, {0, 125, 50, 1, 1, 0}));
}

TEST_F(SkeletonInstanceTest, BoneAndSlotAccessorsUseMaps) {
    CSkeletonInstance s(&sprite);
    s.Pose(0, 100, 50, 1, 1, 0, nullptr, nullptr);
    const int32_t map = DsMap_CreateIndex(0);
    ASSERT_TRUE(s.GetBoneState("arm", map));
    CDS_Map* m = DsMap_Lookup(map);
    auto number = [&](const char* key) {
        RValue k = RValue_Undefined();
        RValue_SetStringCopy(&k, key);
        DsHashNode* n = m->Find(&k);
        RValue_Free(&k);
        return n ? RValue_ToReal(&n->value) : -12345.0;
    };
    EXPECT_DOUBLE_EQ(number("worldX"), 110);
    EXPECT_DOUBLE_EQ(number("x"), 10);
    EXPECT_FALSE(s.GetBoneState("leg", map));
    // A world position away from the current one moves the bone there, ignoring "x".
    m->Clear();
    m->AddStringKey("worldX", 120, nullptr);
    m->AddStringKey("worldY", 50, nullptr);
    m->AddStringKey("x", 99, nullptr);
    ASSERT_TRUE(s.SetBoneState("arm", map));
    EXPECT_NEAR(s.skeleton->bones[1].x, 20, 1e-4);
    DsMap_DestroyAt(map);

    EXPECT_EQ(s.GetSlotColour("body"), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetSlotColour("nowhere"), 0xFFFFFFFFu);
    s.SetSlotColour("body", 0x0080FF);
    s.SetSlotAlpha("body", 0.5f);
    EXPECT_EQ(s.GetSlotColour("body"), 0xFF0080FFu);
    EXPECT_FLOAT_EQ(s.GetSlotAlpha("body"), 0.5f);
    EXPECT_FLOAT_EQ(s.GetSlotAlpha("nowhere"), 1);
}

TEST(SkeletonTexts, ScramblingRoundTripsAndHidesTheText) {
    std::string text = kSkeletonJson;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Skeleton_ScrambleText(bytes.data(), bytes.size(), true);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()), text);
    Skeleton_ScrambleText(bytes.data(), bytes.size(), false);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

TEST(SkeletonTexts, ADamagedRecordIsRefusedWithTheFileAndField) {
    std::string json = kSkeletonJson;
    json.replace(json.find("\"bone\": \"arm\""), 13, "\"bone\": \"leg\"");
    std::string atlas = kSkeletonAtlas;
    std::vector<uint8_t> record(json.begin(), json.end());
    record.insert(record.end(), atlas.begin(), atlas.end());
    Skeleton_ScrambleText(record.data(), json.size(), true);
    Skeleton_ScrambleText(record.data() + json.size(), atlas.size(), true);
    CSkeletonSprite s;
    EXPECT_FALSE(s.LoadFromData(record.data(), record.size(), (uint32_t)json.size(), (uint32_t)atlas.size(), 0, "hero"));
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(s.error, "hero.json: slots[1].bone: bone \"leg\" not found");
    // Lengths past the record are refused before anything is read.
    EXPECT_FALSE(s.LoadFromData(record.data(), record.size(), (uint32_t)json.size(), 100000, 0, "hero"));
    EXPECT_FALSE(s.LoadFromData(record.data(), record.size(), (uint32_t)json.size(), (uint32_t)atlas.size(), 3, "hero"));
}

}  // namespace
