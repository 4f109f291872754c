// The game's own data: the data file built from content/ loads through the
// runtime's loader with the indices the game's code relies on; the manifest
// checks refuse disagreements with file and line; the language grids read
// back; input scripts become the frame input of a recording.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "runtime/datafile/DrawnSprites.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"
#include "runtime/input/InputScript.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "support/GameDataFixture.h"
#include "support/GameManifest.h"
#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Drawn.h"
#include "tools/kvdata/Game.h"
#include "tools/kvdata/Grids.h"
#include "tools/kvdata/Manifest.h"
#include "tools/kvdata/Placeholders.h"
#include "tools/kvdata/Tables.h"

namespace {

// A folder of this test process's own: ctest runs tests side by side, and
// two of them writing the same file name would read each other's.
std::string OwnTempDir() {
    std::string dir = testing::TempDir() + "kv_content_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir;
}


std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class GameData : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
    }
};

}  // namespace

TEST_F(GameData, TheBuiltDataFileLoadsWithTheIndicesTheCodeUses) {
    std::string bytes = ReadFile(KV_BUILD_DIR "/data.win");
    ASSERT_FALSE(bytes.empty()) << "data.win is built with the game";
    std::vector<std::string> names;
    for (const KvData::CodeDesc& c : GameManifest().code) names.push_back(c.name);
    Compiled(names);
    DrawnSprites_Install();
    ASSERT_TRUE(LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));

    struct Case {
        int32_t index;
        const char* name;
        int32_t depth;
    };
    const Case objects[] = {{869, "overload", -999999}, {210, "_transl", 0},     {878, "dtb", 0},
                            {876, "o_cursor", -199999}, {872, "o_click", -99999}, {879, "obj_clickable", 0}, {845, "o_curtain_big", -10},
                            {851, "o_curtain", -100},   {197, "mac_town", 5},    {882, "obj_Xbox_Controller", 0},
                            {895, "stat_xxx_carda", 0}, {189, "omenu_front", -2}};
    for (const Case& c : objects) {
        EXPECT_STREQ(Object_GetName(c.index), c.name) << c.index;
        ASSERT_NE(Object_Get(c.index), nullptr) << c.name;
        EXPECT_EQ(Object_Get(c.index)->depth, c.depth) << c.name;
    }
    EXPECT_TRUE(Object_Exists(897)) << "the highest index the code names";
    EXPECT_EQ(std::string(Object_GetName(Object_Count() - 1)).rfind("__QVInternalObject__", 0), 0u)
        << "the runtime's own comes after the game's";
    EXPECT_GE(Object_Count(), 899) << "no index the code names is lost";
    EXPECT_TRUE(Object_Get(869)->flags & OBJECT_PERSISTENT) << "overload survives room changes";
    EXPECT_STREQ(Object_Get(895)->parent->name, "o_status_card");

    // Room order: the five start-up rooms, the title menu at index 2.
    const char* rooms[] = {"init_room1", "init_room", "menu_room", "room_load", "main_room"};
    int32_t r = Room_First();
    for (int i = 0; i < 5; ++i, r = Room_Next(r)) {
        EXPECT_EQ(r, i);
        EXPECT_STREQ(Room_GetName(r), rooms[i]);
    }

    // A sample object's events are bound to their code entries.
    const KvData::Manifest& m = GameManifest();
    CEvent* draw = Object_GetEvent(Object_Get(869), EVENT_DRAW, 0);
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(draw->code, nullptr);
    EXPECT_EQ(draw->code->index, m.codeIndex.at("kiv_Object_overload_Draw_0"));

    // The file carries what the objects' code draws: the title menu's front
    // draws its panel (130) and ornaments (277) by number, its own code.
    const DrawnSpriteList* front = DrawnSprites_Of(189);
    ASSERT_NE(front, nullptr);
    std::vector<int32_t> own(front->sprites.begin(), front->sprites.begin() + front->direct);
    for (int32_t sprite : {130, 277}) EXPECT_NE(std::find(own.begin(), own.end(), sprite), own.end()) << sprite;
    // ...and the frames it draws by number: the title picture's frame 32
    // (sprite 130, a page a frame) and its own sprite's frame 14.
    for (std::pair<int32_t, int32_t> frame : {std::pair<int32_t, int32_t>{130, 32}, {332, 14}})
        EXPECT_NE(std::find(front->frames.begin(), front->frames.end(), frame), front->frames.end())
            << frame.first << ":" << frame.second;
}

