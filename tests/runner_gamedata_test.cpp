// The game data file: the chunk walk, its registry of readers, and what a
// truncated, oversized or corrupt file does.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/Options.h"
#include "runtime/files/RunnerPaths.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

// Offset of the payload of the n-th chunk with this tag in a built file, or 0.
uint32_t FindPayload(const std::vector<uint8_t>& bytes, const char* tag, int n = 0) {
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], tag, 4) == 0 && n-- == 0) return (uint32_t)(at + 8);
        at += 8 + size;
    }
    return 0;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

DataFile TwoObjects() {
    DataFile f;
    Object a;
    a.name = "o_first";
    Object b;
    b.name = "o_second";
    b.parent = 0;
    f.objects = {a, b};
    return f;
}

class GameDataWalk : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
    }
};

// Reader of a chunk that other subsystems own: counts calls, keeps first bytes.
std::vector<uint8_t> g_soundCalls;
bool SoundReader(GameImage& image, uint32_t payload, uint32_t size) {
    g_soundCalls.push_back(size ? image.base[payload] : 0xEE);
    return true;
}

}  // namespace

TEST_F(GameDataWalk, UnknownChunkIsRefusedWhileKnownChunksStillLoad) {
    DataFile f = TwoObjects();
    f.raw.push_back({"ZZZZ", {1, 2, 3, 4}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Load(f));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("unknown Chunk ZZZZ:"), std::string::npos) << out;
    EXPECT_NE(std::string(GameData_LastError()).find("unknown Chunk ZZZZ"), std::string::npos);
    EXPECT_STREQ(Object_GetName(1), "o_second");  // the walk went on
}

TEST_F(GameDataWalk, WrongFormSizeIsReportedByBothPasses) {
    std::vector<uint8_t> bytes = Build(TwoObjects());
    uint32_t form = U32At(bytes, 4);
    for (uint32_t wrong : {form + 1, form - 1, 0u, 0xFFFFFFFFu}) {
        PutU32(bytes, 4, wrong);
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "data.win");
        EXPECT_FALSE(GameData_ReadHeaderChunks());
        EXPECT_NE(errors().last().find("Error attempting to load wad file with unexpected size " +
                                       std::to_string(bytes.size()) + " szFORM " + std::to_string(wrong)),
                  std::string::npos)
            << errors().last();
        EXPECT_FALSE(LoadGameData());
        EXPECT_FALSE(Object_Exists(0));  // no chunk was walked
    }
}

TEST_F(GameDataWalk, TruncatedFilesFailCleanlyAtEveryLength) {
    std::vector<uint8_t> whole = Build(TwoObjects());
    for (size_t length = 0; length < whole.size(); ++length) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + (long)length);
        // As read from disk, and with the FORM size made to agree with the cut.
        for (bool fixForm : {false, true}) {
            if (fixForm && length >= 8) PutU32(cut, 4, (uint32_t)length - 8);
            GameData_ClearLastError();
            bool ok = LoadBytes(cut);
            EXPECT_FALSE(ok) << "length " << length;
            EXPECT_STRNE(GameData_LastError(), "") << "length " << length;
        }
    }
}

TEST_F(GameDataWalk, CorruptOffsetsAndCountsFailWithAMessage) {
    const std::vector<uint8_t> good = Build(TwoObjects());
    uint32_t objt = FindPayload(good, "OBJT");
    uint32_t record0 = U32At(good, objt + 4);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"record offset past the end", objt + 4, 0xFFFFFFF0u},
        {"record offset at the last byte", objt + 4, (uint32_t)good.size() - 1},
        {"record count larger than the chunk", objt, 0x40000000u},
        {"name offset past the end", record0, 0x7FFFFFFFu},
        {"name without its terminator", record0, (uint32_t)good.size() - 1},
        {"event list offset past the end", record0 + GameFormat::Object::Events5 + 48, 0xFFFFFF00u},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.at, c.value);
        bytes.back() = 'x';  // the last text of the file loses its terminator
        GameData_ClearLastError();
        EXPECT_FALSE(LoadBytes(bytes)) << c.what;
        EXPECT_NE(std::string(GameData_LastError()).find("Error attempting to load wad file"), std::string::npos)
            << c.what << ": " << GameData_LastError();
    }
}

TEST_F(GameDataWalk, RegisteredReadersGetEveryChunkOfTheirTagInOrderButNotEmptyOnes) {
    g_soundCalls.clear();
    ASSERT_TRUE(GameData_RegisterChunkReader(ChunkTag("SOND"), SoundReader));
    DataFile f;
    f.raw = {{"SOND", {}}, {"SOND", {1}}, {"TMLN", {7, 7}}, {"SOND", {2}}};
    EXPECT_TRUE(Load(f));
    GameData_UnregisterChunkReader(ChunkTag("SOND"));
    EXPECT_EQ(g_soundCalls, (std::vector<uint8_t>{1, 2}));
    // A chunk whose reader has not landed is kept and passed over.
    uint32_t payload = 0, size = 0;
    ASSERT_TRUE(GameData_FindChunk(ChunkTag("TMLN"), 0, &payload, &size));
    EXPECT_EQ(size, 4u);  // the writer pads every payload to whole words
    EXPECT_EQ(g_GameData.image.base[payload], 7);
    EXPECT_FALSE(GameData_FindChunk(ChunkTag("TMLN"), 1, &payload, &size));
}

