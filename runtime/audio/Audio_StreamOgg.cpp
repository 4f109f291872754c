// The Ogg player: decoder calls, streaming channels and their threads.
#include "runtime/audio/Audio_StreamOgg.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/files/LoadSave.h"
#include "runtime/audio/Audio_Clock.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/GameData.h"

// ---- error texts --------------------------------------------------------------

void OggErrorSink::Append(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (mutex) Mutex_Lock(mutex);
    if (text.size() + std::strlen(line) < 2048) text += line;
    has = true;
    if (mutex) Mutex_Unlock(mutex);
}

std::string OggErrorSink::Take() {
    if (mutex) Mutex_Lock(mutex);
    std::string out;
    out.swap(text);
    has = false;
    if (mutex) Mutex_Unlock(mutex);
    return out;
}

const char* Ogg_ErrorText(int code) {
    switch (code) {
    case -1: return "The call returned a 'false' status.";
    case -3:
        return "There was an interruption in the data (one of: garbage between pages, loss of sync followed by "
               "recapture, or a corrupt page)";
    case -128: return "A read from media returned an error.";
    case -129: return "Internal logic fault; indicates a bug or heap/stack corruption.";
    case -130: return "The bitstream makes use of a feature not implemented in this library version.";
    case -131: return "Invalid argument value.";
    case -132: return "Bitstream/page/packet is not Vorbis data.";
    case -133: return "Invalid Vorbis bitstream header.";
    case -134: return "Vorbis version mismatch.";
    case -135: return "Packet data submitted to vorbis_synthesis is not audio data.";
    case -136: return "Invalid packet submitted to vorbis_synthesis.";
    case -137:
        return "Invalid stream section supplied to libvorbis/libvorbisfile, or the requested link is corrupt.";
    case -138: return "Bitstream is not seekable.";
    default: return "Unknown return/error code.";
    }
}

// ---- memory callbacks -------------------------------------------------------------

size_t Ogg_MemRead(void* destination, size_t size, size_t count, void* source) {
    auto* c = static_cast<SOggChannel*>(source);
    if (!c || !c->memData || c->readOffset >= c->memSize) return 0;
    size_t want = size * count;
    size_t n = std::min<size_t>(want, c->memSize - c->readOffset);
    std::memcpy(destination, c->memData + c->readOffset, n);
    c->readOffset += (uint32_t)n;
    return n;
}

int Ogg_MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* c = static_cast<SOggChannel*>(source);
    if (!c) return -1;
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = (int64_t)c->readOffset + offset; break;
    case SEEK_END: target = (int64_t)c->memSize - offset; break;
    default: return -1;
    }
    if (target < 0) {
        c->readOffset = 0;
        return -1;
    }
    if (target > (int64_t)c->memSize) {
        c->readOffset = c->memSize;
        return -1;
    }
    c->readOffset = (uint32_t)target;
    return 0;
}

int Ogg_MemClose(void*) { return 0; }
long Ogg_MemTell(void* source) { return source ? (long)static_cast<SOggChannel*>(source)->readOffset : 0; }

