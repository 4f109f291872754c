// Room layers and their elements.
//
// A room's drawable and updatable content lives in layers. Every CRoom owns a
// doubly linked list of CLayer records (room->firstLayer .. room->lastLayer)
// kept in non-decreasing depth order; a new layer goes before the first layer
// of strictly greater depth, so layers of equal depth keep their insertion
// order. Room drawing walks the list from the last layer (greatest depth)
// back to the first, so a smaller depth is drawn later, in front.
//
// Every layer owns a doubly linked list of elements. An element record is the
// common CLayerElement part followed by the part of its kind (background,
// instance, legacy tile list, sprite, tilemap, particle system, tile,
// sequence). In a layer's list the instance elements of active instances
// come first, elements of other kinds after them, and instance elements of
// deactivated instances at the end.
//
// Identifiers. Layer ids and element ids are never reused in a run. Layers
// read from the data file keep their stored id; run-time layers take one
// above both the largest data id seen and the last run-time id. Elements take
// ids from one counter shared by every kind and room, starting at 0. Copies of
// a room keep the ids of their source.
//
// Lookup. Each room keeps three hash maps (layer id -> layer, element id ->
// element, instance id -> instance element), made on first use, and a
// one-entry cache of the element last found by id.
//
// Pools. Layer and element records come from per-kind pools that grow in
// doubling blocks and are never returned to the allocator while the program
// runs; a released record is reset to its defaults and taken first next time.
//
// Dynamic layers are layers the runtime made itself (for an instance without
// a layer, or an element placed at a depth): they have no name, are reused by
// later automatic placements at exactly their depth, and are destroyed when
// their last element leaves them.
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class CInstance;
class CRoom;
class IBuffer;
class Layer_GCProxy;
struct GameImage;

// ---- Element kinds ----------------------------------------------------------
enum LayerElementKind : uint32_t {
    LAYER_ELEMENT_UNDEFINED = 0,
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_OLDTILELIST = 3,  // legacy tile list (room copies only)
    LAYER_ELEMENT_SPRITE = 4,
    LAYER_ELEMENT_TILEMAP = 5,
    LAYER_ELEMENT_PARTICLESYSTEM = 6,
    LAYER_ELEMENT_TILE = 7,
    LAYER_ELEMENT_SEQUENCE = 8,
};
constexpr uint32_t LAYER_ELEMENT_KIND_COUNT = 9;  // kinds are 1..8
inline bool LayerElementKind_Valid(uint32_t kind) { return kind >= 1 && kind <= 8; }

struct CLayer;

// ---- Common element part ------------------------------------------------------
struct CLayerElement {
    uint32_t kind;                  // LayerElementKind; fixed by the record's type
    int32_t id = -1;                // element id; -1 while the record is in its pool
    uint8_t isSetUp = 0;            // 1 between LayerElement_Setup and LayerElement_Teardown
    const char* name = nullptr;     // not owned: the layer's name or a text of the data file; tiles have none
    CLayer* layer = nullptr;        // owning layer (null while not in a layer)
    CLayerElement* next = nullptr;  // links in the layer's element list (pool free list while pooled)
    CLayerElement* prev = nullptr;

protected:
    explicit CLayerElement(uint32_t k) : kind(k) {}
};

// A layer's element list: first, last, count and an ownership word (1: the
// records go back to their pools).
struct LayerElementList {
    CLayerElement* first = nullptr;
    CLayerElement* last = nullptr;
    int32_t count = 0;
    int32_t ownership = 1;
};

// ---- Kind 1: background ------------------------------------------------------
// The background record, allocated apart from its element (owned by it).
struct CLayerBackgroundElement {
    uint8_t visible = 1;        // drawn only when set
    uint8_t foreground = 0;     // kept, copied and saved; nothing else reads it
    int32_t sprite_index = -1;  // no such sprite: the view is filled with blend and alpha
    uint8_t htiled = 0;         // repeat horizontally
    uint8_t vtiled = 0;         // repeat vertically
    float xscale = 1.0f;
    float yscale = 1.0f;
    uint8_t stretch = 0;        // stretched over the room instead of scaled
    uint32_t blend = 0xFFFFFFFFu;  // red in the low byte; the top byte is not a channel
    float alpha = 1.0f;
    float image_index = 0.0f;
    float image_speed = 1.0f;
    int32_t speed_type = 0;     // 1: frames per game frame; otherwise frames per second
};

