// Texture groups from a data file: reading TGIN and EMBI, loading external
// page files synchronously and on the job workers, unloading, the fallback
// texture, and damaged or unsafe input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/core/JobManager.h"
#include "support/GameDataFixture.h"
#include "support/GfxTestKit.h"

namespace {

using namespace DataWriter;

std::vector<uint32_t> TexGroupPixels(int w, int h, uint32_t colour) { return std::vector<uint32_t>((size_t)w * h, colour); }

std::vector<uint8_t> TexGroupBlob(int w, int h, uint32_t colour, BlobKind kind) {
    std::vector<uint32_t> px = TexGroupPixels(w, h, colour);
    return EncodeTextureBlob(px.data(), w, h, kind);
}

class GfxTexGroupLoad : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        char pattern[] = "/tmp/kvtex.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = std::filesystem::canonical(pattern).string();
        game = root + "/game";
        xdg = root + "/xdg";
        save = xdg + "/KELDRAVEN";
        std::filesystem::create_directories(game);
        std::filesystem::create_directories(save);
        if (const char* old = std::getenv("XDG_DATA_HOME")) previousXdg = old, hadXdg = true;
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        ResetTextures();
        ASSERT_TRUE(world.Start(32, 32, GfxWorld::Null));
        Texture_Install();
    }

    void TearDown() override {
        ResetTextures();
        world.Stop();
        GameData_UnregisterChunkReader(ChunkTag("TGIN"));
        GameData_UnregisterChunkReader(ChunkTag("EMBI"));
        GameDataTest::TearDown();
        if (hadXdg) ::setenv("XDG_DATA_HOME", previousXdg.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static void ResetTextures() {
        g_TextureLoadManager.Reset();
        Texture_FreeAll();
        TextureGroup_Clear();
        EmbeddedImage_Clear();
        TextureServices_Reset();
        TextureLoadManager_SetMode(false, false, -1);
        g_TextureLoadManager.asynchronous = true;
        TexturePrefetch_Reset();
    }

    bool LoadChunks(const TextureChunks& chunks) {
        DataFile f;
        AddTextureChunks(f, chunks);
        std::vector<uint8_t> bytes = Build(f);
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), (game + "/data.win").c_str());
        Runner_SetDataFileFolder((game + "/data.win").c_str());
        return GameData_LoadAll();
    }

    static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }

    // Two external pages in group "ext" (folder "pages", ".qvtex") and one
    // page inside the data file in group "wad".
    TextureChunks TwoGroups() {
        TextureChunks c;
        TextureGroupRecord ext;
        ext.name = "ext";
        ext.directory = "pages";
        ext.extension = ".qvtex";
        ext.loadType = 1;
        ext.textures = {0, 1};
        TextureGroupRecord wad;
        wad.name = "wad";
        wad.textures = {2};
        c.groups = {ext, wad};
        TextureRecord t0, t1, t2;
        t0.width = t0.height = 4;
        t0.groupTextureIndex = 0;
        t1.width = t1.height = 4;
        t1.groupTextureIndex = 1;
        t2.width = t2.height = 2;
        t2.blob = TexGroupBlob(2, 2, 0xFF0000FFu, BlobKind::Raw);
        c.textures = {t0, t1, t2};
        c.entries = {TexturePageEntryRecord{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0},
                     TexturePageEntryRecord{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 2}};
        return c;
    }

    void PutExternalPages(BlobKind kind0 = BlobKind::Png, BlobKind kind1 = BlobKind::Fioq2) {
        Put(game + "/pages/ext_0.qvtex", TexGroupBlob(4, 4, 0xFF00FF00u, kind0));
        Put(game + "/pages/ext_1.qvtex", TexGroupBlob(4, 4, 0xFFFF0000u, kind1));
    }

    int32_t Page(uint32_t record) const { return g_GameData.textureIds[record]; }
    bool Resident(int32_t index) const {
        ::TexturePage* p = Texture_Lookup(index);
        return p && p->gpuTexture && !p->borrowed;
    }

    // Frames until the manager has nothing left (bounded).
    void RunFrames(int frames = 200) {
        for (int i = 0; i < frames && g_TextureLoadManager.HasPendingRequests(); ++i) {
            g_TextureLoadManager.Update();
            JobManager_WaitIdle();
        }
    }

    GfxWorld world;
    std::string root, game, xdg, save, previousXdg;
    bool hadXdg = false;
};

