// Sprites, fonts and backgrounds read from the game data file: the fields of
// each record form, frames, stored masks and nine-slice blocks; glyph
// tables; tilesets; and corrupt chunks refused with a message, never read
// outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "runtime/sprites/Background_Class.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/sequences/SequenceObjects.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/GameDataFixture.h"
#include "support/GfxTestKit.h"
#include "support/SpriteSequenceRecord.h"

namespace {

using namespace DataWriter;

class SpriteAssetTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        ASSERT_TRUE(world.Start(16, 16, GfxWorld::Null));
        Texture_FreeAll();
        SpriteModule_Install();
        g_DataFileUpcalls.createTexture = GfxTest_RawBlobTexture;
    }
    void TearDown() override {
        GameDataTest::TearDown();
        Background_Reset();
        Texture_FreeAll();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        world.Stop();
    }

    static Texture Page(int32_t w, int32_t h) {
        std::vector<uint32_t> pixels((size_t)w * (size_t)h, 0xFF00FF00u);
        size_t size = 0;
        uint8_t* blob = TextureBlob_MakeRaw32(pixels.data(), w, h, &size);
        Texture t;
        t.width = w, t.height = h;
        t.data.assign(blob, blob + size);
        MemoryManager_Free(blob);
        return t;
    }

    // A 16 x 8 bitmap sprite of four frames on page 0 with one stored mask.
    static SpriteRecord Walker() {
        SpriteRecord s;
        s.name = "spr_walker";
        s.width = 16, s.height = 8;
        s.bboxLeft = 1, s.bboxTop = 2, s.bboxRight = 14, s.bboxBottom = 7;
        s.xOrigin = 3, s.yOrigin = 4;
        for (int16_t f = 0; f < 4; ++f) s.frames.push_back(WholeImageEntry(0, (int16_t)(f * 16), 0, 16, 8));
        std::vector<uint8_t> mask(8 * 2, 0);
        mask[0] = 0x80;  // pixel (0, 0)
        s.masks.push_back(mask);
        s.nineSlice = NineSliceRecord{4, 3, 2, 1, true, {0, 1, 2, 3, 4}};
        return s;
    }

    DataFile File(std::vector<SpriteRecord> sprites, bool versionTwo = true) {
        DataFile f;
        f.header.majorVersion = versionTwo ? 2 : 1;
        f.textures.push_back(Page(64, 8));
        f.raw.push_back(SpriteChunk(sprites, versionTwo));
        return f;
    }

    GfxWorld world;
};

TEST_F(SpriteAssetTest, ExtendedRecordGivesFramesBoxOriginMasksAndNineSlice) {
    SpriteRecord gap;
    gap.present = false;
    ASSERT_TRUE(Load(File({gap, Walker()})));
    EXPECT_EQ(Sprite_FindByName("spr_walker"), 1);
    CSprite* s = Sprite_GetByIndex(1);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "spr_walker");
    EXPECT_EQ(s->kind, SPRITE_BITMAP);
    EXPECT_EQ(s->frameCount, 4);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->xOrigin, 3);
    EXPECT_EQ(s->bboxTop, 2);
    EXPECT_EQ(s->bboxRight, 14);
    EXPECT_EQ(s->cullRadius, 14);  // corner (16, 8) from (3, 4): sqrt(185) rounded up
    EXPECT_TRUE(s->preciseMask);
    // Frame -1 is the last frame; its entry lies in the file and names page 0.
    SpriteFrameTexture last = s->GetFrameTexture(-1);
    EXPECT_EQ(last.entry, s->frameEntries[3]);
    EXPECT_EQ(PageEntry_Read(last.entry).sourceX, 48);
    // One stored mask serves all four frames.
    EXPECT_FALSE(s->perFrameMasks);
    EXPECT_EQ(s->GetMaskBits(0), s->GetMaskBits(3));
    int32_t w = 0, h = 0;
    const uint8_t* mask = Sprite_GetMask(1, 2, &w, &h);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_TRUE(CSprite::MaskBitAt(0, 0, mask, w));
    EXPECT_FALSE(CSprite::MaskBitAt(1, 0, mask, w));
    ASSERT_NE(s->nineSlice, nullptr);
    EXPECT_EQ(s->nineSlice->left, 4);
    EXPECT_EQ(s->nineSlice->bottom, 1);
    EXPECT_TRUE(s->nineSlice->enabled);
    EXPECT_EQ(s->nineSlice->tileMode[4], 4);
}

