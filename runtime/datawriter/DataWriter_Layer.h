// Room layer lists for fixture data files.
//
// A room of layout version 2 or more points at a list of layer records:
// {count, record offsets}, each record a header (name, id, type, depth,
// offsets, speeds, flags), its effect (type name and parameters) and the
// data of its type: a background record, instance ids, the asset lists
// (tiles, sprites, sequences) or a tilemap with its cells. LayerList builds
// that list as a blob for DataWriter::Room::layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

enum LayerRecordType : int32_t {
    LAYER_RECORD_BACKGROUND = 1,
    LAYER_RECORD_INSTANCES = 2,
    LAYER_RECORD_ASSETS = 3,
    LAYER_RECORD_TILEMAP = 4,
    LAYER_RECORD_EFFECT = 6,
};

struct LayerEffectParamRecord {
    int32_t type = 0;    // 0 number, 1 colour ("#AABBGGRR"), 2 texture
    std::string name;
    std::string value;   // empty: no value (offset 0)
};

struct LayerBackgroundRecord {
    bool visible = true, foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false, stretch = false;
    uint32_t colour = 0xFFFFFFFF;  // bits 0-23 blend, 24-31 alpha
    float imageIndex = 0.0f, imageSpeed = 1.0f;
    int32_t speedType = 0;
};

struct LayerTileRecord {
    int32_t x = 0, y = 0, sprite = 0, left = 0, top = 0, width = 16, height = 16;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
};

struct LayerSpriteRecord {
    std::string name;
    int32_t sprite = 0, x = 0, y = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;
    float imageIndex = 0.0f, angle = 0.0f;
};

struct LayerSequenceRecord {
    std::string name;
    int32_t sequence = 0, x = 0, y = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float speedScale = 1.0f;
    int32_t unread = 0;
    float head = 0.0f, angle = 0.0f;
};

struct LayerRecord {
    std::string name;
    bool hasName = true;           // false: name offset 0
    int32_t id = 0;
    int32_t type = LAYER_RECORD_INSTANCES;
    int32_t depth = 0;
    float x = 0, y = 0, hspeed = 0, vspeed = 0;
    bool visible = true, effectEnabled = true;
    std::string effectType;        // empty: no effect
    std::vector<LayerEffectParamRecord> effectParams;
    LayerBackgroundRecord background;                  // type 1
    std::vector<int32_t> instances;                    // type 2: instance ids
    std::vector<LayerTileRecord> tiles;                // type 3
    std::vector<LayerSpriteRecord> sprites;            // type 3
    std::vector<LayerSequenceRecord> sequences;        // type 3
    int32_t tileset = -1, mapWidth = 0, mapHeight = 0; // type 4
    std::vector<uint32_t> cells;                       // type 4: mapWidth * mapHeight words
};

// The blob for DataWriter::Room::layers (the room also needs layoutVersion 2
// or more and a format of 6 or more).
RawChunk LayerList(const std::vector<LayerRecord>& layers);

}  // namespace DataWriter