namespace {

const ov_callbacks kMemoryCallbacks = {&Ogg_MemRead, &Ogg_MemSeek, &Ogg_MemClose, &Ogg_MemTell};

void CheckAL(OggErrorSink* sink, const char* label) {
    int e = alGetError();
    if (e != AL_NO_ERROR && sink) sink->Append("OpenAL error: %d (%s)\n", e, label);
}

int SourceState(int64_t source) {
    int state = AL_INITIAL;
    if (source >= 0) alGetSourcei((unsigned)source, AL_SOURCE_STATE, &state);
    return state;
}

void UnqueueAll(int64_t source) {
    if (source < 0) return;
    int processed = 0;
    alGetSourcei((unsigned)source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        unsigned id = 0;
        alSourceUnqueueBuffers((unsigned)source, 1, &id);
    }
}

int ThreadMain(CThread* record) {
    auto* t = static_cast<COggThread*>(record->data);
    for (;;) {
        int64_t begin = AudioClock_Now();
        if (t->Step()) break;
        int64_t spent = AudioClock_Now() - begin;
        int64_t wait = 16000 - spent;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    return 0;
}

}  // namespace

// ---- channels ---------------------------------------------------------------------

SOggChannel::SOggChannel() { std::memset(&vf, 0, sizeof vf); }

SOggChannel::~SOggChannel() {
    ClearDecoder();
    if (buffersMade) alDeleteBuffers(2, buffers);
    MemoryManager_Free(memory);
}

void SOggChannel::CreateBuffers(int64_t sourceId) {
    source = sourceId;
    CheckAL(nullptr, "SOggChannel before alGenBuffers");
    alGenBuffers(2, buffers);
    CheckAL(nullptr, "SOggChannel alGenBuffers");
    buffersMade = true;
}

uint8_t* SOggChannel::Halves() {
    if (!memory) memory = static_cast<uint8_t*>(MemoryManager_Alloc(2 * OGG_BLOCK_BYTES));
    return memory;
}

void SOggChannel::ClearDecoder() {
    if (vfOpen) ov_clear(&vf);
    vfOpen = false;
    // Bytes of the mapped data file leave memory until the sound plays
    // again, when they are read from the file anew: a loop is in memory
    // while it plays, not for the rest of the run.
    if (decoding) GameData_ForgetImageBytes(decoding, decodingSize);
    decoding = nullptr;
    decodingSize = 0;
}

bool SOggChannel::OpenFile(const char* path, OggErrorSink* sink) {
    ClearDecoder();
    FILE* f = path ? File_OpenUtf8(path, "rb") : nullptr;
    if (!f) {
        if (sink) sink->Append("Could not open Ogg file %s\n", path ? path : "");
        state = OGG_CLOSED;
        return false;
    }
    int r = ov_open(f, &vf, nullptr, 0);
    if (r < 0) {
        std::fclose(f);
        if (sink) sink->Append("ov_open returned %d -> %s\n", r, Ogg_ErrorText(r));
        state = OGG_CLOSED;
        return false;
    }
    vfOpen = true;
    state = OGG_OPENED;
    return true;
}

bool SOggChannel::OpenMemory(OggErrorSink* sink) {
    ClearDecoder();
    readOffset = 0;
    int r = ov_open_callbacks(this, &vf, nullptr, 0, kMemoryCallbacks);
    decoding = memData, decodingSize = memSize;  // read by the open, even where it fails
    if (r < 0) {
        if (sink) sink->Append("ov_open_callbacks returned %d -> %s\n", r, Ogg_ErrorText(r));
        state = OGG_CLOSED;
        ClearDecoder();
        return false;
    }
    vfOpen = true;
    state = OGG_OPENED;
    return true;
}

bool SOggChannel::OpenCurrent(OggErrorSink* sink) {
    if (!sound) return false;
    if (sound->streamed) return OpenFile(sound->resolvedPath, sink);
    memData = sound->compressedData;
    memSize = sound->compressedLength;
    return OpenMemory(sink);
}

int SOggChannel::DecodeBlock(OggErrorSink* sink, unsigned buffer, bool looping) {
    if (!vfOpen || !Halves()) return 0;
    char* out = reinterpret_cast<char*>(memory + (size_t)half * OGG_BLOCK_BYTES);
    int got = 0;
    bool seekedWithoutData = false;
    while (got < OGG_BLOCK_BYTES) {
        int section = 0;
        long r = ov_read(&vf, out + got, OGG_BLOCK_BYTES - got, &section);
        if (r < 0) {
            if (sink) sink->Append("ov_read returned %ld -> %s\n", r, Ogg_ErrorText((int)r));
            half ^= 1;
            return 0;
        }
        if (r == 0) {
            // A stream that yields nothing right after a seek to its start
            // would loop forever: it counts as ended.
            if (!looping || seekedWithoutData) break;
            int s = ov_raw_seek(&vf, 0);
            if (s != 0) {
                if (sink) sink->Append("ov_raw_seek returned %d -> %s\n", s, Ogg_ErrorText(s));
                break;
            }
            seekedWithoutData = true;
            continue;
        }
        seekedWithoutData = false;
        got += (int)r;
    }
    if (got <= 0) {
        half ^= 1;
        return 0;
    }
    vorbis_info* info = ov_info(&vf, -1);
    int channels = info ? info->channels : 1;
    int rate = info ? (int)info->rate : 44100;
    if (buffer) {
        // Whole frames only.
        int frame = channels == 1 ? 2 : 4;
        int bytes = got - got % frame;
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, out, bytes, rate);
        CheckAL(sink, "SOggChannel alBufferData");
    }
    half ^= 1;
    return got;
}