TEST_F(SpriteAssetTest, RecordFormsAndHeaderVersions) {
    SpriteRecord v1 = Walker();
    v1.recordVersion = 1;  // speed fields but no sequence or nine-slice offsets
    v1.playbackSpeed = 12;
    v1.speedType = 1;
    SpriteRecord skeleton;
    skeleton.name = "spr_rig";
    skeleton.kind = SPRITE_SKELETON;
    ASSERT_TRUE(Load(File({v1, skeleton})));
    CSprite* s = Sprite_GetByIndex(0);
    EXPECT_EQ(s->frameCount, 4);
    EXPECT_EQ(s->playbackSpeed, 12);
    EXPECT_EQ(s->speedType, 1);
    EXPECT_EQ(s->nineSlice, nullptr);
    EXPECT_EQ(Sprite_GetByIndex(1)->frameCount, SPRITE_SKELETON_FRAMES);
    EXPECT_EQ(Sprite_GetKind(1), SPRITE_SKELETON);

    // The plain form of an older file: the count at 56, the entries right after.
    SpriteRecord plain = Walker();
    plain.extended = false;
    ASSERT_TRUE(Load(File({plain}, false)));
    EXPECT_EQ(Sprite_GetFrameCount(0), 4);
    EXPECT_EQ(Sprite_GetByIndex(0)->playbackSpeed, 30);
    EXPECT_TRUE(Sprite_Exists(0));
    EXPECT_FALSE(Sprite_Exists(1));
}

TEST_F(SpriteAssetTest, CorruptSpriteRecordsAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        SpriteRecord record;
    };
    std::vector<Case> cases;
    {
        SpriteRecord r = Walker();
        r.frameCountWord = 0x3FFFFFFF;  // more entries than the file holds
        cases.push_back({"frame list", r});
    }
    {
        SpriteRecord r = Walker();
        r.extended = false;
        r.frameCountWord = -7;
        cases.push_back({"frames", r});
    }
    {
        SpriteRecord r = Walker();
        r.height = 60000;  // the stored mask would run far past the file
        cases.push_back({"masks", r});
    }
    {
        SpriteRecord r = Walker();
        r.width = -4;
        cases.push_back({"size", r});
    }
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(File({c.record}))) << c.what;
        EXPECT_NE(errors().last().find("Error attempting to load wad file"), std::string::npos) << c.what;
        EXPECT_NE(errors().last().find(c.what), std::string::npos) << c.what << ": " << errors().last();
    }
}

// Overwrites every byte of the chunk in turn: each file loads or fails with
// a message, and nothing is read outside it (the sanitizer run checks that).
void DamageEveryByte(GameDataTest& t, const std::vector<uint8_t>& bytes, const char* tag, uint8_t value,
                     const std::function<bool(const std::vector<uint8_t>&)>& load) {
    size_t at = 0;
    for (size_t i = 8; i + 8 <= bytes.size(); ) {
        if (std::memcmp(&bytes[i], tag, 4) == 0) {
            at = i;
            break;
        }
        uint32_t size;
        std::memcpy(&size, &bytes[i + 4], 4);
        i += 8 + size;
    }
    ASSERT_NE(at, 0u) << tag;
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    for (size_t i = at + 8; i < at + 8 + size; ++i) {
        std::vector<uint8_t> copy = bytes;
        copy[i] = value;
        if (!load(copy)) {
            EXPECT_NE(std::string(GameData_LastError()), "") << tag << " byte " << i;
        }
    }
    (void)t;
}

TEST_F(SpriteAssetTest, DamagedChunksNeverReadOutsideTheFile) {
    DataFile f = File({Walker()});
    FontRecord font;
    font.name = "fnt_small";
    font.entry = WholeImageEntry(0, 0, 0, 64, 8);
    GlyphRecord g{'A', 1, 1, 3, 5, 4, 0, {{'B', -1}}};
    font.glyphs = {g, g};
    f.raw.push_back(FontChunk({font}));
    BackgroundRecord bg;
    bg.name = "bg_tiles";
    bg.entry = WholeImageEntry(0, 0, 0, 64, 8);
    bg.tilesetVersion = 2, bg.framesPerTile = 2, bg.tileCount = 2, bg.tileIds = {1, 2, 3, 4};
    f.raw.push_back(BackgroundChunk({bg}));
    const std::vector<uint8_t> bytes = Build(f);
    auto load = [&](const std::vector<uint8_t>& b) {
        GameData_UseImage(b.data(), (uint32_t)b.size(), "/nowhere/data.win");
        return GameData_LoadAll();
    };
    ASSERT_TRUE(load(bytes));
    for (const char* tag : {"SPRT", "FONT", "BGND"})
        for (uint8_t value : {(uint8_t)0xFF, (uint8_t)0x7F}) DamageEveryByte(*this, bytes, tag, value, load);
}

