// Sequences and animation curves from scripts: the animcurve_* and
// sequence_* builtins called by name, asset lookup by name, the sample rows
// of constant and colour keys, and a written sequence read back through its
// script members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/builtins/Function_Resource.h"
#include "runtime/datawriter/DataWriter_Sequence.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/values/Variable.h"
#include "support/GameDataFixture.h"
#include "support/ValueCall.h"

namespace {

using namespace DataWriter;

class SeqBuiltins : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        SequenceManager_Clear();
        Sequence_InstallReaders();
        FunctionResource_RegisterBuiltins();
        DS_RegisterBuiltins();
    }
    void TearDown() override {
        SequenceManager_Clear();
        GameDataTest::TearDown();
    }

    // The script error a call raised ("" when none), clearing the capture.
    std::string Raised() {
        std::string m = errors().last();
        errors().clear();
        return m;
    }
    static Val Object(QVObjectBase* o) {
        Val v;
        v.v.v64 = 0;
        v.v.obj = o;
        v.v.kind = VALUE_OBJECT;
        return v;
    }
    // A member read as a script reads it (through the class's accessors).
    static Val Member(QVObjectBase* o, const char* name) {
        Val out;
        EXPECT_TRUE(Variable_GetFromObject(o, Variable_SlotIdForName(name), ARRAY_INDEX_WHOLE, &out.v, false, false))
            << name;
        return out;
    }
    static double Number(QVObjectBase* o, const char* name) {
        Val v = Member(o, name);
        return RValue_ToReal(&v.v);
    }
    static Val MapValue(const Val& map, const char* key) { return Call("ds_map_find_value", {map, key}); }
};

TEST_F(SeqBuiltins, CountAndValidityErrorsKeepTheStartValue) {
    Val track = Call("sequence_track_new", {3});
    struct Case {
        const char* builtin;
        std::vector<Val> args;
        const char* message;
        double result;
    } cases[] = {
        {"animcurve_destroy", {}, "animcurve_destroy() - requires a curve ID or object", -1},
        {"animcurve_destroy", {42}, "animcurve_destroy() - specified curve not valid", -1},
        {"animcurve_exists", {1, 2}, "animcurve_exists() - requires an animcurve ID or struct", -1},
        {"animcurve_get", {7}, "animcurve_get() - specified curve not valid", -1},
        {"animcurve_get_channel", {track, 0},
         "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)", -1},
        {"animcurve_channel_evaluate", {track, 0.5},
         "animcurvechannel_evaluate() - first parameter is not valid animation curve channel", 0},
        {"sequence_destroy", {3}, "sequence_destroy() - specified sequence not valid", -1},
        {"sequence_get", {"nothing"}, "sequence_get() - specified sequence not valid", -1},
        {"sequence_length", {1}, "sequence_length() - wrong number of arguments", -1},
        {"sequence_keyframe_new", {}, "sequencekeyframe_new() - requires a type parameter", -1},
        {"sequence_keyframe_new", {8}, "Unsupported keyframe type", -1},
        {"sequence_keyframedata_new", {12}, "Unsupported keyframe type", -1},
        {"sequence_track_new", {12}, "Unsupported track type", -1},
        {"sequence_track_get_tracks", {}, "sequence_track_get_numkeyframes() - wrong number of arguments", 0},
        {"sequence_track_get_numkeyframes", {-5}, "", 0},
        {"sequence_track_get_keyframe", {track, 0}, "", -1},
        {"sequence_get_length", {99}, "", -1},
        {"sequence_instance_override_object", {track, 1, 2},
         "sequence_instance_override_object() - specified sequence instance is not valid", -1},
    };
    for (const Case& c : cases) {
        errors().clear();
        int32_t index = Function_Find(c.builtin);
        ASSERT_GE(index, 0) << c.builtin;
        std::vector<RValue*> ptrs;
        for (const Val& a : c.args) ptrs.push_back(const_cast<RValue*>(&a.v));
        Val result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)ptrs.size(), index, ptrs.data());
        EXPECT_EQ(Raised(), c.message) << c.builtin;
        EXPECT_EQ(result.kind(), (uint32_t)VALUE_REAL) << c.builtin;
        EXPECT_EQ(result.real(), c.result) << c.builtin;
    }
}