TEST_F(GfxTexGroupLoad, ChunksGiveGroupsTheirPagesAndState) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    ASSERT_EQ(TextureGroup_Count(), 2);
    int32_t index = -1;
    TextureGroup* ext = TextureGroup_FindByName("ext", &index);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ext->textures, (std::vector<int32_t>{Page(0), Page(1)}));
    EXPECT_FALSE(ext->loaded);
    EXPECT_TRUE(TextureGroup_Get(1)->loaded);
    EXPECT_EQ(Texture_Lookup(Page(1))->group, 0);
    EXPECT_EQ(Texture_Lookup(Page(1))->groupTextureIndex, 1);
    EXPECT_EQ(Texture_Lookup(Page(1))->fileIndex, 1);
    EXPECT_EQ(Texture_Lookup(Page(0))->width, 4);  // from the record: no blob
    EXPECT_EQ(TextureGroup_FindByTexture(Page(2)), TextureGroup_Get(1));
    EXPECT_EQ(TextureGroup_GetStatus(0), 0);
    EXPECT_EQ(TextureGroup_GetStatus(7), -1);
}

TEST_F(GfxTexGroupLoad, SynchronousLoadReadsAndUploadsEveryPageOnce) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    PutExternalPages();
    GfxConsoleCapture console;
    EXPECT_TRUE(g_TextureLoadManager.LoadGroup(0, true, false));
    EXPECT_TRUE(Resident(Page(0)));
    EXPECT_TRUE(Resident(Page(1)));
    EXPECT_TRUE(Texture_Lookup(Page(1))->gpuTexture->flags & GPUTEX_UPLOADED);
    EXPECT_EQ(TextureGroup_GetStatus(0), 3);
    EXPECT_EQ(console.Count("Loaded texture - pages/ext_0.qvtex - " +
                            std::to_string(std::filesystem::file_size(game + "/pages/ext_0.qvtex")) + "(" +
                            [&] {
                                char hex[16];
                                std::snprintf(hex, sizeof hex, "%08x",
                                              (unsigned)std::filesystem::file_size(game + "/pages/ext_0.qvtex"));
                                return std::string(hex);
                            }() + ")\n"),
              1);
    // Already loaded: nothing to do.
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, true, false));
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(5, true, false));
    EXPECT_EQ(console.Count("TextureLoadManager::LoadGroup(): Texture group with index 5 not found\n"), 1);
}

TEST_F(GfxTexGroupLoad, AsynchronousLoadFinishesOnTheWorkersOverFrames) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    PutExternalPages(BlobKind::Png, BlobKind::Fioq);
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, true, true));
    EXPECT_EQ(TextureGroup_GetStatus(0), 1);
    EXPECT_FALSE(Resident(Page(0)));
    // A second request for the same group is not queued.
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, true, true));
    RunFrames();
    EXPECT_FALSE(g_TextureLoadManager.HasPendingRequests());
    EXPECT_EQ(TextureGroup_GetStatus(0), 3);
    ASSERT_TRUE(Resident(Page(1)));
    // The decoded pixels reached the texture: read them back.
    GPUTexture* t = Texture_Lookup(Page(1))->gpuTexture;
    EXPECT_EQ(t->width, 4);
    // Each page's cell mask came from the worker that decoded it: the main
    // thread built none, and the mask is the one of the page's pixels.
    EXPECT_EQ(TexturePrefetch_Counts().masksHere, 0);
    for (uint32_t record : {0u, 1u}) {
        const TextureCellMask& cells = Texture_Lookup(Page(record))->gpuTexture->cells;
        ASSERT_TRUE(cells.Made()) << "page " << record;
        EXPECT_EQ(cells.width, 4);
        EXPECT_EQ(cells.height, 4);
        EXPECT_TRUE(cells.Opaque(0, 0)) << "page " << record;
    }
}

TEST_F(GfxTexGroupLoad, UnloadReleasesExternalPagesAndRefusesTheDataFilesGroup) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    PutExternalPages();
    ASSERT_TRUE(g_TextureLoadManager.LoadGroup(0, false, false));
    GfxConsoleCapture console;
    EXPECT_FALSE(g_TextureLoadManager.UnloadGroup(1));
    EXPECT_EQ(console.Count("TextureLoadManager::UnloadGroup(): Texture group wad is in WAD and can't be unloaded\n"), 1);
    EXPECT_TRUE(g_TextureLoadManager.UnloadGroup(0));
    EXPECT_FALSE(Resident(Page(0)));
    EXPECT_NE(Texture_Lookup(Page(0)), nullptr);  // data-file pages keep their slot
    EXPECT_EQ(TextureGroup_GetStatus(0), 0);
    // Implicit mode: the next draw lookup loads the group again.
    g_TextureLoadManager.asynchronous = false;
    EXPECT_TRUE(Texture_EnsureAvailable(Page(0), false, false, false, true));
    EXPECT_TRUE(Resident(Page(1)));
}

