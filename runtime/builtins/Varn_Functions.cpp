// Platform builtins: check the arguments, call the service, set the result.
#include "runtime/builtins/Varn_Functions.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/Base64.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/builtins/Varn_Digest.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Surface.h"
#include "runtime/input/IO_Builtins.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/InputPlatform.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Console.h"
#include "runtime/files/RunnerPaths.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/Support_Various.h"

extern char** environ;

GuiSettings g_GuiSize;

namespace {

char s_language[3] = "--";
char s_region[3] = "";

bool SpawnOpener(const char* url) {
    // The URL is one argument of a fixed program: no shell sees it.
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        RunnerConsole.Output("OpenURL: cannot start %s\n", program);
        return false;
    }
    return true;
}

bool (*s_openUrl)(const char*) = SpawnOpener;

void SetReal(RValue* result, double d) { *result = RValue_Real(d); }

}  // namespace

// ---------------------------------------------------------------- services

int32_t Device_GetWindowMouseX(int device) {
    return (unsigned)device < IO_DEVICE_COUNT ? g_IOFrame.mouseX[device] : 0;
}
int32_t Device_GetWindowMouseY(int device) {
    return (unsigned)device < IO_DEVICE_COUNT ? g_IOFrame.mouseY[device] : 0;
}

int32_t OS_GetVersion() {
    utsname u;
    if (uname(&u) != 0) return -1;
    int major = 0, minor = 0;
    if (sscanf(u.release, "%d.%d", &major, &minor) < 1) return -1;
    return major * 65536 + minor;
}

namespace {
// "en_GB.UTF-8" -> language "en", region "GB".
void ReadLocale() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* n : names) {
        const char* v = getenv(n);
        if (!v || !*v || !strcmp(v, "C") || !strcmp(v, "POSIX")) continue;
        if (isalpha((unsigned char)v[0]) && isalpha((unsigned char)v[1])) {
            s_language[0] = (char)tolower((unsigned char)v[0]);
            s_language[1] = (char)tolower((unsigned char)v[1]);
            if (v[2] == '_' && isalpha((unsigned char)v[3]) && isalpha((unsigned char)v[4])) {
                s_region[0] = (char)toupper((unsigned char)v[3]);
                s_region[1] = (char)toupper((unsigned char)v[4]);
            }
        }
        return;
    }
}
}  // namespace

const char* OS_GetLanguage() { ReadLocale(); return s_language; }
const char* OS_GetRegion() { ReadLocale(); return s_region; }

bool OS_OpenURL(const char* url) { return s_openUrl(url); }
void OS_SetOpenUrlHook(bool (*hook)(const char*)) { s_openUrl = hook ? hook : SpawnOpener; }

void Platform_Init() {}
void Platform_Shutdown() {}

// ---------------------------------------------------------------- builtins

namespace {

static BUILTIN(Builtin_application_surface_enable) {
    double enable = Arg_GetReal(args, 0);
    if (g_AppSurface.enabled) {
        g_AppSurface.savedWidth = g_AppSurface.width;
        g_AppSurface.savedHeight = g_AppSurface.height;
    }
    g_AppSurface.enabled = enable > 0.5;
}
static BUILTIN(Builtin_application_surface_is_enabled) { SetReal(result, g_AppSurface.enabled ? 1 : 0); }
static BUILTIN(Builtin_application_surface_draw_enable) {
    g_AppSurface.drawAutomatically = Arg_GetReal(args, 0) > 0.5;
}
static BUILTIN(Builtin_application_get_position) {
    int32_t r[4];
    AppSurface_GetWindowRect(&r[0], &r[1], &r[2], &r[3]);
    RValue_SetNewArray(result, 4);
    for (int i = 0; i < 4; ++i) *Array_GetWritableElement(result, i) = RValue_Real(r[i]);
}
static BUILTIN(Builtin_code_is_compiled) { SetReal(result, 1); }
// Checked mode is on for an argument below 0.5.
static BUILTIN(Builtin_kiv_release_mode) { Runner_SetReleaseMode(Arg_GetReal(args, 0)); }
static BUILTIN(Builtin_window_has_focus) { SetReal(result, InputPlatform_Get().windowHasFocus() ? 1 : 0); }
static BUILTIN(Builtin_get_timer) { SetReal(result, (double)Timing_Time()); }

int VirtualKeyIndex(RValue* args) {
    int handle = Arg_GetInt32(args, 0);
    if (handle < 1 || handle > g_VirtualKeyCount) {
        Error_Raise("Illegal virtual key handle");
        return -1;
    }
    return handle - 1;
}

static BUILTIN(Builtin_virtual_key_add) {
    int x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1), w = Arg_GetInt32(args, 2);
    int h = Arg_GetInt32(args, 3), key = Arg_GetInt32(args, 4);
    SetReal(result, VirtualKeys_Add(x, y, w, h, key));
}
static BUILTIN(Builtin_virtual_key_delete) {
    int i = VirtualKeyIndex(args);
    if (i >= 0) VirtualKeys_Delete(i);
}
static BUILTIN(Builtin_virtual_key_show) {
    int i = VirtualKeyIndex(args);
    if (i >= 0) g_VirtualKeys[i].flags |= VIRTUAL_KEY_SHOWN;
}
static BUILTIN(Builtin_virtual_key_hide) {
    int i = VirtualKeyIndex(args);
    if (i >= 0) g_VirtualKeys[i].flags &= (uint16_t)~VIRTUAL_KEY_SHOWN;
}

