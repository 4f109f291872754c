// Input recording and playback: the recorder, its files, and the raw frame file.
#include "runtime/input/InputRecord.h"
#include "runtime/input/InputScript.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/core/Random.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/input/IO_Main.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"

bool (*g_RunnerInputPlayback)(const char* path) = nullptr;

namespace {

// A recording never inflates beyond this; larger claims are damaged files.
constexpr size_t kMaxPlaybackSize = 256u << 20;
constexpr int kDeviceValues = 21;
constexpr int kKeyboardValues = 773;

struct Recorder {
    std::string text;
    bool hasRecordBuffer = false;
    std::vector<uint8_t> record;
    bool hasPlayBuffer = false;
    std::vector<uint8_t> play;
    // An input script plays without a recording of it: each frame is made
    // from its actions when it is due.
    std::unique_ptr<InputScript> script;
    std::vector<uint8_t> scriptFrame;
    size_t playPos = 0;
    int32_t frameCount = 0;
    size_t headerPos = 0;
    int32_t playbackSize = 0;
    int32_t flags = 0;
    int32_t currentFrame = 0;
    bool playingBack = false;
    bool recording = false;
} s_rec;

void PutS32(std::vector<uint8_t>& b, int32_t v) {
    uint32_t u = (uint32_t)v;
    uint8_t bytes[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
    b.insert(b.end(), bytes, bytes + 4);
}

void PokeS32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(u >> (8 * i));
}

int32_t PeekS32(const uint8_t* p) {
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int RecordedDevices(int32_t flags) {
    return (flags & INPUT_RECORD_MOUSE_ALL) ? IO_DEVICE_COUNT : (flags & INPUT_RECORD_MOUSE0) ? 1 : 0;
}

size_t FrameBytes(int32_t flags) {
    return 4u * (size_t)(RecordedDevices(flags) * kDeviceValues + ((flags & INPUT_RECORD_KEYBOARD) ? kKeyboardValues : 0));
}

void AppendFrame(std::vector<uint8_t>& b, int32_t flags) {
    const IOFrameState& f = g_IOFrame;
    for (int d = 0; d < RecordedDevices(flags); ++d) {
        PutS32(b, f.mouseX[d]);
        PutS32(b, f.mouseY[d]);
        PutS32(b, f.lastButton[d]);
        PutS32(b, f.currentButton[d]);
        for (int button = 0; button < IO_BUTTON_COUNT; ++button) {
            int i = d * IO_BUTTON_COUNT + button;
            PutS32(b, f.buttonHeld[i]);
            PutS32(b, f.buttonReleased[i]);
            PutS32(b, f.buttonPressed[i]);
        }
        PutS32(b, f.wheelUp[d]);
        PutS32(b, f.wheelDown[d]);
    }
    if (flags & INPUT_RECORD_KEYBOARD) {
        PutS32(b, f.lastKey);
        PutS32(b, f.currentKey);
        for (int k = 0; k < IO_KEY_COUNT; ++k) {
            PutS32(b, f.keyHeld[k]);
            PutS32(b, f.keyReleased[k]);
            PutS32(b, f.keyPressed[k]);
        }
        PutS32(b, f.anyPressedOverride);
        PutS32(b, f.anyReleasedOverride);
        PutS32(b, f.anyHeldOverride);
    }
}

// Reads one frame from bytes that hold a whole frame of the flags' layout.
void ReadFrame(int32_t flags, const uint8_t* p) {
    IOFrameState& f = g_IOFrame;
    int32_t v = 0;
    auto take = [&]() {
        v = PeekS32(p);
        p += 4;
    };
    auto flag = [&]() { take(); return (uint8_t)(v > 0 ? 1 : 0); };
    auto value = [&]() { take(); return v; };
    for (int d = 0; d < RecordedDevices(flags); ++d) {
        f.mouseX[d] = value();
        f.mouseY[d] = value();
        f.lastButton[d] = value();
        f.currentButton[d] = value();
        for (int button = 0; button < IO_BUTTON_COUNT; ++button) {
            int i = d * IO_BUTTON_COUNT + button;
            f.buttonHeld[i] = flag();
            f.buttonReleased[i] = flag();
            f.buttonPressed[i] = flag();
        }
        f.wheelUp[d] = flag();
        f.wheelDown[d] = flag();
        if (d == 0) {
            f.mousePosCopyX = f.mouseX[0];
            f.mousePosCopyY = f.mouseY[0];
        }
    }
    if (flags & INPUT_RECORD_KEYBOARD) {
        f.lastKey = value();
        f.currentKey = value();
        for (int k = 0; k < IO_KEY_COUNT; ++k) {
            f.keyHeld[k] = flag();
            f.keyReleased[k] = flag();
            f.keyPressed[k] = flag();
        }
        f.anyPressedOverride = flag();
        f.anyReleasedOverride = flag();
        f.anyHeldOverride = flag();
    }
}

void EndPlayback() {
    RunnerConsole.Output("Ending playback as we have reached the end of the buffer %d\n", s_rec.playbackSize);
    s_rec.playingBack = false;
    AsyncPayload payload;
    payload.AddString("type", "ReplayPlaybackStopped");
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_SYSTEM);
}

bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    out->clear();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = (uInt)(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size);
    int rc = Z_OK;
    uint8_t chunk[16384];
    while (rc != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (out->size() > kMaxPlaybackSize) break;
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated stream
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

}  // namespace

// ---------------------------------------------------------------- recorder

void InputRecorder_StartRecording(int32_t flags) {
    if (s_rec.playingBack) return RunnerConsole.Output("Input already playing back, can't record\n");
    if (s_rec.recording) return RunnerConsole.Output("Input already recording, can't record\n");
    if (s_rec.hasRecordBuffer) return RunnerConsole.Output("Record buffer already set, can't record\n");
    s_rec.hasRecordBuffer = true;
    s_rec.record.clear();
    s_rec.record.reserve(1024);
    s_rec.recording = true;
    s_rec.flags = flags;
    RandomState state;
    Random_SaveState(&state);
    std::vector<uint8_t>& b = s_rec.record;
    PutS32(b, INPUT_RECORD_VERSION);
    PutS32(b, (int32_t)state.seed);
    PutS32(b, (int32_t)state.index);
    for (uint32_t w : state.words) PutS32(b, (int32_t)w);
    PutS32(b, 0);
    s_rec.frameCount = 0;
    s_rec.headerPos = b.size();
    PutS32(b, 0);
    PutS32(b, flags);
    b.insert(b.end(), s_rec.text.begin(), s_rec.text.end());
    b.push_back(0);
    s_rec.currentFrame = 0;
}

void InputRecorder_RecordFrame() {
    if (!s_rec.recording) return RunnerConsole.Output("Not recording, can't record frame\n");
    if (!s_rec.hasRecordBuffer) return RunnerConsole.Output("Unable to find RecordBuffer, can't record frame\n");
    ++s_rec.frameCount;
    ++s_rec.currentFrame;
    AppendFrame(s_rec.record, s_rec.flags);
}

bool InputRecorder_SaveToBytes(std::vector<uint8_t>* out) {
    s_rec.recording = false;
    if (!s_rec.hasRecordBuffer) {
        RunnerConsole.Output("Unable to find RecordBuffer, can't save recording\n");
        return false;
    }
    PokeS32(s_rec.record, s_rec.headerPos, s_rec.frameCount);
    uLongf length = compressBound((uLong)s_rec.record.size());
    out->resize(length);
    if (compress(out->data(), &length, s_rec.record.data(), (uLong)s_rec.record.size()) != Z_OK || length == 0) {
        RunnerConsole.Output("Unable to Compress buffer\n");
        out->clear();
        return false;
    }
    out->resize(length);
    s_rec.hasRecordBuffer = false;
    s_rec.record.clear();
    s_rec.record.shrink_to_fit();
    return true;
}

bool InputRecorder_Save(const char* name) {
    std::vector<uint8_t> bytes;
    if (!InputRecorder_SaveToBytes(&bytes)) return false;
    return File_SaveToSaveArea(name ? name : "", bytes.data(), (int32_t)bytes.size());
}

bool InputPlayback_LoadBytes(const uint8_t* data, size_t size, const char* name) {
    std::vector<uint8_t> plain;
    if (!data || !Inflate(data, size, &plain) || plain.size() < 4) {
        RunnerConsole.Output("Unable to load file unable to playback input %s\n", name ? name : "");
        return false;
    }
    int32_t version = PeekS32(plain.data());
    if (version != INPUT_RECORD_VERSION) {
        RunnerConsole.Output("Version mismatch in input playback %d to %d \n", version, INPUT_RECORD_VERSION);
        return false;
    }
    // Header: version, seed, index, 16 words, reserved, frame count, flags, then the text.
    constexpr size_t kFixed = 4u * 22;
    const uint8_t* textStart = plain.data() + kFixed;
    const uint8_t* textEnd =
        plain.size() > kFixed ? (const uint8_t*)memchr(textStart, 0, plain.size() - kFixed) : nullptr;
    if (!textEnd) {
        RunnerConsole.Output("Unable to load file unable to playback input %s\n", name ? name : "");
        return false;
    }
    RandomState state{};
    state.seed = (uint32_t)PeekS32(plain.data() + 4);
    state.index = (uint32_t)PeekS32(plain.data() + 8);
    for (int i = 0; i < 16; ++i) state.words[i] = (uint32_t)PeekS32(plain.data() + 12 + 4 * i);
    Random_RestoreState(&state);
    s_rec.frameCount = PeekS32(plain.data() + 80);
    s_rec.flags = PeekS32(plain.data() + 84);
    s_rec.text.assign((const char*)textStart, (size_t)(textEnd - textStart));
    s_rec.playPos = (size_t)(textEnd - plain.data()) + 1;
    s_rec.playbackSize = (int32_t)plain.size();
    s_rec.play = std::move(plain);
    s_rec.script.reset();
    s_rec.hasPlayBuffer = true;
    s_rec.currentFrame = 0;
    RunnerConsole.Output("Found input playback of %d frames \n", s_rec.frameCount);
    return true;
}

bool InputPlayback_Load(const char* name) {
    int32_t size = 0;
    uint8_t* data = File_LoadFromBundle(name ? name : "", &size);
    if (!data) data = File_LoadFromSaveArea(name ? name : "", &size);
    if (!data) {
        RunnerConsole.Output("Unable to load file unable to playback input %s\n", name ? name : "");
        return false;
    }
    bool ok = InputPlayback_LoadBytes(data, (size_t)size, name);
    MemoryManager_Free(data);
    return ok;
}

void InputRecorder_StartPlayback() {
    if (s_rec.playingBack) return RunnerConsole.Output("Input already playing back\n");
    if (s_rec.recording) return RunnerConsole.Output("Input already recording, can't playback\n");
    s_rec.playingBack = true;
}

void InputRecorder_PlaybackFrame() {
    if (s_rec.recording) return RunnerConsole.Output("Recording, can't playback frame\n");
    if (!s_rec.hasPlayBuffer) return RunnerConsole.Output("Unable to find PlayBuffer, can't playback frame\n");
    if (s_rec.script) {
        if (s_rec.currentFrame >= s_rec.frameCount) return EndPlayback();
        ++s_rec.currentFrame;
        s_rec.scriptFrame.clear();
        s_rec.script->NextFrame(&s_rec.scriptFrame);
        ReadFrame(s_rec.flags, s_rec.scriptFrame.data());
        if (!s_rec.script->TypedText().empty())
            IO_SetKeyboardString((std::string(IO_GetKeyboardString()) + s_rec.script->TypedText()).c_str());
        return;
    }
    // A frame cut short by the end of the buffer ends playback like the end itself.
    size_t size = s_rec.play.size();
    if (s_rec.playPos + 16 >= size || s_rec.playPos + FrameBytes(s_rec.flags) > size) return EndPlayback();
    ++s_rec.currentFrame;
    ReadFrame(s_rec.flags, s_rec.play.data() + s_rec.playPos);
    s_rec.playPos += FrameBytes(s_rec.flags);
}

bool InputRecorder_IsRecording() { return s_rec.recording; }
bool InputRecorder_IsPlayingBack() { return s_rec.playingBack; }
int32_t InputRecorder_FrameCount() { return s_rec.frameCount; }
int32_t InputRecorder_CurrentFrame() { return s_rec.currentFrame; }
int32_t InputRecorder_Flags() { return s_rec.flags; }
void InputRecorder_SetText(const char* text) { s_rec.text = text ? text : ""; }
const char* InputRecorder_Text() { return s_rec.text.c_str(); }
void InputRecorder_Reset() { s_rec = Recorder{}; }

bool InputPlayback_StartFromEnvironment() {
    const char* path = getenv("KV_INPUT");
    return path && *path && InputPlayback_StartFromFile(path);
}

bool InputPlayback_StartFromFile(const char* path) {
    if (!path || !*path) return false;
    int32_t size = 0;
    uint8_t* data = File_LoadWhole(path, &size);
    if (!data) {
        RunnerConsole.Output("Unable to load file unable to playback input %s\n", path);
        return false;
    }
    bool ok = false;
    if (InputScript_LooksLikeText(data, (size_t)size)) {
        // A readable input script: the frames a recording of it would hold,
        // made one at a time as they are played.
        std::string error;
        auto script = std::make_unique<InputScript>();
        if (!script->Parse(std::string((const char*)data, (size_t)size), &error)) {
            RunnerConsole.Output("Input script %s refused: %s\n", path, error.c_str());
        } else {
            s_rec.play.clear();
            s_rec.play.shrink_to_fit();
            s_rec.script = std::move(script);
            s_rec.frameCount = s_rec.script->FrameCount();
            s_rec.flags = INPUT_RECORD_MOUSE0 | INPUT_RECORD_KEYBOARD;
            s_rec.text.clear();
            s_rec.playbackSize = 0;
            s_rec.hasPlayBuffer = true;
            s_rec.currentFrame = 0;
            RunnerConsole.Output("Found input playback of %d frames \n", s_rec.frameCount);
            ok = true;
        }
    } else {
        ok = InputPlayback_LoadBytes(data, (size_t)size, path);
    }
    MemoryManager_Free(data);
    if (ok) InputRecorder_StartPlayback();
    return ok && s_rec.playingBack;
}

bool InputPlayback_ContinueWithFile(const char* path, std::string* why) {
    if (!s_rec.script || !s_rec.playingBack) return *why = "no input script is playing", false;
    int32_t size = 0;
    uint8_t* data = File_LoadWhole(path, &size);
    if (!data) return *why = std::string("cannot read ") + path, false;
    std::string text((const char*)data, (size_t)size);
    MemoryManager_Free(data);
    auto script = std::make_unique<InputScript>();
    std::string error;
    if (!InputScript_LooksLikeText((const uint8_t*)text.data(), text.size()) || !script->Parse(text, &error))
        return *why = std::string(path) + " is not an input script " + error, false;
    const int32_t played = s_rec.currentFrame;
    if (script->FrameCount() < played) return *why = "the script ends before the frame reached", false;
    if (!script->SameBefore(*s_rec.script, played)) return *why = "the script acts otherwise on the frames played", false;
    std::vector<uint8_t> frame;
    for (int32_t i = 0; i < played; ++i) {
        frame.clear();
        script->NextFrame(&frame);
    }
    s_rec.script = std::move(script);
    s_rec.frameCount = s_rec.script->FrameCount();
    return true;
}

// ---------------------------------------------------------------- raw file

namespace {
std::string s_rawPath;
bool s_rawPlayback = false;
FILE* s_rawFile = nullptr;

template <typename T>
void Put(uint8_t*& p, const T* src, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = (uint32_t)src[i];
        for (size_t b = 0; b < sizeof(T); ++b) *p++ = (uint8_t)(u >> (8 * b));
    }
}

template <typename T>
void Get(const uint8_t*& p, T* dst, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = 0;
        for (size_t b = 0; b < sizeof(T); ++b) u |= (uint32_t)*p++ << (8 * b);
        dst[i] = (T)u;
    }
}
}  // namespace

