// A whole game under rollback: the loop game fixture, with the sprite tables
// that hold the players' avatars, and the rollback manager, its input and the
// managed-instance switches put back after each test (a reset keeps settings
// that belong to the process, such as manual start and random input).
#pragma once

#include "runtime/core/Random.h"
#include "runtime/rollback/RollbackInput.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/rooms/ManagedGuard.h"
#include "runtime/values/Variable.h"
#include "support/LoopGameFixture.h"
#include "support/SpriteTables.h"

#include <optional>

class RollbackGameTest : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        sprites_.emplace();
    }
    void TearDown() override {
        RollbackManager_Reset();
        g_RollbackManager = RollbackManager();
        RollbackInput_Clear();
        Run_SetRollbackGame(false);
        g_RollbackWriteCheck = nullptr;
        Random_SetSeedLock(false);
        LoopGameTest::TearDown();
        sprites_.reset();
    }

private:
    std::optional<SpriteTables> sprites_;
};
