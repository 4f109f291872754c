// The audio builtins: short wrappers that check and convert arguments, call
// the engine and set the result. Under no-audio nearly all of them return at
// once and leave the result undefined.
#include <cstdio>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/Audio_Recording.h"
#include "runtime/audio/Audio_ScriptValue.h"
#include "runtime/audio/Effects/AudioEffectStruct.h"

namespace {

// Arguments past the count the caller gave read as absent. Routines that read
// more than they register take theirs through these.
bool Has(int argc, const RValue* args, int n) {
    if (n >= argc || !args) return false;
    uint32_t kind = RValue_Kind(args[n]);
    return kind != VALUE_UNDEFINED && kind != VALUE_UNSET;
}
int32_t Int(int argc, RValue* args, int n, int32_t fallback = 0) { return n < argc ? Arg_GetInt32(args, n) : fallback; }
double Real(int argc, RValue* args, int n, double fallback = 0.0) { return n < argc ? Arg_GetReal(args, n) : fallback; }
float Float(int argc, RValue* args, int n, float fallback = 0.0f) { return n < argc ? Arg_GetFloat(args, n) : fallback; }

bool Off() { return Audio_IsNoAudio(); }
void SetReal(RValue* r, double d) { *r = RValue_Real(d); }

// ---- playing -----------------------------------------------------------------------

void ReadOptional(SoundPlayRequest* r, int argc, RValue* args, int first) {
    if (Has(argc, args, first)) r->gain = Arg_GetFloat(args, first);
    if (Has(argc, args, first + 1)) r->offset = Arg_GetFloat(args, first + 1);
    if (Has(argc, args, first + 2)) r->pitch = Arg_GetFloat(args, first + 2);
    if (Has(argc, args, first + 3)) r->listenerMask = Arg_GetUInt32(args, first + 3);
}

BUILTIN(F_audio_play_sound) {
    if (Off()) return;
    if (argc < 3) {
        Error_Raise("audio_play_sound requires at least 3 arguments");
        return;
    }
    SoundPlayRequest r;
    r.kind = PLAY_PLAIN;
    r.soundId = Arg_GetInt32(args, 0);
    r.priority = (float)Arg_GetReal(args, 1);
    r.loop = Arg_GetBool(args, 2);
    Audio_ResolveRequest(&r);
    ReadOptional(&r, argc, args, 3);
    SetReal(result, Audio_PlaySound(&r));
}

BUILTIN(F_audio_play_sound_on) {
    if (Off()) return;
    if (argc < 4) {
        Error_Raise("audio_play_sound_on requires at least 4 arguments");
        return;
    }
    SoundPlayRequest r;
    r.kind = PLAY_ON_EMITTER;
    r.emitterIndex = Arg_GetInt32(args, 0);
    r.soundId = Arg_GetInt32(args, 1);
    r.loop = Arg_GetBool(args, 2);
    r.priority = (float)Arg_GetReal(args, 3);
    Audio_ResolveRequest(&r);
    ReadOptional(&r, argc, args, 4);
    SetReal(result, Audio_PlaySound(&r));
}

BUILTIN(F_audio_play_sound_at) {
    if (Off()) return;
    if (argc < 9) {
        Error_Raise("audio_play_sound_at requires at least 9 arguments");
        return;
    }
    SoundPlayRequest r;
    r.kind = PLAY_AT;
    r.soundId = Arg_GetInt32(args, 0);
    r.x = Arg_GetFloat(args, 1);
    r.y = Arg_GetFloat(args, 2);
    r.z = Arg_GetFloat(args, 3);
    r.falloffRef = Arg_GetFloat(args, 4);
    r.falloffMax = Arg_GetFloat(args, 5);
    r.falloffFactor = Arg_GetFloat(args, 6);
    r.loop = Arg_GetBool(args, 7);
    r.priority = (float)Arg_GetReal(args, 8);
    Audio_ResolveRequest(&r);
    ReadOptional(&r, argc, args, 9);
    SetReal(result, Audio_PlaySound(&r));
}

// ---- plain wrappers ----------------------------------------------------------------

#define ID_ACTION(fname, call)                 \
    BUILTIN(fname) {                           \
        (void)result;                          \
        if (Off()) return;                     \
        call(Int(argc, args, 0));              \
    }
ID_ACTION(F_audio_stop_sound, Audio_StopSound)
ID_ACTION(F_audio_pause_sound, Audio_PauseSound)
ID_ACTION(F_audio_resume_sound, Audio_ResumeSound)
ID_ACTION(F_audio_emitter_free, Audio_EmitterFree)
ID_ACTION(F_audio_group_stop_all, Audio_StopGroup)
ID_ACTION(F_audio_destroy_sync_group, Audio_DestroySyncGroup)
ID_ACTION(F_audio_start_sync_group, Audio_StartSyncGroup)
ID_ACTION(F_audio_pause_sync_group, Audio_PauseSyncGroup)
ID_ACTION(F_audio_resume_sync_group, Audio_ResumeSyncGroup)
ID_ACTION(F_audio_stop_sync_group, Audio_StopSyncGroup)
ID_ACTION(F_audio_sync_group_debug, Audio_SyncGroupDebug)
ID_ACTION(F_audio_falloff_set_model, Audio_SetFalloffModel)
ID_ACTION(F_audio_channel_num, Audio_SetChannelCount)

#define ID_REAL(fname, expr)                         \
    BUILTIN(fname) {                                 \
        if (Off()) return;                           \
        int32_t id = Int(argc, args, 0);             \
        (void)id;                                    \
        SetReal(result, (double)(expr));             \
    }
ID_REAL(F_audio_is_playing, Audio_IsPlaying(id) ? 1 : 0)
ID_REAL(F_audio_is_paused, Audio_IsPaused(id) ? 1 : 0)
ID_REAL(F_audio_exists, Audio_Exists(id) ? 1 : 0)
ID_REAL(F_audio_get_type, Audio_GetType(id))
ID_REAL(F_audio_emitter_exists, Audio_EmitterExists(id) ? 1 : 0)
ID_REAL(F_audio_sound_length, Audio_SoundLength(id))
ID_REAL(F_audio_emitter_get_gain, Audio_EmitterGet(id, 0))
ID_REAL(F_audio_emitter_get_pitch, Audio_EmitterGet(id, 1))
ID_REAL(F_audio_emitter_get_x, Audio_EmitterGet(id, 2))
ID_REAL(F_audio_emitter_get_y, Audio_EmitterGet(id, 3))
ID_REAL(F_audio_emitter_get_z, Audio_EmitterGet(id, 4))
ID_REAL(F_audio_emitter_get_vx, Audio_EmitterGet(id, 5))
ID_REAL(F_audio_emitter_get_vy, Audio_EmitterGet(id, 6))
ID_REAL(F_audio_emitter_get_vz, Audio_EmitterGet(id, 7))
ID_REAL(F_audio_emitter_get_listener_mask, Audio_EmitterGet(id, 8))
ID_REAL(F_audio_listener_get_data, Audio_ListenerGetData(id))
ID_REAL(F_audio_get_master_gain, Audio_ListenerGetGain(id))
ID_REAL(F_audio_sound_get_gain, Audio_GetSoundGain(id))
ID_REAL(F_audio_sound_get_pitch, Audio_GetSoundPitch(id))
ID_REAL(F_audio_sound_get_track_position, Audio_GetTrackPos(id))
ID_REAL(F_audio_group_load, AudioGroup_LoadFile(id) ? 1 : 0)
ID_REAL(F_audio_group_unload, AudioGroup_Unload(id) ? 1 : 0)
ID_REAL(F_audio_group_is_loaded, Audio_GroupIsLoaded(id) ? 1 : 0)
ID_REAL(F_audio_group_load_progress, AudioGroup_LoadProgress(id))
ID_REAL(F_audio_group_get_gain, Audio_GetGroupGain(id))
ID_REAL(F_audio_free_buffer_sound, Audio_FreeBufferSound(id))
ID_REAL(F_audio_free_play_queue, Audio_FreePlayQueue(id))
ID_REAL(F_audio_sound_get_listener_mask, Audio_GetVoiceListenerMask(id))
ID_REAL(F_audio_get_listener_info, Audio_ListenerInfo(id))
ID_REAL(F_audio_sync_group_get_track_pos, Audio_SyncGroupTrackPos(id))
ID_REAL(F_audio_sync_group_is_playing, Audio_SyncGroupIsPlaying(id) ? 1 : 0)
ID_REAL(F_audio_sync_group_is_paused, Audio_SyncGroupIsPaused(id) ? 1 : 0)
ID_REAL(F_audio_destroy_stream, Audio_DestroyStream(id))
ID_REAL(F_audio_create_sync_group, Audio_CreateSyncGroup(Real(argc, args, 0) > 0.0))
ID_REAL(F_audio_emitter_create, Audio_EmitterCreate())
ID_REAL(F_audio_system, Audio_IsAvailable() ? 1 : 0)
ID_REAL(F_audio_get_listener_mask, Audio_GetGlobalListenerMask())
ID_REAL(F_audio_get_listener_count, 1)

BUILTIN(F_audio_system_is_available) {
    *result = RValue_Bool(true);
}

BUILTIN(F_audio_sound_is_playable) { SetReal(result, Audio_Exists(Int(argc, args, 0)) ? 1 : 0); }

BUILTIN(F_audio_get_name) {
    if (Off()) return;
    RValue_InitStringCopy(result, Audio_GetName(Int(argc, args, 0)));
}

BUILTIN(F_audio_group_name) {
    if (Off()) return;
    RValue_InitStringCopy(result, AudioGroup_GetName(Int(argc, args, 0)));
}

BUILTIN(F_audio_sound_gain) {
    (void)result;
    if (Off()) return;
    Audio_SetGain(Int(argc, args, 0), Float(argc, args, 1), (int64_t)Real(argc, args, 2));
}

BUILTIN(F_audio_sound_pitch) {
    (void)result;
    if (Off()) return;
    Audio_SetPitch(Int(argc, args, 0), Float(argc, args, 1, 1.0f));
}

BUILTIN(F_audio_sound_set_track_position) {
    (void)result;
    if (Off()) return;
    Audio_SetTrackPosition(Int(argc, args, 0), Float(argc, args, 1));
}

BUILTIN(F_audio_stop_all) {
    if (Off()) return;
    Audio_StopAll(false);
}
BUILTIN(F_audio_pause_all) {
    if (Off()) return;
    Audio_PauseAll();
}
BUILTIN(F_audio_resume_all) {
    if (Off()) return;
    Audio_ResumeAll();
}

BUILTIN(F_audio_group_set_gain) {
    (void)result;
    if (Off()) return;
    Audio_SetGroupGain(Int(argc, args, 0), Float(argc, args, 1), (int64_t)Real(argc, args, 2));
}

// ---- emitters and listener --------------------------------------------------------

BUILTIN(F_audio_emitter_position) {
    (void)result;
    if (Off()) return;
    Audio_EmitterSetPosition(Int(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(F_audio_emitter_velocity) {
    (void)result;
    if (Off()) return;
    Audio_EmitterSetVelocity(Int(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(F_audio_emitter_gain) {
    (void)result;
    if (Off()) return;
    Audio_EmitterSetGain(Int(argc, args, 0), Float(argc, args, 1));
}
BUILTIN(F_audio_emitter_pitch) {
    (void)result;
    if (Off()) return;
    Audio_EmitterSetPitch(Int(argc, args, 0), Float(argc, args, 1));
}
BUILTIN(F_audio_emitter_falloff) {
    (void)result;
    if (Off()) return;
    Audio_EmitterSetFalloff(Int(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(F_audio_emitter_set_listener_mask) {
    (void)result;
    if (Off()) return;
    Audio_EmitterSetListenerMask(Int(argc, args, 0), argc > 1 ? Arg_GetUInt32(args, 1) : 1u);
}

BUILTIN(F_audio_listener_position) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetPosition(0, Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(F_audio_listener_velocity) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetVelocity(0, Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2));
}
BUILTIN(F_audio_listener_orientation) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetOrientation(0, Float(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2),
                                 Float(argc, args, 3), Float(argc, args, 4), Float(argc, args, 5));
}
BUILTIN(F_audio_listener_set_position) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetPosition(Int(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(F_audio_listener_set_velocity) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetVelocity(Int(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3));
}
BUILTIN(F_audio_listener_set_orientation) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetOrientation(Int(argc, args, 0), Float(argc, args, 1), Float(argc, args, 2), Float(argc, args, 3),
                                 Float(argc, args, 4), Float(argc, args, 5), Float(argc, args, 6));
}
BUILTIN(F_audio_master_gain) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetGain(0, Float(argc, args, 0));
}
BUILTIN(F_audio_set_master_gain) {
    (void)result;
    if (Off()) return;
    Audio_ListenerSetGain(Int(argc, args, 0), Float(argc, args, 1));
}
BUILTIN(F_audio_sound_set_listener_mask) {
    (void)result;
    if (Off()) return;
    Audio_SetVoiceListenerMask(Int(argc, args, 0), argc > 1 ? Arg_GetUInt32(args, 1) : 1u);
}
BUILTIN(F_audio_set_listener_mask) {
    (void)result;
    if (Off()) return;
    Audio_SetGlobalListenerMask(argc > 0 ? Arg_GetUInt32(args, 0) : 1u);
}

// ---- buffer sounds, queues, streams, sync groups -----------------------------------

BUILTIN(F_audio_create_buffer_sound) {
    if (Off()) return;
    SetReal(result, Audio_CreateBufferSound(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2),
                                            Int(argc, args, 3), Int(argc, args, 4), Int(argc, args, 5)));
}
BUILTIN(F_audio_create_play_queue) {
    if (Off()) return;
    SetReal(result, Audio_CreatePlayQueue(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2)));
}
BUILTIN(F_audio_queue_sound) {
    if (Off()) return;
    SetReal(result, Audio_QueueBuffer(Int(argc, args, 0), Int(argc, args, 1), Int(argc, args, 2), Int(argc, args, 3)));
}
BUILTIN(F_audio_create_stream) {
    if (Off()) return;
    SetReal(result, Audio_CreateStream(argc > 0 ? Arg_GetString(args, 0) : ""));
}
BUILTIN(F_audio_play_in_sync_group) {
    if (Off()) return;
    SetReal(result, Audio_PlayInSyncGroup(Int(argc, args, 0), Int(argc, args, 1)));
}

// ---- recording ---------------------------------------------------------------------

BUILTIN(F_audio_get_recorder_count) {
    if (Off()) return;
    (void)argc, (void)args;
    SetReal(result, Audio_RecorderCount());
}
BUILTIN(F_audio_get_recorder_info) {
    if (Off()) return;
    SetReal(result, Audio_RecorderInfo(Int(argc, args, 0)));
}
BUILTIN(F_audio_start_recording) {
    if (Off()) return;
    SetReal(result, Audio_StartRecording(Int(argc, args, 0)));
}
// Runs under no-audio too: a recording needs no output device.
BUILTIN(F_audio_stop_recording) { SetReal(result, Audio_StopRecording(Int(argc, args, 0))); }

// ---- buses and effects ---------------------------------------------------------------

bool EffectsRefused() {
    if (Audio_EffectsEnabled()) return false;
    Error_Raise("Audio effects are disabled\n");
    return true;
}

BUILTIN(F_audio_bus_create) {
    if (EffectsRefused() || Off()) return;
    AudioBusManager* m = AudioBusManager::Instance();
    if (!m) return;
    *result = AudioValue_Struct(m->CreateBus());
}

BUILTIN(F_audio_effect_create) {
    if (EffectsRefused() || Off()) return;
    uint32_t type = argc > 0 ? Arg_GetUInt32(args, 0) : 0xFFFFFFFFu;
    if (type > 5) return;
    if (AudioEffectStruct* e = AudioEffectStruct_Create((int32_t)type)) *result = AudioValue_Struct(e);
}

BUILTIN(F_audio_emitter_bus) {
    (void)result;
    if (EffectsRefused() || Off()) return;
    if (argc > 1) Audio_EmitterSetBus(Int(argc, args, 0), &args[1]);
}

BUILTIN(F_audio_emitter_get_bus) {
    if (EffectsRefused() || Off()) return;
    Audio_EmitterGetBus(Int(argc, args, 0), result);
}

// ---- the rest -------------------------------------------------------------------------

#define DEPRECATED(fname, text)          \
    BUILTIN(fname) {                     \
        if (Off()) return;               \
        Audio_ConsolePrintf(text);       \
    }
DEPRECATED(F_audio_play_music, "audio_play_music :: deprecated function\n")
DEPRECATED(F_audio_stop_music, "audio_stop_music :: deprecated function\n")
DEPRECATED(F_audio_pause_music, "audio_pause_music :: deprecated function\n")
DEPRECATED(F_audio_resume_music, "audio_resume_music :: deprecated function\n")
DEPRECATED(F_audio_music_gain, "audio_music_gain :: deprecated function\n")

BUILTIN(F_audio_music_is_playing) {
    if (Off()) return;
    Audio_ConsolePrintf("audio_music_is_playing :: deprecated function\n");
    SetReal(result, 0);
}

BUILTIN(F_audio_debug) {
    (void)result;
    if (Off()) return;
    Audio_SetDebugOverlayFlags(Real(argc, args, 0) > 0.0 ? 16 : 0);
}

// The multimedia command interface does not exist here: every command
// answers with an empty reply.
BUILTIN(F_MCI_command) {
    (void)argc, (void)args;
    RValue_InitStringCopy(result, "");
}

}  // namespace

void Audio_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"MCI_command", F_MCI_command, 1},
        {"audio_listener_position", F_audio_listener_position, 3},
        {"audio_listener_velocity", F_audio_listener_velocity, 3},
        {"audio_listener_orientation", F_audio_listener_orientation, 6},
        {"audio_emitter_position", F_audio_emitter_position, 4},
        {"audio_emitter_velocity", F_audio_emitter_velocity, 4},
        {"audio_system", F_audio_system, 0},
        {"audio_emitter_create", F_audio_emitter_create, 0},
        {"audio_emitter_free", F_audio_emitter_free, 1},
        {"audio_play_sound", F_audio_play_sound, -1},
        {"audio_play_sound_on", F_audio_play_sound_on, -1},
        {"audio_play_sound_at", F_audio_play_sound_at, -1},
        {"audio_falloff_set_model", F_audio_falloff_set_model, 1},
        {"audio_stop_sound", F_audio_stop_sound, 1},
        {"audio_pause_sound", F_audio_pause_sound, 1},
        {"audio_resume_sound", F_audio_resume_sound, 1},
        {"audio_pause_all", F_audio_pause_all, 0},
        {"audio_resume_all", F_audio_resume_all, 0},
        {"audio_is_playing", F_audio_is_playing, 1},
        {"audio_is_paused", F_audio_is_paused, 1},
        {"audio_exists", F_audio_exists, 1},
        {"audio_system_is_available", F_audio_system_is_available, 0},
        {"audio_sound_is_playable", F_audio_sound_is_playable, 1},
        {"audio_master_gain", F_audio_master_gain, 1},
        {"audio_emitter_exists", F_audio_emitter_exists, 1},
        {"audio_get_type", F_audio_get_type, 1},
        {"audio_emitter_gain", F_audio_emitter_gain, 2},
        {"audio_emitter_pitch", F_audio_emitter_pitch, 2},
        {"audio_emitter_falloff", F_audio_emitter_falloff, 4},
        {"audio_channel_num", F_audio_channel_num, 1},
        {"audio_play_music", F_audio_play_music, 2},
        {"audio_stop_music", F_audio_stop_music, 0},
        {"audio_pause_music", F_audio_pause_music, 0},
        {"audio_resume_music", F_audio_resume_music, 0},
        {"audio_music_is_playing", F_audio_music_is_playing, 0},
        {"audio_music_gain", F_audio_music_gain, 2},
        {"audio_sound_gain", F_audio_sound_gain, 3},
        {"audio_sound_pitch", F_audio_sound_pitch, 2},
        {"audio_stop_all", F_audio_stop_all, 0},
        {"audio_sound_length", F_audio_sound_length, 1},
        {"audio_emitter_get_gain", F_audio_emitter_get_gain, 1},
        {"audio_emitter_get_pitch", F_audio_emitter_get_pitch, 1},
        {"audio_emitter_get_x", F_audio_emitter_get_x, 1},
        {"audio_emitter_get_y", F_audio_emitter_get_y, 1},
        {"audio_emitter_get_z", F_audio_emitter_get_z, 1},
        {"audio_emitter_get_vx", F_audio_emitter_get_vx, 1},
        {"audio_emitter_get_vy", F_audio_emitter_get_vy, 1},
        {"audio_emitter_get_vz", F_audio_emitter_get_vz, 1},
        {"audio_listener_set_position", F_audio_listener_set_position, 4},
        {"audio_listener_set_velocity", F_audio_listener_set_velocity, 4},
        {"audio_listener_set_orientation", F_audio_listener_set_orientation, 7},
        {"audio_listener_get_data", F_audio_listener_get_data, 1},
        {"audio_set_master_gain", F_audio_set_master_gain, 2},
        {"audio_get_master_gain", F_audio_get_master_gain, 1},
        {"audio_sound_get_gain", F_audio_sound_get_gain, 1},
        {"audio_sound_get_pitch", F_audio_sound_get_pitch, 1},
        {"audio_get_name", F_audio_get_name, 1},
        {"audio_sound_set_track_position", F_audio_sound_set_track_position, 2},
        {"audio_sound_get_track_position", F_audio_sound_get_track_position, 1},
        {"audio_group_load", F_audio_group_load, 1},
        {"audio_group_unload", F_audio_group_unload, 1},
        {"audio_group_is_loaded", F_audio_group_is_loaded, 1},
        {"audio_group_load_progress", F_audio_group_load_progress, 1},
        {"audio_group_name", F_audio_group_name, 1},
        {"audio_group_stop_all", F_audio_group_stop_all, 1},
        {"audio_group_set_gain", F_audio_group_set_gain, 3},
        {"audio_group_get_gain", F_audio_group_get_gain, 1},
        {"audio_create_buffer_sound", F_audio_create_buffer_sound, 6},
        {"audio_free_buffer_sound", F_audio_free_buffer_sound, 1},
        {"audio_create_play_queue", F_audio_create_play_queue, 3},
        {"audio_free_play_queue", F_audio_free_play_queue, 0},
        {"audio_queue_sound", F_audio_queue_sound, 4},
        {"audio_start_recording", F_audio_start_recording, 1},
        {"audio_stop_recording", F_audio_stop_recording, 1},
        {"audio_get_recorder_count", F_audio_get_recorder_count, 0},
        {"audio_get_recorder_info", F_audio_get_recorder_info, 1},
        {"audio_sound_get_listener_mask", F_audio_sound_get_listener_mask, 1},
        {"audio_sound_set_listener_mask", F_audio_sound_set_listener_mask, 2},
        {"audio_emitter_get_listener_mask", F_audio_emitter_get_listener_mask, 1},
        {"audio_emitter_set_listener_mask", F_audio_emitter_set_listener_mask, 2},
        {"audio_get_listener_mask", F_audio_get_listener_mask, 0},
        {"audio_set_listener_mask", F_audio_set_listener_mask, 1},
        {"audio_get_listener_info", F_audio_get_listener_info, 0},
        {"audio_get_listener_count", F_audio_get_listener_count, 0},
        {"audio_create_sync_group", F_audio_create_sync_group, 1},
        {"audio_destroy_sync_group", F_audio_destroy_sync_group, 1},
        {"audio_play_in_sync_group", F_audio_play_in_sync_group, 4},
        {"audio_start_sync_group", F_audio_start_sync_group, 1},
        {"audio_pause_sync_group", F_audio_pause_sync_group, 1},
        {"audio_resume_sync_group", F_audio_resume_sync_group, 1},
        {"audio_stop_sync_group", F_audio_stop_sync_group, 1},
        {"audio_sync_group_get_track_pos", F_audio_sync_group_get_track_pos, 1},
        {"audio_sync_group_debug", F_audio_sync_group_debug, 1},
        {"audio_sync_group_is_playing", F_audio_sync_group_is_playing, 1},
        {"audio_sync_group_is_paused", F_audio_sync_group_is_paused, 1},
        {"audio_create_stream", F_audio_create_stream, 1},
        {"audio_destroy_stream", F_audio_destroy_stream, 1},
        {"audio_bus_create", F_audio_bus_create, 0},
        {"audio_effect_create", F_audio_effect_create, 1},
        {"audio_emitter_bus", F_audio_emitter_bus, 2},
        {"audio_emitter_get_bus", F_audio_emitter_get_bus, 1},
        {"audio_debug", F_audio_debug, 1},
    };
    Function_AddTable(kBuiltins);
}
