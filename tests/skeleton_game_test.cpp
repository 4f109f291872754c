// Skeleton sprites in a running game: the data writer's skeleton record read
// back, sprite_get_info's skeleton members, frame counts from the animation,
// an animation event reaching the drawn instance with its event data, the
// skeleton builtins called by name, and a drawn frame compared pixel by pixel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SkeletonFixture.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/skeleton/SkeletonSprite.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/SpritesUpcalls.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "support/GfxTestKit.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace skeleton_game_test {

namespace {

using namespace DataWriter;

constexpr int32_t kSkelId = 100001;

// The atlas page: a 4 x 4 picture of four 2 x 2 quarters.
constexpr uint32_t kTopLeft = Rgba(255, 0, 0), kTopRight = Rgba(0, 255, 0), kBottomLeft = Rgba(0, 0, 255),
                   kBottomRight = Rgba(255, 255, 255);

std::vector<uint8_t> PagePng() {
    uint32_t pixels[16];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = y < 2 ? (x < 2 ? kTopLeft : kTopRight) : (x < 2 ? kBottomLeft : kBottomRight);
    return EncodePng(pixels, 4, 4);
}

SpriteRecord SkeletonSpriteRecord(int32_t blobVersion) {
    SpriteRecord s;
    s.name = "spr_skel";
    s.kind = 2;
    s.width = s.height = 20;
    SkeletonBlob blob;
    blob.version = blobVersion;
    blob.json = kSkeletonJson;
    blob.atlas = kSkeletonAtlas;
    blob.textures = {{4, 4, PagePng()}};
    s.skeleton = blob;
    return s;
}

RValue Text(const char* text) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, text);
    return v;
}

std::string TextOf(RValue v) {
    std::string s = RValue_ToText(&v);
    RValue_Free(&v);
    return s;
}

RValue* Member(QVObjectBase* o, const char* name) { return o ? ObjectBase_GetMember(o, name) : nullptr; }
int32_t Len(const RValue* v) { return v && v->kind == VALUE_ARRAY ? v->arr->length : -1; }
RValue* At(RValue* v, int32_t i) { return &v->arr->elements[i]; }

class SkeletonGame : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        UseTheRunnersModules();
    }
    void TearDown() override {
        LoopGameTest::TearDown();
        g_RoomsUpcalls = RoomsUpcalls();
        g_SpritesUpcalls = SpritesUpcalls();
        GraphicsUpcalls_Reset();
        SkBone_SetYDown(false);
    }

    // One room with one instance of o_skel (showing the skeleton sprite) at (32, 32).
    bool StartGame(int32_t blobVersion = 3, std::vector<Event> events = {}) {
        DataFile f;
        f.header.gameSpeed = 30;  // the skeleton's frame rate in games of this format
        f.raw.push_back(SpriteChunk({SkeletonSpriteRecord(blobVersion)}));
        Object o;
        o.name = "o_skel";
        o.sprite = 0;
        o.events = std::move(events);
        f.objects = {o};
        Room r;
        r.name = "rm";
        Instance i;
        i.object = 0;
        i.id = kSkelId;
        i.x = 32;
        i.y = 32;
        i.imageSpeed = 0;
        r.instances = {i};
        f.rooms = {r};
        f.header.roomOrder = {0};
        return Start(f);
    }

    CInstance* Skel() { return InstanceMap_Find(kSkelId); }
    // Calls a builtin and frees the arguments given to it, text included.
    RValue Give(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
        RValue r = Call(name, args, self);
        for (RValue& a : args) RValue_Free(&a);
        return r;
    }
    double Real(const char* name, std::vector<RValue> args) {
        RValue r = Give(name, std::move(args), Skel());
        double d = RValue_ToReal(&r);
        RValue_Free(&r);
        return d;
    }
};

}  // namespace