void SOggChannel::Close() {
    if (state == OGG_CLOSED) return;
    if (source >= 0) {
        alSourceStop((unsigned)source);
        UnqueueAll(source);
    }
    ClearDecoder();
    state = OGG_CLOSED;
    blocksPlayed = 0;
}

void SOggChannel::Start(OggErrorSink* sink, Mutex* mutex) {
    state = loop ? OGG_LOOPING : OGG_PLAYING;
    vorbis_info* info = ov_info(&vf, -1);
    infoChannels = info ? info->channels : 0;
    infoRate = info ? (int)info->rate : 0;
    blocksPlayed = 0;
    if (source >= 0) {
        alSourcei((unsigned)source, AL_BUFFER, 0);
        if (int e = alGetError()) sink->Append("AL Error %x detaching buffer", e);
        alSourcei((unsigned)source, AL_LOOPING, 0);
        if (int e = alGetError()) sink->Append("AL Error %x set looping to false", e);
    }
    if (startMs > 0) {
        ogg_int64_t total = ov_time_total(&vf, -1);
        int64_t at = std::min<int64_t>(startMs, total);
        if (at < total) ov_time_seek(&vf, at);
        else ov_raw_seek(&vf, ov_raw_total(&vf, -1));
    }
    half = 0;
    if (DecodeBlock(sink, buffers[0], state == OGG_LOOPING) <= 0) {
        Close();
        Mutex_Lock(mutex);
        active = false;
        Mutex_Unlock(mutex);
        return;
    }
    bool second = DecodeBlock(sink, buffers[1], state == OGG_LOOPING) > 0;
    if (source < 0) return;
    alSourceQueueBuffers((unsigned)source, second ? 2 : 1, buffers);
    alContextSetPlayMask(mask);
    alSourcePlay((unsigned)source);
}

// ---- streaming threads ------------------------------------------------------------

bool COggThread::Start(int threadIndex, int threadCount, int perThread, int sources, bool forcePolling) {
    if (started) return true;
    if (perThread <= 0 || threadIndex + threadCount * (perThread - 1) >= sources) return false;
    index = threadIndex;
    Mutex_Init(&mutex, "OggMutex");
    errors.mutex = &mutex;
    for (int i = 0; i < perThread; ++i) {
        auto* c = new SOggChannel;
        int slot = threadIndex + threadCount * i;
        unsigned id = (size_t)slot < g_Audio.sourceIds.size() ? g_Audio.sourceIds[(size_t)slot] : 0;
        c->CreateBuffers(id ? (int64_t)id : -1);
        c->index = slot;
        channels.push_back(c);
    }
    scratch.assign((size_t)perThread, 0);
    stopRequested.store(false);
    started = true;
    lastStep = AudioClock_Now();
    polling = forcePolling;
    if (!polling) {
        thread = new CThread;
        Mutex* term = new Mutex;
        Mutex_Init(term, "TermMutex");
        thread->mutex = term;
        if (!Thread_Start(thread, &ThreadMain, this, "OggThread", 2)) {
            Audio_ConsolePrintf("Error %d creating ogg thread, swapping to main thread polling\n", thread->error);
            polling = true;
        }
    }
    return true;
}

