// The sprite builtins of the resource family: strips and frames saved as PNG
// files and read back, nine-slice settings as script structs (members,
// refusals, sharing and lifetime), playback speed, prefetch and flush, and
// the texture and UV queries over a cropped page entry of a data file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/graphics/ResourceConsole.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "io_temp_tree.h"
#include "support/BuiltinCall.h"
#include "support/CollectorKit.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/GfxTestKit.h"
#include "support/SpriteSequenceRecord.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/sequences/SequenceScript.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace sprite_resource_builtins_test {

namespace {

constexpr uint32_t RED = 0xFF0000FFu, GREEN = 0xFF00FF00u, BLUE = 0xFFFF0000u, CLEAR = 0;

std::vector<std::string>& ConsoleLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Calls a builtin by name; the result is the caller's to free.
RValue CallBuiltin(const char* name, std::vector<RValue> args) { return Test_CallBuiltinFreeing(name, std::move(args)); }

double CallReal(const char* name, std::vector<RValue> args) {
    RValue r = CallBuiltin(name, std::move(args));
    const double d = RValue_Kind(r) == VALUE_REAL ? r.real : -999;
    RValue_Free(&r);
    return d;
}

RValue Str(const char* text) {
    RValue v;
    RValue_InitStringCopy(&v, text);
    return v;
}

RValue Num(double d) { return RValue_Real(d); }

RValue Obj(QVObjectBase* o) {
    RValue v = RValue_Undefined();
    v.obj = o;
    v.kind = VALUE_OBJECT;
    return v;
}

RValue Numbers(std::vector<double> values) {
    RValue a = RValue_Undefined();
    RValue_SetNewArray(&a, (int32_t)values.size());
    for (size_t i = 0; i < values.size(); ++i) *Array_GetWritableElement(&a, (int32_t)i) = RValue_Real(values[i]);
    return a;
}

std::vector<double> ArrayNumbers(const RValue& a) {
    std::vector<double> out;
    if (RValue_Kind(a) != VALUE_ARRAY || !a.arr) return out;
    for (int32_t i = 0; i < a.arr->length; ++i) out.push_back(a.arr->elements[i].real);
    return out;
}

// ---- Run-time sprites, files and nine-slice structs --------------------------------

class SpriteResTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
        Function_Reset();
        Variable_ResetBuiltins();
        Variable_InitNameTables(16, 256);
        GCObjectContainer_Create();
        Sprite_RegisterBuiltins();
        Sprite_Reset();
        SpriteModule_Install();
        Texture_FreeAll();
        ConsoleLines().clear();
        previousSink_ = ResourceConsole_SetSink([](const char* line) { ConsoleLines().push_back(line); });
    }
    void TearDown() override {
        ResourceConsole_SetSink(previousSink_);
        Sprite_Reset();
        GC_FreeAll();
        g_ObjectContainer = nullptr;
        Method_ResetForTests();
        Texture_FreeAll();
        Function_Reset();
        Variable_ResetBuiltins();
        g_CollisionMaskHooks = CollisionMaskHooks();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
        IoTempTree::TearDown();
    }

    // A run-time sprite of `frames` w x h frames whose pixels are f(frame, x, y).
    template <typename F>
    int32_t Made(int32_t w, int32_t h, int32_t frames, F f) {
        std::vector<uint32_t> pixels((size_t)w * (size_t)frames * (size_t)h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w * frames; ++x)
                pixels[(size_t)y * (size_t)(w * frames) + (size_t)x] = f(x / w, x % w, y);
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), w * frames, h, frames, true, false, false, 0, 0, true));
        const int32_t i = Sprite_Append(s);
        s->spriteIndex = i;
        return i;
    }

    static void Set(QVObjectBase* o, const char* member, RValue value, int32_t index = ARRAY_INDEX_WHOLE) {
        Variable_SetOnObject(o, Variable_SlotIdForName(member), index, &value);
        RValue_Free(&value);
    }
    static RValue Get(QVObjectBase* o, const char* member, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue out = RValue_Undefined();
        Variable_GetFromObject(o, Variable_SlotIdForName(member), index, &out, false, false);
        return out;
    }
    static double GetReal(QVObjectBase* o, const char* member, int32_t index = ARRAY_INDEX_WHOLE) {
        RValue v = Get(o, member, index);
        const double d = RValue_Kind(v) == VALUE_REAL ? v.real : -999;
        RValue_Free(&v);
        return d;
    }

    GfxWorld world;

private:
    ResourceConsoleSink previousSink_ = nullptr;
};

