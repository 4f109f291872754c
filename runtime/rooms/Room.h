// Rooms while they are played.
//
// A room definition (RoomData, read from the game data file) is never played
// itself: entering a room makes a running copy, a CRoom, which holds the
// room's settings (size, speed, colour, the eight legacy background and view
// slots) and its lists of live instances. The copy lives in the live-room
// table, one slot per room index: a persistent room's copy stays there with
// its instances between visits; any other room's copy is destroyed when the
// room ends.
//
// Instance lists. The active list runs through each instance's nextInRoom /
// prevInRoom links in ascending sort depth (the depth an instance had when it
// was last placed); instances of equal depth keep their placing order. The
// deactivated list uses the same links, in append order; an instance is in
// one list at a time, and INSTANCE_DEACTIVATED says which.
//
// Transitions (Run_StartRoom, Run_EndRoom, Run_SwitchRoom) run only between
// frames and at start-up. Persistent instances travel from one room's end to
// the next room's start in the carry list, with the name of their layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/graphics/View.h"

class CCode;
class CInstance;
class PhysicsWorld;
struct CLayer;
struct CLayerElement;
struct RoomData;
struct RoomLayerMaps;

struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool tileH = true, tileV = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1, yscale = 1;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1;
};


struct RoomTile {
    float x = 0, y = 0;
    int32_t background = -1, sourceX = 0, sourceY = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1;
    bool visible = true;
};

struct RoomInstanceList {
    CInstance* head = nullptr;
    CInstance* tail = nullptr;
    int32_t count = 0;
};

class CRoom {
public:
    int32_t index = -1;
    std::string name;
    std::string caption;
    bool hasCaption = false;
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    RoomBackground backgrounds[8];
    bool enableViews = false;
    bool clearViewBackground = false;
    bool clearDisplayBuffer = true;
    RoomView views[8];
    CCode* creationCode = nullptr;  // borrowed from the room definition
    bool physicsWorld = false;
    int32_t gravityX = 0, gravityY = 10;
    float pixelsToMetres = 0.1f;
    PhysicsWorld* physics = nullptr;  // owned; made by the physics module
    RoomInstanceList active;        // ascending sort depth
    RoomInstanceList deactivated;   // append order
    std::vector<int32_t> createdIds;  // ids made from the instance records, in record order
    std::vector<RoomTile> tiles;
    const RoomData* data = nullptr;

    // Layers (runtime/rooms/Room_Layers.h): the list in non-decreasing depth
    // order, the id maps (made on first use), the one-entry element cache,
    // the live sequence elements and the layers that carry an effect.
    CLayer* firstLayer = nullptr;
    CLayer* lastLayer = nullptr;
    int32_t layerCount = 0;
    RoomLayerMaps* layerMaps = nullptr;
    CLayerElement* elementCache = nullptr;
    std::vector<int32_t> sequenceElements;
    std::vector<int32_t> effectLayers;
    bool layerElementsLive = false;  // elements set up (room started, not yet ended)

    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;
};

// ---- The pending room ------------------------------------------------------
// A room change, end, restart, load or quit asked for during a frame, acted
// on by the frame loop after the current stage. One storage with the error
// report's quit request (g_ErrorContext.pendingRoom), so an aborting error
// ends the frame loop.
extern int32_t& PendingRoom;
constexpr int32_t PENDING_NONE = -1;
constexpr int32_t PENDING_END_GAME = -100;
constexpr int32_t PENDING_RESTART = -200;
constexpr int32_t PENDING_LOAD_GAME = -300;
constexpr int32_t PENDING_QUIT = -400;

// ---- Current room and the live-room table -------------------------------
extern CRoom* g_RunRoom;         // current room, null before the first
extern int32_t g_RoomIndex;      // index of the current room (-1 none)
extern bool g_NewRoom;           // set when a room starts, cleared by drawing
CRoom* Room_Live(int32_t index);  // the live copy of a room, or null
int32_t Room_LiveCount();
void Room_SizeLiveTable(int32_t count);
void Room_SetLive(int32_t index, CRoom* room);
void Room_FreeLiveTable();       // deletes every live room

// ---- Lists ----------------------------------------------------------------
void Room_InsertByDepth(CRoom* room, CInstance* inst);
void Room_AppendDeactivated(CRoom* room, CInstance* inst);
void Room_UnlinkFromList(CRoom* room, CInstance* inst);  // from the list its flags name
// The active instance at position n from the head, or null.
CInstance* Room_ActiveAt(const CRoom* room, int32_t n);
// Moves instances whose activation changed between the two lists.
void Room_ApplyActivationChanges(CRoom* room);
// Re-sorts the instances whose depth changed (the depth-changed list).
void Run_ResortChangedDepths();
// Applies what the last events asked of the lists (activation, object and
// depth changes), then the steps that follow every event stage; run after
// every event stage and while a room starts or ends.
void Run_ProcessPendingInstances();

// ---- Copy, per-frame upkeep ------------------------------------------------
// Fills room from the definition; with createInstances, places the
// definition's instances (no events run).
void Room_Assign(CRoom* room, const RoomData* data, bool createInstances);
void Room_ScrollBackgrounds(CRoom* room);
void Room_SortTilesByDepth(CRoom* room);

// ---- Transitions ------------------------------------------------------------
void Run_StartRoom(int32_t index, bool gameStarting);
void Run_EndRoom(bool gameEnding);
void Run_SwitchRoom(int32_t index);
void Run_EndGame();                      // Game End events, rooms freed
// Deletes the carried persistent instances and empties the carry lists.
void Run_FreePersistentCarry();
int32_t Run_PersistentCarryCount();
// The Clean Up event on every active persistent instance.
void Room_CleanUpPersistent(CRoom* room);
