// The game's manifests from content/, read once per test process.
#pragma once

#include <gtest/gtest.h>

#include "tools/kvdata/Manifest.h"

inline const KvData::Manifest& GameManifest() {
    static KvData::Manifest m;
    static bool read = KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m);
    EXPECT_TRUE(read) << m.error;
    return m;
}
