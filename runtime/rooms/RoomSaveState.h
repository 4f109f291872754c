// The saved state of rooms and their instances, as a saved game holds it.
//
// Everything goes through the buffer's typed writes and reads with three
// number types (s32, u32, f32) and zero-terminated texts; a text that is
// missing is written as the one-character text of code 4.
//
// Instance record, in order: id (s32), flags (u32), object index (s32),
// sprite index (s32), image index, speed, x scale, y scale, angle, alpha
// (f32), blend (u32), mask index (s32), depth (f32), x, y, xstart, ystart,
// xprevious, yprevious, direction, speed, friction, gravity direction,
// gravity, hspeed, vspeed (f32), bbox left, right, top, bottom (f32),
// persistent 0/1 (s32), alarms 0..11 (s32), 1 when a path state follows
// (s32) and then the path state (path index s32; position, previous
// position, speed, scale, orientation f32; end action s32; origin x, y f32;
// timeline index s32; timeline step position, position, speed f32), layer id
// (s32), member count (s32) and that many (variable id s32, saved value).
//
// Room record, in order: caption (text), width, height, speed, persistent,
// colour (u32), show colour, creation code name (text), 8 background
// records, enable views, 8 view records, tile count and tiles, layer count and
// layers, active instance count and records (active list order), deactivated
// instance count and records.
//
// Layer record, in the room's layer order: id, name (text), depth (s32), x,
// y, hspeed, vspeed (f32), visible, dynamic (s32), begin script, end script,
// effect (s32; -1 for none and for struct or method values), shader (s32);
// then four element groups, each a count and its records: backgrounds
// (visible, foreground, sprite, tile h, tile v s32; x scale, y scale f32;
// stretch, blend s32; alpha, image index, image speed f32; speed type s32),
// tilemaps (tile set s32, name text, x, y f32, width, height s32, frame f32,
// width x height cells u32, mask u32), sprites (sprite s32, image speed f32,
// speed type s32, x scale, y scale, angle f32, blend u32, alpha, x, y f32) and
// tiles (visible, sprite s32, x, y f32, left, top s32, x scale, y scale, a
// further float f32, blend u32, alpha f32, width, height s32). Instance,
// particle-system and sequence elements are not written: instances are put
// back on their layers by id when their room runs.
//
// Reading is split in two so a load can check a whole saved game before it
// changes anything: the Parse functions read and check a record into plain
// data and touch nothing else; the Apply functions build the live objects
// from checked data and cannot fail. Instances marked for removal are dead
// and are not written (their count leaves them out).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/rooms/Instance.h"
#include "runtime/rooms/Room.h"
#include "runtime/buffers/SavedValues.h"

class IBuffer;

struct SavedInstance {
    int32_t id = 0;
    uint32_t flags = 0;
    int32_t objectIndex = 0;
    int32_t spriteIndex = -1;
    float imageIndex = 0, imageSpeed = 1, xscale = 1, yscale = 1, angle = 0, alpha = 1;
    uint32_t blend = 0xFFFFFF;
    int32_t maskIndex = -1;
    float depth = 0;
    float motion[13] = {};  // x, y, xstart, ystart, xprevious, yprevious, direction, speed,
                            // friction, gravity direction, gravity, hspeed, vspeed
    float bbox[4] = {};     // left, right, top, bottom
    bool persistent = false;
    int32_t alarms[12] = {};
    bool hasPath = false;
    PathState path;
    int32_t layer = -1;
    std::vector<int32_t> memberIds;
    SavedValueList memberValues;  // one per member id
};

// A layer record as saved: checked whole by the parse, then read again by
// the layer module (Layer_ReadFromBuffer) from its offset when applied.
struct SavedLayer {
    int32_t offset = 0;  // buffer position of the record
    int32_t id = -1;
    std::string name;
    int32_t depth = 0;
    int32_t elementCounts[4] = {};  // background, tilemap, sprite, tile elements
};

struct SavedRoom {
    std::string caption;
    int32_t width = 0, height = 0, speed = 0;
    bool persistent = false;
    uint32_t colour = 0;
    bool showColour = false;
    std::string creationCodeName;
    bool hasCreationCode = false;
    RoomBackground backgrounds[8];
    bool enableViews = false;
    RoomView views[8];
    std::vector<RoomTile> tiles;
    std::vector<SavedLayer> layers;
    std::vector<SavedInstance> active;
    std::vector<SavedInstance> deactivated;
};

// The text that stands for "no text" in the records.
constexpr char ROOM_SAVE_NO_TEXT[] = "\x04";

bool Instance_WriteToBuffer(CInstance* inst, IBuffer* buffer);
bool SavedInstance_Parse(IBuffer* buffer, SavedInstance* out);
// A new instance from a checked record: of its saved object (in that
// object's lists when addToLists and the record is not being deactivated),
// its fields and members as saved; in the collector's keep-alive container
// when the collector runs. Not in any room list or the instance id map.
CInstance* SavedInstance_Create(SavedInstance* saved, bool addToLists);

bool Room_WriteToBuffer(CRoom* room, IBuffer* buffer);
bool SavedRoom_Parse(IBuffer* buffer, SavedRoom* out);
// Fills a room just made (index set, or the definition's settings copied
// first) from checked data: settings, backgrounds, views, tiles, layers, then
// the instances in their lists. With registerInstances the instances join the
// running game (instance id map, object lists for the active ones). layers is
// the buffer the record was parsed from (its cursor is kept); with null the
// room keeps the layers it has.
void SavedRoom_Apply(SavedRoom* saved, CRoom* room, bool registerInstances, IBuffer* layers);
// Parse and Apply in one; false (room untouched) for a damaged record.
bool Room_ReadFromBuffer(CRoom* room, IBuffer* buffer, bool registerInstances);