bool COggThread::Step() {
    Mutex_Lock(&mutex);
    for (size_t i = 0; i < channels.size(); ++i) {
        SOggChannel* c = channels[i];
        scratch[i] = c->command;
        c->command = 0;
        if (scratch[i] & (OGG_CMD_PLAY | OGG_CMD_STOP)) {
            c->sound = c->reqSound;
            c->voice = c->reqVoice;
        }
        c->positionMs = (int)(c->positionSec * 1000.0f);
    }
    bool stop = stopRequested.load();
    Mutex_Unlock(&mutex);

    if (stop) {
        Mutex_Lock(&mutex);
        for (SOggChannel* c : channels) {
            c->Close();
            c->active = false;
        }
        Mutex_Unlock(&mutex);
        return true;
    }

    for (size_t i = 0; i < channels.size(); ++i) {
        SOggChannel* c = channels[i];
        int d = scratch[i];
        if (c->state == OGG_OPENING) continue;
        if (c->state == OGG_OPENED) {
            c->Start(&errors, &mutex);
            continue;
        }
        if (d == 0 && c->state == OGG_CLOSED) continue;
        if (d == OGG_CMD_STOP || (d & OGG_CMD_PLAY)) {
            c->Close();
            if (d == OGG_CMD_STOP) {
                Mutex_Lock(&mutex);
                c->active = false;
                Mutex_Unlock(&mutex);
                continue;
            }
        }
        if (d & OGG_CMD_PLAY) {
            c->startMs = (d & OGG_CMD_SEEK) ? c->positionMs : 0;
            c->state = OGG_OPENING;
            c->loop = (d & OGG_CMD_LOOP) != 0;
            if (c->OpenCurrent(&errors)) {
                c->Start(&errors, &mutex);
            } else {
                // A stream that cannot be opened releases its voice.
                c->state = OGG_CLOSED;
                Mutex_Lock(&mutex);
                c->active = false;
                Mutex_Unlock(&mutex);
                continue;
            }
        } else if ((d & OGG_CMD_SEEK) && c->state != OGG_CLOSED && c->source >= 0) {
            unsigned src = (unsigned)c->source;
            int before = SourceState(c->source);
            alSourceStop(src);
            UnqueueAll(c->source);
            c->blocksPlayed = 0;
            ov_time_seek(&c->vf, c->positionMs);
            c->half = 0;
            bool looping = c->state == OGG_LOOPING;
            if (c->DecodeBlock(&errors, c->buffers[0], looping) <= 0) {
                c->Close();
                Mutex_Lock(&mutex);
                c->active = false;
                Mutex_Unlock(&mutex);
                continue;
            }
            bool second = c->DecodeBlock(&errors, c->buffers[1], looping) > 0;
            alSourceQueueBuffers(src, second ? 2 : 1, c->buffers);
            alContextSetPlayMask(c->mask);
            alSourcePlay(src);
            alSourcef(src, AL_SAMPLE_OFFSET, 0);
            if (before == AL_PAUSED) alSourcePause(src);
        }
        if (c->state == OGG_CLOSED || c->source < 0) continue;
        // Refill what the mixer has finished.
        unsigned src = (unsigned)c->source;
        int processed = 0;
        alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            unsigned id = 0;
            alSourceUnqueueBuffers(src, 1, &id);
            if (!id) break;
            ++c->blocksPlayed;
            if (c->state == OGG_ENDED) continue;
            if (c->DecodeBlock(&errors, id, c->state == OGG_LOOPING) <= 0) c->state = OGG_ENDED;
            else alSourceQueueBuffers(src, 1, &id);
        }
        if (SourceState(c->source) == AL_STOPPED) {
            if (c->state == OGG_ENDED) {
                c->Close();
                Mutex_Lock(&mutex);
                c->active = false;
                Mutex_Unlock(&mutex);
            } else {
                // Underrun: the refill came late; carry on.
                alContextSetPlayMask(c->mask);
                alSourcePlay(src);
            }
        }
    }
    return false;
}

