// The game's generated tables, written from the manifests in one order:
//
//   Assets.h      asset indices as named constants (kv_object::overload == 869, ...)
//   Variables.h/.cpp   variable-name records of the globals and instance variables
//                 the game's code uses (kv_global::NAME, kv_self::NAME; ids filled at load)
//   Builtins.h/.cpp    builtin records by name (kv_builtin::NAME; indices filled at load)
//   Functions.h/.cpp   the compiled-function table (code id n = entry n) and the
//                 link record that hands all of them to the runtime
//   Scripts.h     a declaration of every script's function
//   Pending.cpp   the scripts the sources do not define yet: each raises a runtime
//                 error naming itself when called (Pending.txt lists every pending
//                 function: scripts, object events and room code)
//   Depths.h/.cpp the object depth table by position
//
// An object event or room code that the game does not define yet stays a null
// entry (weak reference), which the runtime does not run, so the data file and
// the game can grow apart by steps.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/kvdata/Manifest.h"

namespace KvData {

// Writes the file unless it holds `text` already (so what depends on it is
// not rebuilt); false with the reason in error.
bool WriteIfChanged(const std::string& path, const std::string& text, std::string* error);

// Every .cpp and .h file below `folder` (but its tables folder), sorted.
void SourceFiles(const std::string& folder, std::vector<std::string>* files);

// Checks the compiled functions that the game's sources define (KIV_SCRIPT
// and KIV_EVENT heads in every .cpp/.h below `folder`) against the
// manifests: the object of an event must exist and every function must have
// its code entry. Heads: KIV_SCRIPT(name), KIV_STANDIN(name) (a script that
// stands in for one not built yet), KIV_EVENT(object, event),
// KIV_GLOBAL_SCRIPT(suffix), KIV_BINDER(script) and KIV_ROOM_CODE(Room_..._Create). Fills
// `defined` with the code names found. False with "file:line: what" in error.
// `standins` (optional) receives the scripts written as stand-ins.
bool CheckSources(const Manifest& m, const std::string& folder, std::set<std::string>* defined, std::string* error,
                  std::set<std::string>* standins = nullptr);

// Writes the tables into `folder` (made when missing); unchanged files are
// not rewritten, so a build does not recompile what did not change.
// `pending` receives the code names that `defined` lacks, in table order.
bool WriteTables(const Manifest& m, const std::string& folder, const std::set<std::string>& defined,
                 std::vector<std::string>* pending, std::string* error);

}  // namespace KvData