TEST_F(SpriteResTest, SavedStripAndFrameReadBackThroughSpriteAdd) {
    // Three 16 x 16 frames: red, green and blue, each with a clear top-left pixel.
    const uint32_t colours[3] = {RED, GREEN, BLUE};
    const int32_t s = Made(16, 16, 3, [&](int32_t f, int32_t x, int32_t y) { return x == 0 && y == 0 ? CLEAR : colours[f]; });
    CallReal("sprite_save_strip", {Num(s), Str("strip.png")});
    const double back = CallReal("sprite_add", {Str("strip.png"), Num(3), Num(0), Num(0), Num(0), Num(0)});
    ASSERT_GE(back, 0);
    CSprite* b = Sprite_GetByIndex((int32_t)back);
    EXPECT_EQ(b->frameCount, 3);
    EXPECT_EQ(b->width, 16);  // the strip was 48 x 16
    EXPECT_EQ(b->height, 16);
    for (int32_t f = 0; f < 3; ++f) {
        ASSERT_TRUE(b->bitmaps[(size_t)f]);
        EXPECT_EQ(b->bitmaps[(size_t)f]->Pixels()[0], CLEAR) << f;
        EXPECT_EQ(b->bitmaps[(size_t)f]->Pixels()[17], colours[f]) << f;
        EXPECT_EQ(b->bitmaps[(size_t)f]->Pixels()[255], colours[f]) << f;
    }

    // One frame alone.
    CallReal("sprite_save", {Num(s), Num(2), Str("dir/frame.png")});
    const double one = CallReal("sprite_add", {Str("dir/frame.png"), Num(1), Num(0), Num(0), Num(0), Num(0)});
    ASSERT_GE(one, 0);
    EXPECT_EQ(Sprite_GetByIndex((int32_t)one)->width, 16);
    EXPECT_EQ(Sprite_GetByIndex((int32_t)one)->bitmaps[0]->Pixels()[5], BLUE);
    EXPECT_TRUE(ConsoleLines().empty());

    // A frame out of range, or a sprite whose frames have no pixels, writes nothing.
    CallReal("sprite_save", {Num(s), Num(3), Str("none.png")});
    auto* empty = new CSprite();
    empty->frameCount = 2;
    const int32_t e = Sprite_Append(empty);
    CallReal("sprite_save_strip", {Num(e), Str("none.png")});
    ASSERT_EQ(ConsoleLines().size(), 2u);
    EXPECT_EQ(ConsoleLines()[0], "sprite_save() failed - no bitmap data available\n");
    EXPECT_EQ(ConsoleLines()[1], "sprite_save_strip() failed - Missing bitmap data\n");
    EXPECT_FALSE(File_ExistsInSaveArea("none.png"));
}

TEST_F(SpriteResTest, NineSliceStructRoundTripsAndIsShared) {
    const int32_t s = Made(8, 8, 1, [](int32_t, int32_t, int32_t) { return RED; });
    RValue created = CallBuiltin("sprite_nineslice_create", {});
    ASSERT_EQ(RValue_Kind(created), VALUE_OBJECT);
    QVObjectBase* n = created.obj;
    EXPECT_EQ(n->objectKind, OBJECT_KIND_NINESLICE);
    EXPECT_EQ(GetReal(n, "enabled"), 0);
    Set(n, "left", Num(3));
    Set(n, "top", Num(2.9));  // truncated
    Set(n, "right", Str("4"));
    Set(n, "bottom", Num(1));
    Set(n, "enabled", Num(1));
    Set(n, "tilemode", Numbers({0, 1, 2, 3, 4}));
    Set(n, "tilemode", Num(1), 4);
    CallReal("sprite_set_nineslice", {Num(s), Obj(n)});

    CSprite* sprite = Sprite_GetByIndex(s);
    ASSERT_EQ(sprite->nineSlice, n);
    EXPECT_EQ(sprite->nineSlice->left, 3);
    EXPECT_EQ(sprite->nineSlice->top, 2);
    EXPECT_EQ(sprite->nineSlice->right, 4);
    EXPECT_TRUE(sprite->nineSlice->enabled);
    RValue got = CallBuiltin("sprite_get_nineslice", {Num(s)});
    EXPECT_EQ(got.obj, n);  // shared, not copied
    EXPECT_EQ(GetReal(n, "bottom"), 1);
    RValue modes = Get(n, "tilemode");
    EXPECT_EQ(ArrayNumbers(modes), (std::vector<double>{0, 1, 2, 3, 1}));
    RValue_Free(&modes);
    EXPECT_EQ(GetReal(n, "tilemode", 2), 2);
    // A second sprite may hold the same struct.
    const int32_t other = Made(8, 8, 1, [](int32_t, int32_t, int32_t) { return GREEN; });
    CallReal("sprite_set_nineslice", {Num(other), Obj(n)});
    EXPECT_EQ(Sprite_GetByIndex(other)->nineSlice, n);

    // -1 detaches (no proxy is left); 5 is refused with a console line.
    ASSERT_NE(sprite->gcProxy, nullptr);
    EXPECT_TRUE(GCObjectContainer_Contains(sprite->gcProxy));
    Sprite_GCProxy* oldProxy = sprite->gcProxy;
    CallReal("sprite_set_nineslice", {Num(s), Num(-1)});
    EXPECT_EQ(sprite->nineSlice, nullptr);
    EXPECT_EQ(sprite->gcProxy, nullptr);
    EXPECT_FALSE(GCObjectContainer_Contains(oldProxy));
    CallReal("sprite_set_nineslice", {Num(other), Num(5)});
    EXPECT_EQ(Sprite_GetByIndex(other)->nineSlice, n);
    ASSERT_EQ(ConsoleLines().size(), 1u);
    EXPECT_EQ(ConsoleLines()[0],
              "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");

    // A sprite without settings gets a disabled struct, the same one each time.
    RValue first = CallBuiltin("sprite_get_nineslice", {Num(s)});
    RValue second = CallBuiltin("sprite_get_nineslice", {Num(s)});
    ASSERT_EQ(RValue_Kind(first), VALUE_OBJECT);
    EXPECT_NE(first.obj, n);
    EXPECT_EQ(first.obj, second.obj);
    EXPECT_EQ(GetReal(first.obj, "enabled"), 0);
    EXPECT_NE(sprite->gcProxy, nullptr);
}

