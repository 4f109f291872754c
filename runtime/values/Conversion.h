// Value conversions, builtin argument readers and the text form of values.
//
// Two families: the general conversions (RValue_To*) used by operators and
// the runtime, and the builtin argument readers (Arg_Get*), whose errors name
// the builtin and the argument position. Every failure is raised through
// Error_Raise and the stated fallback is returned when the report returns.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/RValue.h"

double RValue_ToReal(const RValue* v);
int32_t RValue_ToInt32(const RValue* v);
int64_t RValue_ToInt64(const RValue* v);
bool RValue_ToBool(const RValue* v);
intptr_t RValue_ToPtr(const RValue* v);
const char* RValue_KindName(const RValue* v);
const char* RValue_KindNameOf(uint32_t kind);

// Truncation toward zero that clamps out-of-range values and reads NaN as 0.
int64_t Real_TruncToInt64(double d);
int32_t Real_TruncToInt32(double d);

// String parsers: true when something was parsed.
bool Text_ToBool(const char* text, bool* out);
bool Text_ToReal(const char* text, double* out);
// strtod without the process locale; *end is where reading stopped (text when
// nothing was read).
double Text_ParseDouble(const char* text, const char** end);
bool Text_ToInt32(const char* text, int32_t* out);
bool Text_ToInt64(const char* text, int64_t* out);

// Builtin argument readers; n counts from 0.
bool Arg_GetBool(const RValue* args, int n);
float Arg_GetFloat(const RValue* args, int n);
int32_t Arg_GetInt32(const RValue* args, int n);
uint32_t Arg_GetUInt32(const RValue* args, int n);
int64_t Arg_GetInt64(const RValue* args, int n);
double Arg_GetReal(const RValue* args, int n);
void* Arg_GetPtr(const RValue* args, int n);
intptr_t Arg_GetPtrOrNumber(const RValue* args, int n);
// The text stays valid until the next ScratchText_Reset (once per frame).
const char* Arg_GetString(const RValue* args, int n);

// Text form.
void RValue_AppendText(std::string& out, const RValue* v);
std::string RValue_ToText(const RValue* v);
struct TextBuffer;
void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* v);

// Scratch text pool.
char* ScratchText_Alloc(size_t n);
void ScratchText_Reset();

// Reads one typed value from packed data; returns the position after it.
const uint8_t* Value_ReadTyped(RValue* dst, int typeCode, const uint8_t* data);
