// The sources of the global builtin variables.
//
// Each variable of the global group is answered here by name; a variable not
// listed (its module has not landed) falls back to the builtin table's stored
// value. Room fields read -1 without a room and their setters then do
// nothing; the eight background and view slots take the array index.
#include "runtime/loop/GlobalVariables.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/core/Console.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/core/Support_Various.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/rollback/RollbackManager.h"

namespace {

constexpr uint64_t kInstanceRefTag = 0x7FF8000000000000ull;

struct GlobalState {
    int32_t transitionKind = 0;
    int32_t score = 0;
    int32_t lives = -1;
    double health = 100;
    bool showScore = true, showLives = false, showHealth = false;
    bool showScoreSet = false;
    RValue captionScore = RValue_Unset(), captionLives = RValue_Unset(), captionHealth = RValue_Unset();
    int32_t cursorSprite = -1;
    int32_t asyncLoad = -1, eventData = -1, iapData = -1;
    int32_t displayAA = 0;
    // error_occurred and error_last as scripts last wrote them; a newer
    // report replaces both.
    bool errorOccurred = false;
    std::string errorLast;
    std::string errorSeen;
};
GlobalState g_G;

using Getter = bool (*)(int32_t index, RValue* out);
using Setter = bool (*)(int32_t index, const RValue* value);
struct Source {
    Getter get;
    Setter set;
};

bool Real(RValue* out, double d) {
    RValue_SetUndefined(out);
    *out = RValue_Real(d);
    return true;
}

bool Text(RValue* out, const std::string& s) {
    RValue_SetUndefined(out);
    RValue_InitStringCopy(out, s.c_str());
    return true;
}

double ToReal(const RValue* v) { return RValue_ToReal(v); }
int32_t Rounded(const RValue* v) { return (int32_t)std::lrint(ToReal(v)); }
bool AsFlag(const RValue* v) { return std::round(ToReal(v)) > 0.5; }

std::string DirectoryText(std::string s) {
    if (s.empty() || (s.back() != '/' && s.back() != '\\')) s += '\\';
    return s;
}

int32_t Slot(int32_t index) { return (index < 0 || index > 7) ? 0 : index; }

// Reading a caption: the text it holds, else the empty string.
bool CaptionGet(const RValue& caption, RValue* out) {
    if (RValue_Kind(caption) == VALUE_STRING) {
        RValue_SetUndefined(out);
        RValue_Copy(out, &caption);
        return true;
    }
    return Text(out, "");
}
bool CaptionSet(RValue& caption, const RValue* value) {
    if (RValue_Kind(caption) != VALUE_UNSET) RValue_Free(&caption);
    caption = RValue_Undefined();
    if (RValue_Kind(*value) == VALUE_STRING) RValue_Copy(&caption, value);
    else RValue_InitStringCopy(&caption, RValue_ToText(value).c_str());
    return true;
}

void PerformAllOther(int32_t subtype) { Event_PerformAll(EVENT_OTHER, subtype); }

// ---- Room and instances --------------------------------------------------
#define ROOM_INT_FIELD(fname, field)                                              \
    bool Get_##fname(int32_t, RValue* out) { return Real(out, g_RunRoom ? g_RunRoom->field : -1); } \
    bool Set_##fname(int32_t, const RValue* v) {                                  \
        if (g_RunRoom) g_RunRoom->field = Rounded(v);                             \
        return true;                                                              \
    }
ROOM_INT_FIELD(room_width, width)
ROOM_INT_FIELD(room_height, height)

#define ROOM_FLAG_FIELD(fname, field)                                             \
    bool Get_##fname(int32_t, RValue* out) { return Real(out, g_RunRoom ? (g_RunRoom->field ? 1 : 0) : -1); } \
    bool Set_##fname(int32_t, const RValue* v) {                                  \
        if (g_RunRoom) g_RunRoom->field = AsFlag(v);                              \
        return true;                                                              \
    }
ROOM_FLAG_FIELD(room_persistent, persistent)
ROOM_FLAG_FIELD(background_showcolour, showColour)
ROOM_FLAG_FIELD(view_enabled, enableViews)

bool Get_background_colour(int32_t, RValue* out) { return Real(out, g_RunRoom ? (double)g_RunRoom->colour : -1); }
bool Set_background_colour(int32_t, const RValue* v) {
    if (g_RunRoom) g_RunRoom->colour = (uint32_t)Rounded(v);
    return true;
}

