// Value comparison and hashing.
//
// Every script comparison goes through RValue_Compare, which orders any two
// values by a fixed table of kind pairs, tolerates a small difference between
// numbers (the compare epsilon) and answers "not comparable" when undefined
// meets a number.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

// Results of RValue_Compare.
constexpr int COMPARE_LESS = -1;
constexpr int COMPARE_EQUAL = 0;
constexpr int COMPARE_GREATER = 1;  // also "different" where no order exists
constexpr int COMPARE_INCOMPARABLE = -2;

extern double g_CompareEpsilon;  // 0.00001 at start

int RValue_Compare(const RValue* a, const RValue* b, double epsilon, bool report);

// The script operators on a compare result.
inline bool Compare_IsEqual(int r) { return r == 0; }
inline bool Compare_IsNotEqual(int r) { return r != 0; }
inline bool Compare_IsLess(int r) { return r == -1; }
inline bool Compare_IsLessEqual(int r) { return r == -1 || r == 0; }
inline bool Compare_IsGreater(int r) { return r == 1; }
inline bool Compare_IsGreaterEqual(int r) { return r == 0 || r == 1; }

bool RValue_LessThanInt(const RValue* v, int32_t n);
bool RValue_LessEqualInt(const RValue* v, int32_t n);
bool RValue_LessThanReal(const RValue* v, double x);

uint32_t RValue_Hash(const RValue* v);
inline uint32_t Hash_IntKey(uint32_t key) { return key * 0x9E3779B1u + 1u; }
inline bool Hash_IntEquals(int64_t a, int64_t b) { return a == b; }
inline bool Hash_PtrEquals(const void* a, const void* b) { return a == b; }