struct CLayerBackgroundEntry : CLayerElement {
    CLayerBackgroundEntry() : CLayerElement(LAYER_ELEMENT_BACKGROUND) {}
    CLayerBackgroundElement* background = nullptr;  // owned; null when the element has none
};

// ---- Kind 2: instance ---------------------------------------------------------
// May exist with only instanceId filled (placed by id in a room that is not
// the current room); instance is set while the instance is bound.
struct CLayerInstanceElement : CLayerElement {
    CLayerInstanceElement() : CLayerElement(LAYER_ELEMENT_INSTANCE) {}
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
};

// ---- Kind 3: legacy tile list -------------------------------------------------
// A run-time tile slot: 14 words.
struct LegacyTileSlot {
    float x = 0, y = 0;
    int32_t index = -1;               // sprite index
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    uint32_t blend = 0xFFFFFF;        // 24-bit colour
    float alpha = 1;
    uint32_t visible = 1;
};
constexpr int32_t TILE_BLOCK_SLOTS = 32;
struct TileBlock {
    LegacyTileSlot slots[TILE_BLOCK_SLOTS];
    int32_t count = 0;                // filled slots
    TileBlock* next = nullptr;
    TileBlock* prev = nullptr;
};
struct TileBlockList {
    TileBlock* first = nullptr;
    TileBlock* last = nullptr;
    int32_t count = 0;
    int32_t ownership = 1;
};
// The source tiles: count records of 12 words (x, y, sprite, left, top,
// width, height, depth as an integer, id, xscale, yscale as floats, colour
// with alpha in the top byte), owned by the element.
struct LegacyTileSource {
    int32_t count = 0;
    uint32_t* words = nullptr;        // count * 12 words
};
struct CLayerOldTilemapElement : CLayerElement {
    CLayerOldTilemapElement() : CLayerElement(LAYER_ELEMENT_OLDTILELIST) {}
    LegacyTileSource* sourceTiles = nullptr;  // owned
    int32_t tileCount = 0;
    TileBlockList blocks;                     // filled by set-up
};

// ---- Kind 4: sprite ------------------------------------------------------------
struct CLayerSpriteElement : CLayerElement {
    CLayerSpriteElement() : CLayerElement(LAYER_ELEMENT_SPRITE) {}
    int32_t sprite_index = -1;
    float sequence_head = 0.0f;       // head in the sprite's own sequence
    float sequence_direction = 1.0f;
    float image_index = 0.0f;
    float image_speed = 1.0f;         // multiplier of the sprite's own speed
    int32_t speed_type = 0;           // kept and saved
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0.0f;               // degrees
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    float x = 0.0f, y = 0.0f;         // room position; drawing adds the layer offset
};

// ---- Kind 5: tilemap ------------------------------------------------------------
constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
constexpr uint32_t TILE_MIRROR = 0x10000000;
constexpr uint32_t TILE_FLIP = 0x20000000;
constexpr uint32_t TILE_ROTATE = 0x40000000;
constexpr uint32_t TILEMAP_DEFAULT_MASK = 0x7FFFFFFF;

struct TilemapElement : CLayerElement {
    TilemapElement() : CLayerElement(LAYER_ELEMENT_TILEMAP) {}
    int32_t tileset = -1;             // background index of the tileset
    float x = 0.0f, y = 0.0f;         // top-left cell, relative to the layer offset
    int32_t width = 0, height = 0;    // in cells
    float frame = 0.0f;               // animation frame (truncated when used)
    uint32_t* cells = nullptr;        // width*height words, row by row; may lie in the data file image (not owned then)
    uint32_t mask = TILEMAP_DEFAULT_MASK;
};
// Clamped cell access: x and y are clamped into the map; null when the map
// has no cells.
uint32_t* Tilemap_CellClamped(TilemapElement* map, int32_t x, int32_t y);
// Resizes the cell array, keeping the overlapping top-left block (sizes
// below 1 become 1); cells in the data file image are never freed.
void Tilemap_Resize(TilemapElement* map, int32_t width, int32_t height);

// ---- Kind 6: particle system ------------------------------------------------------
struct CLayerParticleElement : CLayerElement {
    CLayerParticleElement() : CLayerElement(LAYER_ELEMENT_PARTICLESYSTEM) {}
    int32_t systemIndex = -1;
};

// ---- Kind 7: tile ------------------------------------------------------------------
struct TileElement : CLayerElement {
    TileElement() : CLayerElement(LAYER_ELEMENT_TILE) {}
    uint8_t visible = 0;              // set by layer_tile_create and room data
    int32_t sprite = -1;
    float x = 0.0f, y = 0.0f;
    int32_t width = 0, height = 0;    // region size
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    int32_t left = 0, top = 0;        // region origin
    float extra = 0.0f;               // remaining word: 0 from room data, kept by copies and saves
};

