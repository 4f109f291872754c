// Context, listener, error state and layer start-up of the OpenAL-style layer.
#include <atomic>
#include <cmath>

#include "runtime/audio/Audio_Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/audio/QVOpenAL/ALCdevice.h"
#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"

namespace {

std::atomic<int> g_lastError{AL_NO_ERROR};
std::atomic<ALCcontext*> g_currentContext{nullptr};
std::atomic<int64_t> g_frameStamp{0};

// The layer's own context and device while QVOpenAL_Init is in force.
bool g_initialised = false;
ALCcontext* g_initContext = nullptr;

}  // namespace

int alGetError() { return g_lastError.exchange(AL_NO_ERROR); }
void alSetError(int code) { g_lastError.store(code); }

void QVOpenAL_SetFrameStamp(int64_t micros) { g_frameStamp.store(micros); }
int64_t QVOpenAL_GetFrameStamp() { return g_frameStamp.load(); }

// ---- context -------------------------------------------------------------

ALCcontext* alcCreateContext(ALCdevice_struct* device, const int*) {
    auto* context = new ALCcontext;
    context->device = device;
    return context;
}

bool alcMakeContextCurrent(ALCcontext* context) {
    g_currentContext.store(context);
    return true;
}

ALCcontext* alcGetCurrentContext() { return g_currentContext.load(); }

ALCdevice_struct* alcGetContextsDevice(ALCcontext* context) { return context ? context->device : nullptr; }

void alcDestroyContext(ALCcontext* context) {
    if (!context) return;
    if (g_currentContext.load() == context) g_currentContext.store(nullptr);
    // Whatever the context still holds goes with it: source records (active
    // and free) and buffers with their owned data and names.
    for (SourceRecord* s = context->sourceHead; s;) {
        SourceRecord* next = s->next;
        delete s;
        s = next;
    }
    for (SourceRecord* s = context->freeSources; s;) {
        SourceRecord* next = s->next;
        delete s;
        s = next;
    }
    for (BufferRecord* b = context->bufferHead; b;) {
        BufferRecord* next = b->next;
        if (b->flags & BUFFER_OWNS_DATA) MemoryManager_Free(const_cast<uint8_t*>(b->data));
        delete[] b->name;
        delete b;
        b = next;
    }
    if (context == g_initContext) {
        g_initContext = nullptr;
        g_initialised = false;
    }
    delete context;
}

const char* alcGetString(ALCdevice_struct* device, int parameter) {
    if (parameter == ALC_DEVICE_SPECIFIER) return device ? "QVOpenAL Device" : nullptr;
    if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER) {
        if (!device) return ALCdevice_ListCaptureDevices();
        Audio_ConsolePrintf("QVOpenAl alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    Audio_ConsolePrintf("QVOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
    return nullptr;
}

void alcGetIntegerv(ALCdevice_struct* device, int parameter, int size, int* out) {
    if (parameter != ALC_CAPTURE_SAMPLES) {
        Audio_ConsolePrintf("QVOpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
        return;
    }
    if (out && size > 0 && device) *out = device->CapturedAvailable();
}

// ---- layer start-up --------------------------------------------------------

bool QVOpenAL_Init(const char* name, const int* attributes) {
    if (g_initialised) return false;
    if ((name == nullptr) != (attributes == nullptr)) return false;
    ALCdevice_struct* device = alcOpenDevice(name);
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    g_initContext = context;
    g_initialised = true;
    return true;
}

void QVOpenAL_StopMixing() {
    ALCdevice_struct* device = g_initContext ? g_initContext->device : nullptr;
    if (!device) return;
    device->StopMixing();
    device->thread.Join();
}

void QVOpenAL_StartMixing() {
    ALCdevice_struct* device = g_initContext ? g_initContext->device : nullptr;
    if (device) device->StartMixing();
}

void QVOpenAL_Shutdown() {
    if (!g_initialised) return;
    ALCcontext* context = g_initContext;
    ALCdevice_struct* device = context ? context->device : nullptr;
    // The device thread stops first, so no period sees the context go.
    if (device) alcCloseDevice(device);
    if (context) context->device = nullptr;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    g_initContext = nullptr;
    g_initialised = false;
}

// ---- listener --------------------------------------------------------------

void alListener3f(int parameter, float x, float y, float z) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    float* target = nullptr;
    if (parameter == AL_POSITION) target = c->listenerPosition;
    else if (parameter == AL_VELOCITY) target = c->listenerVelocity;
    if (!target) {
        alSetError(AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alListenerf(int parameter, float value) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    if (parameter != AL_GAIN) {
        alSetError(AL_INVALID_ENUM);
        return;
    }
    if (!(value >= 0.0f)) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    c->listenerGain = value;
}

void alListenerfv(int parameter, const float* values) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    if (!values) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    switch (parameter) {
    case AL_POSITION:
    case AL_VELOCITY:
        alListener3f(parameter, values[0], values[1], values[2]);
        return;
    case AL_GAIN:
        alListenerf(AL_GAIN, values[0]);
        return;
    case AL_ORIENTATION:
        for (int i = 0; i < 3; ++i) {
            c->listenerAt[i] = values[i];
            c->listenerUp[i] = values[3 + i];
        }
        return;
    default:
        alSetError(AL_INVALID_ENUM);
    }
}

void alDistanceModel(int model) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    if (model != 0 && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_DISTANCE_FADED)) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    c->distanceModel = model;
}

void alContextSetPlayMask(uint32_t mask) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    c->playMask = mask;
}
