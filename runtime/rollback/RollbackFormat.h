// The saved rollback game state: one packed little-endian byte string.
//
//   u64  frame number (the rollback frame counter)
//   s32  current room index
//   s32  N, then N instance records (RollbackWriter::WriteInstance), in the
//        order of the instance id list kept beside the state
//   raw  previous-frame input block of all players
//   72   random generator state: 16 u32 words, u32 index, u32 seed
//
// Values carry their whole 32-bit kind word, then a payload by kind. Arrays
// and non-instance objects start with a reference header so that a shared
// or cyclic structure is written once and referred to by id afterwards;
// instances are never written as objects, only referred to by id (object
// values) or by their position in the id list (refs).
#pragma once

#include <cstdint>

namespace rollback {

enum ReferenceKind : uint8_t {
    REFERENCE_NEW = 0,       // s32 id, then the contents
    REFERENCE_EXISTING = 1,  // s32 id of an object written earlier
    REFERENCE_SELF = 2,      // the instance whose record is being read
    REFERENCE_FRESH = 3,     // contents without an id (a missing array)
};

// Function indices of methods: scripts are numbered from here.
constexpr int32_t SCRIPT_FUNCTION_BASE = 100000;
// Tag in the upper half of an instance reference's payload.
constexpr uint64_t INSTANCE_REF_TAG = 0x7FF8000000000000ull;
// Instance flags dropped from the saved flags word (they describe the room's
// bookkeeping, not the instance).
constexpr uint32_t SAVED_FLAGS_CLEARED = 0x400 | 0x8000;
// Bytes of the random generator record.
constexpr int32_t RANDOM_STATE_BYTES = 72;

}  // namespace rollback