// Both layouts of the blob (one texture after the texts, or a counted list)
// come back from the file as a valid skeleton sprite with its page.
TEST_F(SkeletonGame, TheWritersSkeletonRecordLoadsBackInBothLayouts) {
    for (int32_t version : {1, 3}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(StartGame(version));
        CSprite* sprite = Sprite_GetByIndex(0);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->kind, SPRITE_SKELETON);
        const CSkeletonSprite* k = SkeletonSprite_Of(sprite);
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->IsValid()) << k->error;
        EXPECT_EQ(k->skeleton_data->animations.size(), 2u);
        ASSERT_EQ(k->GetTexturePageCount(), 1);
        EXPECT_GE(k->GetTexturePageId(0), 0);
        EXPECT_EQ(k->atlas->pages[0]->width, 4);
        Runner_ShutdownGame();
    }
}

// The sprite's own count is a stand-in; the animation's frames are reported:
// "swing" lasts 1 s at the room speed of 30, "lift" 2 s.
TEST_F(SkeletonGame, FrameCountsComeFromTheAnimation) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Sprite_GetFrameCount(0), 30);  // a fresh skeleton plays the first animation
    RValue number = RValue_Undefined();
    ASSERT_TRUE(Variable_GetBuiltin(Skel(), Variable_FindBuiltin("image_number"), ARRAY_INDEX_WHOLE, &number));
    EXPECT_EQ(RValue_ToReal(&number), 30);
    Real("skeleton_animation_set", {Text("lift")});
    ASSERT_TRUE(Variable_GetBuiltin(Skel(), Variable_FindBuiltin("image_number"), ARRAY_INDEX_WHOLE, &number));
    EXPECT_EQ(RValue_ToReal(&number), 60);  // the instance's own animation
    EXPECT_EQ(Sprite_GetFrameCount(0), 30);
}

TEST_F(SkeletonGame, SpriteInfoDescribesTheSkeleton) {
    ASSERT_TRUE(StartGame());
    RValue info = Call("sprite_get_info", {RValue_Real(0)});
    ASSERT_EQ(info.kind, VALUE_OBJECT);
    QVObjectBase* o = info.obj;
    EXPECT_EQ(RValue_ToReal(Member(o, "type")), 2);
    EXPECT_EQ(RValue_ToReal(Member(o, "num_atlas")), 1);
    RValue* pages = Member(o, "atlas_textures");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(Len(pages), 1);
    EXPECT_EQ(RValue_ToReal(At(pages, 0)), SkeletonSprite_Of(Sprite_GetByIndex(0))->GetTexturePageId(0));
    EXPECT_EQ(RValue_ToReal(Member(o, "premultiplied")), 0);

    RValue* animations = Member(o, "animation_names");
    ASSERT_NE(animations, nullptr);
    ASSERT_EQ(Len(animations), 2);
    EXPECT_EQ(RValue_ToText(At(animations, 0)), "swing");
    EXPECT_EQ(RValue_ToText(At(animations, 1)), "lift");
    RValue* skins = Member(o, "skin_names");
    ASSERT_NE(skins, nullptr);
    ASSERT_EQ(Len(skins), 2);
    EXPECT_EQ(RValue_ToText(At(skins, 1)), "armed");

    RValue* bones = Member(o, "bones");
    ASSERT_NE(bones, nullptr);
    ASSERT_EQ(Len(bones), 2);
    QVObjectBase* root = At(bones, 0)->obj;
    QVObjectBase* arm = At(bones, 1)->obj;
    EXPECT_EQ(Member(root, "parent")->kind, VALUE_UNDEFINED);
    EXPECT_EQ(RValue_ToText(Member(arm, "parent")), "root");
    EXPECT_EQ(RValue_ToText(Member(arm, "name")), "arm");
    EXPECT_EQ(RValue_ToReal(Member(arm, "index")), 1);
    EXPECT_EQ(RValue_ToReal(Member(arm, "x")), 10);
    EXPECT_EQ(RValue_ToReal(Member(arm, "length")), 20);
    EXPECT_EQ(RValue_ToReal(Member(arm, "scale_x")), 1);
    EXPECT_EQ(RValue_ToReal(Member(arm, "transform_mode")), 0);

    RValue* slots = Member(o, "slots");
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(Len(slots), 3);
    QVObjectBase* body = At(slots, 0)->obj;
    QVObjectBase* hand = At(slots, 1)->obj;
    EXPECT_EQ(RValue_ToText(Member(body, "attachment")), "square");
    EXPECT_EQ(RValue_ToText(Member(hand, "bone")), "arm");
    EXPECT_EQ(RValue_ToReal(Member(hand, "alpha")), 1);
    EXPECT_FALSE(ObjectBase_HasMember(body, "dark_red"));  // only a slot with a dark colour has one
    ASSERT_TRUE(ObjectBase_HasMember(hand, "dark_red"));
    EXPECT_NEAR(RValue_ToReal(Member(hand, "dark_red")), 0x40 / 255.0, 1e-6);
    EXPECT_NEAR(RValue_ToReal(Member(hand, "dark_blue")), 0x10 / 255.0, 1e-6);
    RValue_Free(&info);
}