TEST(GameContent, BigSheetsPalettesAndShadersAreAsTheCodeNeedsThem) {
    const KvData::Manifest& m = GameManifest();
    struct Sheet {
        int32_t sprite, atLeast;
    };
    for (Sheet s : {Sheet{94, 252}, {0, 178}, {93, 199}, {1, 134}, {115, 78}, {97, 65}, {130, 53}, {179, 28},
                    {98, 2}, {104, 2}, {105, 2}}) {
        ASSERT_LT((size_t)s.sprite, m.spriteTable.size());
        EXPECT_GE(m.spriteTable[(size_t)s.sprite].frames, s.atLeast) << "sprite " << s.sprite;
    }
    // The palette images: 73 palettes of four colours; one-bit palettes
    // have two distinct colours, two-bit ones four.
    KvData::Picture one = KvData::PalettePicture(false), two = KvData::PalettePicture(true);
    EXPECT_EQ(one.height, 73);
    EXPECT_EQ(one.At(0, 5), one.At(1, 5));
    EXPECT_NE(one.At(1, 5), one.At(2, 5));
    EXPECT_NE(two.At(0, 5), two.At(1, 5));
    EXPECT_NE(two.At(3, 5), two.At(3, 6)) << "palettes differ";

    // Shader 0 offers what the palette-swap scripts look up; both shaders
    // declare in GLSL the uniforms their reflection lists.
    ASSERT_GT(m.shaderTable.size(), 4u);
    const KvData::ShaderDesc& pal = m.shaderTable[0];
    std::vector<std::string> names;
    for (auto& u : pal.fragmentUniforms) names.push_back(u.member.name);
    EXPECT_EQ(names, (std::vector<std::string>{"texel_size", "palette_UVs", "palette_index"}));
    EXPECT_NE(pal.fragmentSource.find("palette_texture"), std::string::npos);
    // The runner numbers shaders in table order: no slot before the trail
    // shader may be empty, or it would not be shader 4.
    for (size_t i = 0; i <= 4; ++i) EXPECT_TRUE(m.shaderTable[i].present) << "shader slot " << i;
    EXPECT_EQ(m.shaderTable[4].name, "shd_trail");
    for (const KvData::ShaderDesc& s : m.shaderTable)
        for (auto& u : s.fragmentUniforms)
            EXPECT_NE(s.fragmentSource.find(u.member.name), std::string::npos) << s.name << " " << u.member.name;
}

TEST(GameContent, PlaceholderFramesShowTheirNumberInPaletteIndices) {
    KvData::SpriteDesc s;
    s.present = true;
    s.name = "spr_test";
    s.width = 32, s.height = 24, s.frames = 3;
    KvData::Picture a = KvData::SpritePicture(s, 7, 1), b = KvData::SpritePicture(s, 7, 2);
    EXPECT_NE(a.pixels, b.pixels) << "frames differ by their number";
    for (uint32_t p : a.pixels) {
        uint8_t red = p & 0xFF;
        EXPECT_EQ(red % 85, 0) << "only the four index greys";
    }
}

// A frame's own look and the boxes over it: an overlay frame is clear, a
// light ground takes dark ink, and a box paints only the frames it names.
TEST(GameContent, FrameLooksAndBoxesChangeOnlyTheirFrames) {
    std::string dir = OwnTempDir();
    std::ofstream(dir + "/m.kvm") << "sprite 3 spr_x 40 30 frames=4\nlook 3 1 art=blank\nlook 3 2 ground=3\n"
                                     "box 3 2-3 10 10 5 5 0\ngrid LOC_ui zel_ui.jn 2\nrow 1 QUIT\njapanese 1 shuuryou\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    const KvData::SpriteDesc& s = m.spriteTable[3];
    KvData::Picture card = KvData::SpritePicture(s, 3, 0), clear = KvData::SpritePicture(s, 3, 1),
                    light = KvData::SpritePicture(s, 3, 2), boxed = KvData::SpritePicture(s, 3, 3);
    EXPECT_EQ(card.At(20, 20), KvData::IndexColour(1));
    EXPECT_EQ(card.At(0, 0), KvData::IndexColour(3)) << "light border on the dark ground";
    for (uint32_t p : clear.pixels) EXPECT_EQ(p >> 24, 0u) << "an overlay frame is clear";
    EXPECT_EQ(light.At(20, 20), KvData::IndexColour(3));
    EXPECT_EQ(light.At(0, 0), KvData::IndexColour(0)) << "dark border on the light ground";
    EXPECT_EQ(light.At(12, 12), KvData::IndexColour(0));
    EXPECT_EQ(boxed.At(12, 12), KvData::IndexColour(0));
    EXPECT_EQ(boxed.At(20, 20), KvData::IndexColour(1));
    EXPECT_EQ(card.At(12, 12), KvData::IndexColour(1)) << "the box leaves frame 0 alone";
    std::vector<std::vector<std::string>> rows = KvData::ReadGridFile(KvData::GridFileBytes(m.grids[0]));
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"QUIT", "shuuryou"}));
}

