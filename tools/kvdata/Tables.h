// The game's generated tables, written from the manifests in one order:
//
//   Assets.h      asset indices as named constants (kv_object::overload == 869, ...)
//   Variables.h/.cpp   variable-name records of the globals and instance variables
//                 the game's code uses (kv_global::NAME, kv_self::NAME; ids filled at load)
//   Builtins.h/.cpp    builtin records by name (kv_builtin::NAME; indices filled at load)
//   Functions.h/.cpp   the compiled-function table (code id n = entry n) and the
//                 link record that hands all of them to the runtime
//
// A compiled function that the game does not define yet stays a null entry
// (weak reference), so the data file and the game can grow apart by steps.
#pragma once

#include <string>
#include <vector>

#include "tools/kvdata/Manifest.h"

namespace KvData {

// Checks the compiled functions that the game's sources define (KIV_SCRIPT
// and KIV_EVENT heads in every .cpp/.h below `folder`) against the
// manifests: the object of an event must exist and every function must have
// its code entry. False with "file:line: what" in error.
bool CheckSources(const Manifest& m, const std::string& folder, std::string* error);

// Writes the tables into `folder` (made when missing); unchanged files are
// not rewritten, so a build does not recompile what did not change.
bool WriteTables(const Manifest& m, const std::string& folder, std::string* error);

}  // namespace KvData