static BUILTIN(Builtin_device_mouse_raw_x) { SetReal(result, Device_GetWindowMouseX(Arg_GetInt32(args, 0))); }
static BUILTIN(Builtin_device_mouse_raw_y) { SetReal(result, Device_GetWindowMouseY(Arg_GetInt32(args, 0))); }
static BUILTIN(Builtin_device_mouse_x_to_gui) {
    int d = Arg_GetInt32(args, 0);
    if ((unsigned)d >= IO_DEVICE_COUNT) return;
    float gx, gy;
    Display_WindowToGui((float)g_IOFrame.mouseX[d], (float)g_IOFrame.mouseY[d], &gx, &gy);
    SetReal(result, std::floor(gx));
}
static BUILTIN(Builtin_device_mouse_y_to_gui) {
    int d = Arg_GetInt32(args, 0);
    if ((unsigned)d >= IO_DEVICE_COUNT) return;
    float gx, gy;
    Display_WindowToGui((float)g_IOFrame.mouseX[d], (float)g_IOFrame.mouseY[d], &gx, &gy);
    SetReal(result, std::floor(gy));
}
static BUILTIN(Builtin_return_zero) { SetReal(result, 0); }
static BUILTIN(Builtin_return_minus_one) { SetReal(result, -1); }

static BUILTIN(Builtin_display_get_dpi) { SetReal(result, 96); }
static BUILTIN(Builtin_display_set_gui_size) {
    g_GuiSize = GuiSettings{};
    g_GuiSize.width = (float)Arg_GetInt32(args, 0);
    g_GuiSize.height = (float)Arg_GetInt32(args, 1);
    SetReal(result, 0);
}
static BUILTIN(Builtin_display_set_gui_maximise) {
    g_GuiSize = GuiSettings{};
    g_GuiSize.maximise = true;
    if (argc == 2 && Arg_GetFloat(args, 0) == -1.0f && Arg_GetFloat(args, 1) == -1.0f) return;
    if (argc >= 1) g_GuiSize.scaleX = Arg_GetFloat(args, 0);
    if (argc >= 2) g_GuiSize.scaleY = Arg_GetFloat(args, 1);
    if (argc >= 3) g_GuiSize.maximiseX = Arg_GetFloat(args, 2);
    if (argc >= 4) g_GuiSize.maximiseY = Arg_GetFloat(args, 3);
}
static BUILTIN(Builtin_display_get_gui_width) {
    SetReal(result, g_GuiSize.width >= 0 ? g_GuiSize.width : g_AppSurface.width);
}
static BUILTIN(Builtin_display_get_gui_height) {
    SetReal(result, g_GuiSize.height >= 0 ? g_GuiSize.height : g_AppSurface.height);
}

