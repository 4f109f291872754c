// Platform, input and stub builtins: registration tables and behaviour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Varn_Functions.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/Surface.h"
#include "runtime/input/IO_Builtins.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputPlatform.h"

namespace {

std::vector<std::string> s_errors;
void CaptureError(const char* message) { s_errors.push_back(message); }

std::string s_openedUrl;
bool RecordUrl(const char* url) { s_openedUrl = url; return true; }

class PlatformBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        Platform_RegisterBuiltins();
        Win8_RegisterBuiltins();
        Input_RegisterBuiltins();
        previous_ = Error_SetReporter(CaptureError);
        s_errors.clear();
        OS_SetOpenUrlHook(RecordUrl);
        s_openedUrl.clear();
        InputPlatform_Set(nullptr);
        IO_Init();
    }
    void TearDown() override {
        Error_SetReporter(previous_);
        OS_SetOpenUrlHook(nullptr);
        Function_Reset();
    }

    static RValue Call(const char* name, std::vector<RValue> args = {}) {
        int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        RValue result = RValue_Undefined();
        if (index < 0) {
            for (RValue& a : args) RValue_Free(&a);
            return result;
        }
        const char* n;
        BuiltinRoutine routine;
        int32_t argc;
        int32_t reads = 0;
        Function_GetInfo(index, &n, &routine, &argc, &reads);
        Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)args.size(),
                             args.empty() ? nullptr : args.data());
        for (RValue& a : args) RValue_Free(&a);  // the caller owns the arguments
        return result;
    }
    static RValue Str(const char* s) {
        RValue v;
        RValue_InitStringCopy(&v, s);
        return v;
    }
    static std::string Text(RValue v) {
        std::string s = RValue_Text(&v) ? RValue_Text(&v) : "";
        RValue_Free(&v);
        return s;
    }
    ErrorReporter previous_ = nullptr;
};