bool Get_room(int32_t, RValue* out) { return Real(out, g_RoomIndex); }
bool Set_room(int32_t, const RValue* v) {
    Room_RequestGoto(Rounded(v));
    return true;
}
bool Get_room_first(int32_t, RValue* out) { return Real(out, Room_First()); }
bool Get_room_last(int32_t, RValue* out) { return Real(out, Room_Last()); }

bool Get_room_speed(int32_t, RValue* out) {
    if (g_GameHeader.IsVersionTwo()) return Real(out, FrameClock_GetFPS(&g_GameClock));
    return Real(out, g_RunRoom ? g_RunRoom->speed : 0);
}
bool Set_room_speed(int32_t, const RValue* v) {
    int32_t rounded = Rounded(v);
    if (rounded <= 0) {
        Error_Raise("Trying to set the room speed to a value <= 0.");
        return true;
    }
    if (g_GameHeader.IsVersionTwo()) FrameClock_SetFPS(&g_GameClock, rounded);
    else if (g_RunRoom) g_RunRoom->speed = (int32_t)ToReal(v);
    return true;
}

bool Get_room_caption(int32_t, RValue* out) { return Text(out, g_RunRoom && g_RunRoom->hasCaption ? g_RunRoom->caption : ""); }
bool Set_room_caption(int32_t, const RValue* v) {
    if (!g_RunRoom) return true;
    g_RunRoom->hasCaption = RValue_Kind(*v) == VALUE_STRING;
    g_RunRoom->caption = g_RunRoom->hasCaption ? RValue_Text(v) : "";
    return true;
}

bool Get_view_current(int32_t, RValue* out) { return Real(out, g_RunRoom ? Global_GetViewCurrent() : -1); }
bool Get_instance_count(int32_t, RValue* out) { return Real(out, g_RunRoom ? g_RunRoom->active.count : -1); }
bool Get_instance_id(int32_t index, RValue* out) {
    CInstance* inst = Room_ActiveAt(g_RunRoom, index == ARRAY_INDEX_WHOLE ? 0 : index);
    if (!inst) return Real(out, -4);
    RValue_SetUndefined(out);
    *out = RValue_Ref(inst->id, kInstanceRefTag);
    return true;
}

bool Get_transition_kind(int32_t, RValue* out) { return Real(out, g_G.transitionKind); }
bool Set_transition_kind(int32_t, const RValue* v) {
    g_G.transitionKind = Rounded(v);
    RunnerConsole.Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_G.transitionKind = 0;
    return true;
}

// ---- Background and view slots --------------------------------------------
#define BG_FIELD(fname, field, read, write)                                       \
    bool Get_##fname(int32_t i, RValue* out) {                                    \
        if (!g_RunRoom) return Real(out, -1);                                     \
        const RoomBackground& b = g_RunRoom->backgrounds[Slot(i)];                \
        return Real(out, read);                                                   \
    }                                                                             \
    bool Set_##fname(int32_t i, const RValue* v) {                                \
        if (!g_RunRoom) return true;                                              \
        RoomBackground& b = g_RunRoom->backgrounds[Slot(i)];                      \
        b.field = write;                                                          \
        return true;                                                              \
    }
BG_FIELD(background_visible, visible, b.visible ? 1 : 0, AsFlag(v))
BG_FIELD(background_foreground, foreground, b.foreground ? 1 : 0, AsFlag(v))
BG_FIELD(background_index, index, b.index, Rounded(v))
BG_FIELD(background_x, x, b.x, (float)ToReal(v))
BG_FIELD(background_y, y, b.y, (float)ToReal(v))
BG_FIELD(background_htiled, tileH, b.tileH ? 1 : 0, AsFlag(v))
BG_FIELD(background_vtiled, tileV, b.tileV ? 1 : 0, AsFlag(v))
BG_FIELD(background_hspeed, hspeed, b.hspeed, (float)ToReal(v))
BG_FIELD(background_vspeed, vspeed, b.vspeed, (float)ToReal(v))
BG_FIELD(background_xscale, xscale, b.xscale, (float)ToReal(v))
BG_FIELD(background_yscale, yscale, b.yscale, (float)ToReal(v))
BG_FIELD(background_blend, blend, (double)b.blend, (uint32_t)Rounded(v))
BG_FIELD(background_alpha, alpha, b.alpha, (float)ToReal(v))
// The background assets are not loaded yet: no index names one.
bool Get_background_size(int32_t, RValue* out) { return Real(out, 0); }