void COggThread::Stop() {
    if (!started) return;
    if (thread && !polling) {
        Mutex_Lock(&mutex);
        stopRequested.store(true);
        Mutex_Unlock(&mutex);
        Thread_Join(thread);
    } else {
        for (SOggChannel* c : channels) {
            c->Close();
            c->active = false;
        }
    }
    if (thread) {
        if (thread->mutex) {
            Mutex_Destroy(thread->mutex);
            delete thread->mutex;
        }
        delete thread;
        thread = nullptr;
    }
    std::string pending = errors.Take();
    if (!pending.empty()) Audio_ConsolePrintf("Error (thread index %d): %s", index, pending.c_str());
    for (SOggChannel* c : channels) delete c;
    channels.clear();
    scratch.clear();
    errors.mutex = nullptr;
    Mutex_Destroy(&mutex);
    started = false;
    polling = false;
}

COggThread::~COggThread() { Stop(); }

// ---- the player -------------------------------------------------------------------

void COggAudio::Init(int count, int sources) {
    threadCount = std::max(1, std::min(count, OGG_THREADS));
    sourceCount = sources;
    channelTotal = sources - sources % threadCount;
}

void COggAudio::Shutdown() {
    for (COggSyncGroup*& g : groups) {
        if (g) SyncGroup_Shutdown(g);
        g = nullptr;
    }
    groups.clear();
    usedGroups = 0;
    for (COggThread& t : threads) t.Stop();
}

COggThread* COggAudio::ThreadOf(int slot, bool start) {
    if (slot < 0 || threadCount <= 0) return nullptr;
    COggThread& t = threads[slot % threadCount];
    if (!t.started && start) t.Start(slot % threadCount, threadCount, channelTotal / threadCount, sourceCount,
                                     forcePolling);
    return t.started ? &t : nullptr;
}

SOggChannel* COggAudio::FindChannel(int slot) {
    COggThread* t = ThreadOf(slot, false);
    if (!t) return nullptr;
    size_t i = (size_t)(slot / threadCount);
    return i < t->channels.size() ? t->channels[i] : nullptr;
}

bool COggAudio::ChannelActive(int slot) {
    COggThread* t = ThreadOf(slot, false);
    SOggChannel* c = FindChannel(slot);
    if (!t || !c) return false;
    MutexScope guard(&t->mutex);
    return c->active;
}

int COggAudio::PlaySound(cAudio_Sound* sound, CNoise* voice, int group) {
    if (!sound) return -1;
    if (sound->streamed && !sound->resolvedPath) {
        Audio_ConsolePrintf("COggAudio::PlaySound- could not find audio file for sound %s\n",
                            sound->fileName ? sound->fileName : "");
        return -1;
    }
    if (group >= 0) {
        COggSyncGroup* g = Group(group);
        return g ? SyncGroup_Add(g, sound) : 0;
    }
    if (!voice) return -1;
    COggThread* t = ThreadOf(voice->slot, true);
    int channelNumber = voice->slot / threadCount;
    SOggChannel* c = FindChannel(voice->slot);
    if (!t || !c) return channelNumber;
    MutexScope guard(&t->mutex);
    float start = Audio_VoiceStartOffset(voice);
    int command = OGG_CMD_PLAY;
    if (start > 0.0f) {
        command |= OGG_CMD_SEEK;
        c->positionSec = start;
    }
    if (voice->loop) command |= OGG_CMD_LOOP;
    c->command = command;
    c->mask = voice->listenerMask;
    c->reqSound = sound;
    c->reqVoice = voice;
    c->active = true;
    c->blocksPlayed = 0;
    const char* name = sound->fileName ? sound->fileName : "";
    alBufferSetName(c->buffers[0], name);
    alBufferSetName(c->buffers[1], name);
    return channelNumber;
}

