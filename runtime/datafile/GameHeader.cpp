#include "runtime/datafile/GameHeader.h"

#include <cstring>

#include "runtime/files/RunnerDirectories.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/RoomData.h"

namespace {

namespace H = GameFormat::Header;

bool g_InAWindow = false;

// Reads of header fields: each must lie inside the header payload.
struct HeaderReader {
    const GameImage& image;
    uint32_t offset;
    uint32_t size;

    bool Has(uint32_t field, uint32_t width) const { return (uint64_t)field + width <= size; }
    bool U32(uint32_t field, uint32_t* out) const { return Has(field, 4) && image.U32(offset + field, out); }
    bool U64(uint32_t field, uint64_t* out) const { return Has(field, 8) && image.U64(offset + field, out); }
    bool F32(uint32_t field, float* out) const { return Has(field, 4) && image.F32(offset + field, out); }
    bool Text(uint32_t field, std::string* out, const char* none) const {
        const char* t = nullptr;
        if (!Has(field, 4) || !image.TextField(offset + field, &t)) return false;
        *out = t ? t : none;
        return true;
    }
};

bool TooShort(uint32_t size, uint32_t version) {
    return GameData_Fail("Error attempting to load wad file: the header chunk is too short (%u bytes) for format %u\n",
                         size, version);
}

// Window size and flags (format 8).
bool ReadWindow(const HeaderReader& r) {
    GameHeader& h = g_GameHeader;
    if (!r.U32(H::WindowWidth, &h.windowWidth) || !r.U32(H::WindowHeight, &h.windowHeight) ||
        !r.U32(H::Flags, &h.flags))
        return false;
    if (g_InAWindow) h.flags &= ~H::FlagFullScreen;
    return true;
}

// Headers before format 8 keep their room order where later ones keep the
// major version; such games are of major version 0.
bool ReadMajorVersion(const HeaderReader& r, uint32_t version) {
    g_GameHeader.majorVersion = 0;
    return version < 8 || r.U32(H::MajorVersion, &g_GameHeader.majorVersion);
}

}  // namespace

void Header_Reset() {
    g_GameHeader = GameHeader();
}

void Header_SetInAWindow(bool inAWindow) { g_InAWindow = inAWindow; }

bool Header_ReadFirstPass(const GameImage& image, uint32_t offset, uint32_t size) {
    GameHeader& h = g_GameHeader;
    HeaderReader r{image, offset, size};
    if (size < 2) return TooShort(size, 0);
    uint8_t debugByte = image.base[offset], version = image.base[offset + 1];
    h.payload = offset;
    h.payloadSize = size;
    h.debugDisabled = (debugByte & 1) != 0;
    h.formatVersion = version;
    if (!r.Text(H::FileName, &h.fileName, "") || !r.Text(H::ConfigName, &h.configName, "Default") ||
        !r.U32(H::GameId, &h.gameId) || !r.Has(H::Identifier, 16) || !r.Text(H::ProjectName, &h.projectName, "") ||
        !ReadMajorVersion(r, version))
        return TooShort(size, version);
    std::memcpy(h.identifier, image.base + offset + H::Identifier, 16);
    if (version >= 8) {
        if (!ReadWindow(r)) return TooShort(size, version);
        h.appSurfaceWidth = h.windowWidth;
        h.appSurfaceHeight = h.windowHeight;
    }
    h.steam = (h.flags & H::FlagSteam) != 0;
    uint64_t unused = 0;
    uint32_t unused32 = 0;
    if (version >= 10 && !r.Text(H::DisplayName, &h.displayName, "")) return TooShort(size, version);
    if (version >= 11 && !r.U64(H::Unused104, &unused)) return TooShort(size, version);
    if (version >= 12) {
        if (!r.U64(H::UsageFlags, &h.usageFlags)) return TooShort(size, version);
    } else {
        h.usageFlags = ~0ull;
    }
    if (version >= 13 && !r.U32(H::Unused120, &unused32)) return TooShort(size, version);
    if (version >= 14 && !r.U32(H::Unused124, &unused32)) return TooShort(size, version);
    h.newCodeFormat = version >= 15;

    g_ErrorContext.headerMajorVersion = (int32_t)h.majorVersion;
    if (!h.projectName.empty()) Runner_SetProjectName(h.projectName.c_str());
    DebugConsole.Output("InitKIVFunctions\n");
    return true;
}

bool Header_Load(const GameImage& image, uint32_t offset, uint32_t size) {
    GameHeader& h = g_GameHeader;
    HeaderReader r{image, offset, size};
    if (size < 2) return TooShort(size, 0);
    h.payload = offset;
    h.payloadSize = size;
    h.formatVersion = image.base[offset + 1];
    h.newCodeFormat = h.formatVersion >= 15;
    uint32_t version = h.formatVersion;
    if (!r.U32(H::GameId, &h.gameId) || !r.Has(H::Identifier, 16) || !r.U32(H::LastInstanceId, &h.lastInstanceId) ||
        !r.U32(H::LastTileId, &h.lastTileId) || !ReadMajorVersion(r, version))
        return TooShort(size, version);
    std::memcpy(h.identifier, image.base + offset + H::Identifier, 16);
    if (version >= 8 && !ReadWindow(r)) return TooShort(size, version);
    uint32_t orderAt = H::RoomOrderOffset(version);
    uint32_t orderCount = 0;
    if (!r.U32(orderAt, &orderCount) || !r.Has(orderAt + 4, 0) ||
        (uint64_t)orderCount * 4 > size - (orderAt + 4))
        return TooShort(size, version);
    Room_LoadOrder(image, offset + orderAt);
    h.hasGameSpeed = false;
    if (version >= 14 && h.majorVersion >= 2) {
        uint64_t speedAt = orderAt + 4 + (uint64_t)orderCount * 4 + H::SpeedGap;
        if (speedAt + 4 > size || !r.F32((uint32_t)speedAt, &h.gameSpeed)) return TooShort(size, version);
        h.gameSpeed64 = h.gameSpeed;
        h.hasGameSpeed = true;
    }
    g_ErrorContext.headerMajorVersion = (int32_t)h.majorVersion;
    return true;
}
