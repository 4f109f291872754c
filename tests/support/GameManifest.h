// The game's manifests from content/, read once per test process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvdata/Assets.h"
#include "tools/kvdata/Manifest.h"

inline const KvData::Manifest& GameManifest() {
    static KvData::Manifest m;
    static bool read = KvData::ReadManifest(KV_SOURCE_DIR "/content/game.kvm", m);
    EXPECT_TRUE(read) << m.error;
    return m;
}

// The frame count of sprite `sprite` in the manifests; 0 for none.
inline int FramesOf(int sprite) {
    const KvData::Manifest& m = GameManifest();
    if (sprite < 0 || sprite >= (int)m.spriteTable.size() || !m.spriteTable[(size_t)sprite].present) return 0;
    return m.spriteTable[(size_t)sprite].frames;
}

// "sprite S has no frame F (it has N)" when frame F lies past sprite S;
// empty when it lies within.
inline std::string PastItsSprite(int sprite, double frame) {
    const int frames = FramesOf(sprite);
    if (frame >= 0 && frame < frames) return {};
    return "sprite " + std::to_string(sprite) + " has no frame " + std::to_string((long long)frame) + " (it has " +
           std::to_string(frames) + ")";
}

// The manifests into `m`, with the build's picture cache where it has one,
// and the pictures of `sprites` drawn as the build draws them (each frame's
// picture under its boxes and paints) into `drawn`; false, with `error`,
// when they cannot be.
inline bool DrawnSprites(KvData::Manifest& m, const std::vector<int32_t>& sprites,
                         std::vector<std::vector<KvData::Picture>>* drawn, std::string* error) {
    m = GameManifest();
    const std::string cache = KV_BUILD_DIR "/picture-cache";
    m.pictureCache = std::filesystem::is_directory(cache) ? cache : "";
    return KvData::RenderFramePictures(m, sprites, drawn, false, error);
}
