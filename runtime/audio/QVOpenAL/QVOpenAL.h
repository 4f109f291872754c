// The engine's own OpenAL-style layer: the only way the audio engine reaches
// sound output.
//
// No OpenAL library is linked. One context holds the listener, a list of
// sources and a list of buffers; the software mixer (Mixer.h) renders the
// playing sources on the output device's thread, and the device
// (ALCdevice.h) hands the mix to the system or, with no usable output, paces
// it against the clock and throws it away.
//
// The calls keep the OpenAL 1.1 names and enumerant values, plus a few engine
// additions: a bus per source, listener masks, a distance model per source,
// a direct flag, buffer names, buffers that own their data and a loader for
// RIFF WAVE images in memory.
//
// Sources and buffers are named by positive integers that only grow; 0 means
// no buffer. Every call that touches the context takes its lock ("ALC") for
// its whole duration; the lock is re-entrant. A failing call overwrites the
// one last-error code of the layer; alGetError returns it and resets it.
#pragma once

#include <cstdint>

class AudioBus;
struct ALCcontext;
struct ALCdevice_struct;

// Errors.
constexpr int AL_NO_ERROR = 0;
constexpr int AL_INVALID_NAME = 0xA001;
constexpr int AL_INVALID_ENUM = 0xA002;
constexpr int AL_INVALID_VALUE = 0xA003;
// Asked of a buffer that a playing source still holds.
constexpr int AL_INVALID_OPERATION = 0xA004;

// Source and listener parameters.
constexpr int AL_SOURCE_RELATIVE = 0x202;
constexpr int AL_CONE_INNER_ANGLE = 0x1001;
constexpr int AL_CONE_OUTER_ANGLE = 0x1002;
constexpr int AL_PITCH = 0x1003;
constexpr int AL_POSITION = 0x1004;
constexpr int AL_DIRECTION = 0x1005;
constexpr int AL_VELOCITY = 0x1006;
constexpr int AL_LOOPING = 0x1007;
constexpr int AL_BUFFER = 0x1009;
constexpr int AL_GAIN = 0x100A;
constexpr int AL_MIN_GAIN = 0x100D;
constexpr int AL_MAX_GAIN = 0x100E;
constexpr int AL_ORIENTATION = 0x100F;
constexpr int AL_SOURCE_STATE = 0x1010;
constexpr int AL_INITIAL = 0x1011;
constexpr int AL_PLAYING = 0x1012;
constexpr int AL_PAUSED = 0x1013;
constexpr int AL_STOPPED = 0x1014;
constexpr int AL_BUFFERS_QUEUED = 0x1015;
constexpr int AL_BUFFERS_PROCESSED = 0x1016;
constexpr int AL_REFERENCE_DISTANCE = 0x1020;
constexpr int AL_ROLLOFF_FACTOR = 0x1021;
constexpr int AL_CONE_OUTER_GAIN = 0x1022;
constexpr int AL_MAX_DISTANCE = 0x1023;
constexpr int AL_SEC_OFFSET = 0x1024;
constexpr int AL_SAMPLE_OFFSET = 0x1025;
constexpr int AL_BYTE_OFFSET = 0x1026;
constexpr int AL_SOURCE_TYPE = 0x1027;
constexpr int AL_UNDETERMINED = 0x1030;
constexpr int AL_SOURCE_DOPPLER_FACTOR = 0xC000;
constexpr int AL_SOURCE_DIRECT = 0xE000;

// Buffer parameters.
constexpr int AL_FREQUENCY = 0x2001;
constexpr int AL_BITS = 0x2002;
constexpr int AL_CHANNELS = 0x2003;
constexpr int AL_SIZE = 0x2004;

// Distance models.
constexpr int AL_DISTANCE_MODEL = 0xD000;
constexpr int AL_INVERSE_DISTANCE = 0xD001;
constexpr int AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr int AL_LINEAR_DISTANCE = 0xD003;
constexpr int AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr int AL_EXPONENT_DISTANCE = 0xD005;
constexpr int AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;
constexpr int AL_INVERSE_DISTANCE_FADED = 0xD007;
constexpr int AL_EXPONENT_DISTANCE_FADED = 0xD008;

// Context queries.
constexpr int ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr int ALC_CAPTURE_SAMPLES = 0x312;
constexpr int ALC_DEVICE_SPECIFIER = 0x1005;