TEST_F(SpriteResTest, NineSliceMembersRefuseValuesThatDoNotFit) {
    ErrorCapture errors;
    RValue created = CallBuiltin("sprite_nineslice_create", {});
    QVObjectBase* o = created.obj;
    auto* n = static_cast<CNineSliceData*>(o);
    Set(o, "left", Num(6));
    Set(o, "tilemode", Numbers({1, 1, 1, 1, 1}));
    struct Case {
        const char* what;
        const char* member;
        RValue value;
        int32_t index;
        const char* message;
    };
    std::vector<Case> cases = {
        {"text", "left", Str("wide"), ARRAY_INDEX_WHOLE, "unable to convert string \"wide\" to number"},
        {"array", "left", Numbers({1}), ARRAY_INDEX_WHOLE, "NineSlice.left must be a number, got array"},
        {"index on a scalar", "left", Num(2), 0, "trying to index a property which is not an array"},
        {"short array", "tilemode", Numbers({0, 1}), ARRAY_INDEX_WHOLE,
         "Array passed to tilemode property is too small - should have 5 elements"},
        {"index past the modes", "tilemode", Num(2), 5, "trying to access index 5 from an array with 5 elements"},
        {"negative index", "tilemode", Num(2), -1, "trying to access index -1 from an array with 5 elements"},
        {"text mode", "tilemode", Str("x"), 2, "unable to convert string \"x\" to number"},
    };
    for (Case& c : cases) {
        errors.clear();
        n->dirty = false;
        Set(o, c.member, c.value, c.index);
        c.value = RValue_Undefined();
        EXPECT_EQ(errors.last(), c.message) << c.what;
        EXPECT_FALSE(n->dirty) << c.what;
    }
    EXPECT_EQ(n->left, 6);
    EXPECT_EQ(n->tileMode[2], 1);
    errors.clear();
    // Reading an index of a scalar member is refused as well.
    RValue bad = Get(o, "top", 1);
    RValue_Free(&bad);
    EXPECT_EQ(errors.last(), "trying to index a property which is not an array");

    // A value that is not an array is ignored; modes outside 0..4 become stretch with a console line.
    errors.clear();
    Set(o, "tilemode", Num(3));
    EXPECT_EQ(n->tileMode[0], 1);
    Set(o, "tilemode", Numbers({0, 1, 2, 3, 7}));
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(n->tileMode[3], 3);
    EXPECT_EQ(n->tileMode[4], 0);
    ASSERT_EQ(ConsoleLines().size(), 1u);
    EXPECT_EQ(ConsoleLines()[0], "Invalid mode (7) passed to tilemode property in nineslice, defaulting to stretch mode\n");
    // Changing `enabled` keeps the geometry cache.
    n->dirty = false;
    Set(o, "enabled", Num(1));
    EXPECT_TRUE(n->enabled);
    EXPECT_FALSE(n->dirty);
}

