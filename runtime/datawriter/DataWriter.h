// DataWriter: builds a game data file from plain C++ descriptions.
//
// The writer is the reader's mirror: it writes every chunk the loader reads,
// at the offsets of GameDataFormat.h, so a file it builds loads back into
// the same values. Tests build their fixtures with it, the benchmark builds
// its large file with it, and the kvdata tool builds the game's data file
// from text manifests with it. A subsystem that adds a chunk reader adds its
// description and chunk writer here.
//
// Layout of the output: "FORM", the size, then the chunks in a fixed order
// (GEN8, OPTN, FEAT, CODE, VARI, FUNC, SCPT, GLOB, VZEN, SPRT, PATH, FONT,
// OBJT, ROOM, TPAG, TXTR), the raw chunks in their list order, and last the
// string table STRG, which holds every text the records refer to. A
// description's chunk is written only when it has content; the header and
// the options always are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DataWriter {

struct Header {
    uint8_t formatVersion = 17;
    bool debugDisabled = false;
    std::optional<std::string> fileName = std::string("data.win");
    std::optional<std::string> configName;  // none reads "Default"
    std::string projectName = "KELDRAVEN";
    std::optional<std::string> displayName = std::string("KELDRAVEN");
    uint32_t lastInstanceId = 100000;
    uint32_t lastTileId = 10000000;
    uint32_t gameId = 0;
    uint8_t identifier[16] = {};
    uint32_t majorVersion = 2;
    uint32_t windowWidth = 640, windowHeight = 480;
    uint32_t flags = 0;
    uint64_t usageFlags = 0;
    std::vector<int32_t> roomOrder;
    float gameSpeed = 60.0f;
};

struct Options {
    bool legacyLayout = false;    // the old one-word-per-option layout
    uint32_t layoutVersion = 2;   // new layout only; the reader refuses anything but 2
    bool fullScreen = false;
    bool audio = false;
    bool showCursor = true;
    uint32_t windowColour = 0xFFFFFF;
    bool altEnterFullScreen = true;
    bool freezeWhenInactive = false;
    bool abortOnErrors = false;
    bool collisionRounding = false;
    bool sandboxOff = false;
    bool copyOnWrite = true;
    std::vector<std::pair<std::string, std::string>> constants;
};

// A code entry of the CODE chunk. Compiled games carry no bytecode: the
// entry only names the code (its index is the compiled-function index).
struct Code {
    std::string name;
    std::vector<uint32_t> bytecode;  // instruction words
    uint16_t locals = 0;
    uint16_t arguments = 0;
};

// A reference to instruction `word` of code entry `code`.
struct CodeSite {
    int32_t code;
    int32_t word;
};

// VARI record: the name and the sites whose operand takes the variable id.
struct VariableReference {
    std::string name;
    int32_t instanceType = -1;
    int32_t id = 0;
    std::vector<CodeSite> sites;
};

// FUNC record: the name and the sites that take the function index.
struct FunctionReference {
    std::string name;
    std::vector<CodeSite> sites;
};

struct CodeLocals {
    std::string codeName;
    std::vector<std::string> names;
};

struct Script {
    std::string name;
    int32_t codeIndex = -1;
};

struct Event {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;  // -1: the event record has no action
};

struct Object {
    bool present = true;  // false: an empty slot (record offset 0)
    std::string name;
    int32_t sprite = -1;
    bool visible = true;
    bool managed = false;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<std::pair<float, float>> vertices;
    std::vector<Event> events;
};

struct Background {
    bool visible = false, foreground = false;
    int32_t index = -1, x = 0, y = 0;
    bool tileH = true, tileV = true;
    int32_t speedH = 0, speedV = 0;
    bool stretch = false;
};

struct View {
    bool enabled = false;
    int32_t viewX = 0, viewY = 0, viewW = 640, viewH = 480;
    int32_t portX = 0, portY = 0, portW = 640, portH = 480;
    int32_t borderX = 32, borderY = 32, speedX = -1, speedY = -1;
    int32_t followObject = -1;
};

struct Instance {
    int32_t x = 0, y = 0, object = 0, id = 0;
    int32_t creationCode = -1;
    float scaleX = 1.0f, scaleY = 1.0f, imageSpeed = 1.0f;
    int32_t imageIndex = 0;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0.0f;
    int32_t preCreateCode = -1;
};

