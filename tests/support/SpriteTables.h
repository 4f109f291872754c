// The sprite tables with the sprite module's reader and destroyer installed,
// emptied again (their texture pages too) when the holder goes, so sprites a
// test makes or deletes are freed like the runner frees them.
#pragma once

#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/sprites/Sprite_Class.h"

struct SpriteTables {
    SpriteTables() {
        Sprite_Reset();
        SpriteModule_Install();
    }
    ~SpriteTables() {
        Sprite_Reset();
        Texture_FreeAll();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
    }
    SpriteTables(const SpriteTables&) = delete;
    SpriteTables& operator=(const SpriteTables&) = delete;
};
