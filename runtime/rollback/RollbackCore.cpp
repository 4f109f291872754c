#include "runtime/rollback/RollbackCore.h"

#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/core/Support_Various.h"

// ---- Input record ------------------------------------------------------------------

void GameInput::Init(const uint8_t* bytes, int32_t newSize) {
    if (!newSize) Rollback_AssertFailed("new_size", __FILE__, __LINE__);
    if (newSize < 0 || newSize > GAMEINPUT_MAX_BYTES)
        Rollback_AssertFailed("new_size <= GAMEINPUT_MAX_BYTES * GAMEINPUT_MAX_PLAYERS", __FILE__, __LINE__);
    frame = -1;
    size = newSize;
    Clear();
    if (bytes) std::memcpy(bits, bytes, (size_t)newSize);
}

// ---- Saved frames ----------------------------------------------------------------------

Sync::~Sync() {
    if (!listener_) return;
    for (SavedFrame& slot : ring_) {
        if (slot.state) listener_->FreeBlock(slot.state);
        if (slot.ids) listener_->FreeBlock(slot.ids);
        slot.state = nullptr;
        slot.ids = nullptr;
    }
}

void Sync::Init(SessionListener* listener, int32_t predictionFrames, int32_t players, int32_t inputSize) {
    listener_ = listener;
    predictionFrames_ = predictionFrames;
    players_ = players;
    inputSize_ = inputSize;
    frameCount = 0;
}

void Sync::StoreFrame() {
    SavedFrame& slot = ring_[frameCount % ROLLBACK_SAVED_FRAMES];
    if (slot.state) listener_->FreeBlock(slot.state);
    if (slot.ids) listener_->FreeBlock(slot.ids);
    slot.state = nullptr;
    slot.ids = nullptr;
    slot.stateSize = slot.idsSize = 0;
    slot.frame = frameCount;
    listener_->SaveState(&slot.state, &slot.stateSize, &slot.ids, &slot.idsSize);
    slot.checksum = Rollback_Checksum(slot.state, slot.stateSize);
    Rollback_Log("=== Saved frame info %d (size: %d  checksum: %08x).\n", slot.frame, slot.stateSize, slot.checksum);
    lastSavedFrame = frameCount;
}

void Sync::RestoreFrame(int32_t frame) {
    SavedFrame& slot = ring_[(frame < 0 ? -frame : frame) % ROLLBACK_SAVED_FRAMES];
    // A frame more than 21 frames behind the last store, or never stored.
    if (frame < 0 || slot.frame != frame) Rollback_AssertFailed("state->frame == frame", __FILE__, __LINE__);
    Rollback_Log("=== Loading frame info %d (size: %d  checksum: %08x).\n", slot.frame, slot.stateSize, slot.checksum);
    if (!slot.state || !slot.stateSize) Rollback_AssertFailed("state->state && state->state_size", __FILE__, __LINE__);
    listener_->LoadState(slot.state, slot.stateSize, slot.ids, slot.idsSize);
    frameCount = lastSavedFrame = slot.frame;
}

void Sync::NextFrame() {
    ++frameCount;
    StoreFrame();
}

const SavedFrame& Sync::LatestFrame() const {
    int32_t frame = lastSavedFrame < 0 ? 0 : lastSavedFrame;
    return ring_[frame % ROLLBACK_SAVED_FRAMES];
}

// ---- Checksum --------------------------------------------------------------------------

uint32_t Rollback_Checksum(const uint8_t* bytes, int32_t size) {
    // Sums wrap as 32-bit values; the folding shifts are arithmetic.
    uint32_t sum1 = 0xFFFF, sum2 = 0xFFFF;
    int32_t words = size > 0 ? size / 2 : 0;
    const uint8_t* p = bytes;
    while (words > 0) {
        int32_t block = words > 360 ? 360 : words;
        words -= block;
        for (int32_t i = 0; i < block; ++i, p += 2) {
            int16_t word = (int16_t)(uint16_t)(p[0] | (p[1] << 8));
            sum1 += (uint32_t)(int32_t)word;
            sum2 += sum1;
        }
        sum1 = (uint32_t)(((int32_t)sum1) >> 16) + (sum1 & 0xFFFF);
        sum2 = (uint32_t)(((int32_t)sum2) >> 16) + (sum2 & 0xFFFF);
    }
    if (size > 0 && (size & 1)) {
        sum1 += bytes[size - 1];
        sum2 += sum1;
    }
    uint32_t high = (sum2 & 0xFFFF0000u) + (sum2 << 16);
    uint32_t low = (uint32_t)(((int32_t)sum1) >> 16) + (sum1 & 0xFFFF);
    return high | low;
}

// ---- Log ---------------------------------------------------------------------------------

bool Rollback_FlagText(const char* value) {
    if (!value || !*value) return false;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (end != value) return n != 0;
    return strcasecmp(value, "true") == 0;
}

bool Rollback_EnvFlag(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return false;
    char copy[1024];
    std::snprintf(copy, sizeof copy, "%s", v);
    return Rollback_FlagText(copy);
}

namespace {
std::once_flag g_LogOnce;
bool g_LogOn = false;
bool g_LogToFile = false;
int64_t g_LogStart = 0;
FILE* g_LogFile = nullptr;
std::mutex g_LogLock;
}  // namespace

void Rollback_Log(const char* format, ...) {
    std::call_once(g_LogOnce, [] {
        g_LogOn = Rollback_EnvFlag("ggpo_log");
        if (!g_LogOn) return;
        g_LogToFile = Rollback_EnvFlag("ggpo_log_file");
        g_LogStart = Timing_Time() / 1000;
    });
    if (!g_LogOn) return;
    std::lock_guard<std::mutex> lock(g_LogLock);
    if (g_LogToFile && !g_LogFile) {
        char name[64];
        std::snprintf(name, sizeof name, "log-%d.log", (int)getpid());
        g_LogFile = std::fopen(name, "w");
    }
    FILE* out = g_LogFile ? g_LogFile : stdout;
    int64_t elapsed = Timing_Time() / 1000 - g_LogStart;
    std::fprintf(out, "%d.%03d : ", (int)(elapsed / 1000), (int)(elapsed % 1000));
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);
}

// ---- Assertion and debugger ----------------------------------------------------------

void Rollback_AssertFailed(const char* condition, const char* file, int line) {
    char message[1024];
    std::snprintf(message, sizeof message, "Assertion: %s @ %s:%d (pid:%d)", condition, file, line, (int)getpid());
    Rollback_Log("%s\n\n\n\n", message);
    std::fprintf(stderr, "Rollback assertion failed\n%s\n", message);
    std::fflush(stderr);
    // A broken invariant is a failure of the run, never a clean exit.
    std::_Exit(3);
}

void Rollback_DebugBreak() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return;
    char line[256];
    bool traced = false;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            traced = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(f);
    if (traced) raise(SIGTRAP);
}
