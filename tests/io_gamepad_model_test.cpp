// Gamepad values, the mapping database and the gamepad builtins, without devices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/input/Gamepad.h"
#include "io_temp_tree.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/ValueCall.h"

namespace {

std::vector<std::pair<int32_t, AsyncPayload>> s_events;

class IoGamepadModel : public ::testing::Test {
protected:
    void SetUp() override {
        Gamepad_SetBackend(nullptr);
        Gamepad_Shutdown();
        Mapping_ClearDatabase();
        AsyncRequest_Clear();
        s_events.clear();
        AsyncRequest_SetDeliveryCallback([](int32_t kind, const AsyncPayload& p, void*) { s_events.push_back({kind, p}); },
                                         nullptr);
        if (Function_Find("gamepad_is_connected") < 0) Gamepad_RegisterBuiltins();
    }
    void TearDown() override {
        Gamepad_Shutdown();
        Mapping_ClearDatabase();
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
    }

    // A pad with the given raw values; previous values are zero.
    static void Fill(Gamepad* pad, std::vector<float> buttons, std::vector<float> axes) {
        Gamepad_Resize(pad, (int)buttons.size(), (int)axes.size());
        Gamepad_SetValues(pad, buttons.data(), axes.data());
    }
};

struct ParsedCase {
    const char* line;
    int input;
    GamepadMappingEntry expected;
};

TEST_F(IoGamepadModel, ParserReadsEveryValueForm) {
    const char* line =
        "03000000300f00000a01000000000000,3 In 1 Box,a:b2,dpup:h0.1,dpleft:h1.8,leftx:a0,+lefty:-a1,"
        "-righty:+a3,righttrigger:a5~,lefttrigger:a12~,leftstick:b10,platform:Linux,";
    GamepadMapping* m = Mapping_Parse(line);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->guid, "03000000300f00000a01000000000000");
    EXPECT_EQ(m->name, "3 In 1 Box");
    EXPECT_EQ(m->platform, GAMEPAD_PLATFORM_LINUX);
    const ParsedCase cases[] = {
        {line, GP_IN_A, {MAPPING_BUTTON, 2, 0, 0}},
        {line, GP_IN_DPUP, {MAPPING_HAT, 0, 1, 0}},
        {line, GP_IN_DPLEFT, {MAPPING_HAT, 1, 8, 0}},
        {line, GP_IN_LEFTX, {MAPPING_AXIS, 0, 0, 0}},
        {line, GP_IN_LEFTY_POS, {MAPPING_AXIS, 1, 0, MAPPING_FLAG_NEGATIVE}},
        {line, GP_IN_RIGHTY_NEG, {MAPPING_AXIS, 3, 0, MAPPING_FLAG_POSITIVE}},
        {line, GP_IN_RIGHTTRIGGER, {MAPPING_AXIS, 5, 0, MAPPING_FLAG_INVERTED}},
        {line, GP_IN_LEFTTRIGGER, {MAPPING_AXIS, 12, 0, MAPPING_FLAG_INVERTED}},
        {line, GP_IN_LEFTSTICK, {MAPPING_BUTTON, 10, 0, 0}},
        {line, GP_IN_B, {MAPPING_NONE, -1, 0, 0}},
    };
    for (const ParsedCase& c : cases) {
        const GamepadMappingEntry& e = m->entries[c.input];
        SCOPED_TRACE(Mapping_InputName(c.input));
        EXPECT_EQ(e.kind, c.expected.kind);
        EXPECT_EQ(e.index, c.expected.index);
        EXPECT_EQ(e.hatMask, c.expected.hatMask);
        EXPECT_EQ(e.flags, c.expected.flags);
    }
    // Signs and the inverted mark are not written back.
    std::string text = m->ToString();
    EXPECT_EQ(text.rfind("03000000300f00000a01000000000000,3 In 1 Box,platform:linux,a:b2,", 0), 0u) << text;
    EXPECT_NE(text.find("+lefty:a1,"), std::string::npos);
    EXPECT_NE(text.find("righttrigger:a5,"), std::string::npos);
    EXPECT_NE(text.find("dpleft:h1.8,"), std::string::npos);
    EXPECT_EQ(text.back(), ',');
    delete m;
}

