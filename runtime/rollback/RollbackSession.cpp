#include "runtime/rollback/RollbackSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Start conditions, preferences and chat ------------------------------------------

int32_t StartingBackend::Poll() {
    if (!running_ && ((!manualStart_ && !usePreferences_) || startRequested_)) {
        SessionEvent event;
        event.code = SESSION_RUNNING;
        listener_->OnEvent(&event);
        running_ = true;
    }
    return SESSION_OK;
}

int32_t StartingBackend::Start() {
    if (usePreferences_ && !preferencesSet_) return SESSION_INVALID_REQUEST;
    startRequested_ = true;
    return SESSION_OK;
}

int32_t StartingBackend::PrefsFor(const uint8_t* bytes, int32_t length, int32_t player) {
    if (!usePreferences_ || running_) return SESSION_INVALID_REQUEST;
    if (length > SESSION_PREFS_MAX) return SESSION_TOO_LARGE;
    if (length < 0 || (length > 0 && !bytes)) return SESSION_INVALID_REQUEST;
    SessionEvent event;
    event.code = SESSION_PLAYER_PREFERENCES;
    event.player = player;
    event.value = length;
    if (length > 0) std::memcpy(event.data, bytes, (size_t)length);
    listener_->OnEvent(&event);
    preferencesSet_ = true;
    return SESSION_OK;
}

int32_t StartingBackend::SendChat(const char* text, int32_t player) {
    SessionEvent event;
    event.code = SESSION_CHAT_MESSAGE;
    event.player = 0;
    event.value = player;
    std::snprintf((char*)event.data, SESSION_CHAT_MAX + 1, "%s", text ? text : "");
    listener_->OnEvent(&event);
    return SESSION_OK;
}

// ---- Single player ---------------------------------------------------------------------

int32_t SinglePlayerBackend::AddPlayer(const SessionPlayer& player, int32_t* handle) {
    if (player.number != 1) return SESSION_PLAYER_OUT_OF_RANGE;
    if (handle) *handle = 0;
    return SESSION_OK;
}

int32_t SinglePlayerBackend::AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t length) {
    if (!running_) return SESSION_NOT_RUNNING;
    if (handle != 0 || length < 0 || length > GAMEINPUT_MAX_BYTES || (length > 0 && !bytes))
        return SESSION_INVALID_REQUEST;
    for (int32_t i = 0; i < length; ++i) current_.bits[i] |= bytes[i];
    return SESSION_OK;
}

int32_t SinglePlayerBackend::SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags) {
    if (size < 0 || size > GAMEINPUT_MAX_BYTES) return SESSION_INVALID_REQUEST;
    if (size > 0) std::memcpy(out, current_.bits, (size_t)size);
    if (disconnectFlags) *disconnectFlags = 0;
    return SESSION_OK;
}

int32_t SinglePlayerBackend::AdvanceFrame() {
    ++frame_;
    current_.Clear();
    return SESSION_OK;
}

// ---- Sync test ----------------------------------------------------------------------------

SyncTestBackend::SyncTestBackend(SessionListener* listener, const char*, int32_t players, int32_t inputSize,
                                 bool manualStart, bool usePreferences)
    : StartingBackend(listener, manualStart, usePreferences),
      players_(players < 0 ? 0 : players),
      inputSize_(inputSize < 0 ? 0 : (inputSize > GAMEINPUT_MAX_BYTES ? GAMEINPUT_MAX_BYTES : inputSize)),
      current_((size_t)players_),
      last_((size_t)players_),
      savedInputs_((size_t)players_) {
    sync_.Init(listener, 8, 0, 0);
}

SyncTestBackend::~SyncTestBackend() { std::free(savedState_); }

int32_t SyncTestBackend::AddPlayer(const SessionPlayer& player, int32_t* handle) {
    if (player.number < 1 || player.number > players_) return SESSION_PLAYER_OUT_OF_RANGE;
    if (handle) *handle = player.number - 1;
    return SESSION_OK;
}

int32_t SyncTestBackend::AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t length) {
    if (!running_) return SESSION_NOT_RUNNING;
    if (handle < 0 || handle >= players_ || length < 0 || length > GAMEINPUT_MAX_BYTES || (length > 0 && !bytes))
        return SESSION_INVALID_REQUEST;
    for (int32_t i = 0; i < length; ++i) current_[(size_t)handle].bits[i] |= bytes[i];
    return SESSION_OK;
}

int32_t SyncTestBackend::SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags) {
    const std::vector<GameInput>* source = &savedInputs_;
    if (!rollingBack_) {
        if (sync_.frameCount == 0) sync_.StoreFrame();
        if (randomInput_ && players_ >= 2) {
            for (int32_t p = 1; p < players_; ++p)
                for (int32_t i = 0; i < inputSize_; ++i) current_[(size_t)p].bits[i] = (uint8_t)(std::rand() & 0xFF);
        }
        source = &current_;
    }
    last_ = *source;
    for (int32_t p = 0; p < players_; ++p) {
        int32_t at = p * inputSize_;
        int32_t n = inputSize_;
        // Never write past the caller's block.
        if (at >= size) break;
        if (at + n > size) n = size - at;
        std::memcpy(out + at, last_[(size_t)p].bits, (size_t)n);
    }
    if (disconnectFlags) *disconnectFlags = 0;
    return SESSION_OK;
}