TEST_F(GameDataWalk, TheSpineTagsCannotBeTakenOver) {
    EXPECT_FALSE(GameData_RegisterChunkReader(GameFormat::OBJT, SoundReader));
    EXPECT_TRUE(GameData_RegisterChunkReader(ChunkTag("NEWT"), SoundReader));
    EXPECT_FALSE(GameData_RegisterChunkReader(ChunkTag("NEWT"), SoundReader));
    EXPECT_TRUE(GameData_IsKnownTag(ChunkTag("NEWT")));
    GameData_UnregisterChunkReader(ChunkTag("NEWT"));
    EXPECT_FALSE(GameData_IsKnownTag(ChunkTag("NEWT")));
}

TEST_F(GameDataWalk, OldBytecodeIsRenumberedInPlace) {
    DataFile f;
    f.header.formatVersion = 14;
    // 0x11 and 0x16 are comparisons; 0xC0 carries a 4-byte operand (type 2)
    // that must be left alone; 0x01 becomes 5.
    f.code.push_back({"kiv_Script_old", {0x11000000u, 0x16000000u, 0xC0020000u, 0x11223344u, 0x01000000u}});
    Compiled({"kiv_Script_old"});
    ASSERT_TRUE(Load(f));
    uint32_t payload = 0, size = 0;
    ASSERT_TRUE(GameData_FindChunk(GameFormat::CODE, 0, &payload, &size));
    uint32_t record = 0, word = 0;
    g_GameData.image.U32(payload + 4, &record);
    const uint32_t expected[] = {0x15000100u, 0x15000600u, 0xC0020000u, 0x11223344u, 0x05000000u};
    for (int i = 0; i < 5; ++i) {
        g_GameData.image.U32(record + GameFormat::Code::OldBytecode + i * 4u, &word);
        EXPECT_EQ(word, expected[i]) << "word " << i;
    }
}

TEST_F(GameDataWalk, TexturesGetRunTimeIdsAndPagesLearnThem) {
    static std::vector<std::string> made;
    made.clear();
    g_DataFileUpcalls.createTexture = [](const uint8_t* data, uint32_t length, bool flag, int32_t w, int32_t h,
                                       int32_t group, int32_t mips) {
        made.push_back(std::to_string(data ? data[0] : -1) + "/" + std::to_string(length) + "/" +
                       std::to_string(flag) + "/" + std::to_string(w) + "x" + std::to_string(h) + "/" +
                       std::to_string(group) + "/" + std::to_string(mips));
        return (int32_t)(40 + made.size());
    };
    DataFile f;
    Texture t0;
    t0.flags = 1;
    t0.width = 256;
    t0.height = 128;
    t0.group = 3;
    t0.mips = 2;
    t0.data = {9, 8, 7};
    Texture t1;
    f.textures = {t0, t1};
    f.texturePages = {{1}, {0}, {5}, {-1}};
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Load(f));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(made, (std::vector<std::string>{"9/3/1/256x128/3/2", "-1/0/0/1x1/0/0"}));
    uint32_t payload = 0, size = 0;
    ASSERT_TRUE(GameData_FindChunk(GameFormat::TPAG, 0, &payload, &size));
    const int16_t expected[] = {42, 41, 5, -1};  // out-of-range indices stay as they were
    for (uint32_t p = 0; p < 4; ++p) {
        uint32_t entry = 0;
        int16_t index = 0;
        g_GameData.image.U32(payload + 4 + p * 4, &entry);
        g_GameData.image.I16(entry + GameFormat::Texture::PageTextureIndex, &index);
        EXPECT_EQ(index, expected[p]) << "page " << p;
    }
    EXPECT_NE(out.find("what!!!!"), std::string::npos);
}

TEST_F(GameDataWalk, FeaturesAreMatchedExactly) {
    DataFile f;
    f.features = {"audio-fx", "other"};
    ASSERT_TRUE(Load(f));
    EXPECT_TRUE(Feature_IsEnabled("audio-fx"));
    EXPECT_FALSE(Feature_IsEnabled("audio"));
    EXPECT_FALSE(Feature_IsEnabled("audio-fx "));
}

