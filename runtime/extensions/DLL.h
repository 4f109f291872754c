// Native libraries: shared objects beside the program, their exported
// functions, and calls of them with script values.
//
// A library is looked for only in the program's own folder; a name that
// holds a folder is refused. "x.dll" (the name the data file or a script
// gives) is looked for as "x.so", then "libx.so"; any other name as given,
// then as "<stem>.so" and "lib<stem>.so".
//
// Each defined function is one record of the table; its index is the id that
// external_define answers. An export is found under its plain name, then the
// decorated name "_<name>@<bytes>", then the builtin-signature name, which is
// called like a builtin (result, self, other, count, values). Plain and
// decorated exports take up to 4 arguments of any mix of numbers (double)
// and texts (const char*), or 5 to 16 numbers, and return a double or a text.
// Records are never removed; freeing a library clears the handle of every
// record of it, and calls through them then answer 0.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/RValue.h"

class CInstance;

// Index of the record, or -1 after a message on the console (too many
// arguments, texts among more than 4, the library or the export not found).
int32_t DLL_Define(const char* library, const char* function, int32_t argumentCount, const int32_t* kinds,
                   bool textResult);
// Always leaves a result: the number 0 when the index is not defined, the
// library was freed, or the count differs from the definition.
void DLL_Call(CInstance* self, CInstance* other, int32_t index, int argc, RValue* args, RValue* result);
// Frees the library every record of that name (as given to DLL_Define, or
// as resolved) was loaded from.
void DLL_Free(const char* library);
// The full path a library name resolves to in the program folder, or "" when
// no candidate exists (why says what was looked for).
std::string DLL_Resolve(const char* library, std::string* why);
int32_t DLL_Count();
// The export address of a defined function; null for an index that is not
// defined or whose library was freed.
void* DLL_Address(int32_t index);
// Loads the library and calls its export with one text argument; no record
// is kept. 0 when called, -1 when the library or the export was not found.
int32_t DLL_CallWithText(const char* library, const char* function, const char* argument);
// A "|"-separated list of library names: the first that exists beside the
// program gets DLL_CallWithText and no later one is looked at. None:
// "Failed to initialized extension, tried files: <list>." on the debug console.
void DLL_PreGraphicsInitialise(const char* list, const char* function, const char* argument);
// "-ext": plain and decorated exports are not called (answer 0).
void DLL_SetCallsOff(bool off);
// Frees every library and forgets every record (tests; process end).
void DLL_Reset();