TEST_F(IoGamepadModel, ParserRefusesAndSkipsBadPieces) {
    EXPECT_EQ(Mapping_Parse("no commas"), nullptr);
    EXPECT_EQ(Mapping_Parse("guid,only one comma"), nullptr);
    EXPECT_EQ(Mapping_Parse(nullptr), nullptr);
    // Unknown keys, empty values and unknown kind letters are skipped; a
    // field without ':' ends the list; a later field wins.
    GamepadMapping* m = Mapping_Parse("g,n,a:b1,bogus:b3,b:,x:z9,a:b4,stop,y:b7");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->entries[GP_IN_A].index, 4);
    EXPECT_EQ(m->entries[GP_IN_B].kind, MAPPING_NONE);
    EXPECT_EQ(m->entries[GP_IN_X].kind, MAPPING_NONE);
    EXPECT_EQ(m->entries[GP_IN_Y].kind, MAPPING_NONE);
    EXPECT_EQ(m->platform, GAMEPAD_RUNNING_PLATFORM);
    delete m;
    // Absurd numbers do not overflow.
    m = Mapping_Parse("g,n,a:b99999999999999999999,dpup:h9999999999.99999999999");
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->entries[GP_IN_A].index, 0);
    EXPECT_GT(m->entries[GP_IN_DPUP].hatMask, 0);
    delete m;
}

TEST_F(IoGamepadModel, DatabaseFindsLaterEntriesFirstAndFiltersPlatform) {
    const uint8_t guid[16] = {0x03, 0, 0, 0, 0x4c, 0x05, 0, 0, 0xc4, 0x05, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Gamepad_GuidText(guid), "030000004c050000c405000000000000");
    Mapping_AddBuiltin("030000004c050000c405000000000000,Builtin,a:b0,");
    const char* file =
        "# comment line\r\n"
        "030000004C050000C405000000000000,Windows only,a:b1,platform:Windows,\r\n"
        "\n\n"
        "030000004c050000c405000000000000,From file,a:b2,\n"
        "not a mapping\n"
        "030000004c050000c405000000000000,Last line,a:b3,platform:Linux";
    EXPECT_EQ(Mapping_AddFromText(file, strlen(file)), 3);
    const GamepadMapping* m = Mapping_FindForGuid(guid);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Last line");
    Mapping_AddString("030000004C050000C405000000000000,Script,a:b4,");
    EXPECT_EQ(Mapping_FindForGuid(guid)->name, "Script");  // case of the GUID ignored
    // Newest first, the built-in entry last.
    std::vector<std::string> names;
    for (const GamepadMapping* d = Mapping_DatabaseFirst(); d; d = d->next) names.push_back(d->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Script", "Last line", "From file", "Windows only", "Builtin"}));
    // A mapping for another system stays in the list but is never found.
    Mapping_ClearDatabase();
    Mapping_AddString("030000004c050000c405000000000000,Windows only,a:b1,platform:Windows,");
    EXPECT_EQ(Mapping_FindForGuid(guid), nullptr);
    EXPECT_NE(Mapping_DatabaseFirst(), nullptr);
}

TEST_F(IoGamepadModel, MappedValuesTakeTheFirstDecidingCandidate) {
    GamepadMapping* m =
        Mapping_Parse("g,n,+leftx:b5,-leftx:b4,lefty:a1,+rightx:+a2,rightx:a3,a:h0.4,lefttrigger:a4,back:b9,");
    ASSERT_NE(m, nullptr);
    float axes[5] = {0, 0.5f, -0.4f, 0.8f, -1.0f};
    float buttons[6] = {0, 0, 0, 0, 1, 0};
    int32_t hats[1] = {6};
    auto read = [&](int input, int axisCount = 5) {
        return getMappedPadValueForMappingInput(m, input, axes, axisCount, buttons, 6, hats, 1);
    };
    EXPECT_FLOAT_EQ(read(GP_IN_LEFTX), 0.0f);    // "+leftx" decides with button 5 (0); button 4 never counts
    buttons[5] = 1;
    EXPECT_FLOAT_EQ(read(GP_IN_LEFTX), 1.0f);
    EXPECT_FLOAT_EQ(read(GP_IN_LEFTY), 0.5f);    // full axis onto -1..1
    EXPECT_FLOAT_EQ(read(GP_IN_RIGHTX), 0.8f);   // "+rightx" is negative: skipped, "rightx" decides
    axes[2] = 0.3f;
    EXPECT_FLOAT_EQ(read(GP_IN_RIGHTX), 0.3f);   // now "+rightx" decides, 0..1
    EXPECT_FLOAT_EQ(read(GP_IN_A), 1.0f);        // hat mask 4 within 6
    hats[0] = 1;
    EXPECT_FLOAT_EQ(read(GP_IN_A), 0.0f);
    EXPECT_FLOAT_EQ(read(GP_IN_LEFTTRIGGER), 0.0f);  // full axis at -1 onto 0..1
    EXPECT_FLOAT_EQ(read(GP_IN_LEFTTRIGGER, 4), 0.0f);  // beyond the axis count
    EXPECT_FLOAT_EQ(read(GP_IN_BACK), 0.0f);     // button 9 beyond the button count
    EXPECT_FLOAT_EQ(read(GP_IN_GUIDE), 0.0f);    // unmapped
    uint8_t marks[6];
    Mapping_MarkButtons(m, marks, 6);
    EXPECT_EQ(std::vector<uint8_t>(marks, marks + 6), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1}));
    Mapping_MarkAxes(m, marks, 5);
    EXPECT_EQ(std::vector<uint8_t>(marks, marks + 5), (std::vector<uint8_t>{0, 1, 1, 1, 1}));
    delete m;
}