TEST_F(SeqBuiltins, CurvesAreMadeFoundAndEvaluated) {
    Val curve = Call("animcurve_create");
    ASSERT_EQ(curve.kind(), (uint32_t)VALUE_OBJECT);
    auto* c = static_cast<CAnimCurve*>(curve.v.obj);
    c->SetName("ramp");
    std::vector<CAnimCurveChannel*> channels;
    for (const char* name : {"x", "y"}) {
        Val ch = Call("animcurve_channel_new");
        auto* channel = static_cast<CAnimCurveChannel*>(ch.v.obj);
        channel->SetName(name);
        std::vector<CCurvePoint*> points;
        for (float x : {0.0f, 1.0f}) {
            auto* p = static_cast<CCurvePoint*>(Call("animcurve_point_new").v.obj);
            p->posx = x;
            p->value = x * 4;
            points.push_back(p);
        }
        channel->SetPoints(points.data(), 2);
        channels.push_back(channel);
    }
    c->SetChannels(channels.data(), 2);
    const double index = c->index;
    EXPECT_EQ(Call("animcurve_exists", {index}).real(), 1);
    EXPECT_EQ(Call("animcurve_exists", {curve}).real(), 1);
    EXPECT_EQ(Call("animcurve_get", {index}).v.obj, c);
    EXPECT_EQ(Call("animcurve_get_channel", {curve, "y"}).v.obj, channels[1]);
    EXPECT_EQ(Call("animcurve_get_channel", {curve, "z"}).real(), -1);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Call("animcurve_get_channel", {curve, 5}).real(), -1);
    EXPECT_EQ(Raised(), "animcurve_get_channel() - specified channel index out of range");
    EXPECT_EQ(Call("animcurve_get_channel", {index + 100, 0}).real(), -1);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Call("animcurve_get_channel_index", {curve, "y"}).real(), 1);
    EXPECT_EQ(Call("animcurve_get_channel_index", {curve, "w"}).real(), -1);
    Val ch = Call("animcurve_get_channel", {index, 0});
    EXPECT_NEAR(Call("animcurve_channel_evaluate", {ch, 0.25}).real(), 1.0, 1e-5);
    EXPECT_EQ(Call("asset_get_index", {"ramp"}).real(), index);
    EXPECT_EQ(Call("asset_get_type", {"ramp"}).real(), ASSET_ANIMCURVE);
    Call("animcurve_destroy", {curve});
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Call("animcurve_exists", {curve}).real(), 0);
    EXPECT_EQ(Call("asset_get_index", {"ramp"}).real(), -1);
}

TEST_F(SeqBuiltins, SequenceSettersStoreWhatThePartsSay) {
    Val seq = Call("sequence_create");
    ASSERT_EQ(seq.kind(), (uint32_t)VALUE_OBJECT);
    Call("sequence_name", {seq, "walk"});
    Call("sequence_length", {"walk", 2.7});
    Call("sequence_fps", {seq, -3});
    Call("sequence_loopmode", {seq, 7});
    const double index = static_cast<CSequence*>(seq.v.obj)->index;
    EXPECT_EQ(Call("sequence_get_length", {index}).real(), 2);
    EXPECT_EQ(Call("sequence_get_fps", {seq}).real(), 0);
    EXPECT_EQ(Call("sequence_get_loopmode", {seq}).real(), 7);
    EXPECT_EQ(Call("sequence_get_name", {index}).str(), "walk");
    EXPECT_EQ(Call("sequence_get", {"walk"}).v.obj, seq.v.obj);
    EXPECT_EQ(Call("asset_get_index", {"walk"}).real(), index);
    EXPECT_EQ(Call("asset_get_type", {"walk"}).real(), ASSET_SEQUENCE);

    Val track = Call("sequence_track_new", {11});
    Val inner = Call("sequence_track_new", {14});
    auto* group = static_cast<CSequenceTrack*>(track.v.obj);
    auto* instances = static_cast<CSequenceTrack*>(inner.v.obj);
    group->AddChildFront(instances);
    static_cast<CSequence*>(seq.v.obj)->AddTrackFront(group);
    EXPECT_EQ(Call("sequence_exists", {track}).real(), 0);
    EXPECT_EQ(Call("sequence_exists", {seq}).real(), 1);
    EXPECT_EQ(Call("sequence_get_tracks", {seq}).text(), "[ " + std::to_string(group->id) + " ]");
    EXPECT_EQ(Call("sequence_track_get_tracks", {(double)group->id}).text(),
              "[ " + std::to_string(instances->id) + " ]");
    EXPECT_EQ(Call("sequence_track_get_type", {inner}).real(), 14);

    for (int32_t object : {4, 2, 4, -1}) {
        auto* map = new ChannelMap(1);
        auto* key = new CTrackKeyBase(KEY_INSTANCE);
        key->channel = 0;
        key->objectIndex = object;
        map->Insert(0, key);
        instances->keyframeStore->AddKeyframe((float)instances->keyframeStore->count * 10, 5, false, false, map);
    }
    EXPECT_EQ(Call("sequence_get_objects", {seq}).text(), "[ 4,2 ]");
    EXPECT_EQ(Call("sequence_track_get_numkeyframes", {inner}).real(), 4);
    Val map = Call("sequence_track_get_keyframe", {inner, 1});
    EXPECT_EQ(Call("ds_map_size", {map}).real(), 5);
    EXPECT_EQ(MapValue(map, "key").real(), 10);
    EXPECT_EQ(MapValue(map, "length").real(), 5);
    EXPECT_EQ(MapValue(map, "object_index").real(), 2);
    EXPECT_EQ(Call("sequence_track_get_keyframe", {inner, 4}).real(), -1);

    Call("sequence_destroy", {seq});
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Call("sequence_exists", {index}).real(), 0);
}

