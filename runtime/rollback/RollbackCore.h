// The rollback core: the listener interface through which it reaches the
// game, the session events, the input record, the saved-frame store and its
// checksum, the rollback log and the core's assertion.
//
// The core knows nothing of instances, rooms or scripts. It asks the
// SessionListener to save, load, free and compare game states and to run a
// frame again; it reports what happens to a session as SessionEvents.
#pragma once

#include <cstdint>

// ---- Session events ----------------------------------------------------------
enum SessionEventCode : int32_t {
    SESSION_CONNECTED = 1000,
    SESSION_SYNCHRONIZING = 1001,
    SESSION_SYNCHRONIZED = 1002,
    SESSION_RUNNING = 1003,
    SESSION_DISCONNECTED = 1004,
    SESSION_TIME_SYNC = 1005,
    SESSION_CONNECTION_INTERRUPTED = 1006,
    SESSION_CONNECTION_RESUMED = 1007,
    SESSION_GAME_FULL = 1008,
    SESSION_PLAYER_NUMBER_ASSIGNED = 1009,
    SESSION_CLIENT_VERSION_UNSUPPORTED = 1010,
    SESSION_PROTOCOL_VERSION_UNSUPPORTED = 1011,
    SESSION_GAME_ENDED = 1012,
    SESSION_CHAT_MESSAGE = 1013,
    SESSION_PLAYER_PREFERENCES = 1014,
    SESSION_LATENCY_TOO_HIGH = 1015,
    SESSION_PLAYER_JOINED = 1016,
};

// Most preference bytes one event carries; the longest chat text.
constexpr int32_t SESSION_PREFS_MAX = 800;
constexpr int32_t SESSION_CHAT_MAX = 127;

// Filled on the caller's stack; valid only during the listener's call.
struct SessionEvent {
    int32_t code = 0;
    int32_t player = 0;
    int32_t value = 0;  // a player or a byte count
    uint8_t data[804] = {};
};

// ---- Listener ------------------------------------------------------------------
// Blocks the listener hands out are owned by the caller, who gives them back
// through FreeBlock. A saved state's instance id list travels with it and is
// handed back to LoadState unchanged.
class SessionListener {
public:
    virtual bool SaveState(uint8_t** block, int32_t* length, int32_t** ids, int32_t* idsLength) = 0;
    virtual bool CompressState(const uint8_t* block, int32_t length, uint8_t** out, int32_t* outLength) = 0;
    virtual bool LoadState(const uint8_t* block, int32_t length, const int32_t* ids, int32_t idsLength) = 0;
    virtual bool DecompressState(const uint8_t* block, int32_t length, uint8_t** out, int32_t* outLength) = 0;
    virtual bool LogState(const char* name, const uint8_t* block, int32_t length) = 0;
    virtual bool CompareStates(const uint8_t* base, int32_t baseLength, const uint8_t* other, int32_t otherLength) = 0;
    virtual void* AllocBlock(int32_t size) = 0;
    virtual void FreeBlock(void* block) = 0;
    virtual bool AdvanceFrame() = 0;
    virtual bool OnEvent(SessionEvent* event) = 0;
    virtual bool PlayersReady() = 0;
    virtual ~SessionListener() = default;
};

// ---- Input record ------------------------------------------------------------------
constexpr int32_t GAMEINPUT_MAX_BYTES = 30;

struct GameInput {
    int32_t frame = -1;
    int32_t size = 0;                      // meaningful bytes, 1..30
    uint8_t bits[GAMEINPUT_MAX_BYTES] = {};
    // Frame -1, the size, cleared bits, then the first size bytes of bytes
    // (when given). A size of 0 or above 30 fails the core's assertion.
    void Init(const uint8_t* bytes, int32_t size);
    void Clear() {
        for (uint8_t& b : bits) b = 0;
    }
};

// ---- Saved frames ----------------------------------------------------------------------
struct SavedFrame {
    uint8_t* state = nullptr;
    int32_t stateSize = 0;
    int32_t* ids = nullptr;   // the instance id list saved with the state
    int32_t idsSize = 0;
    int32_t frame = 0;
    uint32_t checksum = 0;
};

// The last ROLLBACK_SAVED_FRAMES frames: frame f lives in slot f mod 22.
constexpr int32_t ROLLBACK_SAVED_FRAMES = 22;

class Sync {
public:
    Sync() = default;
    virtual ~Sync();
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;

    // Stores the configuration and sets the frame counter to 0. No input
    // queue is kept: the sync test configures no players.
    void Init(SessionListener* listener, int32_t predictionFrames, int32_t players, int32_t inputSize);
    // Saves the current game state into the slot of the frame counter.
    void StoreFrame();
    // Loads the state of the frame and makes it current; a frame that is no
    // longer (or never was) in the ring fails the core's assertion.
    void RestoreFrame(int32_t frame);
    // Counter + 1, then StoreFrame.
    void NextFrame();
    const SavedFrame& LatestFrame() const;

    int32_t frameCount = 0;
    int32_t lastSavedFrame = -1;

private:
    SessionListener* listener_ = nullptr;
    int32_t predictionFrames_ = 0, players_ = 0, inputSize_ = 0;
    SavedFrame ring_[ROLLBACK_SAVED_FRAMES];
};

// Fletcher-32 over little-endian signed 16-bit words (an odd last byte is
// added unsigned).
uint32_t Rollback_Checksum(const uint8_t* bytes, int32_t size);

// printf-style rollback log: off unless the environment variable "ggpo_log"
// is on; to "log-<pid>.log" when "ggpo_log_file" is on, else the standard
// output.
void Rollback_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Absent or empty is false; a leading number other than 0 is true; otherwise
// only "true" (any case) is true.
bool Rollback_EnvFlag(const char* name);
bool Rollback_FlagText(const char* value);

// A broken invariant of the core: logs and prints the message, then ends the
// process with a failure code.
[[noreturn]] void Rollback_AssertFailed(const char* condition, const char* file, int line);

// Stops in an attached debugger; does nothing when none is attached.
void Rollback_DebugBreak();