static BUILTIN(Builtin_os_get_config) { RValue_InitStringCopy(result, "Default"); }
static BUILTIN(Builtin_os_get_info) {
    std::string version = std::to_string(OS_GetVersion());
    DsMapEntryInit entries[] = {
        {"udid", 0, "NOT SUPPORTED"},
        {"is64bit", 1, nullptr},
        {"os_version", 0, version.c_str()},
    };
    SetReal(result, DsMap_CreateWithEntries(3, entries));
}
static BUILTIN(Builtin_os_get_language) { RValue_InitStringCopy(result, OS_GetLanguage()); }
static BUILTIN(Builtin_os_get_region) { RValue_InitStringCopy(result, OS_GetRegion()); }
static BUILTIN(Builtin_os_is_network_connected) {
    int mode = argc > 0 ? Arg_GetInt32(args, 0) : 1;
    if (mode < 0 || mode > 3) {
        Error_Raise("os_is_network_connected called with unsupported attempt_connection parameter (%d)\n", mode);
        *result = RValue_Bool(false);
        return;
    }
    // No network state query here: a desktop is taken as connected.
    *result = RValue_Bool(true);
}
static BUILTIN(Builtin_os_is_paused) { SetReal(result, OS_IsPaused() ? 1 : 0); }
static BUILTIN(Builtin_os_lock_orientation) { (void)Arg_GetReal(args, 0); SetReal(result, 0); }
static BUILTIN(Builtin_os_set_orientation_lock) {
    (void)Arg_GetBool(args, 0);
    (void)Arg_GetBool(args, 1);
    SetReal(result, 0);
}
static BUILTIN(Builtin_os_powersave_enable) { (void)Arg_GetBool(args, 0); }

BUILTIN(Builtin_url_open) {
    *result = RValue_Real(0);
    if (argc < 1 || !args) { Error_Raise("Illegal argument count"); return; }
    if (args[0].kind != VALUE_STRING) { Error_Raise("Illegal argument type"); return; }
    const char* text = Arg_GetString(args, 0);
    const char* colon = strchr(text, ':');
    if (!colon || colon == text + 1) {
        char path[1024];
        int n = 0;
        if (File_ExistsInSaveArea(text)) n = File_ResolveSavePath(path, sizeof path, text);
        else if (File_ExistsInBundle(text)) n = File_ResolveBundlePath(path, sizeof path, text);
        else {
            Error_Raise("Protocol missing from URL. Should start with http, https, mailto etc or reference a saved "
                        "or included file.");
            return;
        }
        if (n > 0 && path[0]) {
            std::string url = std::string("file:/") + path;
            *result = RValue_Real(OS_OpenURL(url.c_str()) ? 0 : 1);
            return;
        }
    }
    if (strncasecmp(text, "file:/", 6) == 0) {
        Error_Raise("file URI protocol not support.");
        return;
    }
    *result = RValue_Real(OS_OpenURL(text) ? 0 : 1);
}

BUILTIN(Builtin_url_open_n) {
    Builtin_url_open(result, self, other, argc > 0 ? 1 : 0, args);
}

static BUILTIN(Builtin_url_get_domain) { RValue_InitStringCopy(result, "localhost"); }
static BUILTIN(Builtin_shop_leave_rating) {
    for (int i = 0; i < 4; ++i) (void)Arg_GetString(args, i);
}
static BUILTIN(Builtin_analytics_event) { (void)Arg_GetString(args, 0); }
BUILTIN(Builtin_analytics_event_ext) {
    if (argc < 1 || !args) return;
    (void)Arg_GetString(args, 0);
    bool malformed = false;
    for (int i = 0; i < (argc - 1) / 2; ++i)
        if (args[2 * i + 1].kind != VALUE_STRING || args[2 * i + 2].kind != VALUE_REAL) malformed = true;
    if (malformed) Error_Raise("malformed analytics parameter must be string, number pair");
}

static BUILTIN(Builtin_base64_encode) {
    const char* text = Arg_GetString(args, 0);
    int64_t len = (int64_t)strlen(text);
    std::vector<char> out((size_t)Base64_EncodedSize(len));
    if (Base64_Encode(text, len, out.data(), (int64_t)out.size()) < 0) out.assign(1, 0);
    RValue_InitStringCopy(result, out.data());
}
static BUILTIN(Builtin_base64_decode) {
    const char* text = Arg_GetString(args, 0);
    int64_t n = Base64_DecodedLength(text);
    if (n <= 0) { RValue_InitStringCopy(result, ""); return; }
    std::vector<uint8_t> out((size_t)n + 1, 0);
    Base64_Decode(text, n, out.data(), false);
    RValue_InitStringCopy(result, (const char*)out.data());
}