TEST_F(GfxTexGroupLoad, UnloadCancelsReadsAndDecodesInFlight) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    PutExternalPages();
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, true, true));
    g_TextureLoadManager.Update();  // reads start on the worker
    g_TextureLoadManager.Update();
    EXPECT_TRUE(g_TextureLoadManager.UnloadGroup(0));
    RunFrames();
    EXPECT_FALSE(g_TextureLoadManager.HasPendingRequests());
    EXPECT_FALSE(Resident(Page(0)));
    EXPECT_FALSE(Resident(Page(1)));
}

TEST_F(GfxTexGroupLoad, SaveAreaCopyWinsOverTheGameFolder) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    PutExternalPages();
    Put(save + "/pages/ext_0.qvtex", TexGroupBlob(8, 2, 0xFF00FF00u, BlobKind::Raw));
    ASSERT_TRUE(g_TextureLoadManager.LoadGroup(0, false, false));
    EXPECT_EQ(Texture_Lookup(Page(0))->width, 8);
    EXPECT_EQ(Texture_Lookup(Page(1))->width, 4);
}

TEST_F(GfxTexGroupLoad, PageWithoutGroupIsReadFromItsNumberedFile) {
    TextureChunks c;
    c.textures.resize(8);
    for (int i = 0; i < 7; ++i) c.textures[(size_t)i].blob = TexGroupBlob(1, 1, 0xFFFFFFFFu, BlobKind::Raw);
    ASSERT_TRUE(LoadChunks(c));
    Put(game + "/texture_7.qvtex", TexGroupBlob(3, 5, 0xFF0000FFu, BlobKind::Fioq));
    EXPECT_TRUE(Texture_EnsureAvailable(Page(7), false, false, true, true));
    EXPECT_EQ(Texture_Lookup(Page(7))->height, 5);
}

TEST_F(GfxTexGroupLoad, ExplicitModeStartsNoLoadAndEntriesBorrowTheFallback) {
    TextureChunks c = TwoGroups();
    EmbeddedImageRecord fallback;
    fallback.name = "fallbacktexture";
    fallback.entry = TexturePageEntryRecord{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 2};
    c.embedded = {fallback};
    ASSERT_TRUE(LoadChunks(c));
    PutExternalPages();
    TextureLoadManager_SetMode(true, false, -1);
    EXPECT_FALSE(Texture_DrawSimple(Page(0), 0, 0));
    EXPECT_FALSE(g_TextureLoadManager.HasPendingRequests());
    // The entry of the unloaded page draws with the fallback's texture.
    uint32_t payload = 0, size = 0, entry = 0;
    ASSERT_TRUE(GameData_FindChunk(GameFormat::TPAG, 0, &payload, &size));
    g_GameData.image.U32(payload + 4, &entry);
    auto* e = (TexturePageEntry*)(g_GameData.image.base + entry);
    ASSERT_TRUE(TexturePageEntry_DrawSimple(e, 0, 0));
    ::TexturePage* page = Texture_Lookup(Page(0));
    EXPECT_TRUE(page->borrowed);
    EXPECT_EQ(page->gpuTexture, Texture_Lookup(Page(2))->gpuTexture);
    EXPECT_EQ(g_VertexBatch.texture, page->gpuTexture);
    EXPECT_EQ(Texture_GetGPUTexture(Page(0)), nullptr);  // a loan is not the page's own
    // A fallback sprite's page comes first.
    int32_t other = Texture_CreateFromData(1, 1, TexGroupPixels(1, 1, 0xFFFFFFFFu).data(), 4);
    static int32_t s_other;
    s_other = other;
    g_TextureServices.spriteFirstTexture = [](int32_t sprite) { return sprite == 3 ? s_other : -1; };
    TextureLoadManager_SetMode(true, false, 3);
    ASSERT_TRUE(TexturePageEntry_DrawSimple(e, 0, 0));
    EXPECT_EQ(page->gpuTexture, Texture_Lookup(other)->gpuTexture);
    // With no fallback at all the entry is not drawn.
    Texture_Free(other);
    EmbeddedImage_Clear();
    EXPECT_FALSE(TexturePageEntry_DrawSimple(e, 0, 0));
}