TEST_F(SpriteResTest, ASpriteKeepsItsStructAliveAndForgetsItWhenEverythingIsFreed) {
    Test_StartCollectorOnTheMainThread();
    const int32_t s = Made(4, 4, 1, [](int32_t, int32_t, int32_t) { return RED; });
    RValue held = CallBuiltin("sprite_get_nineslice", {Num(s)});
    RValue loose = CallBuiltin("sprite_nineslice_create", {});
    CWeakRef* heldWatch = WeakRef_Create(held.obj);
    CWeakRef* looseWatch = WeakRef_Create(loose.obj);
    GCObjectContainer_Add(heldWatch);
    GCObjectContainer_Add(looseWatch);
    GC_CollectAll();
    EXPECT_EQ(heldWatch->target, held.obj);  // kept by the sprite's proxy
    EXPECT_EQ(looseWatch->target, nullptr);  // nothing held it
    EXPECT_EQ(Sprite_GetByIndex(s)->nineSlice, held.obj);

    // Freeing everything at once unlinks the sprite first; resetting it afterwards is safe.
    GC_FreeAll();
    g_ObjectContainer = nullptr;
    EXPECT_EQ(Sprite_GetByIndex(s)->nineSlice, nullptr);
    EXPECT_EQ(Sprite_GetByIndex(s)->gcProxy, nullptr);
    Sprite_Reset();
    GC_SetMultithreaded(true);
}

TEST_F(SpriteResTest, SpeedPrefetchAndFlushAnswerForEveryKindOfArgument) {
    const int32_t s = Made(4, 4, 2, [](int32_t, int32_t, int32_t) { return RED; });
    CallReal("sprite_set_speed", {Num(s), Num(12.5), Num(1)});
    EXPECT_EQ(CallReal("sprite_get_speed", {Num(s)}), 12.5);
    EXPECT_EQ(CallReal("sprite_get_speed_type", {Num(s)}), 1);
    EXPECT_EQ(CallReal("sprite_get_speed", {Num(99)}), -1);

    EXPECT_EQ(CallReal("sprite_prefetch", {Num(s)}), 0);
    EXPECT_EQ(CallReal("sprite_flush", {Num(s)}), 0);
    EXPECT_EQ(CallReal("sprite_prefetch", {Num(99)}), 0);  // a missing sprite is only reported
    EXPECT_EQ(CallReal("sprite_prefetch_multi", {Numbers({(double)s, 99, (double)s})}), 0);
    EXPECT_EQ(CallReal("sprite_flush_multi", {Num(s)}), -1);
    auto* vector = new CSprite();
    vector->kind = SPRITE_VECTOR;
    const int32_t v = Sprite_Append(vector);
    EXPECT_EQ(CallReal("sprite_prefetch_multi", {Numbers({(double)s, (double)v, 99})}), -1);
    EXPECT_EQ(CallReal("sprite_set_cache_size", {Num(s), Num(4)}), 0);
    const std::vector<std::string> expected = {
        "Sprite id 99 not found\n",
        "sprite_prefetch: Sprite id 99 not found\n",
        "sprite_prefetch_multi: Sprite id 99 not found\n",
        "sprite_flush_multi: parameter should be array of sprite indices\n",
        "sprite_prefetch_multi: not supported for vector sprites (sprite id " + std::to_string(v) + ")\n",
    };
    EXPECT_EQ(ConsoleLines(), expected);
}

// A query reads its sprite's index as every builtin's integer argument is
// read: truncated toward 0, NaN as 0, and a number past the 32-bit range
// clamped to 64 bits and cut to its low 32 (2^32 + 1 names sprite 1).
TEST_F(SpriteResTest, QueriesReadTheSpritesIndexAsTheWholeConversionDoes) {
    ASSERT_EQ(Made(4, 2, 1, [](int32_t, int32_t, int32_t) { return RED; }), 0);
    ASSERT_EQ(Made(6, 2, 1, [](int32_t, int32_t, int32_t) { return RED; }), 1);
    const struct {
        RValue index;
        double width;
    } rows[] = {
        {Num(1), 6},           {Num(1.9), 6},        {Num(-0.9), 4},           {Num(std::nan("")), 4},
        {Num(2), -1},          {Num(-1), -1},        {Num(2147483648.0), -1},  {Num(-2147483649.0), -1},
        {Num(4294967297.0), 6}, {RValue_Int32(1), 6}, {RValue_Bool(true), 6},  {Str("1"), 6},
    };
    for (const auto& row : rows) {
        std::string text = RValue_ToText(&row.index);
        EXPECT_EQ(CallReal("sprite_get_width", {row.index}), row.width) << text;
    }
}