namespace {

// The fields of a raw record in their order: visit(field, count) for each
// (State is IOFrameState, const when encoding).
template <class State, class Visit>
void EachRawField(State& f, Visit&& visit) {
    visit(&f.lastChar, 1);
    visit(f.text, IO_TEXT_MAX + 1);
    visit(&f.lastKey, 1);
    visit(&f.currentKey, 1);
    visit(f.keyHeld, IO_KEY_COUNT);
    visit(f.keyReleased, IO_KEY_COUNT);
    visit(f.keyPressed, IO_KEY_COUNT);
    visit(f.lastButton, IO_DEVICE_COUNT);
    visit(f.currentButton, IO_DEVICE_COUNT);
    visit(f.buttonHeld, IO_DEVICE_COUNT * IO_BUTTON_COUNT);
    visit(f.buttonReleased, IO_DEVICE_COUNT * IO_BUTTON_COUNT);
    visit(f.buttonPressed, IO_DEVICE_COUNT * IO_BUTTON_COUNT);
    visit(f.wheelUp, IO_DEVICE_COUNT);
    visit(f.wheelDown, IO_DEVICE_COUNT);
    visit(&f.cursorScreenX, 1);
    visit(&f.cursorScreenY, 1);
    visit(&f.mousePosCopyX, 1);
    visit(&f.mousePosCopyY, 1);
}

}  // namespace