TEST_F(PlatformBuiltinsTest, NamesAreRegisteredWithTheirArgumentCounts) {
    struct Row { const char* name; int argc; } rows[] = {
        {"keyboard_check_direct", 1}, {"keyboard_get_numlock", 0}, {"keyboard_set_numlock", 1},
        {"keyboard_key_press", 1}, {"keyboard_key_release", 1}, {"keyboard_virtual_show", 4},
        {"keyboard_virtual_hide", 0}, {"keyboard_virtual_status", 0}, {"keyboard_virtual_height", 0},
        {"mouse_check_button", 1}, {"mouse_check_button_pressed", 1}, {"mouse_check_button_released", 1},
        {"device_mouse_check_button", 2}, {"Varn_MouseCheckButton", 2},
        {"device_mouse_check_button_pressed", 2}, {"Varn_MouseCheckButtonPressed", 2},
        {"device_mouse_check_button_released", 2}, {"Varn_MouseCheckButtonReleased", 2},
        {"device_mouse_x", 1}, {"Varn_MouseX", 1}, {"device_mouse_y", 1}, {"Varn_MouseY", 1},
        {"clipboard_get_text", 0}, {"clipboard_has_text", 0}, {"clipboard_set_text", 1},
        {"window_handle", 0}, {"window_device", 0},
        {"application_surface_enable", 1}, {"application_surface_is_enabled", 0},
        {"application_surface_draw_enable", 1}, {"application_get_position", 0}, {"code_is_compiled", 0},
        {"kiv_release_mode", 1}, {"window_has_focus", 0}, {"get_timer", 0}, {"Varn_GetTimer", 0},
        {"virtual_key_add", 5}, {"Varn_AddVirtualKey", 5}, {"virtual_key_delete", 1},
        {"virtual_key_show", 1}, {"virtual_key_hide", 1}, {"device_mouse_raw_x", 1}, {"Varn_MouseYRaw", 1},
        {"device_mouse_x_to_gui", 1}, {"device_get_tilt_z", 0}, {"Varn_IsKeypadOpen", 0},
        {"display_get_dpi_x", 0}, {"display_set_gui_size", 2}, {"display_get_gui_height", 0},
        {"os_get_config", 0}, {"os_get_info", 0}, {"os_get_language", 0}, {"os_is_paused", 0},
        {"os_set_orientation_lock", 2}, {"Varn_GetPlatform", 0}, {"url_open", 1}, {"Varn_OpenURL_ext", 2},
        {"url_open_full", 3}, {"url_get_domain", 1}, {"shop_leave_rating", 4}, {"analytics_event_ext", -1},
        {"base64_encode", 1}, {"cloud_file_save", 2}, {"cloud_synchronise", 0}, {"md5_string_utf8", 1},
        {"sha1_file", 1}, {"extension_stubfunc_string", 0}, {"extension_stubfunc_real", 0},
        {"ps4_gamepad_reset_colour", 1}, {"xboxone_fire_event", -1}, {"psn_account_id_for_pad", 1},
        {"switch_controller_get_default joycon_assignment", 0}, {"achievement_post", 2},
        {"push_local_notification", 4}, {"winphone_tile_cycle_images", -1}, {"win8_livetile_tile_clear", 0},
        {"win8_livetile_notification_end", 0}, {"uwp_appbar_add_element", 7},
    };
    for (const Row& r : rows) {
        int32_t index = Function_Find(r.name);
        ASSERT_GE(index, 0) << r.name;
        const char* n;
        BuiltinRoutine routine;
        int32_t argc;
        ASSERT_TRUE(Function_GetInfo(index, &n, &routine, &argc));
        EXPECT_EQ(argc, r.argc) << r.name;
    }
    // Registered twice, both with one routine.
    int count = 0;
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const char* n;
        BuiltinRoutine routine;
        int32_t argc;
        Function_GetInfo(i, &n, &routine, &argc);
        if (strcmp(n, "psn_account_id_for_pad") == 0) ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST_F(PlatformBuiltinsTest, StubsAnswerTheirFamilyValue) {
    struct Row { const char* name; double value; } rows[] = {
        {"xboxone_get_user_count", -1}, {"psn_account_id_for_pad", -1}, {"switch_check_profanity", -1},
        {"achievement_post", 0}, {"push_local_notification", 0}, {"win8_livetile_tile_clear", 0},
        {"uwp_livetile_tile_clear", 0}, {"extension_stubfunc_real", 0},
    };
    for (const Row& r : rows) {
        RValue v = Call(r.name, {Str("anything"), RValue_Real(2)});
        EXPECT_EQ(v.kind, VALUE_REAL) << r.name;
        EXPECT_EQ(v.real, r.value) << r.name;
    }
    EXPECT_EQ(Text(Call("extension_stubfunc_string")), "");
    EXPECT_TRUE(s_errors.empty());
}

TEST_F(PlatformBuiltinsTest, VirtualKeyHandles) {
    RValue first = Call("virtual_key_add", {RValue_Real(1), RValue_Real(2), RValue_Real(3), RValue_Real(4),
                                            RValue_Real(65)});
    EXPECT_EQ(first.real, 1);
    EXPECT_EQ(g_VirtualKeys[0].flags, VIRTUAL_KEY_IN_USE);
    EXPECT_EQ(g_VirtualKeys[0].right, 4);
    EXPECT_EQ(g_VirtualKeys[0].bottom, 6);
    Call("virtual_key_show", {RValue_Real(1)});
    EXPECT_EQ(g_VirtualKeys[0].flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN);
    for (int i = 1; i < IO_VIRTUAL_KEY_COUNT; ++i)
        Call("virtual_key_add", {RValue_Real(0), RValue_Real(0), RValue_Real(1), RValue_Real(1), RValue_Real(66)});
    EXPECT_EQ(Call("virtual_key_add", {RValue_Real(0), RValue_Real(0), RValue_Real(1), RValue_Real(1),
                                       RValue_Real(66)}).real, -1);
    EXPECT_TRUE(s_errors.empty());
    Call("virtual_key_show", {RValue_Real(0)});
    Call("virtual_key_hide", {RValue_Real(129)});
    ASSERT_EQ(s_errors.size(), 2u);
    EXPECT_EQ(s_errors[0], "Illegal virtual key handle");
}

TEST_F(PlatformBuiltinsTest, DeviceMouseQueries) {
    IO_OnTouch(3, true, 40, 50);
    IO_StartFrame();
    EXPECT_EQ(Call("device_mouse_check_button", {RValue_Real(3), RValue_Real(1)}).real, 1);
    EXPECT_EQ(Call("device_mouse_check_button", {RValue_Real(0), RValue_Real(1)}).real, 0);
    EXPECT_EQ(Call("device_mouse_raw_x", {RValue_Real(3)}).real, 40);
    EXPECT_EQ(Call("device_mouse_raw_x", {RValue_Real(10)}).real, 0);
    EXPECT_EQ(Call("device_mouse_x", {RValue_Real(12)}).real, 0);
    EXPECT_EQ(Call("device_mouse_x_to_gui", {RValue_Real(10)}).kind, VALUE_UNDEFINED);
    EXPECT_EQ(Call("device_mouse_y_to_gui", {RValue_Real(3)}).real, 50);
    IO_OnMouseDown(1, 0, 0);
    IO_StartFrame();
    EXPECT_EQ(Call("mouse_check_button_pressed", {RValue_Real(1)}).real, 1);
    EXPECT_EQ(Call("mouse_check_button", {RValue_Real(-1)}).real, 1);
    EXPECT_EQ(Call("mouse_check_button", {RValue_Real(0)}).real, 0);
}

TEST_F(PlatformBuiltinsTest, ClipboardRoundTripAndEmptyText) {
    const char* astral = "a\xF0\x9F\x98\x80z";  // outside the Basic Multilingual Plane
    Call("clipboard_set_text", {Str(astral)});
    EXPECT_EQ(Call("clipboard_has_text").real, 1);
    EXPECT_EQ(Text(Call("clipboard_get_text")), astral);
    Call("clipboard_set_text", {Str("")});
    EXPECT_EQ(Call("clipboard_has_text").real, 0);
    EXPECT_EQ(Text(Call("clipboard_get_text")), "");
    EXPECT_EQ(Call("window_handle").kind, VALUE_PTR);
    EXPECT_EQ(Call("window_device").kind, VALUE_PTR);
}

TEST_F(PlatformBuiltinsTest, UrlOpenChecksItsArguments) {
    EXPECT_EQ(Call("url_open", {Str("https://example.org/a b")}).real, 0);
    EXPECT_EQ(s_openedUrl, "https://example.org/a b");
    Call("url_open", {Str("FILE:/etc/passwd")});
    Call("url_open_ext");
    Call("url_open", {Str("no_such_file_anywhere.txt")});
    Call("url_open", {RValue_Real(3)});
    ASSERT_EQ(s_errors.size(), 4u);
    EXPECT_EQ(s_errors[0], "file URI protocol not support.");
    EXPECT_EQ(s_errors[1], "Illegal argument count");
    EXPECT_EQ(s_errors[2].rfind("Protocol missing from URL.", 0), 0u);
    EXPECT_EQ(s_errors[3], "Illegal argument type");
    EXPECT_EQ(s_openedUrl, "https://example.org/a b");
}

TEST_F(PlatformBuiltinsTest, PauseEventLastsOneFrame) {
    OS_UpdatePauseEvent();
    OS_UpdatePauseEvent();
    EXPECT_EQ(Call("os_is_paused").real, 0);
    OS_RequestPauseEvent();
    OS_RequestPauseEvent();
    OS_UpdatePauseEvent();
    EXPECT_EQ(Call("os_is_paused").real, 1);
    OS_UpdatePauseEvent();
    EXPECT_EQ(Call("os_is_paused").real, 0);
}

TEST_F(PlatformBuiltinsTest, GuiSizeNetworkAndAnalytics) {
    g_AppSurface.width = 320;
    EXPECT_EQ(Call("display_get_gui_width").real, 320);
    Call("display_set_gui_size", {RValue_Real(100), RValue_Real(50)});
    EXPECT_EQ(Call("display_get_gui_width").real, 100);
    Call("display_set_gui_maximise", {RValue_Real(-1), RValue_Real(2)});
    EXPECT_EQ(g_GuiSize.scaleX, -1.0f);
    EXPECT_EQ(g_GuiSize.scaleY, 2.0f);
    EXPECT_EQ(Call("display_get_gui_width").real, 320);

    RValue offline = Call("os_is_network_connected", {RValue_Real(4)});
    EXPECT_EQ(offline.kind, VALUE_BOOL);
    EXPECT_EQ(offline.real, 0);
    ASSERT_EQ(s_errors.size(), 1u);
    Call("analytics_event_ext", {Str("ev"), RValue_Real(1), Str("x")});
    EXPECT_EQ(s_errors.back(), "malformed analytics parameter must be string, number pair");
    Call("analytics_event_ext", {Str("ev"), Str("x")});
    EXPECT_EQ(s_errors.size(), 2u);
    EXPECT_EQ(Text(Call("base64_encode", {Str("hello")})), "aGVsbG8=");
    EXPECT_EQ(Text(Call("base64_decode", {Str("aGVsbG8=")})), "hello");
}

}  // namespace