TEST_F(SpriteAssetTest, FontRecordsGiveSortedGlyphsKerningAndSizes) {
    DataFile f = File({});
    FontRecord font;
    font.name = "fnt_body";
    font.displayName = "Body Face";
    font.size = -12;  // stored as its absolute value
    font.firstWord = 32 | (1u << 16) | (4u << 24);
    font.last = 127;
    font.entry = WholeImageEntry(0, 0, 0, 64, 8);
    font.ascenderOffset = 2;
    // Out of order in the file; the table is searched sorted.
    font.glyphs = {GlyphRecord{'B', 5, 1, 3, 6, 4, 0, {{'A', -1}, {' ', 2}}}, GlyphRecord{'A', 1, 1, 3, 5, 4, 0, {}}};
    FontRecord old = font;
    old.name = "fnt_old";
    f.raw.push_back(FontChunk({font}));
    ASSERT_TRUE(Load(f));
    CFontVZ* ft = Font_GetByIndex(0);
    ASSERT_NE(ft, nullptr);
    EXPECT_STREQ(Font_GetName(0), "fnt_body");
    EXPECT_EQ(ft->name, "Body Face");
    EXPECT_EQ(ft->size, 12);
    EXPECT_EQ(ft->first, 32);
    EXPECT_EQ(ft->charset, 1);
    EXPECT_EQ(ft->antiAlias, 3);
    EXPECT_EQ(ft->ascenderOffset, 2);
    EXPECT_EQ(ft->lineHeight, 6);
    ASSERT_NE(ft->GetGlyph('A'), nullptr);
    EXPECT_EQ(ft->GetGlyph('A')->x, 1);
    const FontKerning* k = CFontVZ::FindKerning(ft->GetGlyph('B'), 'A');
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->amount, -1);
    EXPECT_EQ(CFontVZ::FindKerning(ft->GetGlyph('B'), 'C'), nullptr);
    EXPECT_EQ(ft->GetGlyph('Q'), nullptr);  // no fallback glyph in this font

    // The older layout has no ascender fields and an integer size.
    DataFile f2 = File({});
    f2.header.formatVersion = 16;
    f2.raw.push_back(FontChunk({old}, 16));
    ASSERT_TRUE(Load(f2));
    EXPECT_EQ(Font_GetByIndex(0)->ascenderOffset, 0);
    EXPECT_EQ(Font_GetByIndex(0)->size, 12);
    EXPECT_EQ(Font_GetByIndex(0)->GetGlyphAdvance('B'), 4);

    // A glyph count past the file is refused.
    FontRecord bad = font;
    bad.glyphCountWord = 0x10000000;
    DataFile f3 = File({});
    f3.raw.push_back(FontChunk({bad}));
    EXPECT_FALSE(Load(f3));
    EXPECT_NE(errors().last().find("glyph list of a font runs past the file"), std::string::npos) << errors().last();
}

TEST_F(SpriteAssetTest, BackgroundsAndTilesets) {
    DataFile f = File({});
    BackgroundRecord none;
    none.name = "bg_empty";
    BackgroundRecord tiles;
    tiles.name = "ts_floor";
    tiles.entry = WholeImageEntry(0, 0, 0, 64, 8);
    tiles.tilesetVersion = 2;
    tiles.tileWidth = 8, tiles.tileHeight = 8, tiles.columns = 8, tiles.framesPerTile = 2, tiles.tileCount = 3;
    tiles.frameTime = 250000;
    tiles.tileIds = {0, 1, 2, 3, 4, 5};
    BackgroundRecord v1 = tiles;
    v1.tilesetVersion = 1;
    f.raw.push_back(BackgroundChunk({none, tiles, v1}));
    ASSERT_TRUE(Load(f));
    ASSERT_EQ(Background_Count(), 3);
    EXPECT_EQ(Background_GetByIndex(0)->GetWidth(), 0);
    EXPECT_EQ(Background_GetByIndex(0)->entry, nullptr);
    CBackground* t = Background_GetByIndex(1);
    EXPECT_STREQ(Background_GetName(1), "ts_floor");
    EXPECT_EQ(t->GetWidth(), 64);
    EXPECT_EQ(t->tileCount, 3);
    EXPECT_EQ(t->frameTime, 250000);
    EXPECT_EQ(t->GetTileId(2, 1), 5);
    EXPECT_EQ(t->GetTileId(3, 0), -1);
    EXPECT_EQ(Background_GetByIndex(2)->tileCount, 0);  // version 1: no tileset fields
    EXPECT_STREQ(Background_GetName(7), "<undefined>");
    // An entry made at run time replaces none read from the file.
    t->CreateEntry();
    EXPECT_EQ(t->ownsEntry, false);
}