int32_t SyncTestBackend::AdvanceFrame() {
    int32_t f0 = sync_.frameCount;
    sync_.NextFrame();
    for (GameInput& in : current_) in.Clear();
    if (rollingBack_) return SESSION_OK;

    int32_t f = sync_.frameCount;
    savedFrame_ = f;
    savedInputs_ = last_;
    const SavedFrame& latest = sync_.LatestFrame();
    std::free(savedState_);
    savedState_ = nullptr;
    savedStateSize_ = 0;
    if (latest.state && latest.stateSize > 0) {
        savedState_ = (uint8_t*)std::malloc((size_t)latest.stateSize);
        if (savedState_) {
            std::memcpy(savedState_, latest.state, (size_t)latest.stateSize);
            savedStateSize_ = latest.stateSize;
        }
    }
    savedChecksum_ = latest.checksum;

    if (f0 == syncFrameMark_ || f0 == syncFrameMark_ + 1) {
        lastVerified_ = f;
        return SESSION_OK;
    }
    if (f <= lastVerified_) return SESSION_OK;

    sync_.RestoreFrame(lastVerified_);
    rollingBack_ = true;
    listener_->AdvanceFrame();
    if (sync_.frameCount != savedFrame_) {
        std::printf("Frame number %d does not match saved frame number %d\n", sync_.frameCount, savedFrame_);
        std::fflush(stdout);
        Rollback_DebugBreak();
    }
    const SavedFrame& replayed = sync_.LatestFrame();
    if (replayed.checksum != savedChecksum_) {
        listener_->LogState("state-original.log", savedState_, savedStateSize_);
        listener_->LogState("state-rollback.log", replayed.state, replayed.stateSize);
        listener_->CompareStates(savedState_, savedStateSize_, replayed.state, replayed.stateSize);
        std::printf("Checksum for frame %d does not match saved (%d != %d)\n", f, (int32_t)replayed.checksum,
                    (int32_t)savedChecksum_);
        std::fflush(stdout);
        Rollback_DebugBreak();
    }
    lastVerified_ = f;
    rollingBack_ = false;
    return SESSION_OK;
}

int32_t SyncTestBackend::GetConfirmedFrame() {
    int32_t frame = sync_.frameCount - (rollingBack_ ? 0 : 1);
    return frame < 0 ? 0 : frame;
}

// ---- Session handle ------------------------------------------------------------------------

RollbackSession::~RollbackSession() { delete backend_; }

void RollbackSession::Install(Backend* backend) {
    Backend* old = backend_;
    backend_ = backend;
    delete old;
}

int32_t RollbackSession::StartSinglePlayer(SessionListener* listener, bool manualStart, bool usePreferences) {
    Install(new SinglePlayerBackend(listener, manualStart, usePreferences));
    return SESSION_OK;
}

int32_t RollbackSession::StartSyncTest(SessionListener* listener, const char* name, int32_t players,
                                       int32_t inputSize, bool manualStart, bool usePreferences) {
    Install(new SyncTestBackend(listener, name, players, inputSize, manualStart, usePreferences));
    return SESSION_OK;
}

int32_t RollbackSession::Poll() {
    if (!backend_) return SESSION_NO_SESSION;
    int32_t r = backend_->Poll();
    backend_->FillStats(&stats_);
    return r;
}

int32_t RollbackSession::AddPlayer(const SessionPlayer& player, int32_t* handle) {
    return backend_ ? backend_->AddPlayer(player, handle) : SESSION_NO_SESSION;
}
int32_t RollbackSession::AddLocalInput(int32_t handle, const uint8_t* bytes, int32_t size) {
    return backend_ ? backend_->AddLocalInput(handle, bytes, size) : SESSION_NO_SESSION;
}
int32_t RollbackSession::SynchronizeInput(uint8_t* out, int32_t size, int32_t* disconnectFlags) {
    return backend_ ? backend_->SynchronizeInput(out, size, disconnectFlags) : SESSION_NO_SESSION;
}
int32_t RollbackSession::AdvanceFrame() { return backend_ ? backend_->AdvanceFrame() : SESSION_NO_SESSION; }
int32_t RollbackSession::SetFrameDelay(int32_t frames) {
    return backend_ ? backend_->SetFrameDelay(frames) : SESSION_NO_SESSION;
}
int32_t RollbackSession::SetExtraLatency(int32_t value) {
    return backend_ ? backend_->SetExtraLatency(value) : SESSION_NO_SESSION;
}
int32_t RollbackSession::UseRandomInput(bool on) {
    return backend_ ? backend_->UseRandomInput(on) : SESSION_NO_SESSION;
}
int32_t RollbackSession::SyncOnFrame(bool on) { return backend_ ? backend_->SyncOnFrame(on) : SESSION_NO_SESSION; }
int32_t RollbackSession::SetPlayerPrefs(const uint8_t* bytes, int32_t length) {
    return backend_ ? backend_->SetPlayerPrefs(bytes, length) : SESSION_NO_SESSION;
}
int32_t RollbackSession::SetPlayerPrefsFor(const uint8_t* bytes, int32_t length, int32_t player) {
    return backend_ ? backend_->SetPlayerPrefsFor(bytes, length, player) : SESSION_NO_SESSION;
}
int32_t RollbackSession::GetConfirmedFrame() { return backend_ ? backend_->GetConfirmedFrame() : -1; }