// Sample formats: the standard's four, and two extension families. Only the
// mono and stereo 8-bit, 16-bit, float and double formats are accepted as
// buffer data; the multichannel ones describe device outputs.
constexpr int AL_FORMAT_MONO8 = 0x1100;
constexpr int AL_FORMAT_MONO16 = 0x1101;
constexpr int AL_FORMAT_STEREO8 = 0x1102;
constexpr int AL_FORMAT_STEREO16 = 0x1103;
constexpr int AL_FORMAT_QUAD8 = 0x1204;
constexpr int AL_FORMAT_QUAD16 = 0x1205;
constexpr int AL_FORMAT_QUAD32 = 0x1206;
constexpr int AL_FORMAT_51CHN8 = 0x120A;
constexpr int AL_FORMAT_51CHN16 = 0x120B;
constexpr int AL_FORMAT_51CHN32 = 0x120C;
constexpr int AL_FORMAT_61CHN8 = 0x120D;
constexpr int AL_FORMAT_61CHN16 = 0x120E;
constexpr int AL_FORMAT_61CHN32 = 0x120F;
constexpr int AL_FORMAT_71CHN8 = 0x1210;
constexpr int AL_FORMAT_71CHN16 = 0x1211;
constexpr int AL_FORMAT_71CHN32 = 0x1212;
constexpr int AL_FORMAT_QUAD8_LOKI = 0x10004;
constexpr int AL_FORMAT_QUAD16_LOKI = 0x10005;
constexpr int AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr int AL_FORMAT_STEREO_FLOAT32 = 0x10011;
constexpr int AL_FORMAT_MONO_DOUBLE = 0x10012;
constexpr int AL_FORMAT_STEREO_DOUBLE = 0x10013;

// Bytes per sample and channels of a format; 0 for values that are none.
int alFormatBytes(int format);
int alFormatChannels(int format);

// Error state.
int alGetError();
// Sets the last error (device back ends report open failures this way).
void alSetError(int code);

// Layer start-up: opens the output device, creates the one context and makes
// it current. False when already initialised, when exactly one pointer is
// null, or when the context could not be made.
bool QVOpenAL_Init(const char* name, const int* attributes);
// Closes the device, clears and destroys the context made by QVOpenAL_Init
// and allows a later QVOpenAL_Init.
void QVOpenAL_Shutdown();
// Ends the open device's mixing thread (its period in progress finishes
// first) and starts it again: a process that forks must hold no thread but
// the forking one, and its child mixes on a thread of its own.
void QVOpenAL_StopMixing();
void QVOpenAL_StartMixing();

// Context and device.
ALCdevice_struct* alcOpenDevice(const char* name);
bool alcCloseDevice(ALCdevice_struct* device);
ALCcontext* alcCreateContext(ALCdevice_struct* device, const int* attributes);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
ALCdevice_struct* alcGetContextsDevice(ALCcontext* context);
void alcDestroyContext(ALCcontext* context);
const char* alcGetString(ALCdevice_struct* device, int parameter);
void alcGetIntegerv(ALCdevice_struct* device, int parameter, int size, int* out);

// Capture: each forwards to the capture device's operations. Opening needs a
// capture back end to be installed (ALCdevice_SetCaptureFactory).
ALCdevice_struct* alcCaptureOpenDevice(const char* name, unsigned frequency, int format, int bufferSize);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int samples);

// Listener.
void alListener3f(int parameter, float x, float y, float z);
void alListenerf(int parameter, float value);
void alListenerfv(int parameter, const float* values);
void alDistanceModel(int model);

// Sources.
void alGenSources(int n, unsigned* ids);
void alDeleteSources(int n, const unsigned* ids);
void alSourcePlay(unsigned id);
void alSourcePause(unsigned id);
void alSourceStop(unsigned id);
void alSourceQueueBuffers(unsigned id, int n, const unsigned* ids);
void alSourceUnqueueBuffers(unsigned id, int n, unsigned* ids);
void alSourcef(unsigned id, int parameter, float value);
void alSource3f(unsigned id, int parameter, float x, float y, float z);
void alSourcei(unsigned id, int parameter, int value);
void alGetSourcef(unsigned id, int parameter, float* out);
void alGetSourcei(unsigned id, int parameter, int* out);
float alGetSourceSecOffset(unsigned id);
// Engine additions.
void alSourceSetBus(unsigned id, AudioBus* bus);
void alSourceSetMask(unsigned id, uint32_t mask);
void alContextSetPlayMask(uint32_t mask);

// Buffers.
void alGenBuffers(int n, unsigned* ids);
void alDeleteBuffers(int n, const unsigned* ids);
void alBufferData(unsigned id, int format, const void* data, int size, int frequency);
// The buffer takes over its data, which must come from MemoryManager_Alloc;
// deleting the buffer frees it.
void alBufferTakeData(unsigned id);
void alBufferSetName(unsigned id, const char* name);
void alGetBufferi(unsigned id, int parameter, int* out);
bool alIsBuffer(unsigned id);

// A buffer over PCM data (channels 1 or 2, bits 8 or 16); 0 on failure. The
// buffer points into data, which must outlive it.
unsigned QVOpenAL_BufferFromPCM(const void* data, int size, int channels, int bits, double frequency);
// A buffer over the PCM data chunk of a RIFF WAVE image; 0 for anything that
// is not a whole, valid PCM WAVE image. The image must outlive the buffer.
unsigned QVOpenAL_BufferFromWaveImage(const void* image, int size);

// The stamp the frame loop takes at the start of each frame; alSourcePlay
// gives it to the source so the mixer can start the sound at the right frame
// of the period.
void QVOpenAL_SetFrameStamp(int64_t micros);
int64_t QVOpenAL_GetFrameStamp();