// ---- Kind 8: sequence ----------------------------------------------------------------
constexpr uint32_t SEQUENCE_DIRTY_ANGLE = 0x100;
constexpr uint32_t SEQUENCE_DIRTY_POSITION = 0x4000;
constexpr uint32_t SEQUENCE_DIRTY_SCALE = 0x8000;
constexpr uint32_t SEQUENCE_DIRTY_HEADPOS = 0x4000000;
struct CLayerSequenceElement : CLayerElement {
    CLayerSequenceElement() : CLayerElement(LAYER_ELEMENT_SEQUENCE) {}
    int32_t sequenceIndex = -1;
    int32_t instanceId = -1;          // sequence instance while set up
    float speedScale = 1.0f;
    int32_t unread = 0;               // copied from room data and copies
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0.0f;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    float x = 0.0f, y = 0.0f;
    float headPosition = 0.0f;
    uint32_t dirty = 0;               // SEQUENCE_DIRTY_*
};

// ---- Layer effect description (from room data) --------------------------------------
enum LayerEffectValueKind : int32_t {
    LAYER_EFFECT_FLOATS = 1,
    LAYER_EFFECT_INTS = 2,
    LAYER_EFFECT_BYTES = 3,
    LAYER_EFFECT_TEXTS = 4,
};
struct LayerEffectParam {
    char* name = nullptr;      // owned
    int32_t valueKind = 0;     // LayerEffectValueKind
    int32_t valueCount = 0;
    void* values = nullptr;    // valueCount values of that kind (texts: owned char* copies)
};
struct LayerEffectInfo {
    char* typeName = nullptr;  // owned
    int32_t paramCount = 0;
    LayerEffectParam* params = nullptr;  // owned array
    uint8_t affectsSingleLayer = 1;      // 0 for effect layers of the room data
};
LayerEffectInfo* LayerEffectInfo_Copy(const LayerEffectInfo* info);  // deep copy; null for null
void LayerEffectInfo_Free(LayerEffectInfo* info);

// ---- Layer --------------------------------------------------------------------------
struct CLayer {
    int32_t id = -1;                 // -1 while the record is in the pool
    int32_t depth = 0;               // smaller depth is drawn later (in front)
    float x = 0.0f, y = 0.0f;        // offset of the layer's content
    float hspeed = 0.0f, vspeed = 0.0f;  // added to x, y every step
    uint8_t visible = 1;
    uint8_t beingDestroyed = 0;      // re-entry guard of Layer_DestroyById
    uint8_t dynamic = 0;             // made by the runtime itself; no name
    char* name = nullptr;            // owned unless it lies in the data file image
    RValue beginScript;              // real -1 (none), a script index, or a method value
    RValue endScript;
    uint8_t effectEnabled = 1;
    uint8_t effectEnabledPending = 1;  // copied into effectEnabled by the effect step
    RValue effect;                   // undefined or an effect struct
    LayerEffectInfo* effectInfo = nullptr;  // owned
    int32_t shader = -1;             // -1 none
    LayerElementList elements;
    CLayer* next = nullptr;          // links in the room's layer list (pool free list while pooled)
    CLayer* prev = nullptr;
    Layer_GCProxy* proxy = nullptr;  // made with the first struct or method value stored

    CLayer();
};

// ---- Global state ----------------------------------------------------------------------
// The layer system is used only by games whose header declares version 2
// or later; while off, automatic placement of instances does nothing.
void Layer_SetSystemOn(bool on);
bool Layer_IsSystemOn();
// Sets the flag from the loaded game header.
void Layer_SetSystemFromHeader();

// Forced draw depth (layer_force_draw_depth).
extern bool g_ForceDrawDepth;
extern float g_ForcedDrawDepth;
// The program-wide tilemap mask, AND-ed into every cell drawn.
extern uint32_t g_TilemapGlobalMask;
// The room chosen with layer_set_target_room (-1 none).
extern int32_t g_LayerTargetRoom;

int32_t Layer_HighestDataLayerId();
int32_t Layer_LastRuntimeLayerId();
void Layer_RaiseDataIdFloor(int32_t id);
int32_t Layer_NextElementId();     // the id the next element will take (the counter is not advanced)

// Per-run reset for tests and restarts: pools emptied of live use is not
// needed; this only resets the id counters, target room, forced depth and
// the tilemap global mask.
void Layer_ResetGlobals();