TEST_F(IoGamepadModel, DeadZoneAndHalfAxisArithmetic) {
    Gamepad pad;
    pad.connected = true;
    pad.axisDeadzone = 0.2f;
    struct Case { float v; float expected; } cases[] = {{0.1f, 0.0f}, {-0.19f, 0.0f}, {0.6f, 0.5f}, {-1.0f, -1.0f},
                                                         {1.0f, 1.0f}, {-0.6f, -0.5f}};
    for (const Case& c : cases) {
        Fill(&pad, {}, {c.v});
        EXPECT_NEAR(Gamepad_AxisValue(&pad, 0), c.expected, 1e-6) << c.v;
        EXPECT_NEAR(Gamepad_AxisValue(&pad, GAMEPAD_CODE_INVERTED | 0), -c.expected, 1e-6) << c.v;
    }
    pad.axisDeadzone = 1.0f;
    Fill(&pad, {}, {-1.0f});
    EXPECT_EQ(Gamepad_AxisValue(&pad, 0), -1.0f);
    EXPECT_EQ(Gamepad_AxisValue(&pad, 1), 0.0f);   // beyond the count
    EXPECT_EQ(Gamepad_AxisValue(&pad, -3), 0.0f);  // negative codes read nothing

    // Negative half of axis 1 read as a button.
    pad.axisDeadzone = 0.0f;
    const int32_t negative1 = GAMEPAD_CODE_AXIS_AS_BUTTON | GAMEPAD_CODE_NEGATIVE_HALF | 1;
    const int32_t positive1 = GAMEPAD_CODE_AXIS_AS_BUTTON | 1;
    Fill(&pad, {0.0f}, {0.0f, -0.6f});
    EXPECT_TRUE(Gamepad_ButtonDown(&pad, negative1));
    EXPECT_TRUE(Gamepad_ButtonPressed(&pad, negative1));
    EXPECT_NEAR(Gamepad_ButtonValue(&pad, negative1), 0.6f, 1e-6);
    EXPECT_FALSE(Gamepad_ButtonDown(&pad, positive1));
    Fill(&pad, {0.0f}, {0.0f, 0.7f});
    EXPECT_TRUE(Gamepad_ButtonReleased(&pad, negative1));
    EXPECT_TRUE(Gamepad_ButtonPressed(&pad, positive1));
    // An axis code with bit 12 reads the button through the axis query.
    Fill(&pad, {0.25f}, {0.0f});
    EXPECT_FLOAT_EQ(Gamepad_AxisValue(&pad, GAMEPAD_CODE_AXIS_AS_BUTTON | 0), 0.25f);
}

TEST_F(IoGamepadModel, PressedAndReleasedOnlyInTheUpdateThatCrosses) {
    Gamepad pad;
    pad.connected = true;
    pad.buttonThreshold = 0.5f;
    struct Step { float v; bool down, pressed, released; } steps[] = {
        {0.4f, false, false, false}, {0.5f, true, true, false}, {0.9f, true, false, false},
        {0.49f, false, false, true}, {0.0f, false, false, false},
    };
    Gamepad_Resize(&pad, 1, 0);
    for (const Step& s : steps) {
        Gamepad_SetValues(&pad, &s.v, nullptr);
        EXPECT_EQ(Gamepad_ButtonDown(&pad, 0), s.down) << s.v;
        EXPECT_EQ(Gamepad_ButtonPressed(&pad, 0), s.pressed) << s.v;
        EXPECT_EQ(Gamepad_ButtonReleased(&pad, 0), s.released) << s.v;
    }
    EXPECT_FALSE(Gamepad_ButtonDown(&pad, 7));
}

