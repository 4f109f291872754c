// Extension packages: named groups of files that the game data file carries
// (the EXTN chunk), each file a native library whose exported functions
// scripts may call, or a script file whose functions were compiled with the
// game; and the package options, named values the game reads at run time.
//
// The table is read in the first pass over the data file and lives for the
// run. Every function of every native-library file is bound at load to a
// record of the native-library table (DLL.h); the binding table maps a
// function id (0 .. largest id) to that record's index, -1 when the
// definition failed.
//
// Each file may name an initialisation and a finalisation function: a script
// compiled with the game ("kiv_Script_<name>") or one of the package's own
// functions. Extension_Initialize runs them all in table order when the game
// starts (after the object event lists exist, before the first room), and
// Extension_Finalize when the game ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/values/RValue.h"

class CInstance;
struct GameImage;

constexpr int32_t EXTENSION_MAX_ARGUMENTS = 16;
constexpr int32_t EXTENSION_KIND_TEXT = 1;  // argument and result kind; any other value: number

struct CExtensionFunction {
    std::string name;          // the name scripts call
    std::string externalName;  // the export looked up in the library
    int32_t callConvention = 0;
    int32_t id = 0;
    int32_t argumentCount = -1;
    int32_t argumentKinds[EXTENSION_MAX_ARGUMENTS] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t resultKind = 2;
};

struct CExtensionFile {
    std::string fileName;
    int32_t kind = 0;          // stored, not used
    std::string initName, finalName;
    std::vector<CExtensionFunction> functions;
};

enum ExtensionOptionKind : int32_t { EXTENSION_OPTION_BOOL = 0, EXTENSION_OPTION_NUMBER = 1, EXTENSION_OPTION_TEXT = 2 };

struct CExtensionOption {
    std::string name, value;
    int32_t kind = 0;
};

struct CExtensionPackage {
    std::string name;        // the name scripts use
    std::string originName;  // who made it
    std::string auxName;     // kept, not used
    std::vector<CExtensionFile> files;
    std::vector<CExtensionOption> options;
};

// ---- The package table ----
// Reads an EXTN chunk body; false (after GameData_Fail) when an offset, a
// count or a text lies outside the image. The table is replaced only when
// the whole chunk reads.
bool Extension_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
// Binds every function of every native-library file (packages of the
// engine's maker and script files excepted) to the native-library table.
void Extension_InitialisePackages();
// Empties the package and binding tables (tests; start of a new pass).
void Extension_Reset();
int32_t Extension_PackageCount();
// Null for an empty slot or an index outside the table.
const CExtensionPackage* Extension_GetPackage(int32_t index);
int32_t Extension_FindPackageIndex(const char* name);
// The id of the first function with this exact name whose id is not
// negative; -1 when none.
int32_t Extension_FindFunctionId(const char* name);
// Calls a bound function by id; false (result untouched) when the id is not
// bound to a native library.
bool Extension_CallFunction(CInstance* self, CInstance* other, int32_t id, int argc, RValue* args, RValue* result);

// Registers the EXTN reader (first pass) and the function-name lookup of the
// code binding, and empties the tables. With callsOff ("-ext") plain and
// decorated native exports are not called.
void Extension_Install(bool callsOff = false);

// ---- Start and end of the game ----
// False (after one script error) when an initialisation function is missing
// or its script fails; later files are not initialised.
bool Extension_Initialize();
bool Extension_Finalize();
// The end of a run: Extension_Finalize, then the tables are emptied.
void Extension_EndRun();

// ---- Options ----
int32_t Extension_GetOptionCount(int32_t package);  // -1 outside the table
// Result undefined for an index outside the table.
void Extension_GetOptionNames(int32_t package, RValue* result);
void Extension_GetOptionsStruct(int32_t package, RValue* result);
// Result undefined for an unknown package or option.
void Extension_GetOptionValue(int32_t package, const char* option, RValue* result);

void Extension_RegisterBuiltins();