// A box cut clear or painted hollow: a cut leaves the frame transparent
// there, a hollow box paints only its border of the given width.
TEST(GameContent, ClearAndHollowBoxes) {
    std::string dir = OwnTempDir();
    std::ofstream(dir + "/m.kvm") << "sprite 2 spr_x 40 30 ground=3\nbox 2 0 4 4 10 10 clear\n"
                                     "box 2 0 20 4 12 12 0 hollow=2\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    KvData::Picture p = KvData::SpritePicture(m.spriteTable[2], 2, 0);
    struct Point {
        int x, y;
        uint32_t colour;
    };
    const Point points[] = {
        {8, 8, 0u},                             // inside the cut: clear
        {15, 8, KvData::IndexColour(3)},        // beside it: the ground
        {20, 4, KvData::IndexColour(0)},        // the hollow box's corner
        {21, 10, KvData::IndexColour(0)},       // its left border, two wide
        {22, 10, KvData::IndexColour(3)},       // inside it: the ground
        {31, 15, KvData::IndexColour(0)},       // its right border
        {26, 14, KvData::IndexColour(0)},       // its lower border
        {26, 12, KvData::IndexColour(3)},
    };
    for (const Point& pt : points) EXPECT_EQ(p.At(pt.x, pt.y), pt.colour) << pt.x << "," << pt.y;

    // A colour index out of range or a negative border is refused.
    for (const char* bad : {"box 2 0 0 0 4 4 4\n", "box 2 0 0 0 4 4 0 hollow=-1\n", "box 2 0 0 0 4 4 dark\n"}) {
        std::ofstream(dir + "/bad.kvm") << "sprite 2 spr_x 40 30\n" << bad;
        KvData::Manifest b;
        EXPECT_FALSE(KvData::ReadManifest(dir + "/bad.kvm", b)) << bad;
        EXPECT_NE(b.error.find("bad.kvm:2"), std::string::npos) << b.error;
    }
}

// Each character's portrait and each god's sigil is a picture of its own:
// any two of the first four differ in a good share of their pixels, and all
// hold only the four index greys. A frame with a picture line is compared as
// the build draws it, its picture under its boxes and paints.
TEST(GameContent, PortraitsAndSigilsDifferFromOneAnother) {
    KvData::Manifest m;
    std::vector<std::vector<KvData::Picture>> drawn;
    std::string error;
    ASSERT_TRUE(DrawnSprites(m, {165, 69}, &drawn, &error)) << error;
    for (int sprite : {165, 69}) {
        const KvData::SpriteDesc& s = m.spriteTable[(size_t)sprite];
        std::vector<KvData::Picture> frames;
        for (int f = 0; f < 4; ++f) {
            bool pictured = KvData::FramePictureOf(s, f) != nullptr;
            frames.push_back(KvData::SpritePicture(s, sprite, f, pictured ? &drawn[(size_t)sprite][(size_t)f] : nullptr));
        }
        for (int a = 0; a < 4; ++a) {
            for (uint32_t p : frames[(size_t)a].pixels) EXPECT_EQ((p & 0xFF) % 85, 0u) << sprite;
            for (int b = a + 1; b < 4; ++b) {
                size_t differ = 0, n = frames[(size_t)a].pixels.size();
                for (size_t i = 0; i < n; ++i) differ += frames[(size_t)a].pixels[i] != frames[(size_t)b].pixels[i];
                EXPECT_GT(differ * 20, n) << "sprite " << sprite << ": frames " << a << " and " << b << " look alike";
            }
        }
    }
}

// The map book's left page (123, at 100, 3, 200 x 160) is the stage's
// drawn picture, and it shows in the one-bit look too, which shows indices
// 0-1 dark and 2-3 light: each frame's page holds a good share of both
// pairs (a subject across the line between them, not a grey lost in one),
// inside the light paper's margin, and no two frames' pages are alike.
TEST(GameContent, TheMapBooksStagePictureShowsInTheOneBitLook) {
    KvData::Manifest m;
    std::vector<std::vector<KvData::Picture>> drawn;
    std::string error;
    ASSERT_TRUE(DrawnSprites(m, {123}, &drawn, &error)) << error;
    const KvData::SpriteDesc& s = m.spriteTable[123];
    std::vector<std::vector<bool>> pages;
    for (int frame = 0; frame < s.frames; ++frame) {
        ASSERT_NE(KvData::FramePictureOf(s, frame), nullptr) << "frame " << frame;
        KvData::Picture p = KvData::SpritePicture(s, 123, frame, &drawn[123][(size_t)frame]);
        auto light = [&](int x, int y) { return (p.At(x, y) & 0xFF) >= 0xAA; };
        int lit = 0, n = 0, paper = 0;
        std::vector<bool> page;
        for (int y = 10; y < 156; ++y)
            for (int x = 107; x < 293; ++x) lit += light(x, y), ++n, page.push_back(light(x, y));
        for (int y = 5; y < 160; ++y) paper += light(102, y) && light(103, y);
        EXPECT_GT(lit * 10, n) << "frame " << frame << ": the page's light is lost in one-bit";
        EXPECT_GT((n - lit) * 10, n) << "frame " << frame << ": the page's subject is lost in one-bit";
        EXPECT_GT(paper, 140) << "frame " << frame << ": the page's light paper round the picture";
        for (size_t k = 0; k < pages.size(); ++k)
            EXPECT_NE(pages[k], page) << "frames " << k << " and " << frame << " show one page";
        pages.push_back(page);
    }
}