// The instance that is `self` for layer begin and end scripts (null when none).
CInstance* Layer_GetSharedScriptInstance();
void Layer_EnsureSharedScriptInstance();
void Layer_DropSharedScriptInstance();

// ---- Room layer state -----------------------------------------------------------------
// Makes the room's three maps when missing (capacity 128 each).
void Room_InitLayerMaps(CRoom* room);
int32_t Room_ElementMapCapacity(const CRoom* room);  // 0 when the map is not made
// The room's live sequence elements and effect layers.
void Room_AddSequenceElement(CRoom* room, int32_t elementId);
void Room_RemoveSequenceElement(CRoom* room, int32_t elementId);
void Room_AddFxLayer(CRoom* room, int32_t layerId);
void Room_RemoveFxLayer(CRoom* room, int32_t layerId);
void Room_ClearFxLayers(CRoom* room);

// Template rooms: the layers of each room as the data file gives them, by
// room index (null when the room has none).
CRoom* Layer_GetTemplateRoom(int32_t roomIndex);
// The room a layer operation on a room index works on: its live copy when
// one exists, else its template.
CRoom* Layer_GetRoomByIndex(int32_t roomIndex);
// The target room of the layer builtins: the chosen room when it exists,
// else the current room (may be null).
CRoom* Layer_GetTargetRoom();

// ---- Layers -------------------------------------------------------------------------------
// New run-time layer (a copy of name, or none); with a null room the layer
// belongs to no room.
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth);
CLayer* Layer_FindById(CRoom* room, int32_t id);
CLayer* Layer_FindByName(CRoom* room, const char* name);  // ASCII case-insensitive; unnamed layers never match
// A script's layer argument: a string is a name, anything else an id.
CLayer* Layer_FromValue(CRoom* room, const RValue* value);
// Inserts a layer into the room's list by depth and into its id map.
void Room_InsertLayer(CRoom* room, CLayer* layer);
void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool mayMerge);
void Layer_DestroyById(CRoom* room, int32_t id);
void Layer_SetBeginScript(CLayer* layer, const RValue* script);
void Layer_SetEndScript(CLayer* layer, const RValue* script);
void Layer_SetEffect(CLayer* layer, const RValue* effect);
bool Layer_HasBeginScript(const CLayer* layer);
bool Layer_HasEndScript(const CLayer* layer);
void Layer_ReleaseProxy(Layer_GCProxy* proxy);
CLayer* LayerPool_Take();
void LayerPool_Release(CLayer* layer);

// ---- Elements -----------------------------------------------------------------------------
// A record of the kind in its default state (null for a kind outside 1..8).
CLayerElement* ElementPool_Take(uint32_t kind);
// Returns a record that is in no layer and no map to its pool (frees what it owns).
void ElementPool_Release(CLayerElement* element);
CLayerBackgroundEntry* LayerElement_AllocBackground();
CLayerInstanceElement* LayerElement_AllocInstance();
CLayerSpriteElement* LayerElement_AllocSprite();
TilemapElement* LayerElement_AllocTilemap();
CLayerParticleElement* LayerElement_AllocParticleSystem();
TileElement* LayerElement_AllocTile();
CLayerSequenceElement* LayerElement_AllocSequence();