TEST_F(IoGamepadModel, LegacyCodesTranslatePerSlotKind) {
    EXPECT_EQ(Gamepad_MapLegacyButton(0, 32769), 12);  // face button 1: A
    EXPECT_EQ(Gamepad_MapLegacyButton(4, 32769), 0);   // "a"
    EXPECT_EQ(Gamepad_MapLegacyButton(0, 32777), 5);   // select: back
    EXPECT_EQ(Gamepad_MapLegacyButton(4, 32777), 8);   // select: guide
    EXPECT_EQ(Gamepad_MapLegacyButton(2, 32784), 3);
    EXPECT_EQ(Gamepad_MapLegacyButton(4, 32784), 15);
    EXPECT_EQ(Gamepad_MapLegacyButton(0, 40000), 0);
    EXPECT_EQ(Gamepad_MapLegacyButton(4, 40000), 40000);
    EXPECT_EQ(Gamepad_MapLegacyButton(4, 0x3001), 0x3001);
    EXPECT_EQ(Gamepad_MapLegacyAxis(1, 32786), GAMEPAD_CODE_INVERTED | 1);
    EXPECT_EQ(Gamepad_MapLegacyAxis(5, 32786), 1);
    EXPECT_EQ(Gamepad_MapLegacyAxis(3, 32788), GAMEPAD_CODE_INVERTED | 3);
    EXPECT_EQ(Gamepad_MapLegacyAxis(0, 32790), 0);
}

TEST_F(IoGamepadModel, ConnectionChangesQueueSystemEventsOnce) {
    Gamepad_CreateSlots(false);  // no back end: slots exist, nothing connects
    ASSERT_EQ(Gamepad_SlotCount(), 12);
    Gamepad* pad = Gamepad_Slot(4);
    Fill(pad, {1.0f}, {0.5f});
    Gamepad_SetConnected(pad, true);
    Gamepad_SetConnected(pad, true);
    Gamepad_SetConnected(Gamepad_Slot(2), false);  // no change: no event
    AsyncRequest_ProcessPending();
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].first, ASYNC_EVENT_SYSTEM);
    EXPECT_EQ(s_events[0].second.Find("event_type")->text, "gamepad discovered");
    EXPECT_EQ(s_events[0].second.Find("pad_index")->number, 4.0);

    Gamepad_ReportConnected();  // a game restart hears of it again
    Gamepad_SetConnected(pad, false);
    AsyncRequest_ProcessPending();
    ASSERT_EQ(s_events.size(), 3u);
    EXPECT_EQ(s_events[1].second.Find("event_type")->text, "gamepad discovered");
    EXPECT_EQ(s_events[2].second.Find("event_type")->text, "gamepad lost");
    EXPECT_EQ(pad->buttons[0], 0.0f);
    EXPECT_EQ(pad->axes[0], 0.0f);
    EXPECT_EQ(Gamepad_ButtonCount(pad), 0);  // counts read 0 while disconnected

    Gamepad_CreateSlots(true);
    EXPECT_EQ(Gamepad_SlotCount(), 4);
}

