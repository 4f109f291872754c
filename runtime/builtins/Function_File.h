// The file builtins: text and binary files by handle, file and folder
// queries, file searches, file-name helpers, the command line, environment
// variables and zip extraction.
//
// Every name goes through the two resolvers of runtime/files/LoadSave: reads look
// in the save area first, then beside the game; everything written lands in
// the save area. Files are held whole in memory while open (LoadSaveFile)
// and a file opened for writing is written, atomically, when it is closed.
//
// Handles: 31 text handles and 31 binary handles, 1..31 each (0 is never
// used); the lowest free one is taken and the tables never grow.
#pragma once

#include <cstdint>

// Program shutdown: closes every binary file (writing the writable ones) and
// empties the asynchronous request list.
void File_CloseAllBinary();
// Closes every text file (writing the writable ones); shutdown and tests.
void File_CloseAllText();

// The command line as the start-up splits it.
void Param_SetCommandLine(int count, const char* const* arguments);
int32_t Param_GetCount();
// A new memory-manager text, or null outside 0..count-1.
char* Param_GetString(int32_t n);

// Clears both file tables and registers the file builtins, the INI builtins,
// the JSON builtins and the secure map builtins (load_csv comes from the CSV
// module, which it registers when no one has yet).
void File_RegisterBuiltins();
