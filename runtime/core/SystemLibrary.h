// SystemLibrary: a system's shared library loaded by its soname when a
// feature first needs it, rather than linked to the program, so that a
// program that never uses the feature neither loads it nor links what it
// pulls in. The library stays loaded for the rest of the process.
#pragma once

#include <string>

// Loads the library ("libcurl.so.4"). Null when it cannot be loaded, with
// *error saying what needs it (`feature`, "web requests"), the library, the
// Debian package that has it and the system's reason.
void* SystemLibrary_Load(const std::string& soname, const char* feature, std::string* error);
// The address of the function `name` in the library; null, with *error
// naming both, when it does not have it.
void* SystemLibrary_Find(void* library, const std::string& soname, const char* name, const char* feature,
                         std::string* error);
// The Debian package of a soname: "libavformat.so.59" -> "libavformat59".
std::string SystemLibrary_PackageOf(const std::string& soname);