void InputRaw_Encode(uint8_t out[INPUT_RAW_RECORD_SIZE]) {
    uint8_t* p = out;
    const IOFrameState& f = g_IOFrame;
    EachRawField(f, [&p](const auto* field, size_t count) { Put(p, field, count); });
}

void InputRaw_Decode(const uint8_t in[INPUT_RAW_RECORD_SIZE]) {
    IOFrameState& f = g_IOFrame;
    const uint8_t* p = in;
    EachRawField(f, [&p](auto* field, size_t count) { Get(p, field, count); });
    f.text[IO_TEXT_MAX] = 0;  // a damaged record still ends its text
    // The pointer follows the replayed position.
    f.mouseX[0] = f.mousePosCopyX;
    f.mouseY[0] = f.mousePosCopyY;
}

void InputRaw_Configure(const char* path, bool playback) {
    s_rawPath = path ? path : "";
    s_rawPlayback = playback;
}

void InputRaw_OpenConfigured() {
    InputRaw_Close();
    if (s_rawPath.empty()) return;
    s_rawFile = File_OpenUtf8(s_rawPath.c_str(), s_rawPlayback ? "rb" : "w+b");
    if (!s_rawFile) {
        RunnerConsole.Output("Unable to open input file %s (%s)\n", s_rawPath.c_str(), std::strerror(errno));
        return;
    }
    // A folder opens for reading, and then reads nothing.
    struct stat st;
    if (fstat(fileno(s_rawFile), &st) != 0 || !S_ISREG(st.st_mode)) {
        RunnerConsole.Output("Unable to open input file %s (not a regular file)\n", s_rawPath.c_str());
        InputRaw_Close();
        return;
    }
    setvbuf(s_rawFile, nullptr, _IONBF, 0);
}