// The painted shapes: a button is its plate, border and caption in the
// pixel font; a shade is its share of ink; a seeded icon differs from frame
// to frame of the sheet; bad shapes and values are refused at their line.
TEST(GameContent, PaintedShapesDrawWhereTheyAreGiven) {
    std::string dir = OwnTempDir();
    std::ofstream(dir + "/m.kvm") << "sprite 4 spr_x 40 30 frames=2 art=blank\n"
                                     "paint 4 0-1 button 2 2 30 11 fill=3 ink=0 text=\"I\"\n"
                                     "paint 4 0 shade 0 16 8 8 level=8 ink=2\n"
                                     "paint 4 0-1 icon 20 16 10 10 ink=3 seed=7\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    KvData::Picture a = KvData::SpritePicture(m.spriteTable[4], 4, 0), b = KvData::SpritePicture(m.spriteTable[4], 4, 1);
    EXPECT_EQ(a.At(2, 2), KvData::IndexColour(0)) << "the border";
    EXPECT_EQ(a.At(4, 4), KvData::IndexColour(3)) << "the plate";
    // "I" is three dots wide and centred: its top bar and stem.
    EXPECT_EQ(a.At(17, 5), KvData::IndexColour(0)) << "the caption";
    EXPECT_EQ(a.At(16, 7), KvData::IndexColour(0)) << "the caption's stem";
    int shade = 0;
    for (int y = 16; y < 24; ++y)
        for (int x = 0; x < 8; ++x) shade += a.At(x, y) == KvData::IndexColour(2);
    EXPECT_EQ(shade, 32) << "half of the shade's pixels";
    EXPECT_EQ(b.At(1, 20), 0u) << "the shade only on frame 0";
    int differ = 0;
    for (int y = 16; y < 26; ++y)
        for (int x = 20; x < 30; ++x) differ += a.At(x, y) != b.At(x, y);
    EXPECT_GT(differ, 0) << "each frame's icon is its own";
    for (const char* bad : {"paint 4 0 blob 0 0 4 4\n", "paint 4 0 shade 0 0 4 4 level=17\n",
                            "paint 4 0 shade 0 0 4 4 level=-1\n",
                            "paint 4 0 panel 0 0 4 4 fill=5\n", "paint 4 0 panel 0 0 4\n", "paint 4 2 panel 0 0 4 4\n"}) {
        std::ofstream(dir + "/bad.kvm") << "sprite 4 spr_x 40 30 frames=2\n" << bad;
        KvData::Manifest b2;
        EXPECT_FALSE(KvData::ReadManifest(dir + "/bad.kvm", b2)) << bad;
        EXPECT_NE(b2.error.find("bad.kvm:2"), std::string::npos) << b2.error;
    }
}

// Every glyph of the game's fonts keeps a gap before its neighbour (its ink
// lies within its advance, so a line measured with the font covers what it
// draws), and the space and the stops take less room than letters.
TEST(GameContent, FontGlyphsStayWithinTheirAdvance) {
    const KvData::Manifest& m = GameManifest();
    for (const KvData::FontDesc& f : m.fontTable) {
        if (!f.present) continue;
        for (uint32_t ch = 32; ch < 127; ++ch) {
            KvData::GlyphMetrics g = KvData::FontGlyph(f, ch);
            EXPECT_LT(g.ink, g.advance) << f.name << " '" << (char)ch << "'";
        }
        int32_t letter = KvData::FontGlyph(f, 'A').advance;
        for (uint32_t ch : {' ', '.', ':'}) EXPECT_LT(KvData::FontGlyph(f, ch).advance, letter) << f.name << " '" << (char)ch << "'";
    }
}