// The table's lookup, which queries and draws make for every call: a sprite
// for each filled slot, none for an emptied slot, for either end's
// neighbour and for the far ends of the index's range; a draw of no sprite
// raises its error and a query answers -1. The lookup reads the table's
// storage in place, which moves as the table grows.
TEST_F(SpriteResTest, TheLookupFindsFilledSlotsAloneAtEveryIndex) {
    ASSERT_EQ(Made(4, 2, 1, [](int32_t, int32_t, int32_t) { return RED; }), 0);
    ASSERT_EQ(Made(5, 2, 1, [](int32_t, int32_t, int32_t) { return RED; }), 1);
    ASSERT_EQ(Made(6, 2, 1, [](int32_t, int32_t, int32_t) { return RED; }), 2);
    ASSERT_TRUE(Sprite_Delete(1));
    const struct {
        int32_t index;
        double width;  // -1: no sprite there
    } rows[] = {
        {0, 4}, {1, -1}, {2, 6}, {3, -1}, {-1, -1}, {INT32_MIN, -1}, {INT32_MAX, -1},
    };
    for (const auto& row : rows) {
        const CSprite* s = Sprite_GetByIndex(row.index);
        EXPECT_EQ(s ? (double)s->width : -1.0, row.width) << row.index;
        EXPECT_EQ(CallReal("sprite_get_width", {Num(row.index)}), row.width) << row.index;
        ErrorCapture errors;
        RValue r = CallBuiltin("draw_sprite_part", {Num(row.index), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)});
        RValue_Free(&r);
        EXPECT_EQ(errors.last(), row.width < 0 ? "Trying to draw non-existing sprite." : "") << row.index;
    }
    // The lookup follows the table as it grows past its storage, gives its
    // last slot back and is emptied.
    std::vector<CSprite*> added;
    for (int i = 0; i < 100; ++i) {
        added.push_back(new CSprite());
        ASSERT_EQ(Sprite_Append(added.back()), 3 + i);
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Sprite_GetByIndex(3 + i), added[(size_t)i]) << 3 + i;
    EXPECT_EQ(Sprite_GetByIndex(103), nullptr);
    Sprite_GiveBackLast();
    EXPECT_EQ(Sprite_GetByIndex(102), nullptr);
    EXPECT_EQ(Sprite_GetByIndex(101), added[98]);
    Sprite_Reset();
    for (int32_t index : {0, 2, 101}) EXPECT_EQ(Sprite_GetByIndex(index), nullptr) << index;
}

// ---- Texture and UV queries over a data file ---------------------------------------

class SpriteResDataTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
        Texture_FreeAll();
        SpriteModule_Install();
        Sprite_RegisterBuiltins();
        g_DataFileUpcalls.createTexture = GfxTest_RawBlobTexture;
    }
    void TearDown() override {
        GameDataTest::TearDown();
        Texture_FreeAll();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
        Variable_InitNameTables(0, 0);  // the names the load added
    }

    // A 64 x 32 page and a 4-frame 8 x 8 sprite whose frames are cropped
    // to 6 x 5 at (1, 2) of the frame; frame f lies at (8 + 10f, 4) of the page.
    DataWriter::DataFile File(std::optional<DataWriter::SequenceRecord> sequence = {}) {
        DataWriter::DataFile f;
        f.header.majorVersion = 2;
        std::vector<uint32_t> pixels(64 * 32, RED);
        size_t size = 0;
        uint8_t* blob = TextureBlob_MakeRaw32(pixels.data(), 64, 32, &size);
        DataWriter::Texture t;
        t.width = 64, t.height = 32;
        t.data.assign(blob, blob + size);
        MemoryManager_Free(blob);
        f.textures.push_back(t);
        DataWriter::SpriteRecord s;
        s.name = "spr_cropped";
        s.width = 8, s.height = 8;
        s.playbackSpeed = 15, s.speedType = 1;
        for (int16_t i = 0; i < 4; ++i)
            s.frames.push_back(DataWriter::ImageEntry{(int16_t)(8 + 10 * i), 4, 6, 5, 1, 2, 6, 5, 8, 8, 0});
        s.sequence = sequence;
        f.raw.push_back(DataWriter::SpriteChunk({s}));
        return f;
    }

    GfxWorld world;
};

