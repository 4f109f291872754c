// The game header, the room order, the OPTN options and "options.ini" values.
#include <gtest/gtest.h>

#include "runtime/values/Array.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/datafile/Options.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/RoomData.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

class GameHeaderTest : public GameDataTest {
protected:
    void TearDown() override {
        Header_SetInAWindow(false);
        GameDataTest::TearDown();
        Runner_SetSandboxOff(false);
    }
};

}  // namespace

TEST_F(GameHeaderTest, FieldsReadBackAsWritten) {
    DataFile f;
    f.header.projectName = "Keldraven Test";
    f.header.displayName = "Keldraven: Dread";
    f.header.gameId = 4242;
    f.header.identifier[15] = 0xAB;
    f.header.lastInstanceId = 100123;
    f.header.lastTileId = 10000456;
    f.header.windowWidth = 1280;
    f.header.windowHeight = 720;
    f.header.flags = GameFormat::Header::FlagSteam | GameFormat::Header::FlagFullScreen;
    f.header.usageFlags = GameFormat::Header::UsageGamepads;
    f.header.gameSpeed = 60.0f;
    ASSERT_TRUE(Load(f));
    const GameHeader& h = g_GameHeader;
    EXPECT_EQ(h.projectName, "Keldraven Test");
    EXPECT_EQ(h.configName, "Default");  // offset 0
    EXPECT_EQ(h.displayName, "Keldraven: Dread");
    EXPECT_EQ(h.gameId, 4242u);
    EXPECT_EQ(h.identifier[15], 0xAB);
    EXPECT_EQ(h.lastInstanceId, 100123u);
    EXPECT_EQ(h.lastTileId, 10000456u);
    EXPECT_EQ(h.windowWidth, 1280u);
    EXPECT_EQ(h.windowHeight, 720u);
    EXPECT_TRUE(h.steam);
    EXPECT_TRUE(h.flags & GameFormat::Header::FlagFullScreen);
    EXPECT_EQ(h.usageFlags, GameFormat::Header::UsageGamepads);
    EXPECT_TRUE(h.hasGameSpeed);
    EXPECT_EQ(h.gameSpeed64, 60.0);
    EXPECT_TRUE(h.newCodeFormat);
    EXPECT_EQ(Runner_GetProjectName(), "Keldraven Test");
}

TEST_F(GameHeaderTest, EveryFormatVersionFindsItsRoomOrder) {
    for (uint8_t version : {7, 8, 9, 10, 11, 12, 13, 14, 17}) {
        DataFile f;
        f.header.formatVersion = version;
        f.header.windowWidth = 800;
        f.header.roomOrder = {4, 2, 7};
        f.rooms.resize(8);  // the order names rooms the file holds
        ASSERT_TRUE(Load(f)) << (int)version << ": " << GameData_LastError();
        EXPECT_EQ(Room_OrderCount(), 3) << (int)version;
        EXPECT_EQ(Room_OrderAt(2), 7) << (int)version;
        // Before version 8 there are no window fields: the built-in size stays.
        EXPECT_EQ(g_GameHeader.windowWidth, version >= 8 ? 800u : 640u) << (int)version;
        EXPECT_EQ(g_GameHeader.usageFlags, version >= 12 ? 0ull : ~0ull) << (int)version;
        EXPECT_EQ(g_GameHeader.hasGameSpeed, version >= 14) << (int)version;
        GameData_Free();
    }
}

TEST_F(GameHeaderTest, InAWindowClearsTheFullScreenFlagInBothPasses) {
    Header_SetInAWindow(true);
    DataFile f;
    f.header.flags = GameFormat::Header::FlagFullScreen | GameFormat::Header::FlagRoamingSave;
    std::vector<uint8_t> bytes = Build(f);
    GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "data.win");
    ASSERT_TRUE(GameData_ReadHeaderChunks());
    EXPECT_EQ(g_GameHeader.flags, GameFormat::Header::FlagRoamingSave);
    ASSERT_TRUE(LoadGameData());
    EXPECT_EQ(g_GameHeader.flags, GameFormat::Header::FlagRoamingSave);
}

TEST_F(GameHeaderTest, AHeaderTooShortForItsVersionIsCorrupt) {
    DataFile f;
    std::vector<uint8_t> shortHeader(20, 0);
    shortHeader[1] = 17;
    f.raw = {{"GEN8", shortHeader}};
    EXPECT_FALSE(Load(f));
    EXPECT_NE(errors().last().find("the header chunk is too short (20 bytes) for format 17"), std::string::npos)
        << errors().last();
}