// Any chunk as bytes: the chunks of subsystems whose writers have not landed,
// and deliberately unusual files in tests.
struct RawChunk {
    std::string tag;  // four letters
    std::vector<uint8_t> payload;
    // Payload positions whose word becomes the file offset of a text in the
    // string table.
    std::vector<std::pair<uint32_t, std::string>> texts = {};
    // Payload positions whose word holds a position in this payload, written
    // out as a file offset.
    std::vector<uint32_t> offsets = {};
    // Payload positions of texture-page entries kept in this chunk (sprite,
    // font and background frames). Build lists them in the TPAG chunk, as
    // every entry is, so the reader gives them their run-time texture ids.
    std::vector<uint32_t> pageEntries = {};
};

struct Tile {
    int32_t x = 0, y = 0, background = 0, sourceX = 0, sourceY = 0, width = 16, height = 16, depth = 0, id = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
};

struct Room {
    bool present = true;
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0;
    bool showColour = true;
    int32_t creationCode = -1;
    uint32_t flags = 0;          // bit 0 views, bit 1 clear view background, bit 2 keep the display buffer
    int16_t layoutVersion = 0;
    bool physicsWorld = false;
    float gravityX = 0.0f, gravityY = 10.0f, pixelsToMetres = 0.1f;
    std::vector<Background> backgrounds;
    std::vector<View> views;
    std::vector<Instance> instances;
    std::vector<Tile> tiles;
    // The room's layer list (format 6 with layout version 2 or more): a blob
    // whose position 0 holds the list {count, record offsets}; its text and
    // offset fix-ups are resolved like a raw chunk's. Empty: no layers.
    // Built by DataWriter_Layer.
    RawChunk layers;
};

// A record of a table whose records begin with their name (sprites, paths,
// fonts); `rest` follows the name's offset.
struct NamedRecord {
    bool present = true;
    std::string name;
    std::vector<uint8_t> rest;
};

struct Texture {
    uint32_t flags = 0;
    uint32_t mips = 0;
    int32_t width = 1, height = 1;
    uint32_t group = 0;
    std::vector<uint8_t> data;  // empty: no data in the file (offset 0)
};

struct TexturePage {
    int16_t texture = 0;
};

// Builds the payload of a chunk whose writer lives with its subsystem:
// numbers, texts (resolved to string-table offsets) and labels (resolved to
// file offsets), so records can point at each other and at their data.
class ChunkBuilder {
public:
    explicit ChunkBuilder(std::string tag) { chunk_.tag = std::move(tag); }

    size_t Here() const { return chunk_.payload.size(); }
    void U8(uint8_t v) { chunk_.payload.push_back(v); }
    void U16(uint16_t v) { Bytes(&v, 2); }
    void U32(uint32_t v) { Bytes(&v, 4); }
    void I32(int32_t v) { Bytes(&v, 4); }
    void F32(float v) { Bytes(&v, 4); }
    void U64(uint64_t v) { Bytes(&v, 8); }
    void Bool(bool v) { U32(v ? 1u : 0u); }
    void Zeros(size_t n) { chunk_.payload.insert(chunk_.payload.end(), n, 0); }
    void Bytes(const void* p, size_t n);
    void PutU32(size_t at, uint32_t v);
    // A text reference (the text's offset in the string table).
    void Text(const std::string& text);
    // Labels: Ref writes a placeholder that becomes the file offset of the
    // spot where the label is placed.
    int NewLabel();
    void Ref(int label);
    void Place(int label);
    // Pads with zeros to a multiple of n bytes of the payload.
    void Align(size_t n);
    // The texture-page entry written next is one the TPAG chunk must list.
    void MarkPageEntry() { chunk_.pageEntries.push_back((uint32_t)Here()); }
    // The finished chunk; the builder is spent.
    RawChunk Finish();

private:
    RawChunk chunk_;
    std::vector<size_t> labels_;
    std::vector<std::pair<size_t, int>> refs_;
};

struct DataFile {
    Header header;
    Options options;
    std::vector<std::string> features;
    std::vector<Code> code;
    std::vector<VariableReference> variables;
    uint32_t variableGlobals = 0;  // VARI header (format 15)
    std::vector<FunctionReference> functions;
    std::vector<CodeLocals> locals;
    std::vector<Script> scripts;
    std::vector<int32_t> globalCode;
    std::vector<int32_t> gameEndCode;
    std::vector<NamedRecord> sprites, paths, fonts;
    std::vector<Object> objects;
    std::vector<Room> rooms;
    std::vector<TexturePage> texturePages;
    std::vector<Texture> textures;
    std::vector<RawChunk> raw;
    std::vector<std::string> strings;  // extra entries of the string table
};

// The whole file.
std::vector<uint8_t> Build(const DataFile& file);
// Builds and writes the file; false when it cannot be written.
bool WriteFile(const DataFile& file, const char* path);

}  // namespace DataWriter