void InputRaw_Close() {
    if (s_rawFile) fclose(s_rawFile);
    s_rawFile = nullptr;
}

bool InputRaw_PlaybackFrame() {
    if (!s_rawFile || !s_rawPlayback) return false;
    uint8_t record[INPUT_RAW_RECORD_SIZE];
    if (fread(record, 1, sizeof record, s_rawFile) == sizeof record) InputRaw_Decode(record);
    return true;
}

void InputRaw_RecordFrame() {
    if (!s_rawFile || s_rawPlayback) return;
    uint8_t record[INPUT_RAW_RECORD_SIZE];
    InputRaw_Encode(record);
    // A full disk ends the recording where it is, said once: the frames
    // written are whole.
    if (fwrite(record, 1, sizeof record, s_rawFile) != sizeof record || fflush(s_rawFile) != 0) {
        RunnerConsole.Output("Unable to write input file %s (%s); it holds the frames before this one\n",
                             s_rawPath.c_str(), std::strerror(errno));
        InputRaw_Close();
    }
}

// ---------------------------------------------------------------- builtins

namespace {
static BUILTIN(Builtin_pvx_record_input_playback) { InputRecorder_StartRecording(Arg_GetInt32(args, 0)); }
static BUILTIN(Builtin_pvx_save_input_playback) { InputRecorder_Save(Arg_GetString(args, 0)); }
static BUILTIN(Builtin_pvx_input_playback) {
    InputPlayback_Load(Arg_GetString(args, 0));
    InputRecorder_StartPlayback();
}
}  // namespace

void InputRecord_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"pvx_record_input_playback", Builtin_pvx_record_input_playback, 1},
        {"pvx_save_input_playback", Builtin_pvx_save_input_playback, 1},
        {"pvx_input_playback", Builtin_pvx_input_playback, 1},
    };
    Function_AddTable(kBuiltins);
}
