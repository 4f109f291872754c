// Sequences and animation curves: hash-map growth and removal, keyframe
// crossing per loop mode, curve sampling, and the SEQN/ACRV readers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/datawriter/DataWriter_Sequence.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceTable.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

TEST(SeqHashMap, GrowsByThresholdAndFindsAfterBackwardShift) {
    IntHashMap<int32_t> m(1);
    const int32_t capacities[] = {1, 2, 4, 8, 8, 16};
    for (int32_t i = 0; i < 6; ++i) {
        m.Insert(i * 7, i);
        EXPECT_EQ(m.capacity, capacities[i]) << i;
    }
    m.Insert(7, 70);  // replacing keeps used
    EXPECT_EQ(m.used, 6);
    EXPECT_EQ(*m.Lookup(7), 70);
    m.Remove(7);
    EXPECT_EQ(m.Find(7), -1);
    for (int32_t i : {0, 2, 3, 4, 5}) EXPECT_EQ(*m.Lookup(i * 7), i) << i;
    IntHashMap<int32_t> full(2);
    full.Insert(1, 1);
    full.Insert(2, 2);
    EXPECT_EQ(full.Find(99), -1);
    EXPECT_EQ(IntKeyTraits::Hash(0) & full.mask, 1);
    EXPECT_EQ(ObjectPath_Hash(ObjectPath{}), 0u);
}

CKeyframeStore* StoreAt(std::initializer_list<float> frames) {
    auto* s = new CKeyframeStore(KEY_REAL);
    for (float f : frames) s->AddKeyframe(f, 0, false, false, new ChannelMap(1));
    return s;
}

TEST(SeqKeysCrossed, LoopModesGiveTheStretchesCrossed) {
    GC_FreeAll();
    CKeyframeStore* s = StoreAt({0, 5, 19});
    int32_t first[2], last[2];
    EXPECT_TRUE(s->GetKeysCrossed(1, 1, 20, 18, 3, 1, first, last, true, false));
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ(last[0], 2);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(last[1], 0);
    CKeyframeStore* ends = StoreAt({0, 10});
    struct Case {
        float from, to, dir;
        bool include;
        int32_t first, last;
    } cases[] = {{0, 10, 1, true, 0, 0}, {10, 0, -1, true, 1, 0}, {10, 0, -1, false, 1, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ends->GetKeysCrossed(0, 1, 20, c.from, c.to, c.dir, first, last, c.include, false));
        EXPECT_EQ(first[0], c.first) << c.from << "->" << c.to;
        EXPECT_EQ(last[0], c.last) << c.from << "->" << c.to;
    }
    // Ping-pong with a step of 5: 2 -> 3 bounced at 0.
    CKeyframeStore* one = StoreAt({1});
    EXPECT_TRUE(one->GetKeysCrossed(2, 0.2f, 20, 2, 3, 1, first, last, false, false));
    EXPECT_EQ(first[0], 0);
    EXPECT_FALSE(s->GetKeysCrossed(7, 1, 20, 0, 1, 1, first, last, true, false));
    GC_FreeAll();
}

CAnimCurveChannel* Channel(int32_t type, int32_t iterations, std::vector<std::pair<float, float>> pts) {
    auto* ch = new CAnimCurveChannel();
    ch->type = type;
    ch->iterations = iterations;
    std::vector<CCurvePoint*> list;
    for (auto [x, y] : pts) {
        auto* p = new CCurvePoint();
        p->posx = x, p->value = y;
        list.push_back(p);
    }
    ch->SetPoints(list.data(), (int32_t)list.size());
    return ch;
}

TEST(SeqCurves, SampleCountsPerTypeAndAStraightBezier) {
    struct Case {
        int32_t type, iterations, points, samples;
    } cases[] = {{0, 16, 3, 3}, {5, 16, 3, 3}, {1, 4, 3, 9}, {2, 4, 3, 17}, {2, 0, 2, 1}};
    for (const Case& c : cases) {
        std::vector<std::pair<float, float>> pts;
        for (int32_t i = 0; i < c.points; ++i) pts.push_back({i / (float)(c.points - 1), (float)i});
        CAnimCurveChannel* ch = Channel(c.type, c.iterations, pts);
        ch->RebuildSamples();
        EXPECT_EQ(ch->sampleCount, c.samples) << c.type << "/" << c.iterations;
    }
    CAnimCurveChannel* line = Channel(2, 8, {{0, 0}, {1, 2}});
    for (float x : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line->Evaluate(x), 2 * x, 1e-5) << x;
    EXPECT_NEAR(line->Evaluate(-0.5f), 0, 1e-6);
    EXPECT_NEAR(line->Evaluate(1.5f), 2, 1e-6);
    // A moved point rebuilds the list once.
    line->points[1]->value = 4;
    line->points[1]->TakeChangeStamp();
    EXPECT_NEAR(line->Evaluate(0.5f), 2, 1e-5);
    EXPECT_EQ(Track_SubTypeForName("SCALE"), 15);
    GC_FreeAll();
}

