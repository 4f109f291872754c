// Sync groups: several Ogg sounds decoded side by side and mixed, block by
// block, into one 16-bit stream on an AL source of the group's own, so they
// stay in step. Each group has its thread ("Ogg Sync Thread"), driven by
// commands the main thread writes under the group's "OggMutex".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/audio/Audio_Clock.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_DebugOverlay.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr int SYNC_CAPACITY = 32;
enum SyncCommand : int { SYNC_NONE = 0, SYNC_STOP = 1, SYNC_START = 2, SYNC_PAUSE = 3, SYNC_RESUME = 4 };

}  // namespace

class COggSyncGroup {
public:
    OggErrorSink errors;
    bool failed = false;
    std::atomic<bool> stopRequested{false};
    bool started = false;
    std::vector<SOggChannel*> channels;
    int added = 0;
    int index = 0;
    int64_t position = 0;
    int format = AL_FORMAT_STEREO16;
    int rate = 44100;
    int underruns = 0;
    Mutex mutex{};
    CThread* thread = nullptr;
    bool loop = false;
    int command = SYNC_NONE;
    int16_t* mix = nullptr;  // two halves of OGG_BLOCK_BYTES
    unsigned buffers[2] = {0, 0};
    unsigned source = 0;
    int half = 0;

    int16_t* Half(int h) { return mix + (size_t)h * (OGG_BLOCK_BYTES / 2); }
    int InUse() const {
        int n = 0;
        for (int i = 0; i < (int)channels.size(); ++i)
            if (channels[(size_t)i]->reqSound) n = i + 1;
        return n;
    }
    void UpdatePosition() {
        MutexScope guard(&mutex);
        int64_t largest = 0, longest = 0;
        for (int i = 0; i < added && i < (int)channels.size(); ++i) {
            largest = std::max(largest, channels[(size_t)i]->decodedPos);
            if (channels[(size_t)i]->streamLength != INT64_MAX)
                longest = std::max(longest, channels[(size_t)i]->streamLength);
        }
        position = longest > 0 ? std::min(largest, longest) : largest;
    }
    // One block of a channel, mixed into the current half with the gain
    // ramped from the previous block's gain to the sound's gain now.
    int DecodeMix(SOggChannel* c) {
        if (!c->vfOpen || !c->Halves()) return 0;
        char* out = reinterpret_cast<char*>(c->memory + (size_t)c->half * OGG_BLOCK_BYTES);
        int got = 0;
        bool seekedWithoutData = false;
        while (got < OGG_BLOCK_BYTES) {
            int section = 0;
            long r = ov_read(&c->vf, out + got, OGG_BLOCK_BYTES - got, &section);
            if (r < 0) {
                errors.Append("ov_read returned %ld -> %s\n", r, Ogg_ErrorText((int)r));
                return 0;
            }
            if (r == 0) {
                if (c->state != OGG_LOOPING || seekedWithoutData || c->streamLength <= 0 ||
                    c->streamLength == INT64_MAX)
                    break;
                ogg_int64_t at = ov_pcm_tell(&c->vf) % c->streamLength;
                int s = ov_pcm_seek(&c->vf, at);
                if (s != 0) {
                    errors.Append("ov_pcm_seek returned %d -> %s\n", s, Ogg_ErrorText(s));
                    break;
                }
                seekedWithoutData = true;
                continue;
            }
            seekedWithoutData = false;
            got += (int)r;
        }
        if (got <= 0) return 0;
        float g1 = c->sound ? AudioGain_Get(&c->sound->gain) : 1.0f;
        float g0 = c->prevGain;
        int n = got / 2;
        int16_t* dst = Half(half);
        const auto* src = reinterpret_cast<const int16_t*>(out);
        for (int i = 0; i < n; ++i) {
            float g = g0 + (g1 - g0) * (float)i / (float)n;
            int v = (int)(g * src[i]) + dst[i];
            dst[i] = (int16_t)std::min(32767, std::max(-32767, v));
        }
        c->prevGain = g1;
        int channelsOf = std::max(1, c->infoChannels);
        c->decodedPos += got / (channelsOf * 2);
        if (c->state == OGG_LOOPING && c->streamLength > 0 && c->streamLength != INT64_MAX)
            c->decodedPos %= c->streamLength;
        c->half ^= 1;
        return got;
    }
    void DecodeNext() {
        int used = InUse();
        for (int i = 0; i < used; ++i) {
            SOggChannel* c = channels[(size_t)i];
            bool active;
            {
                MutexScope guard(&mutex);
                active = c->active;
            }
            if (!active || !c->vfOpen) continue;
            ++c->blocksPlayed;
            if (ov_pcm_tell(&c->vf) != c->decodedPos && c->decodedPos < c->streamLength)
                ov_pcm_seek(&c->vf, c->decodedPos);
            if (DecodeMix(c) <= 0) c->state = OGG_ENDED;
            if (c->state == OGG_ENDED) {
                c->ClearDecoder();
                c->state = OGG_CLOSED;
                c->blocksPlayed = 0;
                MutexScope guard(&mutex);
                c->active = false;
            }
        }
        UpdatePosition();
    }
    void QueueHalf(unsigned buffer) {
        alBufferData(buffer, format, Half(half), OGG_BLOCK_BYTES, rate);
        half ^= 1;
        alSourceQueueBuffers(source, 1, &buffer);
    }
    void StartPlaying() {
        std::memset(mix, 0, 2 * OGG_BLOCK_BYTES);
        int used = InUse();
        {
            MutexScope guard(&mutex);
            for (int i = 0; i < used; ++i) channels[(size_t)i]->decodedPos = 0;
            position = 0;
        }
        half = 0;
        for (int i = 0; i < used; ++i) {
            SOggChannel* c = channels[(size_t)i];
            if (!c->sound) continue;
            c->prevGain = AudioGain_Get(&c->sound->gain);
            if (!c->OpenCurrent(nullptr)) {
                errors.Append("failed to open stream file!");
                MutexScope guard(&mutex);
                failed = true;
                return;
            }
            {
                MutexScope guard(&mutex);
                c->active = true;
            }
            c->state = loop ? OGG_LOOPING : OGG_PLAYING;
            vorbis_info* info = ov_info(&c->vf, -1);
            c->infoChannels = info ? info->channels : 1;
            c->infoRate = info ? (int)info->rate : 44100;
            c->blocksPlayed = 0;
            c->streamLength = ov_pcm_total(&c->vf, -1);
            c->half = 0;
            if (DecodeMix(c) <= 0) {
                c->ClearDecoder();
                c->state = OGG_CLOSED;
                MutexScope guard(&mutex);
                c->active = false;
            }
        }
        SOggChannel* first = channels.empty() ? nullptr : channels[0];
        format = (first && first->infoChannels == 1) ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        rate = (first && first->infoRate > 0) ? first->infoRate : 44100;
        UpdatePosition();
        alSourceStop(source);
        UnqueueAll();
        alBufferData(buffers[0], format, Half(0), OGG_BLOCK_BYTES, rate);
        half = 1;
        std::memset(Half(1), 0, OGG_BLOCK_BYTES);
        DecodeNext();
        alBufferData(buffers[1], format, Half(1), OGG_BLOCK_BYTES, rate);
        alSourceQueueBuffers(source, 2, buffers);
        alSourcePlay(source);
        alSourcef(source, AL_GAIN, 1.0f);
        half = 0;
    }
    void UnqueueAll() {
        int processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            unsigned id = 0;
            alSourceUnqueueBuffers(source, 1, &id);
        }
    }
    void Pass() {
        int cmd;
        bool stop, fail;
        {
            MutexScope guard(&mutex);
            for (SOggChannel* c : channels)
                if (c->command & OGG_CMD_PLAY) {
                    c->sound = c->reqSound;
                    c->command = 0;
                }
            stop = stopRequested.load();
            fail = failed;
            cmd = command;
        }
        if (stop || fail) return;
        int state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (cmd == SYNC_START) {
            if (state == AL_PLAYING) errors.Append("OggSyncThread already playing, ignoring new play request\n");
            else StartPlaying();
        } else if (cmd == SYNC_STOP) {
            alSourceStop(source);
            UnqueueAll();
        } else if (cmd == SYNC_PAUSE && state == AL_PLAYING) {
            alSourcePause(source);
        } else if (cmd == SYNC_RESUME && state == AL_PAUSED) {
            alSourcePlay(source);
        }
        bool anyActive = false;
        {
            MutexScope guard(&mutex);
            for (SOggChannel* c : channels) anyActive = anyActive || c->active;
        }
        if (cmd != SYNC_STOP && cmd != SYNC_START &&
            (state == AL_PLAYING || (state == AL_STOPPED && anyActive))) {
            int processed = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                unsigned id = 0;
                alSourceUnqueueBuffers(source, 1, &id);
                if (!id) break;
                std::memset(Half(half), 0, OGG_BLOCK_BYTES);
                DecodeNext();
                QueueHalf(id);
            }
            if (state == AL_STOPPED && anyActive) {
                alSourcePlay(source);
                ++underruns;
            }
        }
        MutexScope guard(&mutex);
        if (command == cmd) command = SYNC_NONE;
    }
    void Free() {
        if (source) alDeleteSources(1, &source);
        source = 0;
        for (SOggChannel* c : channels) delete c;
        channels.clear();
        if (buffers[0]) alDeleteBuffers(2, buffers);
        buffers[0] = buffers[1] = 0;
        MemoryManager_Free(mix);
        mix = nullptr;
    }
};