// No cloud service on this platform: the builtins answer the id the next
// request would get and no cloud event ever arrives.
void CloudBuiltin(RValue* result, int argc, RValue* args, int needed, bool file) {
    *result = RValue_Real(0);
    if (argc != needed) { Error_Raise("Illegal argument count"); return; }
    if (needed > 0 && args[0].kind != VALUE_STRING && args[1].kind != VALUE_STRING) {
        Error_Raise("Illegal argument type");
        return;
    }
    if (file) {
        const char* name = Arg_GetString(args, 0);
        if (!File_ExistsInSaveArea(name) && !File_ExistsInBundle(name)) {
            RunnerConsole.Output("ERROR!!! :: Failed to open file: %s\n", name);
            return;
        }
    }
    *result = RValue_Real(0);
}
BUILTIN(Builtin_cloud_file_save) { CloudBuiltin(result, argc, args, 2, true); }
BUILTIN(Builtin_cloud_string_save) { CloudBuiltin(result, argc, args, 2, false); }
BUILTIN(Builtin_cloud_synchronise) { CloudBuiltin(result, argc, args, 0, false); }

static BUILTIN(Builtin_extension_stubfunc_string) { RValue_InitStringCopy(result, ""); }

// ---------------------------------------------------------------- variables

bool Get_os_type(CInstance*, int32_t, RValue* out) { *out = RValue_Real(0); return true; }
bool Get_os_device(CInstance*, int32_t, RValue* out) { *out = RValue_Real(-1); return true; }
bool Get_os_version(CInstance*, int32_t, RValue* out) { *out = RValue_Real(OS_GetVersion()); return true; }
bool Get_os_browser(CInstance*, int32_t, RValue* out) { *out = RValue_Real(-1); return true; }
bool Get_browser_width(CInstance*, int32_t, RValue* out) {
    const IOViewHost* h = IO_GetViewHost();
    *out = RValue_Real(h ? h->backBufferW : 0);
    return true;
}
bool Get_browser_height(CInstance*, int32_t, RValue* out) {
    const IOViewHost* h = IO_GetViewHost();
    *out = RValue_Real(h ? h->backBufferH : 0);
    return true;
}

}  // namespace

void Platform_RegisterStubBuiltins();  // Varn_Stubs.cpp

