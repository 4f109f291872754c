// Shared by the sources of the file family; not for other modules.
#pragma once

#include <string>

// The full path of a name found in the save area, else beside the game; "" when in neither.
std::string File_ResolveForReading(const char* name);
// The full path of a name in the save area; "" when refused.
std::string File_ResolveSave(const char* name);

void File_RegisterHandleBuiltins();  // text and binary files (Function_File.cpp)
void File_RegisterQueryBuiltins();   // everything else (Function_File_Queries.cpp)