// Manifests that disagree are refused with the file and line at fault.
TEST(GameContent, TheManifestCheckRefusesDisagreements) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const char* base =
        "object 10 card\nobject 11 card_child parent=card\nsprite 3 spr_x 8 8 frames=2\n"
        "grid LOC_ui zel_ui.jn 5\nrow 1 Yes\nrow 2 No\n";
    const Case cases[] = {
        {"a stated index taken twice", "object 10 other\n", "m.kvm:7: object index 10 given twice"},
        {"a stated index moved", "fixed object card 12\n", "m.kvm:7: the code states object card at index 12"},
        {"a missing parent", "object 12 lost parent=nobody\n", "m.kvm:7: object lost: no parent named nobody"},
        {"a function for an unknown object", "event ghost Create 0 *\n", "m.kvm:7: no object named ghost"},
        {"too few frames", "draw 3 2\n", "m.kvm:7: the code draws frame 2 of sprite 3"},
        {"a grid row the grid lacks", "reads 4-6\n", "m.kvm:7: the code reads row 6 of LOC_ui"},
        {"a read row no row writes", "row 4 Maybe\nreads 1-4 3\n", "m.kvm:8: the code reads row 3 of LOC_ui, which no row writes"},
        {"a duplicate name", "object 12 card\n", "m.kvm:7: object card named twice"},
        {"a duplicate sprite", "sprite 4 spr_x 8 8\n", "m.kvm:7: sprite spr_x named twice"},
        {"an unknown statement", "spirte 4 spr_y 8 8\n", "m.kvm:7: unknown statement spirte"},
        {"a bad number", "object ten x\n", "m.kvm:7: object: word 1 must be a number"},
        {"a depth for no object", "depth 0 nobody -5\n", "m.kvm:7: depth table names nobody, which is no object"},
        {"a look past the frames", "look 3 1-2 art=blank\n", "m.kvm:7: frame 2 of sprite 3 (spr_x), which has 2 frames"},
        {"dead frames past the frames", "dead 3 1-2\n", "m.kvm:7: frame 2 of sprite 3 (spr_x), which has 2 frames"},
        {"a dead frame the code draws", "draw 3 1\ndead 3 0-1\n", "m.kvm:8: frame 1 of sprite spr_x is dead, but the code draws it"},
        {"a box on no sprite", "box 9 0 0 0 2 2 3\n", "m.kvm:7: frames of sprite 9, which the manifests lack"},
        {"a box of no colour index", "box 3 0 0 0 2 2 4\n", "m.kvm:7: a box's colour is an index 0-3"},
        {"a Japanese text for no row", "japanese 3 hai\n", "m.kvm:7: japanese text for row 3 of LOC_ui, which no row writes"},
        {"distinct texts alike", "distinct answers LOC_ui:1 LOC_ui:2 Yes\n",
         "m.kvm:7: distinct answers: Yes reads as LOC_ui:1 does: Yes"},
        {"a distinct row not written", "distinct answers LOC_ui:1 LOC_ui:4\n", "m.kvm:7: distinct answers: LOC_ui:4 is not written"},
    };
    std::string dir = OwnTempDir();
    for (const Case& c : cases) {
        std::string path = dir + "/m.kvm";
        std::ofstream(path) << base << c.text;
        KvData::Manifest m;
        EXPECT_FALSE(KvData::ReadManifest(path, m)) << c.what;
        EXPECT_NE(m.error.find(c.message), std::string::npos) << c.what << ": " << m.error;
    }
    std::ofstream(dir + "/m.kvm") << base << "distinct answers LOC_ui:1 LOC_ui:2 Maybe\n";
    KvData::Manifest fine;
    EXPECT_TRUE(KvData::ReadManifest(dir + "/m.kvm", fine)) << fine.error;
    // A row's text may begin with "#" (a line break when drawn): it is the
    // text, not a comment.
    std::ofstream(dir + "/m.kvm") << base << "row 3 #Worn\nrow 4 Doom # kept\n";
    KvData::Manifest hashed;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", hashed)) << hashed.error;
    EXPECT_EQ(hashed.grids.back().written.at(3).column0, "#Worn");
    EXPECT_EQ(hashed.grids.back().written.at(4).column0, "Doom # kept");
}

// Each manifest declares the scripts, variables and builtins its code uses; a
// declaration repeated by another manifest is the same entry, and only a
// script repeated with other code is refused.
TEST(GameContent, RepeatedDeclarationsAreOneEntry) {
    std::string dir = OwnTempDir();
    std::ofstream(dir + "/a.kvm") << "script shared\nvariable global doom\nvariable instance tab\nbuiltin string\n";
    std::ofstream(dir + "/m.kvm") << "include a.kvm\nscript shared *\nscript own\nvariable global doom\n"
                                     "variable instance doom\nvariable instance tab\nbuiltin string random\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    ASSERT_EQ(m.file.scripts.size(), 2u);
    EXPECT_EQ(m.file.scripts[0].name, "shared");
    EXPECT_EQ(m.code[(size_t)m.file.scripts[1].codeIndex].name, "kiv_Script_own");
    EXPECT_EQ(m.code.size(), 2u);
    EXPECT_EQ(m.variables.size(), 3u);  // doom twice (global and instance), tab once
    EXPECT_EQ(m.builtins.size(), 2u);

    std::ofstream(dir + "/m.kvm") << "include a.kvm\nscript shared kiv_Script_other\n";
    KvData::Manifest clash;
    EXPECT_FALSE(KvData::ReadManifest(dir + "/m.kvm", clash));
    EXPECT_NE(clash.error.find("m.kvm:2: script shared named twice"), std::string::npos) << clash.error;
}

TEST(GameContent, ScriptsTheSourcesLackArePendingAndRaiseAnErrorNamingThem) {
    std::string dir = OwnTempDir() + "/pending";
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src/scripts' '" + dir + "/tables'").c_str());
    std::ofstream(dir + "/m.kvm") << "object 1 card\nscript written\nscript standing\nscript later\n"
                                     "event card Create 0 *\nevent card Draw 0 *\n";
    std::ofstream(dir + "/src/scripts/a.cpp") << "KIV_SCRIPT(written) {\n}\nKIV_STANDIN(standing) {\n}\n"
                                                 "KIV_EVENT(card, Create_0) {\n}\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    std::set<std::string> defined, standins;
    std::string error;
    ASSERT_TRUE(KvData::CheckSources(m, dir + "/src", &defined, &error, &standins)) << error;
    EXPECT_EQ(standins, std::set<std::string>{"kiv_Script_standing"});
    std::vector<std::string> pending;
    ASSERT_TRUE(KvData::WriteTables(m, dir + "/tables", defined, &pending, &error)) << error;
    EXPECT_EQ(pending, (std::vector<std::string>{"kiv_Script_later", "kiv_Object_card_Draw_0"}));
    std::string stubs = ReadFile(dir + "/tables/Pending.cpp");
    EXPECT_NE(stubs.find("kiv_Script_later(QVObjectBase*, QVObjectBase*, RValue* r, int, RValue**) { return "
                         "KvGame_PendingScript(\"later\", r); }"),
              std::string::npos)
        << stubs;
    EXPECT_EQ(stubs.find("kiv_Script_written("), std::string::npos);
    EXPECT_EQ(stubs.find("kiv_Object_card_Draw_0"), std::string::npos);  // an event not written is not run
    EXPECT_EQ(ReadFile(dir + "/tables/Pending.txt"), "kiv_Script_later\nkiv_Object_card_Draw_0\n");

    // A head whose code no manifest names is refused with its file and line.
    std::ofstream(dir + "/src/scripts/b.cpp") << "\nKIV_SCRIPT(nobody) {\n}\n";
    EXPECT_FALSE(KvData::CheckSources(m, dir + "/src", &defined, &error, &standins));
    EXPECT_NE(error.find("b.cpp:2: kiv_Script_nobody has no code entry"), std::string::npos) << error;
}

