// GameImage: the game data file held in memory, and checked reads from it.
//
// The game data file ("data.win") is one IFF-style image: "FORM", a u32 size
// of what follows, then tagged chunks {4-byte tag, u32 payload size, payload}
// back to back. Records inside chunks refer to each other and to texts by u32
// offsets from the start of the image (0 = none), and readers use the image in
// place instead of copying it: names, tables and bytecode stay where they are
// for the whole run.
//
// Nothing read from the file is trusted. Every offset, count and size goes
// through the checked readers below before it is used: a read that would
// leave the image answers false (or null) and the caller fails the load with
// a message; a text must end with its zero byte inside the image. A list
// {u32 count, count u32 offsets} is accepted only when all its words lie
// inside the image, so a reader may then walk it without further tests.
//
// Chunk tags compare as one 32-bit little-endian word ("GEN8" is the bytes
// 'G','E','N','8'); ChunkTag builds that word from the four letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

constexpr uint32_t ChunkTag(const char (&t)[5]) {
    return (uint32_t)(uint8_t)t[0] | ((uint32_t)(uint8_t)t[1] << 8) | ((uint32_t)(uint8_t)t[2] << 16) |
           ((uint32_t)(uint8_t)t[3] << 24);
}

// The four letters of a tag as text; characters outside printable ASCII
// become '?', so a corrupt tag can be printed safely.
std::string ChunkTag_Text(uint32_t tag);

struct GameImage {
    uint8_t* base = nullptr;  // start of the image (the 'F' of "FORM")
    uint32_t size = 0;        // bytes in the image

    bool Contains(uint64_t offset, uint64_t length) const {
        return offset <= size && length <= size - offset;
    }
    // Offset of a pointer that lies inside the image.
    uint32_t OffsetOf(const void* p) const { return (uint32_t)((const uint8_t*)p - base); }
    bool Owns(const void* p) const {
        return base && (const uint8_t*)p >= base && (const uint8_t*)p < base + size;
    }

    bool U8(uint64_t offset, uint8_t* out) const {
        if (!Contains(offset, 1)) return false;
        *out = base[offset];
        return true;
    }
    bool U16(uint64_t offset, uint16_t* out) const { return Read(offset, out); }
    bool I16(uint64_t offset, int16_t* out) const { return Read(offset, out); }
    bool U32(uint64_t offset, uint32_t* out) const { return Read(offset, out); }
    bool I32(uint64_t offset, int32_t* out) const { return Read(offset, out); }
    bool U64(uint64_t offset, uint64_t* out) const { return Read(offset, out); }
    bool F32(uint64_t offset, float* out) const { return Read(offset, out); }

    // Writes inside the image (readers that patch it in place).
    bool PutU32(uint64_t offset, uint32_t value) {
        if (!Contains(offset, 4)) return false;
        std::memcpy(base + offset, &value, 4);
        return true;
    }
    bool PutU16(uint64_t offset, uint16_t value) {
        if (!Contains(offset, 2)) return false;
        std::memcpy(base + offset, &value, 2);
        return true;
    }

    // The zero-terminated text at offset. Offset 0 gives none (null) with
    // true; an offset outside the image or a text without its terminator
    // inside the image gives false.
    bool Text(uint32_t offset, const char** out) const;
    // As Text, for a u32 text offset stored at fieldOffset.
    bool TextField(uint64_t fieldOffset, const char** out) const {
        uint32_t o;
        return U32(fieldOffset, &o) && Text(o, out);
    }
    // A list {u32 count, count u32 entries} at offset: true when all of it
    // lies inside the image; *count and *first (offset of entry 0) are set.
    bool List(uint64_t offset, uint32_t* count, uint32_t* first) const;

private:
    template <typename T>
    bool Read(uint64_t offset, T* out) const {
        if (!Contains(offset, sizeof(T))) return false;
        std::memcpy(out, base + offset, sizeof(T));
        return true;
    }
};

// Records may share sub-lists (nothing forbids two offsets naming the same
// bytes), so a reader that follows lists from many records bounds its total
// work by the image: every entry it takes costs one unit of a budget that
// holds one unit per word of the image. A file whose records would make the
// reader do more is corrupt.
struct ReadBudget {
    uint64_t left;
    explicit ReadBudget(const GameImage& image) : left((uint64_t)image.size / 4 + 1) {}
    bool Take(uint64_t n) {
        if (n > left) return false;
        left -= n;
        return true;
    }
};

// Every failure of the loader is reported through here: the message goes to
// the runtime error reporter (Error_Raise) and is kept as the last load
// error. Always answers false so a reader can `return GameData_Fail(...)`.
bool GameData_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Remembers a message as the last load error without reporting it (messages
// that go to a console instead of the error reporter); shown: the player has
// already been shown it in the message box, so it is not repeated.
void GameData_NoteError(const char* text, bool shown = false);
// The last load error ("" when none since the last reset).
const char* GameData_LastError();
bool GameData_LastErrorShown();
void GameData_ClearLastError();
// Number of failures reported through GameData_Fail since the process
// started; a reader whose false answer is not a corruption (a chunk it may
// refuse) is told apart by this count not moving.
uint32_t GameData_FailureCount();
