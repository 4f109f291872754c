#include "runtime/datafile/RoomData.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "runtime/values/Code.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

namespace R = GameFormat::Room;

std::vector<std::unique_ptr<RoomData>> g_Rooms;  // slot n: room n, or null
std::vector<int32_t> g_RoomOrder;

// The file's floats become whole numbers; values no int can hold become 0.
int32_t Truncate(float f) {
    if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f) return 0;
    return (int32_t)f;
}

struct RecordReader {
    const GameImage& image;
    uint32_t record;
    bool ok = true;

    int32_t I32(uint32_t field) {
        int32_t v = 0;
        ok = ok && image.I32((uint64_t)record + field, &v);
        return v;
    }
    uint32_t U32(uint32_t field) { return (uint32_t)I32(field); }
    bool Flag(uint32_t field) { return I32(field) != 0; }
    float F32(uint32_t field) {
        float v = 0.0f;
        ok = ok && image.F32((uint64_t)record + field, &v);
        return v;
    }
};

bool BadRoom(const RoomData* room, const char* what) {
    return GameData_Fail("Error attempting to load wad file: room %d (%s): %s\n", room->index,
                         room->name.empty() ? "<no name>" : room->name.c_str(), what);
}

// A sub-record list {count, offsets}; offset 0 is an empty list.
bool SubList(const GameImage& image, uint32_t listOffset, uint32_t recordSize, ReadBudget* budget,
             std::vector<uint32_t>* records) {
    records->clear();
    if (listOffset == 0) return true;
    uint32_t count = 0, first = 0;
    if (!image.List(listOffset, &count, &first) || !budget->Take(count)) return false;
    records->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t r = 0;
        image.U32(first + (uint64_t)i * 4, &r);
        if (!image.Contains(r, recordSize)) return false;
        records->push_back(r);
    }
    return true;
}

bool LoadRoom(RoomData* room, const GameImage& image, uint32_t record, ReadBudget* budget) {
    RecordReader r{image, record};
    const char *name = nullptr, *caption = nullptr;
    if (!image.TextField(record + (uint64_t)R::Name, &name) || !image.TextField(record + (uint64_t)R::Caption, &caption))
        return BadRoom(room, "its name or caption lies outside the file");
    room->name = name ? name : "";
    room->caption = caption ? caption : "";
    room->record = record;
    room->width = r.I32(R::Width);
    room->height = r.I32(R::Height);
    room->speed = r.I32(R::Speed);
    room->persistent = r.Flag(R::Persistent);
    room->colour = r.U32(R::Colour);
    room->showColour = r.Flag(R::ShowColour);
    room->creationCodeId = r.I32(R::CreationCode);
    uint32_t flags = r.U32(R::Flags);
    room->enableViews = (flags & R::FlagEnableViews) != 0;
    room->clearViewBackground = (flags & R::FlagClearViewBackground) != 0;
    room->clearDisplayBuffer = (flags & R::FlagKeepDisplayBuffer) == 0;
    room->layoutVersion = (int16_t)(flags >> 16);
    uint32_t backgrounds = r.U32(R::Backgrounds), views = r.U32(R::Views), instances = r.U32(R::Instances),
             tiles = r.U32(R::Tiles);
    if (g_GameHeader.formatVersion >= 6) {
        room->physicsWorld = r.Flag(R::PhysicsWorld);
        room->gravityX = Truncate(r.F32(R::GravityX));
        room->gravityY = Truncate(r.F32(R::GravityY));
        room->pixelsToMetres = r.F32(R::PixelsToMetres);
        if (room->layoutVersion > 1) room->layers = r.U32(R::Layers);
        if (room->layoutVersion > 2) room->sequences = r.U32(R::Sequences);
    }
    if (!r.ok) return BadRoom(room, "its record runs past the end of the file");

    if (!CodeLink_CheckCodeIndex(room->creationCodeId, room->name.c_str())) return false;
    if (room->creationCodeId != -1) room->creationCode = new CCode(room->creationCodeId, 0);

    std::vector<uint32_t> records;
    if (!SubList(image, backgrounds, R::BackgroundSize, budget, &records) || records.size() > R::MaxBackgrounds)
        return BadRoom(room, "its background list is corrupt");
    for (uint32_t b : records) {
        RecordReader s{image, b};
        RoomBackgroundData d;
        d.visible = s.Flag(0);
        d.foreground = s.Flag(4);
        d.index = s.I32(8);
        d.x = s.I32(12);
        d.y = s.I32(16);
        d.tileH = s.Flag(20);
        d.tileV = s.Flag(24);
        d.speedH = s.I32(28);
        d.speedV = s.I32(32);
        d.stretch = s.Flag(36);
        room->backgrounds.push_back(d);
    }
    if (!SubList(image, views, R::ViewSize, budget, &records) || records.size() > R::MaxViews)
        return BadRoom(room, "its view list is corrupt");
    for (uint32_t v : records) {
        RecordReader s{image, v};
        RoomViewData d;
        d.enabled = s.Flag(0);
        d.viewX = s.I32(4);
        d.viewY = s.I32(8);
        d.viewW = s.I32(12);
        d.viewH = s.I32(16);
        d.portX = s.I32(20);
        d.portY = s.I32(24);
        d.portW = s.I32(28);
        d.portH = s.I32(32);
        d.borderX = s.I32(36);
        d.borderY = s.I32(40);
        d.speedX = s.I32(44);
        d.speedY = s.I32(48);
        d.followObject = s.I32(52);
        room->views.push_back(d);
    }
    if (!SubList(image, instances, R::InstanceSize, budget, &records))
        return BadRoom(room, "its instance list is corrupt");
    room->instances.reserve(records.size());
    for (uint32_t i : records) {
        RecordReader s{image, i};
        RoomInstanceData d;
        d.x = s.I32(0);
        d.y = s.I32(4);
        d.objectIndex = s.I32(8);
        d.id = s.I32(12);
        d.creationCodeId = s.I32(16);
        d.scaleX = s.F32(20);
        d.scaleY = s.F32(24);
        d.imageSpeed = s.F32(28);
        d.imageIndex = s.I32(32);
        d.colour = s.U32(36);
        d.angle = s.F32(40);
        d.preCreateCodeId = s.I32(44);
        if (!CodeLink_CheckCodeIndex(d.creationCodeId, room->name.c_str()) ||
            !CodeLink_CheckCodeIndex(d.preCreateCodeId, room->name.c_str()))
            return false;
        d.creationCode = Code_Add(d.creationCodeId, 0);
        d.preCreateCode = Code_Add(d.preCreateCodeId, 0);
        room->instances.push_back(d);
    }
    if (!SubList(image, tiles, R::TileSize, budget, &records)) return BadRoom(room, "its tile list is corrupt");
    room->tiles.reserve(records.size());
    for (uint32_t t : records) {
        RecordReader s{image, t};
        RoomTileData d;
        d.x = s.I32(0);
        d.y = s.I32(4);
        d.background = s.I32(8);
        d.sourceX = s.I32(12);
        d.sourceY = s.I32(16);
        d.width = s.I32(20);
        d.height = s.I32(24);
        d.depth = s.I32(28);
        d.id = s.I32(32);
        d.scaleX = s.F32(36);
        d.scaleY = s.F32(40);
        d.colour = s.U32(44);
        room->tiles.push_back(d);
    }
    return true;
}

}  // namespace