// Sprites whose records carry a sequence of their own, read by the
// sequences module through the sprites module's upcall record.
class SpriteSequenceTest : public SpriteAssetTest {
protected:
    void SetUp() override {
        SpriteAssetTest::SetUp();
        g_SpritesUpcalls.readSequence = Sequence_ReadEmbedded;
        g_SpritesUpcalls.releaseSequence = Sequence_ReleaseEmbedded;
    }
    void TearDown() override {
        SpriteAssetTest::TearDown();
        g_SpritesUpcalls.readSequence = nullptr;
        g_SpritesUpcalls.releaseSequence = nullptr;
    }
    static SpriteRecord Walking() {
        SpriteRecord s = Walker();
        s.sequence = WalkCycleSequence();
        return s;
    }
};

TEST_F(SpriteSequenceTest, ARecordsOwnSequenceIsReadWithItsFramesAndMessages) {
    ASSERT_TRUE(Load(File({Walker(), Walking()})));
    EXPECT_EQ(Sprite_GetByIndex(0)->sequence, nullptr);
    CSprite* s = Sprite_GetByIndex(1);
    ASSERT_NE(s->sequence, nullptr);
    const CSequence* q = s->sequence;
    EXPECT_STREQ(q->name, "spr_walker");
    EXPECT_EQ(q->loopmode, 1);
    EXPECT_EQ(q->playbackSpeed, 12);
    EXPECT_EQ(q->length, 4);
    EXPECT_EQ(q->index, -1);  // not one of the sequence table's
    // The sequence's origin is the sprite's; the frames stay the record's.
    EXPECT_EQ(s->xOrigin, 5);
    EXPECT_EQ(s->yOrigin, 6);
    EXPECT_EQ(s->frameCount, 4);
    ASSERT_NE(s->nineSlice, nullptr);  // the block after the sequence offset
    EXPECT_EQ(s->nineSlice->left, 4);
    ASSERT_NE(q->firstTrack, nullptr);
    EXPECT_EQ(q->firstTrack->type, TRACK_SPRITE_FRAMES);
    const CKeyframeStore* frames = q->firstTrack->keyframeStore;
    ASSERT_EQ(frames->count, 3);
    EXPECT_EQ(frames->keyframes[2]->frame, 2);
    EXPECT_EQ(frames->keyframes[2]->length, 2);
    EXPECT_EQ(frames->keyframes[2]->FirstChannel()->imageIndex, 3);
    ASSERT_EQ(q->messageEventKeyframes->count, 2);
    const CTrackKeyBase* first = q->messageEventKeyframes->keyframes[0]->FirstChannel();
    ASSERT_EQ(first->eventCount, 2);
    EXPECT_STREQ(first->events[1], "dust");
    EXPECT_EQ(Sequence_TableCount(), 0);

    // The collector keeps it while the sprite has it.
    EXPECT_TRUE(GCObjectContainer_Contains(q));
    s->Reset();
    EXPECT_EQ(s->sequence, nullptr);
    EXPECT_FALSE(GCObjectContainer_Contains(q));
}

TEST_F(SpriteSequenceTest, ASequenceBlockOutsideTheFileIsRefused) {
    SpriteRecord r = Walker();
    r.sequenceWord = 0x7FFFFFF0;
    EXPECT_FALSE(Load(File({r})));
    EXPECT_NE(errors().last().find("sprite's sequence"), std::string::npos) << errors().last();

    // Without the sequences module the block is passed over.
    g_SpritesUpcalls.readSequence = nullptr;
    ASSERT_TRUE(Load(File({Walking()})));
    EXPECT_EQ(Sprite_GetByIndex(0)->sequence, nullptr);
    EXPECT_EQ(Sprite_GetByIndex(0)->xOrigin, 3);
}

TEST_F(SpriteSequenceTest, DamagedSequenceBlocksNeverReadOutsideTheFile) {
    const std::vector<uint8_t> bytes = Build(File({Walking()}));
    auto load = [&](const std::vector<uint8_t>& b) {
        GameData_UseImage(b.data(), (uint32_t)b.size(), "/nowhere/data.win");
        return GameData_LoadAll();
    };
    ASSERT_TRUE(load(bytes));
    for (uint8_t value : {(uint8_t)0xFF, (uint8_t)0x7F, (uint8_t)0x00})
        DamageEveryByte(*this, bytes, "SPRT", value, load);
}

}  // namespace