void Platform_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"application_surface_enable", Builtin_application_surface_enable, 1},
        {"application_surface_is_enabled", Builtin_application_surface_is_enabled, 0},
        {"application_surface_draw_enable", Builtin_application_surface_draw_enable, 1},
        {"application_get_position", Builtin_application_get_position, 0},
        {"code_is_compiled", Builtin_code_is_compiled, 0},
        {"kiv_release_mode", Builtin_kiv_release_mode, 1},
        {"window_has_focus", Builtin_window_has_focus, 0},
        {"get_timer", Builtin_get_timer, 0},
        {"Varn_GetTimer", Builtin_get_timer, 0},

        {"virtual_key_add", Builtin_virtual_key_add, 5},
        {"Varn_AddVirtualKey", Builtin_virtual_key_add, 5},
        {"virtual_key_delete", Builtin_virtual_key_delete, 1},
        {"Varn_DeleteVirtualKey", Builtin_virtual_key_delete, 1},
        {"virtual_key_show", Builtin_virtual_key_show, 1},
        {"Varn_ShowVirtualKey", Builtin_virtual_key_show, 1},
        {"virtual_key_hide", Builtin_virtual_key_hide, 1},
        {"Varn_HideVirtualKey", Builtin_virtual_key_hide, 1},

        {"device_mouse_raw_x", Builtin_device_mouse_raw_x, 1},
        {"Varn_MouseXRaw", Builtin_device_mouse_raw_x, 1},
        {"device_mouse_raw_y", Builtin_device_mouse_raw_y, 1},
        {"Varn_MouseYRaw", Builtin_device_mouse_raw_y, 1},
        {"device_mouse_x_to_gui", Builtin_device_mouse_x_to_gui, 1},
        {"device_mouse_y_to_gui", Builtin_device_mouse_y_to_gui, 1},
        {"device_get_tilt_x", Builtin_return_zero, 0},
        {"Varn_GetTiltX", Builtin_return_zero, 0},
        {"device_get_tilt_y", Builtin_return_zero, 0},
        {"Varn_GetTiltY", Builtin_return_zero, 0},
        {"device_get_tilt_z", Builtin_return_zero, 0},
        {"Varn_GetTiltZ", Builtin_return_zero, 0},
        {"device_is_keypad_open", Builtin_return_zero, 0},
        {"Varn_IsKeypadOpen", Builtin_return_zero, 0},
    };
    Function_AddTable(kBuiltins);
    Input_RegisterDeviceMouseBuiltins();

    static const BuiltinEntry kAfterMouse[] = {
        {"display_get_dpi_x", Builtin_display_get_dpi, 0},
        {"display_get_dpi_y", Builtin_display_get_dpi, 0},
        {"display_set_gui_size", Builtin_display_set_gui_size, 2},
        // Takes 0 to 4 arguments.
        {"display_set_gui_maximise", Builtin_display_set_gui_maximise, -1},
        {"display_set_gui_maximize", Builtin_display_set_gui_maximise, -1},
        {"display_get_gui_width", Builtin_display_get_gui_width, 0},
        {"display_get_gui_height", Builtin_display_get_gui_height, 0},

        {"os_get_config", Builtin_os_get_config, 0},
        {"Varn_GetConfig", Builtin_os_get_config, 0},
        {"os_get_info", Builtin_os_get_info, 0},
        {"os_get_language", Builtin_os_get_language, 0},
        {"os_get_region", Builtin_os_get_region, 0},
        {"os_is_network_connected", Builtin_os_is_network_connected, 0},
        {"os_is_paused", Builtin_os_is_paused, 0},
        {"os_lock_orientation", Builtin_os_lock_orientation, 1},
        {"os_set_orientation_lock", Builtin_os_set_orientation_lock, 2},
        {"os_powersave_enable", Builtin_os_powersave_enable, 1},
        {"os_check_permission", Builtin_return_zero, 1},
        {"os_request_permission", Builtin_return_zero, 1},
        {"Varn_GetPlatform", Builtin_return_zero, 0},
        {"Varn_GetDevice", Builtin_return_minus_one, 0},
        {"Varn_GetCPUDetails", Builtin_return_zero, 0},
        {"Varn_GetSessionKey", Builtin_return_zero, 0},

        {"url_open", Builtin_url_open, 1},
        {"Varn_OpenURL", Builtin_url_open, 1},
        {"url_open_ext", Builtin_url_open_n, 2},
        {"Varn_OpenURL_ext", Builtin_url_open_n, 2},
        {"url_open_full", Builtin_url_open_n, 3},
        {"Varn_OpenURL_full", Builtin_url_open_n, 3},
        {"url_get_domain", Builtin_url_get_domain, 1},
        {"shop_leave_rating", Builtin_shop_leave_rating, 4},
        {"analytics_event", Builtin_analytics_event, 1},
        {"analytics_event_ext", Builtin_analytics_event_ext, -1},
        {"base64_encode", Builtin_base64_encode, 1},
        {"base64_decode", Builtin_base64_decode, 1},
        {"cloud_file_save", Builtin_cloud_file_save, 2},
        {"cloud_string_save", Builtin_cloud_string_save, 2},
        {"cloud_synchronise", Builtin_cloud_synchronise, 0},
    };
    Function_AddTable(kAfterMouse);

    Digest_RegisterBuiltins();
    Platform_RegisterStubBuiltins();
    static const BuiltinEntry kLast[] = {
        {"extension_stubfunc_string", Builtin_extension_stubfunc_string, 0},
    };
    Function_AddTable(kLast);
}

void Platform_RegisterVariables() {
    Variable_AddBuiltin("os_type", Get_os_type, nullptr);
    Variable_AddBuiltin("os_device", Get_os_device, nullptr);
    Variable_AddBuiltin("os_version", Get_os_version, nullptr);
    Variable_AddBuiltin("os_browser", Get_os_browser, nullptr);
    Variable_AddBuiltin("browser_width", Get_browser_width, nullptr);
    Variable_AddBuiltin("browser_height", Get_browser_height, nullptr);
}