void COggAudio::PauseVoice(CNoise* voice) {
    COggThread* t = voice ? ThreadOf(voice->slot, false) : nullptr;
    SOggChannel* c = voice ? FindChannel(voice->slot) : nullptr;
    if (!t || !c) return;
    if (c->source >= 0 && SourceState(c->source) == AL_PLAYING) {
        alSourcePause((unsigned)c->source);
        return;
    }
    MutexScope guard(&t->mutex);
    if (c->command & OGG_CMD_PLAY) c->command |= OGG_CMD_PAUSE;
}

void COggAudio::ResumeVoice(CNoise* voice) {
    COggThread* t = voice ? ThreadOf(voice->slot, false) : nullptr;
    SOggChannel* c = voice ? FindChannel(voice->slot) : nullptr;
    if (!t || !c) return;
    if (c->source >= 0 && SourceState(c->source) == AL_PAUSED) {
        alContextSetPlayMask(voice->listenerMask);
        alSourcePlay((unsigned)c->source);
        return;
    }
    MutexScope guard(&t->mutex);
    c->command &= ~OGG_CMD_PAUSE;
}

void COggAudio::SetVoicePosition(int slot, float seconds) {
    COggThread* t = ThreadOf(slot, false);
    SOggChannel* c = FindChannel(slot);
    if (!t || !c) return;
    MutexScope guard(&t->mutex);
    c->command |= OGG_CMD_SEEK;
    c->positionSec = seconds;
}

void COggAudio::StopVoice(int slot) {
    COggThread* t = ThreadOf(slot, false);
    SOggChannel* c = FindChannel(slot);
    if (!t || !c) return;
    MutexScope guard(&t->mutex);
    c->command = OGG_CMD_STOP;
}

bool COggAudio::SoundInUse(const cAudio_Sound* sound) {
    for (COggThread& t : threads) {
        if (!t.started) continue;
        MutexScope guard(&t.mutex);
        for (SOggChannel* c : t.channels)
            if (c->active && (c->sound == sound || c->reqSound == sound)) return true;
    }
    return false;
}

void COggAudio::Update() {
    for (COggThread& t : threads) {
        if (!t.started) continue;
        std::string pending = t.errors.Take();
        if (!pending.empty()) Audio_ConsolePrintf("Error (thread index %d): %s", t.index, pending.c_str());
        if (t.polling) {
            int64_t now = AudioClock_Now();
            if (now - t.lastStep > 15000) {
                t.lastStep = now;
                t.Step();
            }
        }
        for (SOggChannel* c : t.channels) {
            if (c->index >= g_Audio.voices.Length()) break;
            CNoise* v = g_Audio.voices.Get(c->index);
            if (!v || !v->active || !v->ogg) continue;
            bool channelActive;
            {
                MutexScope guard(&t.mutex);
                channelActive = c->active;
            }
            if (!channelActive) Audio_ResetVoice(v);
        }
    }
    // Destroyed streams go once no channel plays them.
    for (int32_t i = g_Audio.streams.Length() - 1; i >= 0; --i) {
        cAudio_Sound* s = g_Audio.streams.Get(i);
        if (s && s->destroyed && !SoundInUse(s)) g_Audio.streams.Set(i, nullptr);
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        COggSyncGroup* g = groups[i];
        if (g && SyncGroup_TakeError(g, (int)i)) {
            SyncGroup_Shutdown(g);
            groups[i] = nullptr;
        }
    }
}

COggSyncGroup* COggAudio::Group(int index) {
    return (index >= 0 && (size_t)index < groups.size()) ? groups[(size_t)index] : nullptr;
}

// ---- whole decode and probing -------------------------------------------------------