// Views changed: drawing sets its views up again.
bool g_ViewsDirty = false;

#define VIEW_FIELD(fname, field, read, write, dirty)                              \
    bool Get_##fname(int32_t i, RValue* out) {                                    \
        if (!g_RunRoom) return Real(out, -1);                                     \
        const RoomView& w = g_RunRoom->views[Slot(i)];                            \
        return Real(out, read);                                                   \
    }                                                                             \
    bool Set_##fname(int32_t i, const RValue* v) {                                \
        if (g_RunRoom) g_RunRoom->views[Slot(i)].field = write;                   \
        if (dirty) g_ViewsDirty = true;                                           \
        return true;                                                              \
    }
VIEW_FIELD(view_visible, visible, w.visible ? 1 : 0, AsFlag(v), false)
VIEW_FIELD(view_xview, xview, w.xview, (float)ToReal(v), true)
VIEW_FIELD(view_yview, yview, w.yview, (float)ToReal(v), true)
VIEW_FIELD(view_wview, wview, w.wview, (float)ToReal(v), true)
VIEW_FIELD(view_hview, hview, w.hview, (float)ToReal(v), true)
VIEW_FIELD(view_xport, xport, w.xport, Rounded(v), true)
VIEW_FIELD(view_yport, yport, w.yport, Rounded(v), true)
VIEW_FIELD(view_wport, wport, w.wport, Rounded(v), true)
VIEW_FIELD(view_hport, hport, w.hport, Rounded(v), true)
VIEW_FIELD(view_angle, angle, w.angle, (float)ToReal(v), true)
VIEW_FIELD(view_hborder, hborder, w.hborder, Rounded(v), false)
VIEW_FIELD(view_vborder, vborder, w.vborder, Rounded(v), false)
VIEW_FIELD(view_hspeed, hspeed, w.hspeed, Rounded(v), false)
VIEW_FIELD(view_vspeed, vspeed, w.vspeed, Rounded(v), false)
VIEW_FIELD(view_object, object, w.object, Rounded(v), false)
VIEW_FIELD(view_surface_id, surfaceId, w.surfaceId, Rounded(v), false)
bool Get_view_camera(int32_t i, RValue* out) { return Real(out, g_RunRoom ? g_RunRoom->views[Slot(i)].cameraId : 0); }
bool Set_view_camera(int32_t i, const RValue* v) {
    if (g_RunRoom) g_RunRoom->views[Slot(i)].cameraId = Rounded(v);
    return true;
}

