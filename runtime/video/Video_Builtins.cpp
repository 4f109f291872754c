// The video builtins, and video_draw's surface and buffer.
#include <string>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/files/LoadSave.h"
#include "runtime/graphics/Surface.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/video/VideoPlayer.h"

namespace {

// What video_draw made: -4 before the first call, -1 once freed.
struct VideoDrawState {
    int32_t surface = -4;
    int32_t buffer = -4;
    int32_t width = -4;
    int32_t height = -4;
};
VideoDrawState g_Draw;

// The status a seek to a negative or out-of-range position reports (-EINVAL).
constexpr unsigned SEEK_INVALID_POSITION = 0xFFFFFFEAu;

void SetTriple(RValue* result, double status, double surface) {
    RValue_Free(result);
    RValue_SetNewArray(result, 3);
    *Array_GetWritableElement(result, 0) = RValue_Real(status);
    *Array_GetWritableElement(result, 1) = RValue_Real(surface);
    *Array_GetWritableElement(result, 2) = RValue_Real(-1);
}

void FreeDrawTargets() {
    if (Surface_Exists(g_Draw.surface)) Surface_Free(g_Draw.surface, true);
    if (Buffer_GetByIndex(g_Draw.buffer)) Buffer_DeleteByIndex(g_Draw.buffer);
    g_Draw.surface = g_Draw.buffer = g_Draw.width = g_Draw.height = -1;
}

// A surface without a depth buffer and a buffer of its bytes; false (both
// freed) when either cannot be made.
bool MakeDrawTargets(int32_t width, int32_t height) {
    bool depth = Surface_GetDepthEnabled();
    Surface_SetDepthEnabled(false);
    g_Draw.surface = Surface_Create(width, height, -1);
    Surface_SetDepthEnabled(depth);
    int64_t bytes = (int64_t)width * height * 4;
    g_Draw.buffer = bytes <= INT32_MAX ? Buffer_Create((int32_t)bytes, 0, 1) : -1;
    if (g_Draw.surface < 0 || g_Draw.buffer < 0) {
        DebugConsole.Output("video_draw: cannot make a %d x %d surface for the video\n", width, height);
        FreeDrawTargets();
        return false;
    }
    return true;
}

BUILTIN(Builtin_video_open) {
    const char* name = Arg_GetString(args, 0);
    if (!name) return;
    // A file beside the program is opened from the program's folder.
    char path[FILE_PATH_CAPACITY];
    if (File_ExistsInBundle(name) && File_ResolveBundlePath(path, (int)sizeof path, name) == 0)
        Video_Open(path);
    else
        Video_Open(name);
    Builtin_SetReal(result, 0);
}

BUILTIN(Builtin_video_close) {
    if (g_VideoPlayer && g_VideoPlayer->session) g_VideoPlayer->state = VIDEO_STATE_CLOSE_REQUESTED;
    Builtin_SetReal(result, 0);
}

BUILTIN(Builtin_video_draw) {
    VideoPlayer* player = g_VideoPlayer;
    if (!player || player->state == VIDEO_STATE_SHUT_DOWN) {
        FreeDrawTargets();
        SetTriple(result, -1, -1);
        return;
    }
    if (!Surface_Exists(g_Draw.surface)) {
        g_Draw.width = g_Draw.height = 1;
        if (Buffer_GetByIndex(g_Draw.buffer)) Buffer_DeleteByIndex(g_Draw.buffer);
        if (!MakeDrawTargets(1, 1)) {
            SetTriple(result, -1, -1);
            return;
        }
        g_Draw.width = g_Draw.height = 1;
        DebugConsole.Output("Surface Created!!! %d", g_Draw.surface);
        DebugConsole.Output("CreateBuffer!!! %d", g_Draw.buffer);
    }
    int32_t width = player->frameWidth, height = player->frameHeight;
    if (width != 0 && height != 0 && (width != g_Draw.width || height != g_Draw.height)) {
        if (Surface_Exists(g_Draw.surface)) {
            Surface_Free(g_Draw.surface, true);
            DebugConsole.Output("Surface Free");
        }
        if (Buffer_GetByIndex(g_Draw.buffer)) {
            Buffer_DeleteByIndex(g_Draw.buffer);
            DebugConsole.Output("Buffer delete");
        }
        if (!MakeDrawTargets(width, height)) {
            SetTriple(result, -1, -1);
            return;
        }
        g_Draw.width = width;
        g_Draw.height = height;
        DebugConsole.Output("Surface Created!!! %d; W: %d H: %d\n", g_Draw.surface, width, height);
        DebugConsole.Output("CreateBuffer!!! %d; size: %d\n", g_Draw.buffer, width * height * 4);
    }
    IBuffer* buffer = Buffer_GetByIndex(g_Draw.buffer);
    if (!buffer || !Video_CopyFrame(buffer->data, g_Draw.width, g_Draw.height)) {
        SetTriple(result, -1, -1);
        return;
    }
    buffer->SetSurface(g_Draw.surface, 0);
    SetTriple(result, 0, g_Draw.surface);
}

BUILTIN(Builtin_video_enable_loop) {
    bool enable = Arg_GetReal(args, 0) > 0.5;
    if (g_VideoPlayer) g_VideoPlayer->loop = enable;
    Builtin_SetReal(result, 0);
}

BUILTIN(Builtin_video_is_looping) { Builtin_SetReal(result, g_VideoPlayer && g_VideoPlayer->loop ? 1 : 0); }

BUILTIN(Builtin_video_get_duration) {
    Builtin_SetReal(result, g_VideoPlayer ? (double)(g_VideoPlayer->duration / 10000) : 0);
}

BUILTIN(Builtin_video_get_position) {
    VideoPlayer* player = g_VideoPlayer;
    Builtin_SetReal(result, player && player->session ? (double)(player->session->Position() / 1000) : 0);
}

BUILTIN(Builtin_video_get_status) {
    int32_t state = g_VideoPlayer ? g_VideoPlayer->state.load() : VIDEO_STATE_NEW;
    double status = state == VIDEO_STATE_OPENING   ? 1
                    : state == VIDEO_STATE_PLAYING ? 2
                    : state == VIDEO_STATE_PAUSED  ? 3
                                                   : 0;
    Builtin_SetReal(result, status);
}

BUILTIN(Builtin_video_get_format) { Builtin_SetReal(result, 0); }

BUILTIN(Builtin_video_get_volume) {
    VideoPlayer* player = g_VideoPlayer;
    bool hasStream = player && player->session && player->session->HasAudio();
    Builtin_SetReal(result, hasStream && player->appliedVolume >= 0 ? player->appliedVolume : 1);
}

BUILTIN(Builtin_video_set_volume) {
    double volume = Arg_GetReal(args, 0);
    if (g_VideoPlayer && volume != g_VideoPlayer->appliedVolume) VideoPlayer_SetVolume(g_VideoPlayer, volume);
    Builtin_SetReal(result, 0);
}

BUILTIN(Builtin_video_pause) {
    if (g_VideoPlayer && g_VideoPlayer->session) g_VideoPlayer->session->Pause();
    Builtin_SetReal(result, 0);
}

BUILTIN(Builtin_video_resume) {
    if (g_VideoPlayer && g_VideoPlayer->session) g_VideoPlayer->session->Start(-1);
    Builtin_SetReal(result, 0);
}

BUILTIN(Builtin_video_seek_to) {
    double ms = Arg_GetReal(args, 0);
    VideoPlayer* player = g_VideoPlayer;
    if (player && player->session) {
        if (!(player->capabilities & VIDEO_CAP_SEEK)) {
            DebugConsole.Output("Error seeking video (No capability)\n");
        } else if (!(ms >= 0) || ms * 10000.0 >= (double)INT64_MAX) {
            DebugConsole.Output("Error seeking video 0x%x\n", SEEK_INVALID_POSITION);
        } else {
            player->session->Start((int64_t)ms * 1000);
        }
    }
    Builtin_SetReal(result, 0);
}

}  // namespace

void Video_Shutdown() {
    Video_ShutdownPlayer();
    FreeDrawTargets();
    g_Draw = VideoDrawState();
}

void Video_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"video_open", Builtin_video_open, 1},
        {"video_close", Builtin_video_close, 0},
        {"video_draw", Builtin_video_draw, 0},
        {"video_set_volume", Builtin_video_set_volume, 1},
        {"video_pause", Builtin_video_pause, 0},
        {"video_resume", Builtin_video_resume, 0},
        {"video_enable_loop", Builtin_video_enable_loop, 1},
        {"video_seek_to", Builtin_video_seek_to, 1},
        {"video_get_duration", Builtin_video_get_duration, 0},
        {"video_get_position", Builtin_video_get_position, 0},
        {"video_get_status", Builtin_video_get_status, 0},
        {"video_get_format", Builtin_video_get_format, 0},
        {"video_is_looping", Builtin_video_is_looping, 0},
        {"video_get_volume", Builtin_video_get_volume, 0},
    };
    Function_AddTable(kBuiltins);
}