// The sprites an object's code may draw come from the sources: a drawn
// number, a number given to sprite_index and a named sprite, in the order
// named, with what its included headers (and the files of no function of
// their own that hold what a header declares) and the scripts it calls
// name; then
// the own sprite and list of an object it names. Numbers that are no sprite
// and sprites given through variables are not listed. Beside them, the
// frames drawn by number (of a sprite by number, of the instance's own
// sprite, or given by number to a script that draws its arguments), its own
// first, then those of an object it names; a frame past its sprite's count
// is not listed; an object it names adds its own sprite's first frame.
TEST(GameContent, TheSpritesAnObjectsCodeDrawsAreReadFromTheSources) {
    std::string dir = OwnTempDir() + "/drawn";
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src/objects' '" + dir + "/src/scripts'").c_str());
    std::ofstream(dir + "/m.kvm") << "sprite 0 spr_a 4 4\nsprite 1 spr_b 4 4\nsprite 2 spr_c 4 4 frames=3\nsprite 3 spr_d 4 4\n"
                                     "sprite 4 spr_e 4 4\nsprite 5 spr_f 4 4\nsprite 6 spr_g 4 4\nsprite 7 spr_h 4 4\n"
                                     "object 0 card sprite=0\nobject 1 trail sprite=5\nobject 2 quiet\n"
                                     "script panel\nscript unused\nscript wave\n"
                                     "event card Draw 0 *\nevent trail Draw 0 *\nevent quiet Create 0 *\n";
    std::ofstream(dir + "/src/objects/Shared.h") << "inline void Frame() { Call(draw_sprite_ext, 3, 0, 0, 0); }\n";
    std::ofstream(dir + "/src/objects/card.cpp")
        << "#include \"game/objects/Shared.h\"\n"
           "KIV_EVENT(card, Draw_0) {\n"
           "    Line(1); Call(draw_sprite, 2, Self(frame), 0, 0);\n"
           "    Line(2); Call(draw_sprite, 99, 0, 0, 0); Call(draw_sprite, Self(sprite_index), 0, 0, 0);\n"
           "             Call(draw_sprite, 2, 5, 0, 0); Script(wave, 9, 2, 1); Script(wave, 9, 2, 7);\n"
           "    Line(3); Self(sprite_index) = 1; Script(panel, 4);\n"
           "    Line(4); Script(instance_create, 0, 0, kv_object::trail);\n"
           "}\n";
    std::ofstream(dir + "/src/scripts/panel.cpp") << "KIV_SCRIPT(panel) {\n    Call(draw_sprite, kv_sprite::spr_e, 0, 0, 0);\n}\n";
    // The body of a function the shared header declares, in a file of its own.
    std::ofstream(dir + "/src/objects/Shared.cpp")
        << "#include \"game/objects/Shared.h\"\nvoid Parts() {\n    Call(draw_sprite, 7, 0, 0, 0);\n}\n";
    std::ofstream(dir + "/src/scripts/wave.cpp")
        << "KIV_SCRIPT(wave) {\n    kiv::Value s = Arg(1), f = Arg(2);\n    Call(draw_sprite_part, s, f, 0, 0);\n}\n";
    std::ofstream(dir + "/src/scripts/unused.cpp") << "KIV_SCRIPT(unused) {\n    Call(draw_sprite, 6, 0, 0, 0);\n}\n";
    std::ofstream(dir + "/src/objects/trail.cpp") << "KIV_EVENT(trail, Draw_0) {\n    Call(draw_sprite, 6, 0, 0, 0);\n}\n";
    std::ofstream(dir + "/src/objects/quiet.cpp") << "KIV_EVENT(quiet, Create_0) {\n}\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    std::vector<DataWriter::DrawnSprites> lists = KvData::ScanDrawnSprites(m, dir + "/src");
    ASSERT_EQ(lists.size(), 2u);  // quiet names none
    EXPECT_EQ(lists[0].object, 0);
    EXPECT_EQ(lists[0].sprites, (std::vector<int32_t>{2, 1, 3, 7, 4, 5, 6}));
    EXPECT_EQ(lists[0].direct, 5);
    EXPECT_EQ(lists[1].object, 1);
    EXPECT_EQ(lists[1].sprites, (std::vector<int32_t>{6}));
    EXPECT_EQ(lists[1].direct, 1);
    using Frames = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(lists[0].frames, (Frames{{3, 0}, {7, 0}, {0, 0}, {2, 1}, {5, 0}, {6, 0}}));
    EXPECT_EQ(lists[1].frames, (Frames{{6, 0}}));

    // The list the tables step keeps reads back as it was written.
    std::string text = KvData::DrawnText(m, lists);
    std::ofstream(dir + "/Drawn.txt") << text;
    std::vector<DataWriter::DrawnSprites> back;
    std::string error;
    ASSERT_TRUE(KvData::ReadDrawnText(m, dir + "/Drawn.txt", &back, &error)) << error;
    ASSERT_EQ(back.size(), lists.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].object, lists[i].object);
        EXPECT_EQ(back[i].direct, lists[i].direct);
        EXPECT_EQ(back[i].sprites, lists[i].sprites);
        EXPECT_EQ(back[i].frames, lists[i].frames);
    }
    // A damaged list is refused with its line.
    struct Bad {
        const char* line;
        const char* error;
    };
    for (const Bad& bad : {Bad{"nobody 0 1", "Drawn.txt:2: nobody is no object"},
                           Bad{"card 1 8", "Drawn.txt:2: sprite 8 is no sprite"},
                           Bad{"card 3 1 2", "Drawn.txt:2: the sprites of card are not 3 or more numbers"},
                           Bad{"card 1 1 x", "Drawn.txt:2: the sprites of card are not 1 or more numbers"},
                           Bad{"card 0 frames", "Drawn.txt:2: the sprites of card are not 0 or more numbers"},
                           Bad{"card 0 frames 2", "Drawn.txt:2: the sprites of card are not 0 or more numbers"},
                           Bad{"card 0 frames 2:5", "Drawn.txt:2: sprite 2 has no frame 5"},
                           Bad{"card 0 frames 9:0", "Drawn.txt:2: sprite 9 is no sprite"},
                           Bad{"card", "Drawn.txt:2: a line is an object's name"}}) {
        std::ofstream(dir + "/Drawn.txt") << "# comment\n" << bad.line << "\n";
        EXPECT_FALSE(KvData::ReadDrawnText(m, dir + "/Drawn.txt", &back, &error)) << bad.line;
        EXPECT_NE(error.find(bad.error), std::string::npos) << error;
    }
}