TEST_F(GameDataWalk, RunnerLoadGameReadsTheFileAndTheOptionsFileBesideIt) {
    char dirTemplate[] = "/tmp/kv_data_XXXXXX";
    ASSERT_TRUE(mkdtemp(dirTemplate));
    std::string dir = dirTemplate;
    std::string path = dir + "/data.win";
    ASSERT_TRUE(WriteFile(TwoObjects(), path.c_str()));
    std::ofstream(dir + "/options.ini") << "[DEFAULT]\nDebug=1\nOrientPortrait=True\nOrientLandscape=TRUE\n"
                                           "[Windows]\nSleepMargin=4\n";
    g_IniOptions = IniOptions();
    ASSERT_TRUE(RunnerLoadGame(path.c_str()));
    EXPECT_EQ(Runner_GetWorkingDirectory(), dir + "/");
    EXPECT_TRUE(g_IniOptions.debug);
    EXPECT_EQ(g_IniOptions.debugLevel, 2);
    EXPECT_FALSE(g_IniOptions.trace);
    EXPECT_TRUE(g_IniOptions.orientPortrait);
    EXPECT_FALSE(g_IniOptions.orientLandscape);  // "TRUE" reads as the number 0
    EXPECT_EQ(g_IniOptions.sleepMargin, 4);
    EXPECT_TRUE(GameData_LoadAll());
    EXPECT_STREQ(Object_GetName(0), "o_first");

    std::string missing = dir + "/absent.win";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RunnerLoadGame(missing.c_str()));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string(GameData_LastError()).find("Unable to find game!!: "), std::string::npos);
    // One the player may not read is there: it is named as unreadable, not
    // as missing (the superuser reads every file, and so takes another
    // user's file-system id for the while).
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    if (geteuid() == 0) setfsuid(65534);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RunnerLoadGame(path.c_str()));
    testing::internal::GetCapturedStderr();
    if (geteuid() == 0) setfsuid(0);
    chmod(path.c_str(), 0644);
    EXPECT_NE(std::string(GameData_LastError()).find("Unable to load game!!: " + path + ": it cannot be read (Permission denied)"),
              std::string::npos)
        << GameData_LastError();
    std::remove((dir + "/options.ini").c_str());
    std::remove(path.c_str());
    rmdir(dir.c_str());
    g_IniOptions = IniOptions();
}

TEST_F(GameDataWalk, DebugSideFileIsKeptOnlyWhenItsSizeAgrees) {
    char dirTemplate[] = "/tmp/kv_data_XXXXXX";
    ASSERT_TRUE(mkdtemp(dirTemplate));
    std::string dir = dirTemplate;
    std::string path = dir + "/game.win";
    ASSERT_TRUE(WriteFile(TwoObjects(), path.c_str()));
    DataFile side;
    side.raw = {{"DBGI", {1, 0, 0, 0, 5, 0, 0, 0}}, {"INST", {0, 0, 0, 0}}};
    std::vector<uint8_t> bytes = Build(side);
    std::ofstream(dir + "/game.qvdebug", std::ios::binary).write((const char*)bytes.data(), (long)bytes.size());
    ASSERT_TRUE(RunnerLoadGame(path.c_str()));
    EXPECT_EQ(g_DebugSideFile.dbgiSize, 8u);
    EXPECT_EQ(g_DebugSideFile.image.base[g_DebugSideFile.dbgi + 4], 5);
    EXPECT_EQ(g_DebugSideFile.instSize, 4u);

    bytes.push_back(0);  // one byte more than its FORM size says
    std::ofstream(dir + "/game.qvdebug", std::ios::binary).write((const char*)bytes.data(), (long)bytes.size());
    ASSERT_TRUE(RunnerLoadGame(path.c_str()));
    EXPECT_EQ(g_DebugSideFile.image.base, nullptr);
    std::remove((dir + "/game.qvdebug").c_str());
    std::remove(path.c_str());
    rmdir(dir.c_str());
}

namespace {

// A chunk built by its own subsystem's writer: texts land in the string table
// and labels become file offsets, wherever the chunk ends up in the file.
TEST(GameDataChunkBuilder, TextsAndLabelsResolveToFileOffsets) {
    using namespace DataWriter;
    ChunkBuilder c("ZZZZ");
    int data = c.NewLabel();
    c.U32(7);
    c.Text("hello chunk");
    c.Ref(data);
    c.Align(8);
    c.Place(data);
    c.U32(0xABCD1234u);
    DataFile f;
    f.raw.push_back(c.Finish());
    std::vector<uint8_t> bytes = Build(f);
    uint32_t p = FindPayload(bytes, "ZZZZ");
    ASSERT_NE(p, 0u);
    EXPECT_EQ(U32At(bytes, p), 7u);
    uint32_t text = U32At(bytes, p + 4);
    ASSERT_LT(text + 11, bytes.size());
    EXPECT_EQ(std::string((const char*)&bytes[text]), "hello chunk");
    EXPECT_EQ(U32At(bytes, text - 4), 11u);  // the length word before the text
    uint32_t at = U32At(bytes, p + 8);
    EXPECT_EQ(at, p + 16);  // 12 bytes padded to 16
    EXPECT_EQ(U32At(bytes, at), 0xABCD1234u);
}

}  // namespace