RoomData::~RoomData() { delete creationCode; }

void Room_Reset() {
    if (g_DataFileUpcalls.freeLayerTemplates) g_DataFileUpcalls.freeLayerTemplates();
    g_Rooms.clear();
    g_RoomOrder.clear();
}

bool Room_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the room chunk's list runs past its end\n");
    g_Rooms.clear();  // a second ROOM chunk replaces the first
    g_Rooms.resize(count);
    ReadBudget budget(image);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        auto room = std::make_unique<RoomData>();
        room->index = (int32_t)i;
        bool ok = LoadRoom(room.get(), image, record, &budget);
        g_Rooms[i] = std::move(room);
        if (!ok) return false;
    }
    // Each room's layers, built once from the data as the template of its live copies.
    return !g_DataFileUpcalls.loadLayerTemplates || g_DataFileUpcalls.loadLayerTemplates(image);
}

RoomData* RoomData_Get(int32_t index) {
    if (index < 0 || (size_t)index >= g_Rooms.size()) return nullptr;
    return g_Rooms[(size_t)index].get();
}

bool Room_Exists(int32_t index) { return RoomData_Get(index) != nullptr; }

const char* Room_GetName(int32_t index) {
    RoomData* r = RoomData_Get(index);
    return r ? r->name.c_str() : "<undefined>";
}

int32_t Room_GetCount() { return (int32_t)g_Rooms.size(); }

int32_t Room_Append(RoomData* room) {
    if (!room) return -1;
    g_Rooms.emplace_back(room);
    room->index = (int32_t)g_Rooms.size() - 1;
    return room->index;
}

int32_t Room_CountUsed() {
    int32_t n = 0;
    for (auto& r : g_Rooms) n += r ? 1 : 0;
    return n;
}

int32_t Room_FindByName(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_Rooms.size(); ++i)
        if (g_Rooms[i] && g_Rooms[i]->name == name) return (int32_t)i;
    return -1;
}

void Room_LoadOrder(const GameImage& image, uint32_t countOffset) {
    uint32_t count = 0;
    image.U32(countOffset, &count);
    g_RoomOrder.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i) image.I32((uint64_t)countOffset + 4 + (uint64_t)i * 4, &g_RoomOrder[i]);
}

int32_t Room_OrderCount() { return (int32_t)g_RoomOrder.size(); }

int32_t Room_OrderAt(int32_t position) {
    if (position < 0 || (size_t)position >= g_RoomOrder.size()) return -1;
    return g_RoomOrder[(size_t)position];
}

int32_t Room_First() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.front(); }
int32_t Room_Last() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.back(); }

int32_t Room_Next(int32_t room) {
    int32_t count = (int32_t)g_RoomOrder.size();
    if (count < 2) return -1;
    int32_t taken = -1;
    for (int32_t i = count - 2; i >= 0; --i) {
        taken = g_RoomOrder[(size_t)i + 1];
        if (g_RoomOrder[(size_t)i] == room) break;
    }
    return taken;
}

int32_t Room_Previous(int32_t room) {
    int32_t count = (int32_t)g_RoomOrder.size();
    if (count < 2) return -1;
    int32_t taken = -1;
    for (int32_t i = 1; i < count; ++i) {
        taken = g_RoomOrder[(size_t)i - 1];
        if (g_RoomOrder[(size_t)i] == room) break;
    }
    return taken;
}