TEST_F(SeqBuiltins, KeyframeMapsPerTrackType) {
    struct Case {
        int32_t type;
        int32_t size;
        const char* key;
        double number;
        const char* text;
    } cases[] = {
        {TRACK_STRING, 5, "value", 0, "hello"}, {TRACK_SEQUENCE, 5, "sequence_index", 3, nullptr},
        {TRACK_AUDIO, 7, "emitter_index", 9, nullptr}, {TRACK_REAL, 6, "curve_index", -1, nullptr},
        {TRACK_COLOUR, 5, "value", 4278190335.0, nullptr}, {TRACK_TEXT, 9, "alignmentV", 2, nullptr},
    };
    for (const Case& c : cases) {
        Val track = Call("sequence_track_new", {c.type});
        auto* t = static_cast<CSequenceTrack*>(track.v.obj);
        auto* key = new CTrackKeyBase((KeyType)TrackType_KeyType(c.type));
        key->channel = 0;
        key->SetText("hello");
        key->sequence = 3;
        key->emitterIndex = 9;
        key->curveIndex = 40;  // no such curve
        key->color = 0xFF0000FFu;
        key->alignment = 0x0201;
        auto* channels = new ChannelMap(1);
        channels->Insert(0, key);
        t->keyframeStore->AddKeyframe(2, 1, true, false, channels);
        Val map = Call("sequence_track_get_keyframe", {track, 0});
        ASSERT_EQ(map.kind(), (uint32_t)VALUE_REAL) << c.type;
        ASSERT_GE(map.real(), 0) << c.type;
        EXPECT_EQ(Call("ds_map_size", {map}).real(), c.size) << c.type;
        EXPECT_EQ(MapValue(map, "stretch").real(), 1) << c.type;
        Val v = MapValue(map, c.key);
        if (c.text) EXPECT_EQ(v.str(), c.text) << c.type;
        else EXPECT_EQ(v.real(), c.number) << c.type;
    }
    Val keyframe = Call("sequence_keyframe_new", {17});
    EXPECT_EQ(keyframe.v.obj->objectKind, OBJECT_KIND_KEYFRAME);
    EXPECT_EQ(static_cast<CKeyframe*>(keyframe.v.obj)->channels->used, 0);
    EXPECT_EQ(Call("sequence_keyframedata_new", {15}).v.obj->objectKind, OBJECT_KIND_TRACK_KEY);
}