TEST_F(GfxTexGroupLoad, MissingOrUndecodablePagesFailTheGroup) {
    ASSERT_TRUE(LoadChunks(TwoGroups()));
    Put(game + "/pages/ext_0.qvtex", TexGroupBlob(4, 4, 0xFF00FF00u, BlobKind::Png));
    std::vector<uint8_t> broken = TexGroupBlob(4, 4, 0xFF00FF00u, BlobKind::Png);
    broken.resize(broken.size() / 2);  // the header reads, the image does not
    Put(game + "/pages/ext_1.qvtex", broken);
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, true, true));
    RunFrames();
    EXPECT_FALSE(g_TextureLoadManager.HasPendingRequests());
    EXPECT_TRUE(TextureGroup_Get(0)->failed);
    // A page file that is missing altogether.
    std::filesystem::remove(game + "/pages/ext_0.qvtex");
    ASSERT_TRUE(g_TextureLoadManager.UnloadGroup(0));
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, false, false));
    EXPECT_EQ(Texture_Lookup(Page(0))->loadError, -1);
}

TEST_F(GfxTexGroupLoad, NamesThatLeaveTheGameFolderAreRefused) {
    TextureChunks c = TwoGroups();
    c.groups[0].directory = "../outside";
    ASSERT_TRUE(LoadChunks(c));
    Put(root + "/outside/ext_0.qvtex", TexGroupBlob(4, 4, 0xFF00FF00u, BlobKind::Raw));
    Put(root + "/outside/ext_1.qvtex", TexGroupBlob(4, 4, 0xFF00FF00u, BlobKind::Raw));
    EXPECT_FALSE(g_TextureLoadManager.LoadGroup(0, false, false));
    EXPECT_FALSE(Resident(Page(0)));
    EXPECT_TRUE(TextureGroup_Get(0)->failed);
}

TEST_F(GfxTexGroupLoad, EmbeddedImagesAreFoundByNameOrPart) {
    TextureChunks c = TwoGroups();
    EmbeddedImageRecord a, b;
    a.name = "pt_shape_disk";
    a.entry.page = 2;
    b.name = "my_fallbacktexture";
    b.entry.page = 2;
    c.embedded = {a, b};
    ASSERT_TRUE(LoadChunks(c));
    EXPECT_EQ(EmbeddedImage_Count(), 2);
    EXPECT_NE(EmbeddedImage_Find("pt_shape_disk", false), nullptr);
    EXPECT_EQ(EmbeddedImage_Find("disk", false), nullptr);
    EXPECT_EQ(EmbeddedImage_Find("disk", true), EmbeddedImage_Get(0));
    EXPECT_EQ(EmbeddedImage_Fallback(), EmbeddedImage_Get(1));
    // Entries outside TPAG learn their texture index too.
    EXPECT_EQ(EmbeddedImage_Get(0)->entry->pageIndex, Page(2));
    EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
}

TEST_F(GfxTexGroupLoad, DamagedOrNewerChunksFailCleanly) {
    // A newer TGIN or EMBI is passed over; the file still loads.
    TextureChunks newer = TwoGroups();
    newer.groupVersion = 2;
    newer.embeddedVersion = 2;
    ASSERT_TRUE(LoadChunks(newer));
    EXPECT_EQ(TextureGroup_Count(), 0);
    EXPECT_EQ(EmbeddedImage_Count(), 0);
    // Records pointing outside the file fail the load with a message.
    struct Case {
        const char* tag;
        std::vector<uint8_t> payload;
    };
    const std::vector<Case> cases = {
        {"TGIN", {1, 0, 0, 0, 1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F}},
        {"TGIN", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"TGIN", {1, 0}},
        {"EMBI", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xF1, 0xFF, 0xFF, 0x7F}},
        {"EMBI", {1, 0, 0, 0, 9, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        ResetTextures();
        DataFile f;
        f.raw.push_back(RawChunk{k.tag, k.payload});
        std::vector<uint8_t> bytes = Build(f);
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), (game + "/data.win").c_str());
        testing::internal::CaptureStdout();
        EXPECT_FALSE(GameData_LoadAll()) << k.tag << " of " << k.payload.size() << " bytes";
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TextureGroup_Count(), 0);
    }
}

}  // namespace