// ---- Game state --------------------------------------------------------------
bool Get_score(int32_t, RValue* out) { return Real(out, g_G.score); }
bool Set_score(int32_t, const RValue* v) {
    g_G.score = Rounded(v);
    return true;
}
bool Get_lives(int32_t, RValue* out) { return Real(out, g_G.lives); }
bool Set_lives(int32_t, const RValue* v) {
    int32_t before = g_G.lives;
    g_G.lives = Rounded(v);
    if (before > 0 && g_G.lives < 1) PerformAllOther(OTHER_NO_MORE_LIVES);
    return true;
}
bool Get_health(int32_t, RValue* out) { return Real(out, g_G.health); }
bool Set_health(int32_t, const RValue* v) {
    double before = g_G.health;
    g_G.health = ToReal(v);
    if (before > 0 && g_G.health <= 0) PerformAllOther(OTHER_NO_MORE_HEALTH);
    return true;
}
bool Get_show_score(int32_t, RValue* out) { return Real(out, g_G.showScore ? 1 : 0); }
bool Set_show_score(int32_t, const RValue* v) {
    g_G.showScore = AsFlag(v);
    g_G.showScoreSet = true;
    return true;
}
bool Get_show_lives(int32_t, RValue* out) { return Real(out, g_G.showLives ? 1 : 0); }
bool Set_show_lives(int32_t, const RValue* v) {
    g_G.showLives = AsFlag(v);
    return true;
}
bool Get_show_health(int32_t, RValue* out) { return Real(out, g_G.showHealth ? 1 : 0); }
bool Set_show_health(int32_t, const RValue* v) {
    g_G.showHealth = AsFlag(v);
    return true;
}
bool Get_caption_score(int32_t, RValue* out) { return CaptionGet(g_G.captionScore, out); }
bool Set_caption_score(int32_t, const RValue* v) { return CaptionSet(g_G.captionScore, v); }
bool Get_caption_lives(int32_t, RValue* out) { return CaptionGet(g_G.captionLives, out); }
bool Set_caption_lives(int32_t, const RValue* v) { return CaptionSet(g_G.captionLives, v); }
bool Get_caption_health(int32_t, RValue* out) { return CaptionGet(g_G.captionHealth, out); }
bool Set_caption_health(int32_t, const RValue* v) { return CaptionSet(g_G.captionHealth, v); }
bool Get_cursor_sprite(int32_t, RValue* out) { return Real(out, g_G.cursorSprite); }
bool Set_cursor_sprite(int32_t, const RValue* v) {
    g_G.cursorSprite = Rounded(v);
    return true;
}
bool Get_game_id(int32_t, RValue* out) { return Real(out, g_GameHeader.gameId); }
bool Get_game_display_name(int32_t, RValue* out) {
    return Text(out, g_GameHeader.displayName.empty() ? "Made with Tessarine" : g_GameHeader.displayName);
}
bool Get_game_project_name(int32_t, RValue* out) { return Text(out, g_GameHeader.projectName); }
bool Get_game_save_id(int32_t, RValue* out) { return Text(out, DirectoryText(Runner_GetSaveDirectory())); }
bool Get_working_directory(int32_t, RValue* out) { return Text(out, DirectoryText(Runner_GetDataFileFolder())); }
bool Get_temp_directory(int32_t, RValue* out) {
    const char* t = std::getenv("TMPDIR");
    return Text(out, DirectoryText(t && *t ? t : "/tmp"));
}
bool Get_program_directory(int32_t, RValue* out) {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string s = n > 0 ? std::string(path, (size_t)n) : std::string();
    size_t cut = s.find_last_of("/\\");
    return Text(out, DirectoryText(cut == std::string::npos ? std::string() : s.substr(0, cut)));
}

// ---- Input -------------------------------------------------------------------
bool Get_mouse_x(int32_t, RValue* out) { return Real(out, IO_GetMouseRoomX(0)); }
bool Get_mouse_y(int32_t, RValue* out) { return Real(out, IO_GetMouseRoomY(0)); }
bool Get_mouse_button(int32_t, RValue* out) { return Real(out, IO_GetMouseButton(0)); }
bool Set_mouse_button(int32_t, const RValue* v) {
    int32_t b = Rounded(v);
    if (b >= 1 && b <= 5) IO_SetMouseButton(b, 0);
    return true;
}
bool Get_mouse_lastbutton(int32_t, RValue* out) { return Real(out, IO_GetMouseLastButton(0)); }
bool Set_mouse_lastbutton(int32_t, const RValue* v) {
    int32_t b = Rounded(v);
    if (b >= 1 && b <= 5) IO_SetMouseLastButton(b, 0);
    return true;
}
bool Get_keyboard_key(int32_t, RValue* out) { return Real(out, IO_GetCurrentKey()); }
bool Set_keyboard_key(int32_t, const RValue* v) {
    int32_t k = Rounded(v);
    if (k >= 0 && k <= 255) IO_SetCurrentKey(k);
    return true;
}
bool Get_keyboard_lastkey(int32_t, RValue* out) { return Real(out, IO_GetLastKey()); }
bool Set_keyboard_lastkey(int32_t, const RValue* v) {
    IO_SetLastKey(Rounded(v));
    return true;
}
bool Get_keyboard_lastchar(int32_t, RValue* out) {
    char s[2] = {(char)IO_GetLastChar(), 0};
    return Text(out, s);
}
bool Set_keyboard_lastchar(int32_t, const RValue* v) {
    if (RValue_Kind(*v) == VALUE_STRING) {
        const char* t = RValue_Text(v);
        if (t && *t) IO_SetLastChar((uint8_t)t[0]);
    }
    return true;
}
bool Get_keyboard_string(int32_t, RValue* out) { return Text(out, IO_GetKeyboardString()); }
bool Set_keyboard_string(int32_t, const RValue* v) {
    IO_SetKeyboardString(RValue_Kind(*v) == VALUE_STRING ? RValue_Text(v) : "");
    return true;
}

