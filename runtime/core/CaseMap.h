// Fixed Unicode simple case mappings.
//
// string_lower and string_upper map code points through these tables so the
// result never depends on the process locale (no dotless-i surprises under a
// Turkish locale, no ASCII-only folding under "C"). One code point maps to
// one code point; characters whose only mapping expands (the sharp s to SS)
// are left as they are.
#pragma once

#include <cstdint>

uint32_t CaseMap_ToLower(uint32_t cp);
uint32_t CaseMap_ToUpper(uint32_t cp);