TEST_F(IoGamepadModel, BuiltinsCheckRangesAndReadThroughTranslation) {
    Gamepad_CreateSlots(false);
    Gamepad* pad = Gamepad_Slot(0);
    Gamepad_SetConnected(pad, true);
    std::vector<float> buttons(16, 0.0f), axes(4, 0.0f);
    buttons[12] = 1.0f;  // A
    axes[1] = 0.75f;     // left stick up
    Gamepad_SetValues(pad, buttons.data(), axes.data());

    EXPECT_EQ(Call("gamepad_get_device_count").real(), 12);
    EXPECT_EQ(Call("gamepad_is_connected", {0}).real(), 1);
    EXPECT_EQ(Call("gamepad_is_connected", {99}).real(), 0);
    EXPECT_EQ(Call("gamepad_button_check", {0, 32769}).real(), 1);
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, 32769}).real(), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, 32770}).real(), 0);
    EXPECT_EQ(Call("gamepad_button_check", {99, 32769}).real(), 0);
    EXPECT_FLOAT_EQ((float)Call("gamepad_axis_value", {0, 32786}).real(), -0.75f);  // down positive
    EXPECT_EQ(Call("gamepad_button_count", {0}).real(), 16);

    ErrorCapture errors;
    Call("gamepad_set_axis_deadzone", {0, 1});
    Call("gamepad_set_axis_deadzone", {0, 0});
    EXPECT_TRUE(errors.messages().empty());
    Call("gamepad_set_axis_deadzone", {0, 1.01});
    EXPECT_EQ(errors.last(), "Axis dead zone is outside the accepted range");
    Call("gamepad_set_button_threshold", {0, -0.1});
    EXPECT_EQ(errors.last(), "Button threshold is outside the accepted range");
    EXPECT_EQ(Call("gamepad_get_button_threshold", {0}).real(), 0.5);
    Call("gamepad_set_axis_deadzone", {0, 0.5});
    EXPECT_EQ(Call("gamepad_get_axis_deadzone", {0}).real(), 0.5);

    EXPECT_EQ(Call("gamepad_get_mapping", {0}).str(), "no mapping");
    EXPECT_EQ(Call("gamepad_get_mapping", {-1}).str(), "device index out of range");
    EXPECT_EQ(Call("gamepad_get_guid", {0}).str(), "none");
    Call("gamepad_test_mapping", {5, "abc,Test pad,a:b3,+leftx:a0,"});
    EXPECT_EQ(Call("gamepad_get_mapping", {5}).str(), "abc,Test pad,platform:linux,a:b3,+leftx:a0,");
    Call("gamepad_remove_mapping", {5});
    EXPECT_EQ(Call("gamepad_get_mapping", {5}).str(), "no mapping");

    Call("gamepad_add_hardware_mapping_from_string", {"first,One,a:b0,"});
    Call("gamepad_add_hardware_mapping_from_string", {"not a mapping"});
    Call("gamepad_add_hardware_mapping_from_string", {"second,Two,b:b1,"});
    EXPECT_EQ(Call("gamepad_get_hardware_mappings").str(),
              "second,Two,platform:linux,b:b1,\nfirst,One,platform:linux,a:b0,\n");

    Call("gamepad_set_vibration", {0, 2.0, -1.0});
    EXPECT_EQ(pad->vibrationLeft, 1.0f);
    EXPECT_EQ(pad->vibrationRight, 0.0f);
    EXPECT_EQ(Call("gamepad_get_option", {0, "anything"}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("gamepad_set_option", {0, "anything", 1}).real(), 0);
    EXPECT_EQ(Call("gamepad_get_description", {42}).str(), "");
}

// The mapping file in the save folder is read whole at start: past its cap
// it is refused with a console line, and the mappings from elsewhere (the
// platform's own, the variable's) still serve.
class IoGamepadMappingFile : public IoTempTree {
protected:
    void TearDown() override {
        Mapping_ClearDatabase();
        IoTempTree::TearDown();
    }
};

TEST_F(IoGamepadMappingFile, AFilePastTheCapIsRefusedAndTheBuiltInMappingsStillServe) {
    const char* fileGuid = "03000000aaaa0000bbbb000000000000";
    const char* builtinGuid = "030000004c050000c405000000000000";
    struct Case {
        uintmax_t size;
        bool read;
    } cases[] = {{4096, true}, {(uintmax_t)GAMEPAD_MAPPING_FILE_MAX, true}, {(uintmax_t)GAMEPAD_MAPPING_FILE_MAX + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Mapping_ClearDatabase();
        Put(save + "/gamecontrollerdb.txt", std::string(fileGuid) + ",From the file,a:b3,\n");
        std::filesystem::resize_file(save + "/gamecontrollerdb.txt", c.size);  // the rest zeros: the text ends
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        Gamepad_Init();
        std::string console = testing::internal::GetCapturedStdout();
        console += testing::internal::GetCapturedStderr();
        EXPECT_EQ(Mapping_FindForGuidText(fileGuid) != nullptr, c.read);
        EXPECT_EQ(console.find("Gamepad: 'gamecontrollerdb.txt' is too large") != std::string::npos, !c.read)
            << console;
        ASSERT_TRUE(Mapping_AddBuiltin((std::string(builtinGuid) + ",Builtin,a:b0,").c_str()));
        const GamepadMapping* builtin = Mapping_FindForGuidText(builtinGuid);
        ASSERT_NE(builtin, nullptr);
        EXPECT_EQ(builtin->name, "Builtin");
    }
}

}  // namespace