// Drawing the instance poses its own skeleton: passing the "step" key at
// 0.5 s runs Other 59 once, with the event's values in event_data, and
// event_data is -1 again after.
TEST_F(SkeletonGame, AnAnimationEventReachesTheDrawnInstanceOnce) {
    std::vector<std::map<std::string, std::string>> seen;
    int32_t handler = On("kiv_Object_o_skel_Other_59", [&](CInstance* self, CInstance*) {
        RValue map = RValue_Undefined();
        ASSERT_TRUE(Variable_GetBuiltin(self, Variable_FindBuiltin("event_data"), ARRAY_INDEX_WHOLE, &map));
        CDS_Map* data = DsMap_Lookup((int32_t)RValue_ToReal(&map));
        ASSERT_NE(data, nullptr);
        std::map<std::string, std::string> values;
        for (const char* k : {"name", "track", "integer", "float", "string"}) {
            RValue key = Text(k);
            if (DsHashNode* n = data->Find(&key)) values[k] = RValue_ToText(&n->value);
            RValue_Free(&key);
        }
        seen.push_back(values);
    });
    ASSERT_TRUE(StartGame(3, {{EVENT_OTHER, 59, handler}}));
    CInstance* inst = Skel();
    ASSERT_NE(inst, nullptr);
    CSprite* sprite = Sprite_GetByIndex(0);
    for (float frame : {0.0f, 10.0f, 14.0f}) {
        inst->image_index = frame;
        Instance_DrawDefault(sprite, inst);
    }
    EXPECT_TRUE(seen.empty());
    for (float frame : {16.0f, 20.0f, 29.0f}) {
        inst->image_index = frame;
        Instance_DrawDefault(sprite, inst);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::map<std::string, std::string>{
                           {"name", "step"}, {"track", "0"}, {"integer", "7"}, {"float", "0"}, {"string", "thud"}}));
    RValue after = RValue_Undefined();
    ASSERT_TRUE(Variable_GetBuiltin(inst, Variable_FindBuiltin("event_data"), ARRAY_INDEX_WHOLE, &after));
    EXPECT_EQ(RValue_ToReal(&after), -1);
    EXPECT_EQ(g_DrawState.currentDrawInstance, nullptr);
}

