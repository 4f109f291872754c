// The layout of the game data file: the record offsets that the reader and
// the writer (DataWriter) share, so the two cannot drift apart.
//
// All integers are little-endian; offsets are from the start of a record or
// of a chunk payload; "text" fields are u32 offsets of zero-terminated UTF-8
// from the start of the image (0 = none); "list" fields are u32 offsets of
// {u32 count, count u32 record offsets}. The file format version is byte 1 of
// the header payload; the fields marked with a version exist from it on.
#pragma once

#include <cstdint>

#include "runtime/datafile/GameImage.h"

namespace GameFormat {

// ---- Chunk tags -------------------------------------------------------------
constexpr uint32_t FORM = ChunkTag("FORM");
constexpr uint32_t MROF = ChunkTag("MROF");
constexpr uint32_t GEN7 = ChunkTag("GEN7");
constexpr uint32_t GEN8 = ChunkTag("GEN8");
constexpr uint32_t GENL = ChunkTag("GENL");
constexpr uint32_t OPTN = ChunkTag("OPTN");
constexpr uint32_t LANG = ChunkTag("LANG");
constexpr uint32_t EXTN = ChunkTag("EXTN");
constexpr uint32_t STRG = ChunkTag("STRG");
constexpr uint32_t VARI = ChunkTag("VARI");
constexpr uint32_t FUNC = ChunkTag("FUNC");
constexpr uint32_t CODE = ChunkTag("CODE");
constexpr uint32_t SCPT = ChunkTag("SCPT");
constexpr uint32_t GLOB = ChunkTag("GLOB");
constexpr uint32_t VZEN = ChunkTag("VZEN");
constexpr uint32_t OBJT = ChunkTag("OBJT");
constexpr uint32_t ROOM = ChunkTag("ROOM");
constexpr uint32_t TPAG = ChunkTag("TPAG");
constexpr uint32_t TXTR = ChunkTag("TXTR");
constexpr uint32_t FEAT = ChunkTag("FEAT");
constexpr uint32_t NINE = ChunkTag("NINE");
constexpr uint32_t SPRT = ChunkTag("SPRT");
constexpr uint32_t PATH = ChunkTag("PATH");
constexpr uint32_t FONT = ChunkTag("FONT");
constexpr uint32_t DBGI = ChunkTag("DBGI");
constexpr uint32_t INST = ChunkTag("INST");

// ---- Header (GEN8 payload) --------------------------------------------------
namespace Header {
constexpr uint32_t DebugDisabled = 0;   // u8, bit 0
constexpr uint32_t FormatVersion = 1;   // u8
constexpr uint32_t FileName = 4;        // text
constexpr uint32_t ConfigName = 8;      // text; none reads "Default"
constexpr uint32_t LastInstanceId = 12;
constexpr uint32_t LastTileId = 16;
constexpr uint32_t GameId = 20;
constexpr uint32_t Identifier = 24;     // 16 bytes
constexpr uint32_t ProjectName = 40;    // text
constexpr uint32_t MajorVersion = 44;
constexpr uint32_t WindowWidth = 60;    // version 8
constexpr uint32_t WindowHeight = 64;   // version 8
constexpr uint32_t Flags = 68;          // version 8
constexpr uint32_t DisplayName = 100;   // text, version 10
constexpr uint32_t Unused104 = 104;     // u64, version 11
constexpr uint32_t UsageFlags = 112;    // u64, version 12
constexpr uint32_t Unused120 = 120;     // version 13
constexpr uint32_t Unused124 = 124;     // version 14
constexpr uint32_t SpeedGap = 40;       // bytes between the room order and the game speed

// Flags word bits.
constexpr uint32_t FlagFullScreen = 1u << 0;
constexpr uint32_t FlagArrowCursor = 1u << 5;
constexpr uint32_t FlagSteam = 1u << 12;
constexpr uint32_t FlagRoamingSave = 1u << 13;
constexpr uint32_t FlagNoCaption = 1u << 14;
// Usage flags bits.
constexpr uint64_t UsageGamepads = 1ull << 2;
constexpr uint64_t UsageCollisionPairs = 1ull << 57;

// Where the room order lies: the count at the returned offset, the indices
// right after it.
constexpr uint32_t RoomOrderOffset(uint32_t version) {
    return version < 8 ? 44 : version < 10 ? 100 : version == 10 ? 104 : version == 11 ? 112
         : version == 12 ? 120 : version == 13 ? 124 : 128;
}
}  // namespace Header

// ---- OPTN -------------------------------------------------------------------
namespace Options {
// New layout: first i32 negative, second u32 the layout version (2).
constexpr uint32_t NewVersion = 4;
constexpr uint32_t NewWord = 8;            // options word (32 bits read)
constexpr uint32_t NewValue16 = 16;        // not used
constexpr uint32_t NewWindowColour = 20;
constexpr uint32_t NewValue36 = 36;        // not used
constexpr uint32_t NewValue40 = 40;        // not used
constexpr uint32_t NewString52 = 52;       // not used
constexpr uint32_t NewValue56 = 56;        // not used (a flag)
constexpr uint32_t NewConstantCount = 60;
constexpr uint32_t NewConstants = 64;
// Bits of the new options word.
constexpr int BitFullScreen = 0;
constexpr int BitAudio = 2;
constexpr int BitShowCursor = 4;
constexpr int BitAltEnter = 9;
constexpr int BitFreezeInactive = 15;
constexpr int BitAbortOnErrors = 21;
constexpr int BitCollisionRounding = 27;
constexpr int BitSandboxOff = 28;
constexpr int BitCopyOnWrite = 29;
// Old layout: one u32 per option.
constexpr uint32_t OldFullScreen = 0;
constexpr uint32_t OldAudio = 8;
constexpr uint32_t OldShowCursor = 16;
constexpr uint32_t OldWindowColour = 32;
constexpr uint32_t OldAltEnter = 60;
constexpr uint32_t OldFreezeInactive = 88;
constexpr uint32_t OldAbortOnErrors = 128;
constexpr uint32_t OldConstantCount = 140;
constexpr uint32_t OldConstants = 144;
}  // namespace Options

// ---- CODE record --------------------------------------------------------------
namespace Code {
constexpr uint32_t Name = 0;
constexpr uint32_t Length = 4;
constexpr uint32_t OldBytecode = 8;     // before format 15
constexpr uint32_t Locals = 8;          // u16, format 15
constexpr uint32_t Arguments = 10;      // u16
constexpr uint32_t BytecodeOffset = 12; // i32 relative to this field
constexpr uint32_t Parent = 16;
constexpr uint32_t RecordSize = 20;
}  // namespace Code

// ---- SCPT record --------------------------------------------------------------
namespace Script {
constexpr uint32_t Name = 0;
constexpr uint32_t CodeIndex = 4;
constexpr uint32_t RecordSize = 8;
}  // namespace Script

// ---- OBJT record ----------------------------------------------------------------
namespace Object {
constexpr uint32_t Name = 0;
constexpr uint32_t Sprite = 4;
constexpr uint32_t Visible = 8;
constexpr uint32_t Managed = 12;
constexpr uint32_t Solid = 16;
constexpr uint32_t Depth = 20;
constexpr uint32_t Persistent = 24;
constexpr uint32_t Parent = 28;
constexpr uint32_t Mask = 32;
constexpr uint32_t UsesPhysics = 36;     // format 6
constexpr uint32_t Sensor = 40;
constexpr uint32_t Shape = 44;
constexpr uint32_t Density = 48;
constexpr uint32_t Restitution = 52;
constexpr uint32_t Group = 56;
constexpr uint32_t LinearDamping = 60;
constexpr uint32_t AngularDamping = 64;
constexpr uint32_t VertexCount = 68;
constexpr uint32_t Friction = 72;        // format 9
constexpr uint32_t Awake = 76;
constexpr uint32_t Kinematic = 80;
constexpr uint32_t Vertices9 = 84;       // format 9: vertices start here
constexpr uint32_t Vertices6 = 72;       // formats 6 to 8
constexpr uint32_t Events5 = 36;         // before format 6: the event lists start here
// An action record: the code id lies at this offset; nothing else is read.
constexpr uint32_t ActionCodeId = 32;
constexpr uint32_t ActionSize = 36;

constexpr uint32_t EventsOffset(uint32_t version, uint32_t vertexCount) {
    return version < 6 ? Events5 : (version < 9 ? Vertices6 : Vertices9) + vertexCount * 8;
}
}  // namespace Object

// ---- ROOM record and its sub-records ----------------------------------------------
namespace Room {
constexpr uint32_t Name = 0;
constexpr uint32_t Caption = 4;
constexpr uint32_t Width = 8;
constexpr uint32_t Height = 12;
constexpr uint32_t Speed = 16;
constexpr uint32_t Persistent = 20;
constexpr uint32_t Colour = 24;
constexpr uint32_t ShowColour = 28;
constexpr uint32_t CreationCode = 32;
constexpr uint32_t Flags = 36;
constexpr uint32_t LayoutVersion = 38;   // i16, upper half of the flags word
constexpr uint32_t Backgrounds = 40;
constexpr uint32_t Views = 44;
constexpr uint32_t Instances = 48;
constexpr uint32_t Tiles = 52;
constexpr uint32_t PhysicsWorld = 56;    // format 6, up to PixelsToMetres
constexpr uint32_t GravityX = 76;
constexpr uint32_t GravityY = 80;
constexpr uint32_t PixelsToMetres = 84;
constexpr uint32_t Layers = 88;
constexpr uint32_t Sequences = 92;
constexpr uint32_t RecordSize = 96;
constexpr uint32_t RecordSizeBefore6 = 56;

constexpr uint32_t FlagEnableViews = 1;
constexpr uint32_t FlagClearViewBackground = 2;
constexpr uint32_t FlagKeepDisplayBuffer = 4;

constexpr uint32_t BackgroundSize = 40;   // visible, foreground, index, x, y, tile h, tile v, speed h, speed v, stretch
constexpr uint32_t ViewSize = 56;         // enabled, view x y w h, port x y w h, border x y, speed x y, follow
constexpr uint32_t InstanceSize = 48;     // x, y, object, id, creation code, scale x y, image speed, index, colour, angle, pre-create
constexpr uint32_t TileSize = 48;         // x, y, background, source x y, w, h, depth, id, scale x y, colour
constexpr int MaxBackgrounds = 8;
constexpr int MaxViews = 8;
}  // namespace Room

// ---- TXTR record ---------------------------------------------------------------
namespace Texture {
constexpr uint32_t Flags = 0;
constexpr uint32_t Mips = 4;
constexpr uint32_t Length = 8;
constexpr uint32_t Width = 12;
constexpr uint32_t Height = 16;
constexpr uint32_t Group = 20;
constexpr uint32_t Data = 24;
constexpr uint32_t RecordSize = 28;
// A texture-page entry (TPAG record) keeps its texture index here (i16).
constexpr uint32_t PageTextureIndex = 20;
constexpr uint32_t PageEntrySize = 22;
}  // namespace Texture

}  // namespace GameFormat