// Gives the element a new id, inserts it and, with setUp, sets it up.
// -1 when room, layer or element is null.
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool setUp);
// As Layer_AddElement on the layer at depth: an existing layer of that depth
// (only a dynamic one when createLayer is set) or, with createLayer, a new
// dynamic layer. -1 when none is found and none may be made.
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool setUp, bool createLayer);
// Links an element (that already has its id) into the layer and the maps.
void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElement* element, bool append);
// Unlinks an element from its layer's list only (maps untouched).
void Layer_UnlinkElement(CLayer* layer, CLayerElement* element);
CLayerElement* Layer_FindElement(CRoom* room, int32_t id, CLayer** outLayer = nullptr);
void Layer_DestroyElement(CRoom* room, int32_t id, bool destroyEmptyDynamicLayer, bool destroyInstance);
void Room_RemoveElement(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void LayerElement_Setup(CRoom* room, CLayer* layer, CLayerElement* element);
void LayerElement_Teardown(CRoom* room, CLayerElement* element);
// Moves an element to another layer of the same room (layer_element_move).
void Layer_MoveElement(CRoom* room, CLayerElement* element, CLayer* target);

// Per-kind hooks of the background, sprite, tilemap and tile elements: called
// after the common set-up and before the common tear-down. Their defaults do
// nothing.
void BackgroundElement_Setup(CRoom* room, CLayerBackgroundEntry* element);
void BackgroundElement_Teardown(CRoom* room, CLayerBackgroundEntry* element);
void SpriteElement_Setup(CRoom* room, CLayerSpriteElement* element);
void SpriteElement_Teardown(CRoom* room, CLayerSpriteElement* element);
void TilemapElement_Setup(CRoom* room, TilemapElement* element);
void TilemapElement_Teardown(CRoom* room, TilemapElement* element);
void TileElement_Setup(CRoom* room, TileElement* element);
void TileElement_Teardown(CRoom* room, TileElement* element);

// ---- Instances on layers --------------------------------------------------------------------
void Layer_AddInstanceAuto(CRoom* room, CInstance* inst);
void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* inst);
void Layer_RemoveInstance(CRoom* room, CLayer* layer, CInstance* inst);
void Room_RemoveInstanceFromLayer(CRoom* room, CInstance* inst);
int32_t Room_GetInstanceLayerId(CRoom* room, int32_t instanceId);
CLayerInstanceElement* Room_FindInstanceElement(CRoom* room, int32_t instanceId);
void Layer_FollowInstanceDepth(CRoom* room, CInstance* inst);
// Moves the instance's element to the end (deactivate request set) or the
// front of its layer's list.
void Layer_UpdateInstanceActivation(CRoom* room, CInstance* inst);
// The `layer` variable's write: moves the instance to the layer with that id.
void Layer_MoveInstanceToLayerId(CInstance* inst, int32_t id);
// The `layer` variable's read: whether the id names a layer of the current room.
bool Layer_ExistsInCurrentRoom(int32_t id);

// ---- Room-level passes --------------------------------------------------------------------
// Builds the room's layers from the data file's layer list at listOffset.
// False (with the load error reported) when the list or a record is corrupt;
// the room then keeps no partial layer.
bool Room_LoadLayers(CRoom* room, const GameImage& image, uint32_t listOffset);
// Builds the template rooms of every room of the room table that has layers
// in the loaded data file; false when one is corrupt.
bool Layer_LoadTemplates();
bool Layer_LoadTemplates(const GameImage& image);
void Layer_FreeTemplates();
void Room_CopyLayers(CRoom* dest, const CRoom* source);
// Reads one layer of a saved room state (room may be null); null when the
// buffer runs short.
CLayer* Layer_ReadFromBuffer(CRoom* room, IBuffer* buffer);
void Room_SetupLayerElements(CRoom* room);
void Room_TeardownLayerElements(CRoom* room);
void Room_DestroyLayers(CRoom* room);
void Layer_InitPools();
// The per-step layer update: each layer's offset moves by its speeds.
void Room_LayerStep(CRoom* room);
// The stage hook form of Room_LayerStep, on the current room.
void Room_LayerStepCurrent();

// Creates an instance of object on the layer of the room (instance_create_layer):
// the instance takes the layer's depth and is bound to it before any event.
CInstance* Room_AddInstanceOnLayer(CRoom* room, float x, float y, CLayer* layer, int32_t object);
// True between Room_SetupLayerElements and Room_TeardownLayerElements: new
// instances of the room are placed on layers as they enter it.
bool Room_LayerElementsLive(const CRoom* room);

// ---- Shared by the layer module's own files ----------------------------------------
int32_t Layer_TakeElementId();
// Out of the element-id map (and the cache when it holds the element).
void Room_ForgetElement(CRoom* room, CLayerElement* element);
// Out of the instance-element map when the entry names this element.
void Room_ForgetInstanceElement(CRoom* room, CLayerInstanceElement* element);
// At the end of the room's list (whatever its depth) and into its id map.
void Room_AppendLayer(CRoom* room, CLayer* layer);
// Frees the room's three maps (made again on next use).
void Room_FreeLayerMaps(CRoom* room);
// Out of the room's list, layer-id map and effect layer list.
void Room_UnlinkLayer(CRoom* room, CLayer* layer);
bool LayerInstance_BindAtSetup(CRoom* room, CLayerInstanceElement* element);
void LayerInstance_UnbindAtTeardown(CRoom* room, CLayerInstanceElement* element);
void Room_SetLayerElementsLive(CRoom* room, bool live);

// The layer builtins (layer_*, instance_activate_layer, instance_deactivate_layer,
// layer_instance_get_instance).
void Layer_RegisterBuiltins();