// ---- Clocks and calendar ------------------------------------------------------
bool Get_fps(int32_t, RValue* out) { return Real(out, g_RunTiming.fps); }
bool Get_fps_real(int32_t, RValue* out) { return Real(out, g_RunTiming.fpsReal); }
bool Get_delta_time(int32_t, RValue* out) {
    RValue_SetUndefined(out);
    *out = RValue_Int64(g_RunTiming.deltaTime);
    return true;
}
bool Get_current_time(int32_t, RValue* out) { return Real(out, (double)(Timing_Time() / 1000)); }
std::tm Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
bool Get_current_year(int32_t, RValue* out) { return Real(out, Now().tm_year + 1900); }
bool Get_current_month(int32_t, RValue* out) { return Real(out, Now().tm_mon + 1); }
bool Get_current_day(int32_t, RValue* out) { return Real(out, Now().tm_mday); }
bool Get_current_weekday(int32_t, RValue* out) { return Real(out, Now().tm_wday); }
bool Get_current_hour(int32_t, RValue* out) { return Real(out, Now().tm_hour); }
bool Get_current_minute(int32_t, RValue* out) { return Real(out, Now().tm_min); }
bool Get_current_second(int32_t, RValue* out) { return Real(out, Now().tm_sec); }

// ---- Events, errors, handles --------------------------------------------------
bool Get_event_type(int32_t, RValue* out) { return Real(out, g_CurrentEvent.type); }
bool Get_event_number(int32_t, RValue* out) { return Real(out, g_CurrentEvent.subtype); }
bool Get_event_object(int32_t, RValue* out) { return Real(out, g_CurrentEvent.object); }
bool Get_event_action(int32_t, RValue* out) { return Real(out, 0); }
bool Get_async_load(int32_t, RValue* out) { return Real(out, g_G.asyncLoad); }

bool Get_event_data(int32_t, RValue* out) { return Real(out, g_G.eventData); }
bool Get_iap_data(int32_t, RValue* out) { return Real(out, g_G.iapData); }
void TakeNewErrorReport() {
    const char* text = Error_GetLastText();
    if (Error_HasHappened() && g_G.errorSeen != text) {
        g_G.errorSeen = text;
        g_G.errorLast = text;
        g_G.errorOccurred = true;
    }
}
bool Get_error_occurred(int32_t, RValue* out) {
    TakeNewErrorReport();
    RValue_SetUndefined(out);
    *out = RValue_Bool(g_G.errorOccurred);
    return true;
}
bool Set_error_occurred(int32_t, const RValue* v) {
    TakeNewErrorReport();
    g_G.errorOccurred = ToReal(v) >= 0.5;
    return true;
}
bool Get_error_last(int32_t, RValue* out) {
    TakeNewErrorReport();
    return Text(out, g_G.errorLast);
}
bool Set_error_last(int32_t, const RValue* v) {
    TakeNewErrorReport();
    g_G.errorLast = RValue_Kind(*v) == VALUE_STRING ? RValue_Text(v) : RValue_ToText(v);
    return true;
}
bool Get_application_surface(int32_t, RValue* out) { return Real(out, g_AppSurfaceState.id); }
bool Get_display_aa(int32_t, RValue* out) { return Real(out, g_G.displayAA); }
bool Get_font_texture_page_size(int32_t, RValue* out) {
    RValue_SetUndefined(out);
    *out = RValue_Int64(Font_GetGlyphCacheTextureSize());
    return true;
}
bool Set_font_texture_page_size(int32_t, const RValue* v) {
    Font_SetGlyphCacheTextureSize(RValue_ToInt32(v));
    return true;
}

// The six rollback variables, answered by the rollback manager.
template <int N>
bool Get_rollback(int32_t, RValue* out) {
    static const char* const kNames[] = {"rollback_current_frame", "rollback_confirmed_frame", "rollback_event_id",
                                         "rollback_event_param",   "rollback_game_running",    "rollback_api_server"};
    return Rollback_GetVariable(kNames[N], out);
}