TEST_F(SeqBuiltins, LoadedSequenceReadsBackMemberByMember) {
    SequenceRecord s;
    s.name = "door";
    s.loopmode = 2;
    s.playbackSpeed = 12;
    s.playbackSpeedType = 1;
    s.length = 48;
    s.xorigin = 7;
    s.yorigin = -3;
    s.volume = 0.5f;
    TrackRecord colour{"GMColourTrack", 4, std::string("blend")};
    colour.interpolation = 1;
    colour.keyframes = {{4, 6, false, true, {KeyRecord{0, -1, -1, 0, 0, 0x80FF2040}}}};
    TrackRecord text{"GMTextTrack", 17, std::string("label")};
    text.traits = 3;
    KeyRecord words{0};
    words.text = std::string("Open");
    words.wrap = 1;
    words.alignment = 0x0102;
    words.fontIndex = 5;
    text.keyframes = {{0, 48, true, false, {words}}};
    s.tracks = {colour, text};
    DataFile f;
    f.raw.push_back(SequenceChunk({s}));
    ASSERT_TRUE(Load(f));
    CSequence* seq = Sequence_GetByIndex(0);
    ASSERT_TRUE(seq);

    EXPECT_EQ(Member(seq, "name").str(), "door");
    const struct {
        const char* name;
        double value;
    } numbers[] = {{"loopmode", 2}, {"playbackSpeed", 12}, {"playbackSpeedType", 1}, {"length", 48},
                   {"xorigin", 7},  {"yorigin", -3},       {"volume", 0.5}};
    for (const auto& n : numbers) EXPECT_EQ(Member(seq, n.name).real(), n.value) << n.name;
    Val tracks = Member(seq, "tracks");
    ASSERT_EQ(tracks.length(), 2);
    QVObjectBase* first = tracks.at(0).obj;
    QVObjectBase* second = tracks.at(1).obj;
    // The loader lists the tracks last read first.
    if (Member(first, "type").real() != 4) std::swap(first, second);
    EXPECT_EQ(Member(first, "name").str(), "blend");
    EXPECT_EQ(Member(first, "interpolation").real(), 1);
    EXPECT_EQ(Member(second, "name").str(), "label");
    EXPECT_EQ(Member(second, "type").real(), 17);
    EXPECT_EQ(Number(second, "traits"), 3);

    Val colourKeys = Member(first, "keyframes");
    ASSERT_EQ(colourKeys.length(), 1);
    QVObjectBase* kf = colourKeys.at(0).obj;
    EXPECT_EQ(Member(kf, "frame").real(), 4);
    EXPECT_EQ(Member(kf, "length").real(), 6);
    EXPECT_EQ(Member(kf, "stretch").real(), 0);
    EXPECT_EQ(Member(kf, "disabled").real(), 1);
    Val colourValues = Member(kf, "channels");
    ASSERT_EQ(colourValues.length(), 1);
    EXPECT_EQ(Member(colourValues.at(0).obj, "channel").real(), 0);
    Val rgba = Member(colourValues.at(0).obj, "colour");  // alpha, then the bytes from the lowest
    ASSERT_EQ(rgba.length(), 4);
    const int bytes[] = {0x80, 0x40, 0x20, 0xFF};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rgba.at(i).real, bytes[i] / 255.0, 1e-6) << i;

    Val textKeys = Member(second, "keyframes");
    ASSERT_EQ(textKeys.length(), 1);
    EXPECT_EQ(Member(textKeys.at(0).obj, "stretch").real(), 1);
    Val textValues = Member(textKeys.at(0).obj, "channels");
    ASSERT_EQ(textValues.length(), 1);
    QVObjectBase* tv = textValues.at(0).obj;
    EXPECT_EQ(Member(tv, "text").str(), "Open");
    EXPECT_EQ(Number(tv, "wrap"), 1);
    EXPECT_EQ(Number(tv, "alignmentH"), 2);
    EXPECT_EQ(Number(tv, "alignmentV"), 1);
    EXPECT_EQ(Number(tv, "fontIndex"), 5);

    // A sequence from the data file stays.
    Call("sequence_destroy", {Object(seq)});
    EXPECT_EQ(Raised(), "sequence_destroy() - can't delete a sequence created in the IDE");
    EXPECT_EQ(Call("sequence_exists", {0}).real(), 1);
}

// ---- Sample rows of parameter tracks ----

struct KeySpec {
    float frame, length;
    bool stretch;
    float value;
};

CSequenceTrack* ParameterTrack(int32_t type, const std::vector<KeySpec>& keys) {
    CSequenceTrack* t = Track_Create(type);
    for (const KeySpec& k : keys) {
        auto* v = new CTrackKeyBase(type == TRACK_REAL ? KEY_REAL : KEY_COLOUR);
        v->channel = 0;
        v->value = k.value;
        const uint32_t b = (uint32_t)(k.value * 255);
        v->color = b << 24 | b << 16 | b << 8 | b;
        // A constant colour needs its value on each of the four channels.
        auto* map = new ChannelMap(1);
        for (int32_t channel = 0; channel < (type == TRACK_REAL ? 1 : 4); ++channel) map->Insert(channel, v);
        t->keyframeStore->AddKeyframe(k.frame, k.length, k.stretch, false, map);
    }
    return t;
}

