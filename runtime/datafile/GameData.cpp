#include "runtime/datafile/GameData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/files/LoadSave.h"
#include "runtime/datafile/Options.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/files/RunnerPaths.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/DrawnSprites.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/datafile/Script.h"
#include "runtime/datafile/VMCodeTable.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/PlatformFiles.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/DataFileUpcalls.h"

TextureChunkFinisher g_TextureChunkFinished = nullptr;
GameDataState g_GameData;
DebugSideFile g_DebugSideFile;

namespace {

namespace T = GameFormat;

struct Registered {
    uint32_t tag;
    ChunkReader reader;
    ChunkPass pass;
};

struct SeenChunk {
    uint32_t tag, payload, size;
};

std::vector<Registered> g_Readers;
std::vector<SeenChunk> g_Seen;
CompiledCodeLink g_LinkRecord;
uint8_t* g_DebugImage = nullptr;

// Tags of the data file's spine, read by this module in the second pass.
constexpr uint32_t OWN_TAGS[] = {T::GEN8, T::OPTN, T::EXTN, T::STRG, T::VARI, T::SCPT, T::GLOB, T::VZEN, T::OBJT,
                                 T::ROOM, T::TPAG, T::CODE, T::FUNC, T::TXTR, T::FEAT, T::NINE,
                                 ChunkTag("DAFL"), ChunkTag("HELP"), ChunkTag("RASP"), ChunkTag("PSPS"),
                                 ChunkTag("STAT")};
// Tags that other subsystems read: passed over and kept until their reader
// is registered.
constexpr uint32_t OTHER_TAGS[] = {T::LANG,         T::SPRT,         T::PATH,         T::FONT,
                                   ChunkTag("SOND"), ChunkTag("AGRP"), ChunkTag("AUDO"), ChunkTag("BGND"),
                                   ChunkTag("SHDR"), ChunkTag("TMLN"), ChunkTag("FEDS"), ChunkTag("ACRV"),
                                   ChunkTag("SEQN"), ChunkTag("TAGS"), ChunkTag("TGIN"), ChunkTag("EMBI"),
                                   ChunkTag("DRWN")};

template <size_t N>
bool In(const uint32_t (&list)[N], uint32_t tag) {
    for (uint32_t t : list)
        if (t == tag) return true;
    return false;
}

ChunkReader FindReader(uint32_t tag, ChunkPass pass) {
    for (const Registered& r : g_Readers)
        if (r.tag == tag && r.pass == pass) return r.reader;
    return nullptr;
}

// The chunk walk shared by both passes and the debug side file: calls
// visit(tag, payload, size) for every chunk in order. False when a chunk
// header or payload runs past the end of the image (reported unless quiet).
template <typename Visit>
bool WalkChunks(const GameImage& image, bool quiet, Visit&& visit) {
    uint64_t at = 8;
    while (at < image.size) {
        uint32_t tag = 0, size = 0;
        if (!image.U32(at, &tag) || !image.U32(at + 4, &size) || !image.Contains(at + 8, size)) {
            if (quiet) return false;
            return GameData_Fail(
                "Error attempting to load wad file: chunk %s at offset %llu runs past the end of the file (%u "
                "bytes)\n",
                ChunkTag_Text(tag).c_str(), (unsigned long long)at, image.size);
        }
        if (!visit(tag, (uint32_t)(at + 8), size)) return false;
        at += 8 + (uint64_t)size;
    }
    return true;
}

// The largest file the format can describe: its FORM size word is 32 bits.
constexpr uint64_t GAME_FILE_LARGEST = 0xFFFFFFFFull;

// The FORM size word must describe the file exactly. Both sizes are unsigned.
std::string FormSizeText(uint64_t fileSize, uint32_t form) {
    char text[128];
    std::snprintf(text, sizeof text, "Error attempting to load wad file with unexpected size %llu szFORM %u",
                  (unsigned long long)fileSize, form);
    return text;
}

bool CheckFormSize(const GameImage& image) {
    uint32_t form = 0;
    if (image.size < 8 || !image.U32(4, &form) || (uint64_t)form + 8 != image.size)
        return GameData_Fail("%s\n", FormSizeText(image.size, form).c_str());
    return true;
}

enum GameFileRead { GAME_FILE_READ, GAME_FILE_MISSING, GAME_FILE_REFUSED };

// Reads the game data file. Only a regular file is opened, and its size is
// checked against what the format can hold and against its own FORM header
// before the rest is read, so a foreign or oversized file costs one small
// read. A refusal leaves its message in *why; *mapped tells a mapped file
// from one read into a memory-manager block.
GameFileRead ReadGameFile(const std::string& path, uint8_t** data, uint32_t* size, bool* mapped, std::string* why) {
    *data = nullptr;
    *size = 0;
    *mapped = false;
    uint8_t head[8];
    size_t got = 0;
    uint64_t fileSize = 0;
    FSReadStatus status = FS_ReadHead(path.c_str(), head, sizeof head, &got, &fileSize);
    if (status == FS_READ_MISSING) {
        // A file that is there but may not be read is not missing: the
        // player is told why it cannot be read.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (fd >= 0 || error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) return GAME_FILE_MISSING;
        *why = std::string("it cannot be read (") + std::strerror(error) + ")";
        return GAME_FILE_REFUSED;
    }
    if (status == FS_READ_NOT_REGULAR) {
        *why = FS_IsDirectory(path) ? "it is a folder, not a game data file" : "it is not a regular file";
        return GAME_FILE_REFUSED;
    }
    if (fileSize > GAME_FILE_LARGEST) {
        *why = "it holds " + std::to_string(fileSize) + " bytes, more than a game data file can (at most " +
               std::to_string(GAME_FILE_LARGEST) + ")";
        return GAME_FILE_REFUSED;
    }
    if (got == sizeof head) {
        uint32_t form = 0;
        std::memcpy(&form, head + 4, 4);
        if ((uint64_t)form + 8 != fileSize) {
            *why = FormSizeText(fileSize, form);
            return GAME_FILE_REFUSED;
        }
    }
    // Mapped, so that the texture pages' encoded images, most of the file,
    // are in memory only while a page is decoded from them; read whole
    // where the file cannot be mapped.
    int64_t length = 0;
    *data = FS_MapWhole(path.c_str(), &length, GAME_FILE_LARGEST, &status);
    *mapped = *data != nullptr;
    if (!*data && status == FS_READ_OK) *data = FS_ReadWhole(path.c_str(), &length, GAME_FILE_LARGEST, &status);
    if (!*data) return status == FS_READ_MISSING ? GAME_FILE_MISSING : GAME_FILE_REFUSED;
    *size = (uint32_t)length;
    return GAME_FILE_READ;
}

bool CodeList(const GameImage& image, uint32_t payload, uint32_t size, const char* what, uint32_t* count,
              uint32_t* list) {
    uint32_t n = 0, first = 0;
    if (!image.List(payload, &n, &first) || (uint64_t)n * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the %s list runs past its chunk\n", what);
    for (uint32_t i = 0; i < n; ++i) {
        int32_t code = 0;
        image.I32(first + (uint64_t)i * 4, &code);
        if (!CodeLink_CheckCodeIndex(code, what)) return false;
    }
    *count = n;
    *list = first;
    return true;
}

bool ReadStrings(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the string table runs past its chunk\n");
    g_GameData.stringCount = count;
    g_GameData.strings = first;
    return true;
}

bool ReadFeatures(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the feature list runs past its chunk\n");
    MemoryManager_Free(g_GameData.features);
    g_GameData.features = (const char**)MemoryManager_Alloc(sizeof(const char*) * (size_t)(count ? count : 1));
    g_GameData.featureCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        const char* name;
        image.U32(first + (uint64_t)i * 4, &offset);
        if (!image.Text(offset, &name) || !name)
            return GameData_Fail("Error attempting to load wad file: feature %u lies outside the file\n", i);
        g_GameData.features[g_GameData.featureCount++] = name;
    }
    return true;
}

// Old files number their opcodes differently; their bytecode is renumbered
// in place, instruction by instruction.
constexpr uint8_t OLD_OPCODES[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                     20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

uint32_t OperandSize(uint32_t type) {
    switch (type) {
        case 0: case 3: return 8;
        case 1: case 2: case 4: case 5: case 6: return 4;
        default: return 0;
    }
}

bool RenumberOldBytecode(GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the code list runs past its chunk\n");
    ReadBudget budget(image);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0, length = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        if (!image.U32((uint64_t)record + T::Code::Length, &length) ||
            !image.Contains((uint64_t)record + T::Code::OldBytecode, length) || !budget.Take(length / 4))
            return GameData_Fail("Error attempting to load wad file: code record %u lies outside the file\n", i);
        uint64_t at = (uint64_t)record + T::Code::OldBytecode, end = at + length;
        while (at + 4 <= end) {
            uint32_t word = 0;
            image.U32(at, &word);
            uint8_t old = (uint8_t)(word >> 24);
            uint8_t op = (uint8_t)((old & 0xE0) | OLD_OPCODES[old & 0x1F]);
            word = (word & 0x00FFFFFFu) | ((uint32_t)op << 24);
            if (op == 21) word = (word & 0xFFFF00FFu) | ((uint32_t)(uint8_t)(old - 16) << 8);
            image.PutU32(at, word);
            at += 4 + ((old & 0x40) ? OperandSize((word >> 16) & 0xF) : 0);
        }
    }
    return true;
}

bool ReadTextures(GameImage& image, uint32_t payload, uint32_t size) {
    namespace X = T::Texture;
    uint32_t count = 0, first = 0;
    if (!image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Error attempting to load wad file: the texture list runs past its chunk\n");
    if (!g_DataFileUpcalls.createTexture) return true;  // kept until the graphics back end reads it
    MemoryManager_Free(g_GameData.textureIds);
    g_GameData.textureIds = (int32_t*)MemoryManager_Alloc(sizeof(int32_t) * (size_t)(count ? count : 1));
    g_GameData.textureCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0, flags = 0, mips = 0, length = 0, group = 0, data = 0;
        int32_t width = 0, height = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (!image.Contains(record, X::RecordSize))
            return GameData_Fail("Error attempting to load wad file: texture %u lies outside the file\n", i);
        image.U32((uint64_t)record + X::Flags, &flags);
        image.U32((uint64_t)record + X::Mips, &mips);
        image.U32((uint64_t)record + X::Length, &length);
        image.I32((uint64_t)record + X::Width, &width);
        image.I32((uint64_t)record + X::Height, &height);
        image.U32((uint64_t)record + X::Group, &group);
        image.U32((uint64_t)record + X::Data, &data);
        if (data != 0 && !image.Contains(data, length))
            return GameData_Fail("Error attempting to load wad file: the data of texture %u lies outside the file\n", i);
        g_GameData.textureIds[i] =
            g_DataFileUpcalls.createTexture(data ? image.base + data : nullptr, data ? length : 0, (flags & 1) != 0,
                                            (int16_t)width, (int16_t)height, (int32_t)group, (int32_t)mips);
    }
    // Every texture-page entry learns the run-time id of its texture.
    uint32_t pages = 0, pageList = 0;
    if (g_GameData.texturePages && image.List(g_GameData.texturePages, &pages, &pageList)) {
        for (uint32_t p = 0; p < pages; ++p) {
            uint32_t entry = 0;
            int16_t index = 0;
            image.U32(pageList + (uint64_t)p * 4, &entry);
            if (!image.I16((uint64_t)entry + X::PageTextureIndex, &index))
                return GameData_Fail("Error attempting to load wad file: texture page %u lies outside the file\n", p);
            if (index < 0 || (uint32_t)index >= count) {
                RunnerConsole.Output("what!!!!\n");
                continue;
            }
            image.PutU16((uint64_t)entry + X::PageTextureIndex, (uint16_t)g_GameData.textureIds[index]);
        }
    }
    // The texture module finishes its pages and groups with the whole map.
    if (g_TextureChunkFinished) g_TextureChunkFinished(g_GameData.textureIds, count);
    // Reading the records and the images' headers brought in most of the
    // chunk (the system maps the pages around each one read): a page's
    // encoded image is needed again only when it is decoded. Nothing in this
    // chunk is ever written.
    GameData_ForgetImageBytes(image.base + payload, size);
    return true;
}

// A reader that may refuse a chunk without the file being corrupt: only a
// reported failure counts.
template <typename R>
bool Tolerant(R&& read) {
    uint32_t before = GameData_FailureCount();
    read();
    return GameData_FailureCount() == before;
}

bool ReadOwnSecondPass(GameImage& image, uint32_t tag, uint32_t payload, uint32_t size) {
    if (tag == T::GEN8) return Header_Load(image, payload, size);
    if (tag == T::OPTN) return Tolerant([&] { Option_LoadChunk(image, payload, size); });
    if (tag == T::SCPT) return Script_LoadChunk(image, payload, size);
    if (tag == T::GLOB)
        return CodeList(image, payload, size, "global code", &g_GameData.globalCodeCount, &g_GameData.globalCode);
    if (tag == T::VZEN)
        return CodeList(image, payload, size, "game-end code", &g_GameData.gameEndCodeCount, &g_GameData.gameEndCode);
    if (tag == T::OBJT)
        return !g_DataFileUpcalls.loadObjects || g_DataFileUpcalls.loadObjects(image, payload, size);
    if (tag == T::ROOM) return Room_LoadChunk(image, payload, size);
    if (tag == T::TPAG) {
        g_GameData.texturePages = payload;
        return true;
    }
    if (tag == T::CODE) return g_GameHeader.newCodeFormat || RenumberOldBytecode(image, payload, size);
    if (tag == T::FUNC) return FUNC_Load(image, payload, size);
    if (tag == T::TXTR) return ReadTextures(image, payload, size);
    if (tag == T::FEAT) return ReadFeatures(image, payload, size);
    if (tag == T::NINE) {
        RunnerConsole.Output("Nine-slice resource type not handled yet\n");
        return true;
    }
    return true;  // EXTN, STRG, VARI (first pass) and the chunks nobody reads
}

// The compiled code's link record: filled by the link routine when there is one.
void TakeLink() {
    std::memset(&g_LinkRecord, 0, sizeof g_LinkRecord);
    if (g_DataFileUpcalls.linkCompiledCode) {
        g_DataFileUpcalls.linkCompiledCode(&g_LinkRecord);
        CodeLink_Install(&g_LinkRecord);
        if (g_LinkRecord.startCode) g_LinkRecord.startCode();
    } else {
        CodeLink_Install(nullptr);
    }
}

void FreeImage() {
    g_VMGameTables = VMGameTables();  // its texts lie inside the image
    if (g_GameData.imageMapped) FS_Unmap(g_GameData.image.base, g_GameData.image.size);
    else if (g_GameData.ownsImage) MemoryManager_Free(g_GameData.image.base);
    g_GameData.image = GameImage();
    g_GameData.ownsImage = false;
    g_GameData.imageMapped = false;
}

void FreeDebugSideFile() {
    MemoryManager_Free(g_DebugImage);
    g_DebugImage = nullptr;
    g_DebugSideFile = DebugSideFile();
}

void ReadDebugSideFile(const std::string& gameFile) {
    FreeDebugSideFile();
    size_t dot = gameFile.rfind('.');
    if (dot == std::string::npos) return;
    std::string path = gameFile.substr(0, dot) + ".qvdebug";
    if (!Platform_FileExists(path.c_str())) return;
    int64_t size = 0;
    FSReadStatus status = FS_READ_OK;
    uint8_t* data = FS_ReadWhole(path.c_str(), &size, GAME_FILE_LARGEST, &status);
    if (status == FS_READ_NOT_REGULAR || status == FS_READ_TOO_LARGE)
        RunnerConsole.Output("The debug file %s is %s; it is not read\n", path.c_str(), FS_ReadStatusText(status));
    if (!data) return;
    uint32_t form = 0;
    if (size < 8 || size > 0xFFFFFFFFll || (std::memcpy(&form, data + 4, 4), (int64_t)form + 8 != size)) {
        MemoryManager_Free(data);
        return;
    }
    DebugSideFile side;
    side.image.base = data;
    side.image.size = (uint32_t)size;
    bool whole = WalkChunks(side.image, true, [&](uint32_t tag, uint32_t payload, uint32_t csize) {
        DebugConsole.Output("Process Chunk: %s   %d\n", ChunkTag_Text(tag).c_str(), (int)csize);
        if (tag == T::DBGI) side.dbgi = payload, side.dbgiSize = csize;
        if (tag == T::SCPT) side.scpt = payload, side.scptSize = csize;
        if (tag == T::INST) side.inst = payload, side.instSize = csize;
        return true;
    });
    if (!whole) {
        MemoryManager_Free(data);
        return;
    }
    g_DebugImage = data;
    g_DebugSideFile = side;
}

void ReadOptionsFile(const std::string& gameFile) {
    size_t cut = gameFile.rfind('/');
    if (cut == std::string::npos) cut = gameFile.rfind('\\');
    OutputConsole.Output("QVG Game launching. Game file: %s\n", gameFile.c_str());
    if (cut == std::string::npos) return;
    std::string path = gameFile.substr(0, cut) + "/options.ini";
    DebugConsole.Output("Checking if INIFile exists at %s\n", path.c_str());
    if (!Platform_FileExists(path.c_str())) return;
    DebugConsole.Output("INIFile %s Exists, loading....\n", path.c_str());
    Options_LoadIniFile(path.c_str());
}

bool AdoptImage(uint8_t* data, uint32_t size, bool owns, bool mapped = false) {
    FreeImage();
    g_GameData.image.base = data;
    g_GameData.image.size = size;
    g_GameData.ownsImage = owns;
    g_GameData.imageMapped = owns && mapped;
    // Counted apart from the state, which is reset whole between games.
    static uint64_t serials = 0;
    g_GameData.imageSerial = ++serials;
    if (size >= 4) {
        uint32_t magic = 0;
        std::memcpy(&magic, data, 4);
        if (magic == T::FORM || magic == T::MROF) DebugConsole.Output("IFF wad found\n");
    }
    return true;
}

void SetFileName(const char* name) {
    MemoryManager_Free(g_GameData.fileName);
    g_GameData.fileName = String_Duplicate(name ? name : "");
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry

bool GameData_RegisterChunkReader(uint32_t tag, ChunkReader reader, ChunkPass pass) {
    if (!reader || (pass == CHUNK_SECOND_PASS && In(OWN_TAGS, tag)) || FindReader(tag, pass)) return false;
    g_Readers.push_back({tag, reader, pass});
    return true;
}

void GameData_UnregisterChunkReader(uint32_t tag, ChunkPass pass) {
    for (size_t i = 0; i < g_Readers.size(); ++i)
        if (g_Readers[i].tag == tag && g_Readers[i].pass == pass) {
            g_Readers.erase(g_Readers.begin() + (long)i);
            return;
        }
}

void GameData_ResetChunkReaders() { g_Readers.clear(); }

bool GameData_IsKnownTag(uint32_t tag) {
    return In(OWN_TAGS, tag) || In(OTHER_TAGS, tag) || FindReader(tag, CHUNK_SECOND_PASS);
}

bool GameData_FindChunk(uint32_t tag, int index, uint32_t* payload, uint32_t* size) {
    for (const SeenChunk& c : g_Seen)
        if (c.tag == tag && index-- == 0) {
            *payload = c.payload;
            *size = c.size;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Finding and reading the file

bool RunnerLoadGame(const char* gameFileName) {
    DebugConsole.Output("RunnerLoadGame: %s\n", gameFileName ? gameFileName : "");
    TakeLink();
    GameData_ClearLastError();
    std::string name = gameFileName ? gameFileName : "";
    std::string path;
    bool embedded = g_LinkRecord.embeddedData && g_LinkRecord.embeddedSize >= 8;
    if (embedded) {
        path = FS_ExecutableDirectory();
    } else if (!name.empty()) {
        // The name as given when anything is there (a folder or a pipe is
        // refused below, naming it); otherwise a file of that name in the save area.
        if (FS_Exists(FS_FullPath(name.c_str()))) {
            path = FS_FullPath(name.c_str());
        } else {
            char resolved[FILE_PATH_CAPACITY];
            if (File_ResolveSavePath(resolved, sizeof resolved, name.c_str()) == 0 && FS_Exists(resolved))
                path = resolved;
            DebugConsole.Output("not in bundle\n");
        }
    }
    if (path.empty() && name.empty() && !embedded && g_DataFileUpcalls.chooseGameFile) {
        char chosen[FILE_PATH_CAPACITY] = {};
        if (g_DataFileUpcalls.chooseGameFile(chosen, sizeof chosen) && chosen[0]) {
            name = chosen;
            path = FS_FullPath(chosen);
        }
    }
    if (path.empty()) {
        // Nothing named, none beside the program, none chosen: the message
        // says what was looked for, and where.
        name = name.empty() ? FS_ExecutableDirectory() + "/data.win" : FS_FullPath(name.c_str());
        std::string message = "Unable to find game!!: " + name;
        GameData_NoteError(message.c_str(), true);
        Runner_ShowMessageBox(message.c_str());
        return false;
    }
    if (!embedded) DebugConsole.Output("RunnerLoadGame() - %s\n", path.c_str());
    SetFileName(path.c_str());
    Runner_SetWorkingDirectory(path.c_str());
    ReadOptionsFile(path);
    ReadDebugSideFile(path);
    DebugConsole.Output("Reading File %s\n", path.c_str());
    if (embedded) {
        // The program's own copy: used in place, never freed.
        return AdoptImage(const_cast<uint8_t*>(g_LinkRecord.embeddedData), g_LinkRecord.embeddedSize, false);
    }
    uint8_t* data = nullptr;
    uint32_t size = 0;
    std::string why;
    bool mapped = false;
    GameFileRead read = ReadGameFile(path, &data, &size, &mapped, &why);
    if (read != GAME_FILE_READ) {
        OutputConsole.Output("FAILED to load File %s\n", path.c_str());
        // The file the player named comes first; a name found only in the
        // save area is named with the path that was read.
        std::string named = name.empty() ? path : FS_FullPath(name.c_str());
        std::string message;
        if (read == GAME_FILE_MISSING) {
            message = "Unable to find game!!: " + named;
            if (named != path) message += " (nor " + path + ")";
        } else {
            message = "Unable to load game!!: " + path + ": " + why;
        }
        GameData_NoteError(message.c_str(), true);
        Runner_ShowMessageBox(message.c_str());
        return false;
    }
    DebugConsole.Output("Loaded File %s(%u)\n", path.c_str(), size);
    return AdoptImage(data, size, true, mapped);
}

void GameData_ForgetImageBytes(const void* data, size_t length) {
    const GameImage& image = g_GameData.image;
    if (!g_GameData.imageMapped || !image.Owns(data) || !image.Contains(image.OffsetOf(data), length)) return;
    FS_ForgetMappedPages(data, length);
}

uint64_t GameData_ImageResidentBytes() {
    const GameImage& image = g_GameData.image;
    if (!g_GameData.imageMapped) return g_GameData.ownsImage ? image.size : 0;
    return FS_ResidentBytes(image.base, image.size);
}

bool GameData_UseImage(const uint8_t* data, uint32_t size, const char* fileName) {
    TakeLink();
    GameData_ClearLastError();
    SetFileName(fileName ? fileName : "data.win");
    auto* copy = (uint8_t*)MemoryManager_Alloc((size_t)size + 1);
    if (size) std::memcpy(copy, data, size);
    return AdoptImage(copy, size, true);
}

// ---------------------------------------------------------------------------
// The passes

bool GameData_ReadHeaderChunks() {
    GameImage& image = g_GameData.image;
    Header_Reset();
    g_GameData.hasCodeChunk = false;
    g_GameData.stringCount = g_GameData.strings = 0;
    g_GameData.variables = g_GameData.variableWords = 0;
    if (!image.base || !CheckFormSize(image)) return false;
    // Every chunk must lie inside the file before any is read: the header
    // names texts further on, and a file cut short (its FORM size word made to
    // match) is reported as what it is rather than as a bad header.
    if (!WalkChunks(image, false, [](uint32_t, uint32_t, uint32_t) { return true; })) return false;
    bool sawHeader = false;
    bool walked = WalkChunks(image, false, [&](uint32_t tag, uint32_t payload, uint32_t size) {
        if (size == 0) return true;
        if (ChunkReader r = FindReader(tag, CHUNK_FIRST_PASS))
            if (!r(image, payload, size)) return false;
        if (tag == T::STRG) {
            DebugConsole.Output("ID_STRG\n");
            return ReadStrings(image, payload, size);
        }
        if (tag == T::GEN7 || tag == T::GEN8 || tag == T::GENL) {
            DebugConsole.Output("Get Header Information\n");
            if (!Header_ReadFirstPass(image, payload, size)) return false;
            if (!sawHeader && g_DataFileUpcalls.registerBuiltins) g_DataFileUpcalls.registerBuiltins();
            sawHeader = true;
            return true;
        }
        if (tag == T::CODE) {
            DebugConsole.Output("Code_Load()\n");
            g_GameData.hasCodeChunk = true;
            return true;
        }
        if (tag == T::VARI) {
            DebugConsole.Output("VARI_Load()\n");
            g_GameData.variables = payload;
            g_GameData.variableWords = size / 4;
            return Tolerant([&] { VARI_Load(image, payload, size); });
        }
        return true;
    });
    VM_ReadGameTables();
    if (walked && !sawHeader) return GameData_Fail("Error attempting to load wad file: it has no header chunk\n");
    return walked;
}

bool LoadGameData() {
    GameImage& image = g_GameData.image;
    DebugConsole.Output("initialise everything! %p, %u\n", (void*)image.base, image.size);
    Sprite_Reset();
    Path_Reset();
    Script_Init();
    Font_Reset();
    if (g_DataFileUpcalls.resetObjects) g_DataFileUpcalls.resetObjects();
    if (g_DataFileUpcalls.resetSequences) g_DataFileUpcalls.resetSequences();
    Room_Reset();
    Option_Reset();
    DrawnSprites_Reset();
    g_Seen.clear();
    g_GameData.globalCodeCount = g_GameData.globalCode = 0;
    g_GameData.gameEndCodeCount = g_GameData.gameEndCode = 0;
    g_GameData.texturePages = 0;
    g_GameData.featureCount = 0;

    CodeLink_RegisterGlobals();
    GC_SetBirthGeneration(4);
    CompiledCodeLink* link = CodeLink_Get();
    int32_t slots = link ? std::max(link->globalCount, link->variableCount) : Variable_GlobalCount();
    QVObjectBase* global = Variable_CreateGlobalObject(std::max(slots, Variable_GlobalCount()));
    GCObjectContainer* container = GCObjectContainer_Create();
    // From here on swept objects are freed off the main thread.
    GC_StartThread();

    bool ok = image.base && CheckFormSize(image);
    if (ok) {
        ok = WalkChunks(image, false, [&](uint32_t tag, uint32_t payload, uint32_t size) {
            DebugConsole.Output("Process Chunk: %s   %u  (%4.2fMB)\n", ChunkTag_Text(tag).c_str(), size,
                                size / 1048576.0);
            g_Seen.push_back({tag, payload, size});
            if (size == 0) return true;
            if (In(OWN_TAGS, tag)) return ReadOwnSecondPass(image, tag, payload, size);
            if (ChunkReader r = FindReader(tag, CHUNK_SECOND_PASS)) {
                // Audio groups are read only when the game uses audio.
                if (tag == ChunkTag("AGRP") && !g_GameOptions.audio) return true;
                return r(image, payload, size);
            }
            if (In(OTHER_TAGS, tag)) return true;
            char message[64];
            std::snprintf(message, sizeof message, "unknown Chunk %s:%d\n", ChunkTag_Text(tag).c_str(), (int)tag);
            RunnerConsole.Output("%s", message);
            GameData_NoteError(message);
            ok = false;  // the walk goes on; the load has failed
            return true;
        }) && ok;
    }
    // The header's room order must name rooms the file holds; a corrupt list
    // would otherwise fail only when the game goes to the room.
    for (int32_t i = 0; ok && i < Room_OrderCount(); ++i) {
        int32_t room = Room_OrderAt(i);
        if (room < 0 || room >= Room_GetCount())
            ok = GameData_Fail("Error attempting to load wad file: entry %d of the header's room order names room %d, "
                               "but the file holds %d rooms\n",
                               i, room, Room_GetCount());
    }
    if (ok) {
        CodeLink_BindAll();
        // The global object refers to the keep-alive container through a
        // member of its own map: its slots are the game's globals. Stored
        // after the binding, so the name takes no id before the game's names.
        RValue* cell = ObjectBase_GetSlot(global, Variable_SlotIdForName("ObjectContainer"));
        cell->v64 = 0;
        cell->obj = container;
        cell->kind = VALUE_OBJECT;
        cell->flags = 0;
        GC_WriteBarrier(global, container);
    }
    // A failed load leaves no sequence behind for a preparation to bind: the
    // keep-alive container is not linked, so the collector may free them.
    if (!ok && g_DataFileUpcalls.resetSequences) g_DataFileUpcalls.resetSequences();
    GC_SetBirthGeneration(0);
    OutputConsole.Output("Done LoadGameData\n");
    return ok;
}

bool Runner_LoadGameDataStep() {
    OutputConsole.Output("LoadGameData()\n");
    return LoadGameData();
}

bool GameData_LoadAll() { return GameData_ReadHeaderChunks() && LoadGameData(); }

bool PrepareGame() {
    struct Step {
        const char* trace;
        bool (*run)();
        const char* failure;
    };
    const Step steps[] = {
        {"Audio_Init()\n", g_DataFileUpcalls.audioInit, nullptr},
        {"Game_Prepare()\n", g_DataFileUpcalls.gamePrepare, nullptr},
        {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", g_DataFileUpcalls.timelinePrepare,
         "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", g_DataFileUpcalls.prepareObjects, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", [] { return true; }, nullptr},
        {nullptr, g_DataFileUpcalls.sequencesPrepare, "Failed to prepare Sequences"},
    };
    for (const Step& s : steps) {
        if (s.trace) OutputConsole.Output("%s", s.trace);
        if (s.run && !s.run()) {
            if (s.failure) Runner_ShowMessageBox(s.failure);
            return false;
        }
    }
    if (g_DataFileUpcalls.audioStart) g_DataFileUpcalls.audioStart();
    if (g_DataFileUpcalls.pushRenderState) g_DataFileUpcalls.pushRenderState();
    OutputConsole.Output("Finished PrepareGame() \n");
    return true;
}

bool Feature_IsEnabled(const char* name) {
    if (!name) return false;
    for (uint32_t i = 0; i < g_GameData.featureCount; ++i)
        if (std::strcmp(g_GameData.features[i], name) == 0) return true;
    return false;
}

int32_t GameData_GlobalCode(uint32_t position) {
    int32_t v = -1;
    if (position < g_GameData.globalCodeCount) g_GameData.image.I32(g_GameData.globalCode + position * 4ull, &v);
    return v;
}

int32_t GameData_GameEndCode(uint32_t position) {
    int32_t v = -1;
    if (position < g_GameData.gameEndCodeCount) g_GameData.image.I32(g_GameData.gameEndCode + position * 4ull, &v);
    return v;
}

void GameData_Free() {
    if (CompiledCodeLink* link = CodeLink_Get(); link && link->endCode) link->endCode();
    Script_Reset();
    Script_FreeGlobalCode();
    if (g_DataFileUpcalls.freeObjects) g_DataFileUpcalls.freeObjects();
    Room_Reset();
    Sprite_Reset();
    if (g_DataFileUpcalls.resetSequences) g_DataFileUpcalls.resetSequences();
    Path_Reset();
    Font_Reset();
    CodeLocals_Free();
    VM_FreeCodeBuffers();
    Code_FreeTables();
    CodeLink_Install(nullptr);
    Option_Reset();
    Header_Reset();
    FreeImage();
    FreeDebugSideFile();
    MemoryManager_Free(g_GameData.textureIds);
    MemoryManager_Free(g_GameData.features);
    MemoryManager_Free(g_GameData.fileName);
    g_GameData = GameDataState();
    DrawnSprites_Reset();
    g_Seen.clear();
}