// The placeholder list beside the data file: a labelled card, a seeded icon
// on a card's ground and over a drawn picture, a card face over a drawing,
// each by its kind; a drawn frame, the chrome (a plain panel, a label left
// out) and a hit's seeded splat are not listed; the frames a `dead` line
// names are listed dead whatever their art. The code drawing a dead frame
// by number stops the build, naming the frame and the object.
TEST(GameContent, ThePlaceholderListNamesEveryMadeUpFrameAndTheDeadOnes) {
    const std::string dir = OwnTempDir() + "/placeholders";
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/src/objects'").c_str());
    std::ofstream(dir + "/drawing.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>\n";
    std::ofstream(dir + "/m.kvm") << "sprite 2 spr_c 40 30 frames=9\n"
                                     "picture 2 3-5 drawing.svg\n"
                                     "paint 2 1 icon 4 4 10 10 ink=3 seed=1\n"
                                     "paint 2 4 icon 4 4 10 10 ink=3 seed=2\n"
                                     "paint 2 5 card 2 2 30 26 fill=3 ink=0 text=\"A\" seed=3\n"
                                     "paint 2 6 panel 0 0 40 30 fill=1 ink=0\nlook 2 6 art=blank\n"
                                     "paint 2 7 splat 0 0 30 30 ink=0 seed=4\nlook 2 7 art=blank\n"
                                     "look 2 8 label=\n"
                                     "dead 2 0\ndead 2 3\n"
                                     "object 0 card sprite=2\nevent card Draw 0 *\n";
    KvData::Manifest m;
    ASSERT_TRUE(KvData::ReadManifest(dir + "/m.kvm", m)) << m.error;
    std::vector<std::string> listed;
    for (const KvData::PlaceholderFrame& p : KvData::PlaceholderFrames(m))
        listed.push_back(std::to_string(p.frame) + " " + p.name + " " + p.kind);
    EXPECT_EQ(listed, (std::vector<std::string>{"0 spr_c dead", "1 spr_c seeded-icon", "2 spr_c label-card", "3 spr_c dead",
                                                "4 spr_c icon-on-drawing", "5 spr_c card-face"}));
    EXPECT_TRUE(KvData::DeadKind("dead"));
    EXPECT_FALSE(KvData::DeadKind("seeded-icon"));
    EXPECT_NE(KvData::PlaceholderText(KvData::PlaceholderFrames(m)).find("\n2 3 spr_c dead\n"), std::string::npos);

    KvData::GameBuild build;
    build.manifest = dir + "/m.kvm";
    build.sources = dir + "/src";
    std::string error;
    std::ofstream(dir + "/src/objects/card.cpp") << "KIV_EVENT(card, Draw_0) {\n    Call(draw_sprite, 2, 1, 0, 0);\n}\n";
    KvData::Manifest live;
    EXPECT_TRUE(KvData::BuildGame(build, live, &error)) << error;
    std::ofstream(dir + "/src/objects/card.cpp") << "KIV_EVENT(card, Draw_0) {\n    Call(draw_sprite, 2, 3, 0, 0);\n}\n";
    KvData::Manifest drawsDead;
    EXPECT_FALSE(KvData::BuildGame(build, drawsDead, &error));
    EXPECT_NE(error.find("frame 3 of sprite spr_c is dead"), std::string::npos) << error;
    EXPECT_NE(error.find("the code of card draws it by number"), std::string::npos) << error;
}

TEST(GameContent, GridFilesReadBackRowByRow) {
    KvData::GridDesc g;
    g.variable = "LOC_ui";
    g.file = "zel_ui.jn";
    g.rows = 4;
    g.written[1] = {"Start", "Start", false, {}};
    g.written[2] = {"a|b", "a|b", false, {}};
    g.written[4] = {"one\\ntwo #three", "one\\ntwo #three", false, {}};
    std::string bytes = KvData::GridFileBytes(g);
    EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
    auto rows = KvData::ReadGridFile(bytes);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Start", "Start"}));
    EXPECT_EQ(rows[1][0], "a|b");
    EXPECT_EQ(rows[2][0], "[LOC_ui 3]") << "a row not written names its grid and row";
    EXPECT_EQ(rows[3][0], "one\rtwo #three");

    // Every grid of every language folder of the build reads back with the
    // rows its manifest gives it.
    const KvData::Manifest& m = GameManifest();
    ASSERT_EQ(m.grids.size(), 22u);
    for (const std::string& language : m.languages)
        for (const KvData::GridDesc& grid : m.grids) {
            auto got = KvData::ReadGridFile(ReadFile(KV_BUILD_DIR "/" + language + "/" + grid.file));
            ASSERT_EQ(got.size(), (size_t)grid.rows) << language << "/" << grid.file;
            EXPECT_EQ(got[0][0], KvData::GridRowText(grid, 1));
        }
}

namespace {

class InputScripts : public ::testing::Test {
protected:
    void SetUp() override {
        InputRecorder_Reset();
        IO_ResetAll();
    }
    void TearDown() override { InputRecorder_Reset(); }
    static bool Play(const std::string& script) {
        std::string path = OwnTempDir() + "/input.txt";
        std::ofstream(path) << script;
        return InputPlayback_StartFromFile(path.c_str());
    }
};

}  // namespace

TEST_F(InputScripts, AClickAndAKeyArriveInTheirFrames) {
    ASSERT_TRUE(Play("# a click, then Q\nat frame 2 click 120 45\nat frame 3 key Q down\nat frame 5 key Q up\n"));
    struct Seen {
        bool pressed, held, released, key, keyPressed;
    };
    std::vector<Seen> frames;
    for (int f = 0; f < 7; ++f) {
        IO_StartFrame();
        frames.push_back({g_IOFrame.buttonPressed[0] != 0, g_IOFrame.buttonHeld[0] != 0,
                          g_IOFrame.buttonReleased[0] != 0, g_IOFrame.keyHeld['Q'] != 0, g_IOFrame.keyPressed['Q'] != 0});
        if (f == 2) {
            EXPECT_EQ(g_IOFrame.mouseX[0], 120);
            EXPECT_EQ(g_IOFrame.mouseY[0], 45);
        }
    }
    EXPECT_FALSE(frames[1].pressed);
    EXPECT_TRUE(frames[2].pressed && frames[2].held);
    EXPECT_TRUE(frames[3].released && !frames[3].held && !frames[3].pressed);
    EXPECT_TRUE(frames[3].keyPressed && frames[4].key && !frames[4].keyPressed);
    EXPECT_FALSE(frames[5].key);
}

// A script plays as it is read, so one far longer than a recording may be
// and with frames past 100,000 plays to its end.
TEST_F(InputScripts, ALongScriptPlaysToItsLastFrame) {
    ASSERT_TRUE(Play("at frame 150000 key Q tap\nat frame 3 click 7 9\n"));
    EXPECT_EQ(InputRecorder_FrameCount(), 150003);
    int pressedAt = -1, clickedAt = -1;
    for (int f = 0; f < 150003; ++f) {
        IO_StartFrame();
        if (g_IOFrame.keyPressed['Q']) pressedAt = f;
        if (g_IOFrame.buttonPressed[0]) clickedAt = f;
    }
    EXPECT_EQ(clickedAt, 3);
    EXPECT_EQ(pressedAt, 150000);
    EXPECT_TRUE(InputRecorder_IsPlayingBack());
    IO_StartFrame();
    EXPECT_FALSE(InputRecorder_IsPlayingBack());  // its end is where the script says
}

TEST_F(InputScripts, ALineThatCannotBeReadIsRefusedWithItsNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    for (Case c : {Case{"at frame 1 move 1 2\nat frame x click 1 2\n", "line 2:"},
                   {"\n\nat frame 3 key NOPE down\n", "line 3: key needs"},
                   {"at frame 1 jump\n", "line 1: unknown action jump"},
                   {"at frame 1 click 5\n", "line 1: click needs X and Y"},
                   {"frame 1 click 5 5\n", "line 1: expected"}}) {
        InputScript parsed;
        std::string error;
        EXPECT_FALSE(parsed.Parse(c.script, &error)) << c.script;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_FALSE(Play(c.script));
    }
}