namespace {

int SyncThreadMain(CThread* record) {
    auto* g = static_cast<COggSyncGroup*>(record->data);
    for (;;) {
        int64_t begin = AudioClock_Now();
        {
            MutexScope guard(&g->mutex);
            if (g->stopRequested.load() || g->failed) break;
        }
        g->Pass();
        int64_t wait = 16000 - (AudioClock_Now() - begin);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    alSourceStop(g->source);
    g->UnqueueAll();
    MutexScope guard(&g->mutex);
    for (SOggChannel* c : g->channels) {
        c->ClearDecoder();
        c->state = OGG_CLOSED;
        c->blocksPlayed = 0;
        c->active = false;
    }
    return 0;
}

}  // namespace

COggSyncGroup* SyncGroup_Make(int index, bool loop) {
    auto* g = new COggSyncGroup;
    g->index = index;
    g->loop = loop;
    g->mix = static_cast<int16_t*>(MemoryManager_Alloc(2 * OGG_BLOCK_BYTES));
    alGenSources(1, &g->source);
    alSourcef(g->source, AL_GAIN, 0.0f);
    alSourcei(g->source, AL_DISTANCE_MODEL, 0);
    alSourcei(g->source, AL_SOURCE_DIRECT, 1);
    alSourcei(g->source, AL_SOURCE_RELATIVE, 1);
    alGenBuffers(2, g->buffers);
    for (int i = 0; i < SYNC_CAPACITY; ++i) {
        auto* c = new SOggChannel;
        c->CreateBuffers(-1);
        c->index = -1;
        g->channels.push_back(c);
    }
    Mutex_Init(&g->mutex, "OggMutex");
    g->errors.mutex = &g->mutex;
    g->thread = new CThread;
    g->thread->mutex = new Mutex;
    Mutex_Init(g->thread->mutex, "TermMutex");
    g->started = Thread_Start(g->thread, &SyncThreadMain, g, "Ogg Sync Thread", 0);
    if (!g->started) {
        Audio_ConsolePrintf("Error %d creating ogg thread\n", g->thread->error);
        g->Free();
    }
    return g;
}

void SyncGroup_Shutdown(COggSyncGroup* g) {
    if (!g) return;
    if (g->started) {
        {
            MutexScope guard(&g->mutex);
            g->stopRequested.store(true);
        }
        Thread_Join(g->thread);
        std::string pending = g->errors.Take();
        if (!pending.empty()) Audio_ConsolePrintf("Error (thread index %d): %s", g->index, pending.c_str());
    }
    g->Free();
    if (g->thread) {
        Mutex_Destroy(g->thread->mutex);
        delete g->thread->mutex;
        delete g->thread;
    }
    g->errors.mutex = nullptr;
    Mutex_Destroy(&g->mutex);
    delete g;
}

int SyncGroup_Add(COggSyncGroup* g, cAudio_Sound* sound) {
    int at = g->added;
    if (at >= (int)g->channels.size() || at >= SYNC_CAPACITY) {
        Audio_ConsolePrintf("Too many sounds added to sync group, not adding this one.\n");
        return -1;
    }
    MutexScope guard(&g->mutex);
    SOggChannel* c = g->channels[(size_t)at];
    c->active = true;
    c->command = OGG_CMD_PLAY;
    c->positionSec = 0.0f;
    c->mask = 1;
    c->blocksPlayed = 0;
    c->reqSound = sound;
    ++g->added;
    return at;
}

bool SyncGroup_TakeError(COggSyncGroup* g, int index) {
    std::string pending = g->errors.Take();
    if (!pending.empty()) Audio_ConsolePrintf("Error (thread index %d): %s", index, pending.c_str());
    MutexScope guard(&g->mutex);
    return g->failed;
}

void SyncGroup_Command(COggSyncGroup* g, int command) {
    MutexScope guard(&g->mutex);
    g->command = command;
}

int SyncGroup_State(COggSyncGroup* g) {
    int cmd;
    {
        MutexScope guard(&g->mutex);
        cmd = g->command;
    }
    if (cmd == SYNC_STOP) return 0;
    if (cmd == SYNC_START || cmd == SYNC_RESUME) return 1;
    if (cmd == SYNC_PAUSE) return 2;
    int state = AL_INITIAL;
    if (g->source) alGetSourcei(g->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? 1 : state == AL_PAUSED ? 2 : 0;
}

double SyncGroup_TrackPos(COggSyncGroup* g) {
    int offset = 0;
    if (g->source) alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    int rate = 44100;
    cAudio_Sound* first = g->channels.empty() ? nullptr : g->channels[0]->reqSound;
    if (first) {
        if (first->sampleRate <= 0) Ogg_ResolveStreamPath(first, first->fileName);
        if (first->sampleRate > 0) rate = first->sampleRate;
    }
    int64_t position;
    {
        MutexScope guard(&g->mutex);
        position = g->position;
    }
    return (double)(position + offset) / rate;
}

int SyncGroup_SoundCount(COggSyncGroup* g) { return g->added; }

// ---- the player's sync group operations ------------------------------------------------

int COggAudio::CreateSyncGroup(bool loop) {
    int index = -1;
    for (int i = 0; i < usedGroups && i < (int)groups.size(); ++i)
        if (!groups[(size_t)i]) {
            index = i;
            break;
        }
    if (index < 0) {
        index = usedGroups++;
        if ((size_t)index >= groups.size()) groups.resize(groups.size() + 8, nullptr);
    }
    groups[(size_t)index] = SyncGroup_Make(index, loop);
    return index;
}

void COggAudio::DestroySyncGroup(int index) {
    if (COggSyncGroup* g = Group(index)) {
        SyncGroup_Shutdown(g);
        groups[(size_t)index] = nullptr;
    }
}

void COggAudio::StartSyncGroup(int index) {
    COggSyncGroup* g = Group(index);
    if (g && g->added > 0) SyncGroup_Command(g, SYNC_START);
}
void COggAudio::StopSyncGroup(int index) {
    if (COggSyncGroup* g = Group(index)) SyncGroup_Command(g, SYNC_STOP);
}
void COggAudio::PauseSyncGroup(int index) {
    if (COggSyncGroup* g = Group(index)) SyncGroup_Command(g, SYNC_PAUSE);
}
void COggAudio::ResumeSyncGroup(int index) {
    if (COggSyncGroup* g = Group(index)) SyncGroup_Command(g, SYNC_RESUME);
}
bool COggAudio::IsSyncGroupPlaying(int index) {
    COggSyncGroup* g = Group(index);
    return g && SyncGroup_State(g) == 1;
}
bool COggAudio::IsSyncGroupPaused(int index) {
    COggSyncGroup* g = Group(index);
    return g && SyncGroup_State(g) == 2;
}
double COggAudio::GetSyncGroupTrackPos(int index) {
    COggSyncGroup* g = Group(index);
    return g ? SyncGroup_TrackPos(g) : -1.0;
}

// ---- the debug overlay of one sync group ----

namespace {

const char* SoundNameOf(const cAudio_Sound* sound) {
    if (!sound) return "NULL";
    for (int32_t i = 0; i < g_Audio.sounds.Length(); ++i)
        if (g_Audio.sounds.Get(i) == sound) {
            const char* name = Audio_SoundName(i);
            return name ? name : "NULL";
        }
    return "NULL";
}

}  // namespace

void Audio_DrawSyncGroupDebug(const AudioOverlayDrawer& d) {
    COggAudio* ogg = g_Audio.ogg;
    if (!d.text || !d.rect || !ogg || ogg->debugGroup == -1) return;
    constexpr float kLeft = 10, kTop = 100, kLine = 14, kBox = 100, kBoxStep = 105;
    constexpr uint32_t kOutline = 0xFF000000u, kWhite = 0xFFFFFFFFu, kQuiet = 0xFF808080u, kPaused = 0xFF00FFFFu,
                       kStopped = 0xFF0000FFu, kInitial = 0xFFFFFF00u, kMarker = 0xFF0000FFu;
    char line[256];
    COggSyncGroup* g = ogg->Group(ogg->debugGroup);
    if (!g) {
        std::snprintf(line, sizeof line, "Audio Sync Count %d", ogg->usedGroups);
        d.text(d.user, kLeft, kTop, kOutline, kWhite, line);
        return;
    }
    MutexScope guard(&g->mutex);
    std::snprintf(line, sizeof line, "Audio Sync Count %d Debug %d, %d channels, %d fails", ogg->usedGroups,
                  ogg->debugGroup, g->added, g->underruns);
    d.text(d.user, kLeft, kTop, kOutline, kWhite, line);
    int state = AL_INITIAL, queued = 0, offset = 0;
    if (g->source) {
        alGetSourcei(g->source, AL_SOURCE_STATE, &state);
        alGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    }
    const int outputChannels = g->format == AL_FORMAT_STEREO16 ? 2 : 1;
    float y = kTop + 2 * kLine;
    for (int i = 0; i < queued; ++i) {
        d.rect(d.user, kLeft + (float)i * kBoxStep, y, kBox, kLine, kWhite);
        if (i == 0) {
            const float at = (float)((double)kBox * 2.0 * outputChannels * offset / 16384.0);
            d.rect(d.user, kLeft + std::min(at, kBox - 1), y, 1, kLine, kMarker);
        }
    }
    y += kLine;
    std::snprintf(line, sizeof line, "%d buffers queued", queued);
    d.text(d.user, kLeft, y, kOutline, kWhite, line);
    for (int i = 0; i < g->added && i < (int)g->channels.size(); ++i) {
        const SOggChannel* c = g->channels[(size_t)i];
        y += kLine;
        const cAudio_Sound* sound = c->reqSound;
        uint32_t colour = kInitial;
        if (state == AL_PLAYING) colour = sound && AudioGain_Get(&sound->gain) > 0.01f ? kWhite : kQuiet;
        else if (state == AL_PAUSED) colour = kPaused;
        else if (state == AL_STOPPED) colour = kStopped;
        const long long total = c->vfOpen ? (long long)ov_pcm_total(const_cast<OggVorbis_File*>(&c->vf), -1) : 0;
        const long long length = c->streamLength == INT64_MAX ? 0 : (long long)c->streamLength;
        std::snprintf(line, sizeof line, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", i,
                      SoundNameOf(sound), total, sound ? sound->channels : 0, sound ? sound->sampleRate : 0, length,
                      length > 0 ? (long long)(g->position % length) : (long long)g->position);
        d.text(d.user, kLeft, y, kOutline, colour, line);
    }
}
