// Session backends and the session handle.
//
// A rollback session runs through one Backend: SinglePlayerBackend passes
// one local player's input straight through; SyncTestBackend saves the game
// state every frame, goes back one frame, simulates it again and compares
// the two results, so that game code which is not deterministic shows up as
// a checksum mismatch. A networked backend is not part of this runner.
//
// The runner reaches the session only through the handle RollbackSession,
// which owns the backend and answers NoSession (-1 for the confirmed frame)
// while none is installed.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/rollback/RollbackCore.h"

enum SessionResult : int32_t {
    SESSION_OK = 0,
    SESSION_NO_SESSION = 1,
    SESSION_PLAYER_OUT_OF_RANGE = 3,
    SESSION_UNSUPPORTED = 5,
    SESSION_NOT_RUNNING = 6,
    SESSION_INVALID_REQUEST = 11,
    SESSION_TOO_LARGE = 14,
};

struct SessionPlayer {
    int32_t kind = 0;    // 0 the local player, 1 another player
    int32_t number = 1;  // counted from 1
};

struct SessionStats {
    int32_t unused = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int32_t Poll() { return SESSION_OK; }
    virtual int32_t AddPlayer(const SessionPlayer& player, int32_t* handle) = 0;
    virtual int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t length) = 0;
    virtual int32_t SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags) = 0;
    virtual int32_t AdvanceFrame() { return SESSION_OK; }
    virtual int32_t SetFrameDelay(int32_t) { return SESSION_UNSUPPORTED; }
    virtual int32_t UseRandomInput(bool) { return SESSION_UNSUPPORTED; }
    virtual int32_t SyncOnFrame(bool) { return SESSION_UNSUPPORTED; }
    virtual int32_t Start() { return SESSION_UNSUPPORTED; }
    virtual int32_t SendChat(const char*, int32_t) { return SESSION_UNSUPPORTED; }
    virtual int32_t SetPlayerPrefsFor(const uint8_t*, int32_t, int32_t) { return SESSION_UNSUPPORTED; }
    virtual int32_t SetPlayerPrefs(const uint8_t*, int32_t) { return SESSION_UNSUPPORTED; }
    virtual int32_t SetExtraLatency(int32_t) { return SESSION_UNSUPPORTED; }
    virtual int32_t GetConfirmedFrame() { return -1; }
    virtual void FillStats(SessionStats*) {}
    virtual bool IsRunning() const = 0;
};

// What both backends share: the start conditions, preferences and chat.
class StartingBackend : public Backend {
public:
    StartingBackend(SessionListener* listener, bool manualStart, bool usePreferences)
        : listener_(listener), manualStart_(manualStart), usePreferences_(usePreferences) {}
    int32_t Poll() override;
    int32_t Start() override;
    int32_t SendChat(const char* text, int32_t player) override;
    int32_t SetPlayerPrefs(const uint8_t* bytes, int32_t length) override { return PrefsFor(bytes, length, 0); }
    bool IsRunning() const override { return running_; }

protected:
    int32_t PrefsFor(const uint8_t* bytes, int32_t length, int32_t player);
    SessionListener* listener_;
    bool running_ = false;
    bool manualStart_, usePreferences_;
    bool preferencesSet_ = false, startRequested_ = false;
};

class SinglePlayerBackend : public StartingBackend {
public:
    SinglePlayerBackend(SessionListener* listener, bool manualStart, bool usePreferences)
        : StartingBackend(listener, manualStart, usePreferences) {}
    int32_t AddPlayer(const SessionPlayer& player, int32_t* handle) override;
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t length) override;
    int32_t SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags) override;
    int32_t AdvanceFrame() override;
    int32_t SyncOnFrame(bool) override { return SESSION_OK; }
    int32_t GetConfirmedFrame() override { return frame_; }

private:
    int32_t frame_ = -1;
    GameInput current_;
};

class SyncTestBackend : public StartingBackend {
public:
    // The game name is not used. inputSize is the bytes of one player's
    // record (at most 30, checked when the input is defined).
    SyncTestBackend(SessionListener* listener, const char* gameName, int32_t players, int32_t inputSize,
                    bool manualStart, bool usePreferences);
    ~SyncTestBackend() override;
    int32_t AddPlayer(const SessionPlayer& player, int32_t* handle) override;
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t length) override;
    int32_t SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags) override;
    int32_t AdvanceFrame() override;
    int32_t UseRandomInput(bool on) override {
        randomInput_ = on;
        return SESSION_OK;
    }
    int32_t SyncOnFrame(bool) override {
        syncFrameMark_ = sync_.frameCount;
        return SESSION_OK;
    }
    int32_t SetPlayerPrefsFor(const uint8_t* bytes, int32_t length, int32_t player) override {
        return PrefsFor(bytes, length, player);
    }
    int32_t GetConfirmedFrame() override;
    bool RollingBack() const { return rollingBack_; }

private:
    Sync sync_;
    int32_t players_, inputSize_;
    int32_t lastVerified_ = 0;
    int32_t syncFrameMark_ = -1;
    bool rollingBack_ = false;
    bool randomInput_ = true;
    std::vector<GameInput> current_, last_, savedInputs_;
    int32_t savedFrame_ = 0;
    uint32_t savedChecksum_ = 0;
    uint8_t* savedState_ = nullptr;
    int32_t savedStateSize_ = 0;
};

// The one session the runner runs at a time.
class RollbackSession {
public:
    RollbackSession() = default;
    ~RollbackSession();
    RollbackSession(const RollbackSession&) = delete;
    RollbackSession& operator=(const RollbackSession&) = delete;

    int32_t Poll();
    int32_t AddPlayer(const SessionPlayer& player, int32_t* handle);
    int32_t AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t size);
    int32_t SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags);
    int32_t AdvanceFrame();
    int32_t SetFrameDelay(int32_t frames);
    int32_t SetExtraLatency(int32_t value);
    int32_t UseRandomInput(bool on);
    int32_t SyncOnFrame(bool on);
    int32_t SetPlayerPrefs(const uint8_t* bytes, int32_t length);
    int32_t SetPlayerPrefsFor(const uint8_t* bytes, int32_t length, int32_t player);
    int32_t GetConfirmedFrame();
    // Install a new backend, then delete the one before; both answer 0.
    int32_t StartSinglePlayer(SessionListener* listener, bool manualStart, bool usePreferences);
    int32_t StartSyncTest(SessionListener* listener, const char* name, int32_t players, int32_t inputSize,
                          bool manualStart, bool usePreferences);

    Backend* GetBackend() const { return backend_; }
    int32_t lastSaveSize = 0;       // bytes of the last saved instance section
    int32_t lastSaveInstances = 0;  // instances in it

private:
    void Install(Backend* backend);
    Backend* backend_ = nullptr;
    SessionStats stats_;
};
