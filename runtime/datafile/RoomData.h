// Rooms as the game data file describes them, and the room table.
//
// Each ROOM record becomes one RoomData: plain values copied out of the
// record (size, speed, colour, flags, physics settings, the eight background
// and view slots, the instance and tile records). Nothing here plays a room:
// entering a room makes a running copy from this data, with its instances.
// The layers and sequences lists are kept as image offsets for the layer and
// sequence readers.
//
// Code references: the room's creation code is a code entry of its own (none
// for -1); each instance record's creation and pre-create code become entries
// of the runner's code table (Code_Add), whose positions are kept beside the
// file's code ids.
//
// The room table holds the rooms by index (an empty record leaves an empty
// slot) with their names, and the room order that the game header lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCode;
struct GameImage;

struct RoomBackgroundData {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;          // background (tile set) index, -1 none
    int32_t x = 0, y = 0;
    bool tileH = true, tileV = true;
    int32_t speedH = 0, speedV = 0;
    bool stretch = false;
};

struct RoomViewData {
    bool enabled = false;
    int32_t viewX = 0, viewY = 0, viewW = 640, viewH = 480;
    int32_t portX = 0, portY = 0, portW = 640, portH = 480;
    int32_t borderX = 32, borderY = 32;
    int32_t speedX = -1, speedY = -1;
    int32_t followObject = -1;
};

struct RoomInstanceData {
    int32_t x = 0, y = 0;
    int32_t objectIndex = -1;
    int32_t id = 0;
    int32_t creationCodeId = -1;   // as in the file
    int32_t creationCode = -1;     // position in the code table
    float scaleX = 1.0f, scaleY = 1.0f;
    float imageSpeed = 1.0f;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;  // bits 0-23 blend, 24-31 alpha
    float angle = 0.0f;
    int32_t preCreateCodeId = -1;
    int32_t preCreateCode = -1;
};

struct RoomTileData {
    int32_t x = 0, y = 0;
    int32_t background = -1;
    int32_t sourceX = 0, sourceY = 0;
    int32_t width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;  // bits 0-23 blend, 24-31 alpha
};

struct RoomData {
    int32_t index = -1;
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t creationCodeId = -1;
    CCode* creationCode = nullptr;   // owned; null for -1
    bool enableViews = false;
    bool clearViewBackground = false;
    bool clearDisplayBuffer = true;
    int16_t layoutVersion = 0;       // layers above 1, sequences above 2
    bool physicsWorld = false;       // format 6
    int32_t gravityX = 0, gravityY = 10;  // whole numbers (the file's floats truncated)
    float pixelsToMetres = 0.1f;
    std::vector<RoomBackgroundData> backgrounds;  // the file's records, at most 8
    std::vector<RoomViewData> views;              // at most 8
    std::vector<RoomInstanceData> instances;
    std::vector<RoomTileData> tiles;
    uint32_t record = 0;     // image offset of the ROOM record
    uint32_t layers = 0;     // image offset of the layers list (0 none)
    uint32_t sequences = 0;  // image offset of the sequences list (0 none)

    RoomData() = default;
    ~RoomData();
    RoomData(const RoomData&) = delete;
    RoomData& operator=(const RoomData&) = delete;
};

// Room table.
void Room_Reset();                 // empties the table and the room order
bool Room_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
RoomData* RoomData_Get(int32_t index);
bool Room_Exists(int32_t index);
const char* Room_GetName(int32_t index);   // "<undefined>" for none
int32_t Room_GetCount();
int32_t Room_CountUsed();
// Takes a room made at run time (room_add, room_duplicate) as the next index.
int32_t Room_Append(RoomData* room);
int32_t Room_FindByName(const char* name); // first existing room with the name, or -1

// Room order (the header's list of room indices).
void Room_LoadOrder(const GameImage& image, uint32_t countOffset);  // bounds checked by the caller
int32_t Room_OrderCount();
int32_t Room_OrderAt(int32_t position);
int32_t Room_First();  // -1 for an empty order
int32_t Room_Last();
int32_t Room_Next(int32_t room);
int32_t Room_Previous(int32_t room);
