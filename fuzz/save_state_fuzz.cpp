// Fuzz target for the readers of saved game state, on the real game (its
// data file loaded from the build folder and its first room entered once):
// whole-game snapshots (`Game_LoadSnapshot`, which checks and applies),
// saved values (`RValue_ReadFromBuffer`), saved globals
// (`SavedGlobals_Parse`) and a room's save state (`SavedRoom_Parse`).
//
// The first byte picks the record (its value % 4, in that order) and the
// second how the rest makes it:
//   even  the rest is the record itself (a snapshot's rest is its body,
//         sealed here with its length and checksum, so mutations reach the
//         body's readers rather than the checksum);
//   odd   the rest is edits (fuzzsetup::Edited) to the record the running
//         game writes at boot.
// So no seed needs to be kept in step with the game's data: the records
// are the game's own, made afresh by every build. No input may crash or
// leak; the running game's own snapshot, unedited, must load.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/buffers/SavedValues.h"
#include "runtime/loop/SaveGame.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomSaveState.h"
#include "runtime/values/Array.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "fuzz/FuzzSetup.h"
#include "fuzz/game_fuzz.h"

namespace {

void Quiet(const char*) {}

enum Record { kSnapshot, kValue, kGlobals, kRoom, kRecords };
constexpr size_t kSealBytes = 16;

std::vector<uint8_t> Written(bool (*write)(IBuffer*)) {
    Buffer_Standard b(1024, BUFFER_GROW, 1);
    if (!write(&b)) std::abort();
    return std::vector<uint8_t>(b.data, b.data + b.usedSize);
}

// A value of every kind a save holds: an array of a real, a text, a bool,
// an int64, undefined, a nested array and a struct of two members.
bool WriteSampleValue(IBuffer* buffer) {
    RValue v = RValue_Undefined();
    RValue_SetNewArray(&v, 7);
    *Array_Element(v.arr, 0) = RValue_Real(-2.5);
    RValue_InitStringCopy(Array_Element(v.arr, 1), "doom rises");
    *Array_Element(v.arr, 2) = RValue_Bool(true);
    *Array_Element(v.arr, 3) = RValue_Int64(1ll << 40);
    RValue_SetNewArray(Array_Element(v.arr, 5), 2);
    *Array_Element(Array_Element(v.arr, 5)->arr, 0) = RValue_Real(3);
    RValue s = RValue_Undefined();
    Struct_Create(&s);
    RValue member = RValue_Real(7);
    ObjectBase_SetMemberValue(s.obj, "hp", &member);
    RValue_InitStringCopy(&member, "name");
    ObjectBase_SetMemberValue(s.obj, "who", &member);
    RValue_Free(&member);
    RValue_Copy(Array_Element(v.arr, 6), &s);
    RValue_Free(&s);
    const bool ok = RValue_WriteToBuffer(&v, buffer);
    RValue_Free(&v);
    return ok;
}

bool WriteCurrentRoom(IBuffer* buffer) { return g_RunRoom && Room_WriteToBuffer(g_RunRoom, buffer); }

// The records the running game writes, made once at boot (a snapshot
// without its seal).
std::vector<uint8_t> g_Genuine[kRecords];

bool Boot() {
    if (!gamefuzz::StartGame()) return false;
    Error_SetReporter(Quiet);
    std::vector<uint8_t> snapshot = Written(Game_WriteSnapshot);
    if (snapshot.size() < kSealBytes) return false;
    g_Genuine[kSnapshot].assign(snapshot.begin() + kSealBytes, snapshot.end());
    g_Genuine[kValue] = Written(WriteSampleValue);
    g_Genuine[kGlobals] = Written(Variable_SaveGlobals);
    g_Genuine[kRoom] = Written(WriteCurrentRoom);
    return true;
}

void PutWord(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

void LoadSnapshot(const std::vector<uint8_t>& body, bool mustLoad) {
    std::vector<uint8_t> bytes(kSealBytes + body.size());
    PutWord(bytes.data(), (uint32_t)SAVE_GAME_TAG);
    PutWord(bytes.data() + 4, (uint32_t)SAVE_GAME_SEAL_TAG);
    PutWord(bytes.data() + 8, (uint32_t)body.size());
    PutWord(bytes.data() + 12, Crc32_Buffer(body.data(), body.size()));
    if (!body.empty()) std::memcpy(bytes.data() + kSealBytes, body.data(), body.size());
    Buffer_Standard b(bytes.data(), (int32_t)bytes.size(), BUFFER_FIXED, 1, false);
    if (!Game_LoadSnapshot(&b) && mustLoad) std::abort();
}

// What an input left to the collector (the state a snapshot replaced, the
// records a value read made) is freed before the input ends: an input that
// leaves more blocks than it frees is run again by libFuzzer and the whole
// heap of the game scanned for leaks after it, which costs far more than the
// input itself.
void Collect() { GC_CollectAll(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool booted = Boot();
    if (!booted) std::abort();
    if (size < 2 || size > (1u << 24)) return 0;
    const int record = data[0] % kRecords;
    const bool edits = data[1] & 1;
    std::vector<uint8_t> bytes = edits ? fuzzsetup::Edited(g_Genuine[record], data + 2, size - 2)
                                       : std::vector<uint8_t>(data + 2, data + size);
    if (record == kSnapshot) {
        LoadSnapshot(bytes, edits && size == 2);
        Collect();
        return 0;
    }
    Buffer_Standard b(bytes.empty() ? nullptr : bytes.data(), (int32_t)bytes.size(), BUFFER_FIXED, 1, false);
    if (record == kValue) {
        RValue v = RValue_Undefined();
        RValue_ReadFromBuffer(&v, &b);
        RValue_Free(&v);
    } else if (record == kGlobals) {
        SavedGlobals saved;
        SavedGlobals_Parse(&b, &saved);
    } else {
        SavedRoom saved;
        SavedRoom_Parse(&b, &saved);
    }
    Collect();
    return 0;
}