class SeqChunks : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        SequenceManager_Clear();
        Sequence_InstallReaders();
    }
    void TearDown() override {
        SequenceManager_Clear();
        GameDataTest::TearDown();
    }
};

SequenceRecord Sample() {
    SequenceRecord s;
    s.name = "intro";
    s.length = 60;
    s.loopmode = 1;
    TrackRecord real{"GMRealTrack", 3, std::string("scale")};
    real.subType = 15;
    real.keyframes = {{10, 5, false, false, {KeyRecord{0, -1, -1, 0, 2.5f}}}};
    TrackRecord group{"GMGroupTrack", 11, std::string("g")};
    group.children.push_back(real);
    s.tracks = {real, group};
    return s;
}

TEST_F(SeqChunks, WrittenSequenceReadsBack) {
    DataFile f;
    f.raw.push_back(SequenceChunk({Sample()}));
    f.raw.push_back(AnimCurveChunk({CurveRecord{std::string("fade"), {{std::string("c"), 0, 16, {{0, 0}, {1, 1}}}}}}));
    ASSERT_TRUE(Load(f));
    CSequence* s = Sequence_GetByIndex(0);
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->name, "intro");
    EXPECT_EQ(s->loopmode, 1);
    EXPECT_TRUE(s->loadedFromFile);
    ASSERT_TRUE(s->firstTrack);
    EXPECT_EQ(s->firstTrack->type, TRACK_GROUP);  // last read first
    CSequenceTrack* real = s->lastTrack;
    EXPECT_EQ(real->subType, 15);
    ASSERT_EQ(real->keyframeStore->count, 1);
    float v = 0;
    EXPECT_TRUE(real->GetRealValue(0, 12, 60, &v));
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_EQ(AnimCurve_FindIndexByName("fade"), 0);
}

TEST_F(SeqChunks, TruncatedOrInflatedChunkIsRefused) {
    for (int mode = 0; mode < 2; ++mode) {
        RawChunk c = SequenceChunk({Sample()});
        if (mode == 0) c.payload.resize(c.payload.size() - 12);
        else c.payload[4] = 0x40;  // a sequence count far past the chunk
        DataFile f;
        f.raw.push_back(c);
        EXPECT_FALSE(Load(f)) << mode;
        EXPECT_EQ(Sequence_TableCount(), 0);
    }
}

// A load that fails after its sequences and curves were read (here at an
// unknown chunk after them) keeps none of them: the collector may free them
// once the load has failed, and a later load's preparation would bind them.
// A good load after it holds only its own.
TEST_F(SeqChunks, AFailedLoadLeavesNoSequenceForALaterPreparation) {
    g_DataFileUpcalls.resetSequences = Sequence_ForgetLoaded;
    DataFile bad;
    bad.raw.push_back(SequenceChunk({Sample(), Sample()}));
    bad.raw.push_back(AnimCurveChunk({CurveRecord{std::string("fade"), {{std::string("c"), 0, 16, {{0, 0}, {1, 1}}}}}}));
    bad.raw.push_back(RawChunk{"ZZZZ", {0, 0, 0, 0}});
    EXPECT_FALSE(Load(bad));
    EXPECT_EQ(Sequence_TableCount(), 0);
    EXPECT_EQ(Sequence_GetByIndex(0), nullptr);
    EXPECT_EQ(AnimCurve_FindIndexByName("fade"), -1);

    DataFile good;
    SequenceRecord one = Sample();
    one.name = "outro";
    good.raw.push_back(SequenceChunk({one}));
    ASSERT_TRUE(Load(good));
    EXPECT_EQ(Sequence_TableCount(), 1);
    ASSERT_NE(Sequence_GetByIndex(0), nullptr);
    EXPECT_STREQ(Sequence_GetByIndex(0)->name, "outro");
    EXPECT_EQ(Sequence_GetByIndex(1), nullptr);
    EXPECT_TRUE(Sequence_PrepareAll());
    // The data's end forgets them as well.
    GameData_Free();
    EXPECT_EQ(Sequence_TableCount(), 0);
}

}  // namespace