const std::unordered_map<std::string, Source>& Sources() {
    static const std::unordered_map<std::string, Source> table = {
        {"room", {Get_room, Set_room}},
        {"room_first", {Get_room_first, nullptr}},
        {"room_last", {Get_room_last, nullptr}},
        {"room_width", {Get_room_width, Set_room_width}},
        {"room_height", {Get_room_height, Set_room_height}},
        {"room_speed", {Get_room_speed, Set_room_speed}},
        {"room_persistent", {Get_room_persistent, Set_room_persistent}},
        {"room_caption", {Get_room_caption, Set_room_caption}},
        {"background_color", {Get_background_colour, Set_background_colour}},
        {"background_colour", {Get_background_colour, Set_background_colour}},
        {"background_showcolor", {Get_background_showcolour, Set_background_showcolour}},
        {"background_showcolour", {Get_background_showcolour, Set_background_showcolour}},
        {"view_enabled", {Get_view_enabled, Set_view_enabled}},
        {"view_current", {Get_view_current, nullptr}},
        {"instance_count", {Get_instance_count, nullptr}},
        {"instance_id", {Get_instance_id, nullptr}},
        {"transition_kind", {Get_transition_kind, Set_transition_kind}},
        {"background_visible", {Get_background_visible, Set_background_visible}},
        {"background_foreground", {Get_background_foreground, Set_background_foreground}},
        {"background_index", {Get_background_index, Set_background_index}},
        {"background_x", {Get_background_x, Set_background_x}},
        {"background_y", {Get_background_y, Set_background_y}},
        {"background_width", {Get_background_size, nullptr}},
        {"background_height", {Get_background_size, nullptr}},
        {"background_htiled", {Get_background_htiled, Set_background_htiled}},
        {"background_vtiled", {Get_background_vtiled, Set_background_vtiled}},
        {"background_xscale", {Get_background_xscale, Set_background_xscale}},
        {"background_yscale", {Get_background_yscale, Set_background_yscale}},
        {"background_hspeed", {Get_background_hspeed, Set_background_hspeed}},
        {"background_vspeed", {Get_background_vspeed, Set_background_vspeed}},
        {"background_blend", {Get_background_blend, Set_background_blend}},
        {"background_alpha", {Get_background_alpha, Set_background_alpha}},
        {"view_visible", {Get_view_visible, Set_view_visible}},
        {"view_xview", {Get_view_xview, Set_view_xview}},
        {"view_yview", {Get_view_yview, Set_view_yview}},
        {"view_wview", {Get_view_wview, Set_view_wview}},
        {"view_hview", {Get_view_hview, Set_view_hview}},
        {"view_xport", {Get_view_xport, Set_view_xport}},
        {"view_yport", {Get_view_yport, Set_view_yport}},
        {"view_wport", {Get_view_wport, Set_view_wport}},
        {"view_hport", {Get_view_hport, Set_view_hport}},
        {"view_angle", {Get_view_angle, Set_view_angle}},
        {"view_hborder", {Get_view_hborder, Set_view_hborder}},
        {"view_vborder", {Get_view_vborder, Set_view_vborder}},
        {"view_hspeed", {Get_view_hspeed, Set_view_hspeed}},
        {"view_vspeed", {Get_view_vspeed, Set_view_vspeed}},
        {"view_object", {Get_view_object, Set_view_object}},
        {"view_surface_id", {Get_view_surface_id, Set_view_surface_id}},
        {"view_camera", {Get_view_camera, Set_view_camera}},
        {"score", {Get_score, Set_score}},
        {"lives", {Get_lives, Set_lives}},
        {"health", {Get_health, Set_health}},
        {"show_score", {Get_show_score, Set_show_score}},
        {"show_lives", {Get_show_lives, Set_show_lives}},
        {"show_health", {Get_show_health, Set_show_health}},
        {"caption_score", {Get_caption_score, Set_caption_score}},
        {"caption_lives", {Get_caption_lives, Set_caption_lives}},
        {"caption_health", {Get_caption_health, Set_caption_health}},
        {"cursor_sprite", {Get_cursor_sprite, Set_cursor_sprite}},
        {"game_id", {Get_game_id, nullptr}},
        {"game_display_name", {Get_game_display_name, nullptr}},
        {"game_project_name", {Get_game_project_name, nullptr}},
        {"game_save_id", {Get_game_save_id, nullptr}},
        {"working_directory", {Get_working_directory, nullptr}},
        {"temp_directory", {Get_temp_directory, nullptr}},
        {"program_directory", {Get_program_directory, nullptr}},
        {"mouse_x", {Get_mouse_x, nullptr}},
        {"mouse_y", {Get_mouse_y, nullptr}},
        {"mouse_button", {Get_mouse_button, Set_mouse_button}},
        {"mouse_lastbutton", {Get_mouse_lastbutton, Set_mouse_lastbutton}},
        {"keyboard_key", {Get_keyboard_key, Set_keyboard_key}},
        {"keyboard_lastkey", {Get_keyboard_lastkey, Set_keyboard_lastkey}},
        {"keyboard_lastchar", {Get_keyboard_lastchar, Set_keyboard_lastchar}},
        {"keyboard_string", {Get_keyboard_string, Set_keyboard_string}},
        {"fps", {Get_fps, nullptr}},
        {"fps_real", {Get_fps_real, nullptr}},
        {"delta_time", {Get_delta_time, nullptr}},
        {"current_time", {Get_current_time, nullptr}},
        {"current_year", {Get_current_year, nullptr}},
        {"current_month", {Get_current_month, nullptr}},
        {"current_day", {Get_current_day, nullptr}},
        {"current_weekday", {Get_current_weekday, nullptr}},
        {"current_hour", {Get_current_hour, nullptr}},
        {"current_minute", {Get_current_minute, nullptr}},
        {"current_second", {Get_current_second, nullptr}},
        {"event_type", {Get_event_type, nullptr}},
        {"event_number", {Get_event_number, nullptr}},
        {"event_object", {Get_event_object, nullptr}},
        {"event_action", {Get_event_action, nullptr}},
        {"async_load", {Get_async_load, nullptr}},
        {"event_data", {Get_event_data, nullptr}},
        {"iap_data", {Get_iap_data, nullptr}},
        {"error_occurred", {Get_error_occurred, Set_error_occurred}},
        {"error_last", {Get_error_last, Set_error_last}},
        {"application_surface", {Get_application_surface, nullptr}},
        {"display_aa", {Get_display_aa, nullptr}},
        {"font_texture_page_size", {Get_font_texture_page_size, Set_font_texture_page_size}},
        {"rollback_current_frame", {Get_rollback<0>, nullptr}},
        {"rollback_confirmed_frame", {Get_rollback<1>, nullptr}},
        {"rollback_event_id", {Get_rollback<2>, nullptr}},
        {"rollback_event_param", {Get_rollback<3>, nullptr}},
        {"rollback_game_running", {Get_rollback<4>, nullptr}},
        {"rollback_api_server", {Get_rollback<5>, nullptr}},
    };
    return table;
}