std::vector<float> RowXs(CSequenceTrack* t, float seqLength) {
    float out;
    t->ValueAt(0, 0, seqLength, &out);
    std::vector<float> xs;
    for (int32_t i = 0; t->rowCount > 0 && i < t->rows[0].count; ++i) xs.push_back(t->rows[0].samples[2 * i]);
    return xs;
}

class SeqRows : public SeqBuiltins {};

TEST_F(SeqRows, ConstantKeysSampleTheirSpans) {
    struct Case {
        int32_t type;
        std::vector<KeySpec> keys;
        float seqLength;
        std::vector<float> xs;
    } cases[] = {
        {TRACK_REAL, {{10, 5, false, 1}}, 60, {10, 15}},
        {TRACK_COLOUR, {{10, 5, false, 1}}, 60, {10, 14}},
        {TRACK_REAL, {{10, 0, true, 1}, {20, 0, false, 0}}, 60, {10, 20, 20}},
        {TRACK_COLOUR, {{10, 0, true, 1}, {20, 0, false, 0}}, 60, {10, 19, 20}},
        {TRACK_REAL, {{50, 0, true, 1}}, 60, {50, 61}},
        {TRACK_REAL, {{10, 1, false, 1}}, 60, {10}},
    };
    for (const Case& c : cases) {
        CSequenceTrack* t = ParameterTrack(c.type, c.keys);
        EXPECT_EQ(RowXs(t, c.seqLength), c.xs) << c.type << " first key at " << c.keys.begin()->frame;
    }
    // Holding and ramping between a key's end and the next key.
    CSequenceTrack* real = ParameterTrack(TRACK_REAL, {{10, 5, false, 1}, {20, 0, false, 3}});
    float v = 0;
    ASSERT_TRUE(real->GetRealValue(0, 17.5f, 60, &v));
    EXPECT_FLOAT_EQ(v, 1);
    real->interpolation = 1;
    ASSERT_TRUE(real->GetRealValue(0, 17.5f, 60, &v));
    EXPECT_FLOAT_EQ(v, 2);
    ASSERT_TRUE(real->GetRealValue(0, 2, 60, &v));
    EXPECT_FLOAT_EQ(v, 1);
    ASSERT_TRUE(real->GetRealValue(0, 90, 60, &v));
    EXPECT_FLOAT_EQ(v, 3);
    real->SetTag(new TrackTag{TAG_DISABLE});
    EXPECT_FALSE(real->GetRealValue(0, 12, 60, &v));
    EXPECT_FALSE(ParameterTrack(TRACK_REAL, {})->GetRealValue(0, 12, 60, &v));
}

TEST_F(SeqRows, ColourBytesComeBackAndOutOfRangeChannelsSaturate) {
    CSequenceTrack* t = ParameterTrack(TRACK_COLOUR, {{0, 10, false, 0}});
    t->keyframeStore->keyframes[0]->FirstChannel()->color = 0xFF00FF00u;
    uint32_t colour = 0;
    ASSERT_TRUE(t->GetColourValue(3, 60, &colour));
    EXPECT_EQ(colour, 0xFF00FF00u);
    // Curve values are scaled by 1/255: these compute 1.2 and -0.1.
    for (float level : {306.0f, -25.5f}) {
        CAnimCurve* curve = AnimCurve_Create();
        auto* ch = new CAnimCurveChannel();
        CCurvePoint* points[2] = {new CCurvePoint(), new CCurvePoint()};
        points[1]->posx = 1;
        points[0]->value = points[1]->value = level;
        ch->SetPoints(points, 2);
        curve->SetChannels(&ch, 1);
        CSequenceTrack* curved = ParameterTrack(TRACK_COLOUR, {{0, 10, false, 0}});
        auto* key = curved->keyframeStore->keyframes[0]->FirstChannel();
        key->curveIndex = curve->index;
        key->TakeChangeStamp();
        ASSERT_TRUE(curved->GetColourValue(5, 60, &colour)) << level;
        EXPECT_EQ(colour, 0xFFFFFFFFu) << level;
    }
}

}  // namespace