unsigned DecompressOgg(cAudio_Sound* sound, const char* name) {
    if (!sound || !sound->compressedData || sound->compressedLength == 0) return 0;
    if (!name) name = "";
    Audio_ConsolePrintf("Decoding ogg %s ...\n", name);
    SOggChannel c;
    c.memData = sound->compressedData;
    c.memSize = sound->compressedLength;
    c.readOffset = 0;
    int r = ov_open_callbacks(&c, &c.vf, nullptr, 0, kMemoryCallbacks);
    if (r < 0) {
        Audio_ConsolePrintf("Error %d opening ogg stream for %s\n", r, name);
        return 0;
    }
    c.vfOpen = true;
    vorbis_info* info = ov_info(&c.vf, -1);
    int channels = info ? info->channels : 1;
    int rate = info ? (int)info->rate : 0;
    ogg_int64_t total = ov_pcm_total(&c.vf, -1);
    int64_t size64 = total > 0 ? (int64_t)total * (channels == 1 ? 2 : 4) : 0;
    if (channels < 1 || channels > 2 || rate <= 0 || size64 <= 0 || size64 > 0x7FFFFFFF) {
        Audio_ConsolePrintf("Error %d opening ogg stream for %s\n", -132, name);
        return 0;
    }
    int size = (int)size64;
    auto* data = static_cast<uint8_t*>(MemoryManager_Alloc((size_t)size));
    if (!data) {
        Audio_ConsolePrintf("ERROR: failed to allocate buffer of %d bytes for sound %s\n", size, name);
        return 0;
    }
    int got = 0;
    while (got < size) {
        int section = 0;
        long n = ov_read(&c.vf, reinterpret_cast<char*>(data + got), size - got, &section);
        if (n < 0) Audio_ConsolePrintf("ov_read error: %ld\n", n);
        if (n <= 0) break;
        got += (int)n;
    }
    if (got != size) Audio_ConsolePrintf("Ogg unexpected decompressed size: %d (expected: %d)\n", got, size);
    int frame = channels == 1 ? 2 : 4;
    got -= got % frame;
    if (got <= 0) {
        MemoryManager_Free(data);
        return 0;
    }
    unsigned id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data, got, rate);
    if (Audio_CheckError("DecompressOgg: alBufferData") != 0 || !id) {
        if (id) alDeleteBuffers(1, &id);
        MemoryManager_Free(data);
        return 0;
    }
    alBufferTakeData(id);
    return id;
}

double Ogg_StreamSeconds(OggVorbis_File* vf) {
    // A chained stream's links may each have a rate of their own: the
    // samples of one link last as long as its own rate says.
    double seconds = 0;
    const long links = ov_streams(vf);
    for (long link = 0; link < links; ++link) {
        vorbis_info* info = ov_info(vf, (int)link);
        const ogg_int64_t samples = ov_pcm_total(vf, (int)link);
        if (info && info->rate > 0 && samples > 0) seconds += (double)samples / (double)info->rate;
    }
    return seconds;
}

void Ogg_ResolveStreamPath(cAudio_Sound* sound, const char* name) {
    if (!sound) return;
    if (sound->streamed && !sound->resolvedPath) {
        if (!Audio_ResolveSoundPath(sound)) {
            char path[1024] = {0};
            File_ResolveBundlePath(path, sizeof path, sound->fileName ? sound->fileName : "");
            Audio_ConsolePrintf("can't find file for %s at %s\n", name ? name : "", path);
            return;
        }
    }
    Ogg_ProbeSound(sound, name);
}

void Ogg_ProbeSound(cAudio_Sound* sound, const char*) {
    if (!sound) return;
    SOggChannel c;
    c.sound = sound;
    if (sound->streamed && !sound->resolvedPath) return;
    if (!c.OpenCurrent(nullptr)) return;
    vorbis_info* info = ov_info(&c.vf, -1);
    int rate = info ? (int)info->rate : 0;
    ogg_int64_t total = ov_pcm_total(&c.vf, -1);
    sound->sampleRate = rate;
    sound->channels = info ? info->channels : 1;
    sound->sampleCount = total > 0 ? total : 0;
    sound->length = (total == -131 || total < 0 || rate <= 0) ? 0.0f : (float)Ogg_StreamSeconds(&c.vf);
    c.ClearDecoder();
}