TEST_F(GameHeaderTest, RoomOrderWalks) {
    DataFile f;
    f.header.roomOrder = {5, 3, 9};
    f.rooms.resize(10);
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Room_First(), 5);
    EXPECT_EQ(Room_Last(), 9);
    EXPECT_EQ(Room_Next(5), 3);
    EXPECT_EQ(Room_Next(3), 9);
    EXPECT_EQ(Room_Next(9), 3);   // the last room, or one not in the order: the second room
    EXPECT_EQ(Room_Next(42), 3);
    EXPECT_EQ(Room_Previous(9), 3);
    EXPECT_EQ(Room_Previous(3), 5);
    EXPECT_EQ(Room_Previous(5), 3);   // the first room, or one not in the order: the second-to-last
    EXPECT_EQ(Room_Previous(42), 3);
    GameData_Free();
    f.header.roomOrder = {5};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Room_Next(5), -1);
    EXPECT_EQ(Room_Previous(5), -1);
}

TEST_F(GameHeaderTest, OptionSwitchesReachTheRuntime) {
    struct Case {
        bool copyOnWrite, abortOnErrors, sandboxOff, audio;
    } cases[] = {{true, false, false, false}, {false, true, true, true}};
    for (const Case& c : cases) {
        DataFile f;
        f.options.copyOnWrite = c.copyOnWrite;
        f.options.abortOnErrors = c.abortOnErrors;
        f.options.sandboxOff = c.sandboxOff;
        f.options.audio = c.audio;
        f.options.windowColour = 0x123456;
        ASSERT_TRUE(Load(f));
        EXPECT_EQ(g_CopyOnWrite, c.copyOnWrite);
        EXPECT_EQ(g_ErrorContext.optionAbortOnError, c.abortOnErrors);
        EXPECT_EQ(Runner_IsSandboxOff(), c.sandboxOff);
        EXPECT_EQ(g_GameOptions.audio, c.audio);
        EXPECT_EQ(g_GameOptions.windowColour, 0xFF123456u);
        GameData_Free();
        EXPECT_TRUE(g_CopyOnWrite);  // back to the default
    }
}

TEST_F(GameHeaderTest, OptionConstantsAndTheRunnersOwnNames) {
    struct Case {
        const char* drawColour;
        uint32_t expected;
    } cases[] = {{"0x00FF00", 0xFF00}, {"255", 255}, {"017", 15}};
    for (const Case& c : cases) {
        DataFile f;
        f.options.constants = {{"@@SleepMargin", "12"}, {"VersionMajor", "3"}, {"@@DrawColour", c.drawColour},
                               {"VersionMinor", "14"}, {"MAX_ITEMS", "163"}};
        ASSERT_TRUE(Load(f));
        EXPECT_EQ(g_GameOptions.drawColour, c.expected) << c.drawColour;
        EXPECT_TRUE(g_GameOptions.sleepMarginSet);
        EXPECT_EQ(g_GameOptions.sleepMargin, 12);
        EXPECT_EQ(g_GameOptions.versionMajor, 3);
        EXPECT_EQ(g_GameOptions.versionMinor, 14);
        ASSERT_EQ(g_GameOptions.constants.size(), 3u);
        EXPECT_EQ(g_GameOptions.constants[0].first, "VersionMajor");
        EXPECT_STREQ(Option_GetConstant("MAX_ITEMS"), "163");
        GameData_Free();
    }
    DataFile onlyRunner;
    onlyRunner.options.constants = {{"@@SleepMargin", "1"}, {"@@DrawColour", "0"}};
    ASSERT_TRUE(Load(onlyRunner));
    EXPECT_TRUE(g_GameOptions.constants.empty());
}

TEST_F(GameHeaderTest, NewLayoutOfAnotherVersionIsRefusedAndTheLoadGoesOn) {
    DataFile f;
    f.options.layoutVersion = 3;
    f.options.copyOnWrite = false;
    f.options.constants = {{"X", "1"}};
    EXPECT_TRUE(Load(f));
    EXPECT_TRUE(g_CopyOnWrite);
    EXPECT_TRUE(g_GameOptions.constants.empty());
}

TEST_F(GameHeaderTest, OldLayoutLeavesTheNewerSwitchesAlone) {
    DataFile f;
    f.options.legacyLayout = true;
    f.options.audio = true;
    f.options.abortOnErrors = true;
    f.options.copyOnWrite = false;  // the old layout cannot say so
    f.options.constants = {{"A", "b"}};
    ASSERT_TRUE(Load(f));
    EXPECT_TRUE(g_GameOptions.audio);
    EXPECT_TRUE(g_GameOptions.abortOnErrors);
    EXPECT_TRUE(g_CopyOnWrite);
    EXPECT_STREQ(Option_GetConstant("A"), "b");
}

TEST(OptionsIni, OrientationValues) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"True", true}, {"False", false}, {"TRUE", false}, {"true", false},
                 {"1", true},    {"0", false},     {"7", true},      {"", false}};
    for (const Case& c : cases) EXPECT_EQ(Options_ParseOrientation(c.text), c.value) << '"' << c.text << '"';
}