bool HookGet(const char* name, int32_t index, RValue* out) {
    if (!name) return false;
    auto it = Sources().find(name);
    return it != Sources().end() && it->second.get && it->second.get(index, out);
}

bool HookSet(const char* name, int32_t index, const RValue* value) {
    if (!name) return false;
    auto it = Sources().find(name);
    if (it == Sources().end()) return false;
    return it->second.set ? it->second.set(index, value) : true;  // read-only: the write is refused
}

void FreeCaption(RValue& caption) {
    if (RValue_Kind(caption) != VALUE_UNSET) RValue_Free(&caption);
    caption = RValue_Unset();
}

}  // namespace

void GlobalVariables_Install() {
    g_RoomsUpcalls.globalGet = HookGet;
    g_RoomsUpcalls.globalSet = HookSet;
}

void GlobalVariables_Reset() {
    GlobalVariables_Free();
    g_G = GlobalState();
    Global_SetViewCurrent(0);
    RValue_InitStringCopy(&g_G.captionScore, "Score: ");
    RValue_InitStringCopy(&g_G.captionLives, "Lives: ");
    RValue_InitStringCopy(&g_G.captionHealth, "Health: ");
}

void GlobalVariables_PrepareGame() {
    g_G.transitionKind = 0;
    g_G.score = 0;
    g_G.lives = -1;
    g_G.cursorSprite = -1;
}

void GlobalVariables_Free() {
    FreeCaption(g_G.captionScore);
    FreeCaption(g_G.captionLives);
    FreeCaption(g_G.captionHealth);
}

int32_t Global_GetScore() { return g_G.score; }
int32_t Global_GetLives() { return g_G.lives; }
double Global_GetHealth() { return g_G.health; }
int32_t Global_GetTransitionKind() { return g_G.transitionKind; }
int32_t Global_GetCursorSprite() { return g_G.cursorSprite; }

void Global_SetAsyncLoad(int32_t map) { g_G.asyncLoad = map; }
void Global_SetEventData(int32_t map) { g_G.eventData = map; }
int32_t Global_GetAsyncLoad() { return g_G.asyncLoad; }
int32_t Global_GetEventData() { return g_G.eventData; }