TEST_F(SpriteResDataTest, UVsAndTexturesOfCroppedFramesOnAPage) {
    ASSERT_TRUE(Load(File()));
    const float rw = 1.0f / 64, rh = 1.0f / 32;
    // Subimage 5 of four frames is frame 1; -3 without a calling instance wraps to frame 1 too.
    for (double subimage : {5.0, 1.0, -3.0}) {
        RValue uvs = CallBuiltin("sprite_get_uvs", {Num(0), Num(subimage)});
        const std::vector<double> expected = {(double)(18 * rw), (double)(4 * rh), (double)(24 * rw), (double)(9 * rh),
                                              1, 2, 0.75, 0.625};
        EXPECT_EQ(ArrayNumbers(uvs), expected) << subimage;
        RValue_Free(&uvs);
    }
    RValue texture = CallBuiltin("sprite_get_texture", {Num(0), Num(2)});
    ASSERT_EQ(RValue_Kind(texture), VALUE_PTR);
    EXPECT_EQ(texture.ptr, Sprite_GetByIndex(0)->frameEntries[2]);
    EXPECT_EQ(CallReal("sprite_get_speed", {Num(0)}), 15);
    EXPECT_EQ(CallReal("sprite_get_speed_type", {Num(0)}), 1);

    auto* vector = new CSprite();
    vector->kind = SPRITE_VECTOR;
    ASSERT_EQ(Sprite_Append(vector), 1);
    ErrorCapture errors;
    const struct {
        const char* builtin;
        double sprite;
        const char* message;
    } refusals[] = {
        {"sprite_get_uvs", 7, "Trying to get texture from non-existing sprite."},
        {"sprite_get_uvs", 1, "sprite_get_uvs: not supported for vector sprites"},
        {"sprite_get_texture", 7, "Trying to get texture from non-existing sprite."},
        {"sprite_get_texture", 1, "sprite_get_texture: not supported for vector sprites"},
    };
    for (const auto& r : refusals) {
        errors.clear();
        RValue out = CallBuiltin(r.builtin, {Num(r.sprite), Num(0)});
        EXPECT_EQ(errors.last(), r.message) << r.builtin << " " << r.sprite;
        RValue_Free(&out);
    }
    // A sprite without frames reports the whole texture.
    auto* empty = new CSprite();
    const int32_t e = Sprite_Append(empty);
    RValue whole = CallBuiltin("sprite_get_uvs", {Num(e), Num(3)});
    EXPECT_EQ(ArrayNumbers(whole), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    RValue_Free(&whole);
}

TEST_F(SpriteResDataTest, InfoReportsTheSpriteAndEachFramesPlaceOnItsPage) {
    ASSERT_TRUE(Load(File()));
    RValue info = CallBuiltin("sprite_get_info", {Num(0)});
    ASSERT_EQ(RValue_Kind(info), VALUE_OBJECT);
    auto number = [](QVObjectBase* o, const char* name) {
        RValue* v = ObjectBase_FindMember(o, name);
        return v ? RValue_ToReal(v) : -999.0;
    };
    EXPECT_EQ(number(info.obj, "width"), 8);
    EXPECT_EQ(number(info.obj, "num_subimages"), 4);
    EXPECT_EQ(number(info.obj, "type"), 0);
    EXPECT_STREQ(RValue_Text(ObjectBase_FindMember(info.obj, "name")), "spr_cropped");
    RValue* frames = ObjectBase_FindMember(info.obj, "frames");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(RValue_Kind(*frames), VALUE_ARRAY);
    ASSERT_EQ(frames->arr->length, 4);
    QVObjectBase* f2 = frames->arr->elements[2].obj;
    EXPECT_EQ(number(f2, "x"), 28);
    EXPECT_EQ(number(f2, "y"), 4);
    EXPECT_EQ(number(f2, "x_offset"), 1);
    EXPECT_EQ(number(f2, "crop_width"), 6);
    EXPECT_EQ(number(f2, "original_height"), 8);
    EXPECT_EQ(RValue_Kind(*ObjectBase_FindMember(info.obj, "nineslice")), VALUE_UNDEFINED);
    RValue_Free(&info);

    ErrorCapture errors;
    RValue none = CallBuiltin("sprite_get_info", {Num(-1)});
    EXPECT_EQ(RValue_Kind(none), VALUE_UNDEFINED);
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(SpriteResDataTest, InfoListsTheMessagesAndFramesOfTheSpritesSequence) {
    g_SpritesUpcalls.readSequence = Sequence_ReadEmbedded;
    g_SpritesUpcalls.releaseSequence = Sequence_ReleaseEmbedded;
    g_SpritesUpcalls.sequenceInfo = SequenceScript_AddSpriteInfo;
    struct Restore {
        ~Restore() {
            g_SpritesUpcalls.readSequence = nullptr;
            g_SpritesUpcalls.releaseSequence = nullptr;
            g_SpritesUpcalls.sequenceInfo = nullptr;
        }
    } restore;
    auto number = [](QVObjectBase* o, const char* name) {
        RValue* v = ObjectBase_FindMember(o, name);
        return v ? RValue_ToReal(v) : -999.0;
    };
    auto text = [](QVObjectBase* o, const char* name) {
        RValue* v = ObjectBase_FindMember(o, name);
        return std::string(v && RValue_Kind(*v) == VALUE_STRING ? RValue_Text(v) : "?");
    };
    auto list = [](QVObjectBase* o, const char* name) -> RValue* {
        RValue* v = ObjectBase_FindMember(o, name);
        return v && RValue_Kind(*v) == VALUE_ARRAY ? v : nullptr;
    };

    ASSERT_TRUE(Load(File(WalkCycleSequence())));
    RValue info = CallBuiltin("sprite_get_info", {Num(0)});
    ASSERT_EQ(RValue_Kind(info), VALUE_OBJECT);
    // One struct per text of each message key, in key order.
    RValue* messages = list(info.obj, "messages");
    ASSERT_NE(messages, nullptr);
    const struct {
        double frame;
        const char* message;
    } said[] = {{1, "step"}, {1, "dust"}, {3, "land"}};
    ASSERT_EQ(messages->arr->length, 3);
    for (int i = 0; i < 3; ++i) {
        QVObjectBase* m = messages->arr->elements[i].obj;
        EXPECT_EQ(number(m, "frame"), said[i].frame) << i;
        EXPECT_EQ(text(m, "message"), said[i].message) << i;
    }
    // One struct per key of the frames track.
    RValue* frames = list(info.obj, "frame_info");
    ASSERT_NE(frames, nullptr);
    const double shown[3][3] = {{0, 1, 0}, {1, 1, 1}, {2, 2, 3}};
    ASSERT_EQ(frames->arr->length, 3);
    for (int i = 0; i < 3; ++i) {
        QVObjectBase* f = frames->arr->elements[i].obj;
        EXPECT_EQ(number(f, "frame"), shown[i][0]) << i;
        EXPECT_EQ(number(f, "duration"), shown[i][1]) << i;
        EXPECT_EQ(number(f, "image_index"), shown[i][2]) << i;
    }
    // The speed is the sequence's, not the record's 15 frames a game frame.
    EXPECT_EQ(number(info.obj, "frame_speed"), 12);
    EXPECT_EQ(number(info.obj, "frame_type"), 0);
    RValue_Free(&info);

    // A sequence without message keys or frames track reports neither.
    DataWriter::SequenceRecord bare = WalkCycleSequence();
    bare.messages.clear();
    bare.tracks.clear();
    ASSERT_TRUE(Load(File(bare)));
    RValue plain = CallBuiltin("sprite_get_info", {Num(0)});
    ASSERT_EQ(RValue_Kind(plain), VALUE_OBJECT);
    EXPECT_EQ(ObjectBase_FindMember(plain.obj, "messages"), nullptr);
    EXPECT_EQ(ObjectBase_FindMember(plain.obj, "frame_info"), nullptr);
    RValue_Free(&plain);
}

// The hooks through which sprites reach their sequences, as the runner
// installs them, for one test.
struct SpriteSequenceHooks {
    SpriteSequenceHooks() {
        g_SpritesUpcalls.readSequence = Sequence_ReadEmbedded;
        g_SpritesUpcalls.releaseSequence = Sequence_ReleaseEmbedded;
        g_SpritesUpcalls.copySequence = Sequence_CopyEmbedded;
        g_SpritesUpcalls.sequenceInfo = SequenceScript_AddSpriteInfo;
        g_SpritesUpcalls.sequenceSpeed = SequenceScript_SpriteSpeed;
        g_SpritesUpcalls.setSequenceSpeed = SequenceScript_SetSpriteSpeed;
    }
    ~SpriteSequenceHooks() {
        g_SpritesUpcalls.readSequence = nullptr;
        g_SpritesUpcalls.releaseSequence = nullptr;
        g_SpritesUpcalls.copySequence = nullptr;
        g_SpritesUpcalls.sequenceInfo = nullptr;
        g_SpritesUpcalls.sequenceSpeed = nullptr;
        g_SpritesUpcalls.setSequenceSpeed = nullptr;
    }
};

// What sprite_get_info says of a sprite's sequence: its speed and type,
// then each message text and each frame key's image.
std::string SequenceSummary(int32_t sprite) {
    RValue info = CallBuiltin("sprite_get_info", {Num(sprite)});
    if (RValue_Kind(info) != VALUE_OBJECT) return "no info";
    std::string out;
    for (const char* name : {"frame_speed", "frame_type"}) {
        RValue* v = ObjectBase_FindMember(info.obj, name);
        out += std::to_string(v ? (int)RValue_ToReal(v) : -999) + " ";
    }
    for (auto [list, member] : {std::pair{"messages", "message"}, std::pair{"frame_info", "image_index"}}) {
        RValue* l = ObjectBase_FindMember(info.obj, list);
        for (int32_t i = 0; l && RValue_Kind(*l) == VALUE_ARRAY && i < l->arr->length; ++i) {
            RValue* v = ObjectBase_FindMember(l->arr->elements[i].obj, member);
            if (v && RValue_Kind(*v) == VALUE_STRING) out += RValue_Text(v);
            else out += std::to_string(v ? (int)RValue_ToReal(v) : -1);
            out += " ";
        }
    }
    RValue_Free(&info);
    return out;
}

TEST_F(SpriteResDataTest, ADuplicatedSpriteHasASequenceOfItsOwn) {
    SpriteSequenceHooks hooks;
    ASSERT_TRUE(Load(File(WalkCycleSequence())));
    const std::string walk = "12 0 step dust land 0 1 3 ";
    ASSERT_EQ(SequenceSummary(0), walk);
    const int32_t copy = (int32_t)CallReal("sprite_duplicate", {Num(0)});
    ASSERT_GT(copy, 0);
    CSequence* own = Sprite_GetByIndex(copy)->sequence;
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Sprite_GetByIndex(0)->sequence);
    EXPECT_EQ(SequenceSummary(copy), walk);
    EXPECT_EQ(Sprite_GetByIndex(copy)->playbackSpeed, 15);  // the record's speed comes along

    // The copy outlives the original's sequence, and goes with its sprite.
    CallReal("sprite_delete", {Num(0)});
    GC_CollectAll();
    EXPECT_EQ(SequenceSummary(copy), walk);
    EXPECT_TRUE(GCObjectContainer_Contains(own));
    CallReal("sprite_delete", {Num(copy)});
    EXPECT_FALSE(GCObjectContainer_Contains(own));
}

TEST_F(SpriteResDataTest, ASpriteWithASequencePlaysAtTheSequencesSpeed) {
    SpriteSequenceHooks hooks;
    ASSERT_TRUE(Load(File(WalkCycleSequence())));
    // The record says 15 frames a game frame; the sequence 12 a second.
    EXPECT_EQ(CallReal("sprite_get_speed", {Num(0)}), 12);
    EXPECT_EQ(CallReal("sprite_get_speed_type", {Num(0)}), 0);
    CallReal("sprite_set_speed", {Num(0), Num(6.5), Num(1)});
    EXPECT_EQ(CallReal("sprite_get_speed", {Num(0)}), 6.5);
    EXPECT_EQ(CallReal("sprite_get_speed_type", {Num(0)}), 1);
    // The sequence itself plays at the new speed: sprite_get_info reads it there.
    EXPECT_EQ(SequenceSummary(0), "6 1 step dust land 0 1 3 ");
    EXPECT_EQ(Sprite_GetByIndex(0)->playbackSpeed, 6.5f);
}

TEST_F(SpriteResDataTest, TheMomentsOfASpritesSequenceAreBoundToTheirFunctions) {
    SpriteSequenceHooks hooks;
    DataWriter::SequenceRecord walk = WalkCycleSequence();
    for (auto [frame, name] : {std::pair{1.0f, "sprite_get_info"}, std::pair{2.0f, "no_such_function"}}) {
        const DataWriter::KeyRecord key{.channel = 0, .text = name};
        walk.moments.push_back(DataWriter::KeyframeRecord{frame, 1, false, false, {key}});
    }
    ASSERT_TRUE(Load(File(walk)));
    ASSERT_TRUE(Sequence_PrepareAll());  // the game's preparation step, once the scripts exist
    const CKeyframeStore* moments = Sprite_GetByIndex(0)->sequence->momentKeyframes;
    ASSERT_EQ(moments->count, 2);
    const bool bound[2] = {true, false};
    for (int32_t i = 0; i < 2; ++i) {
        CTrackKeyBase* key = moments->keyframes[i]->FirstChannel();
        ASSERT_NE(key, nullptr);
        RValue* event = ObjectBase_FindMember(key, "event");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(RValue_Kind(*event) == VALUE_OBJECT && ObjectBase_IsMethod(event->obj), bound[i]) << i;
        if (!bound[i]) {
            EXPECT_EQ(RValue_ToReal(event), -1);
        }
        EXPECT_EQ(key->text, nullptr) << i;  // the name is not kept
    }
}

}  // namespace

}  // namespace sprite_resource_builtins_test