// The builtins as a script calls them, on the calling instance's skeleton.
TEST_F(SkeletonGame, BuiltinsDriveTheCallingInstancesSkeleton) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(TextOf(Call("skeleton_animation_get", {}, Skel())), "swing");
    EXPECT_EQ(Real("skeleton_animation_set", {Text("lift")}), 1);
    EXPECT_EQ(TextOf(Call("skeleton_animation_get", {}, Skel())), "lift");
    EXPECT_EQ(Real("skeleton_animation_get_frames", {Text("lift")}), 60);
    EXPECT_EQ(Real("skeleton_animation_get_duration", {Text("swing")}), 1);
    Real("skeleton_animation_set_frame", {RValue_Real(0), RValue_Real(30)});
    EXPECT_NEAR(Real("skeleton_animation_get_frame", {RValue_Real(0)}), 30, 1e-3);
    EXPECT_EQ(Real("skeleton_animation_set", {Text("no such")}), 1);  // nothing changes
    EXPECT_EQ(TextOf(Call("skeleton_animation_get", {}, Skel())), "lift");

    // The hand shows its blade only once the "armed" skin is on.
    EXPECT_EQ(TextOf(Give("skeleton_attachment_get", {Text("hand")}, Skel())), "");
    Give("skeleton_skin_set", {Text("armed")}, Skel());
    EXPECT_EQ(TextOf(Call("skeleton_skin_get", {}, Skel())), "armed");
    EXPECT_EQ(TextOf(Give("skeleton_attachment_get", {Text("hand")}, Skel())), "blade");

    // Lists and maps come from the data-structure tables.
    RValue list = Call("ds_list_create", {});
    Call("skeleton_animation_list", {RValue_Real(0), list}, Skel());
    EXPECT_EQ(Real("ds_list_size", {list}), 2);
    RValue map = Call("ds_map_create", {});
    EXPECT_EQ(Real("skeleton_bone_data_get", {Text("arm"), map}), 1);
    EXPECT_EQ(Real("ds_map_find_value", {map, Text("x")}), 10);
    EXPECT_EQ(TextOf(Give("ds_map_find_value", {map, Text("parent")})), "root");
    EXPECT_EQ(Real("skeleton_bone_data_get", {Text("no bone"), map}), 0);
}

// The "armed" skin drawn at frame 30 of "lift" (the arm raised 10 units):
// the body's mesh shows the page's four quarters over the 16 x 16 square
// around (32, 32), the blade the whole page squeezed into 8 x 4 at x 42..50,
// y 20..24 (y grows downwards on the screen).
TEST_F(SkeletonGame, ADrawnFrameShowsTheMeshAndTheRegionWhereTheBonesPutThem) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    ASSERT_TRUE(StartGame());
    const uint32_t background = Rgba(0, 0, 0);
    ClearScreen(background);
    RValue args[] = {RValue_Real(0), Text("lift"), Text("armed"), RValue_Real(30), RValue_Real(32), RValue_Real(32),
                     RValue_Real(1), RValue_Real(1), RValue_Real(0), RValue_Real(0xFFFFFF), RValue_Real(1)};
    Give("draw_skeleton", std::vector<RValue>(std::begin(args), std::end(args)), Skel());
    const std::vector<uint32_t> pixels = ReadScreen(0, 0, 64, 64);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    const auto at = [&](int x, int y) { return pixels[(size_t)y * 64 + (size_t)x]; };
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {
        {27, 27, kTopLeft},    {36, 27, kTopRight},   {27, 36, kBottomLeft}, {36, 36, kBottomRight},
        {43, 20, kTopLeft},    {48, 20, kTopRight},   {43, 23, kBottomLeft}, {48, 23, kBottomRight},
        {20, 32, background},  {32, 45, background},  {46, 30, background},  {51, 22, background},
        {46, 18, background},
    };
    for (const Probe& p : probes) EXPECT_TRUE(NearColour(at(p.x, p.y), p.colour)) << p.x << "," << p.y;
    // Nothing else is drawn: the body is 16 x 16 and the blade 8 x 4.
    int drawn = 0;
    for (uint32_t p : pixels) drawn += p != background;
    EXPECT_EQ(drawn, 16 * 16 + 8 * 4);
    Runner_ShutdownGame();
    Texture_FreeAll();
    world.Stop();
}

}  // namespace skeleton_game_test
