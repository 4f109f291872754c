// The runner's folders that every file name is resolved against.
//
// Three roots, all full paths:
//   - the data-file folder: where the game data file was found, set once at
//     start-up (no trailing separator; "" until set);
//   - the game directory: that folder with a trailing '/', or the program's
//     own folder while no data file has been named;
//   - the save directory: "$XDG_DATA_HOME/<project name>/", by default
//     "~/.local/share/<project name>/"; "" when the project has no name.
// The game directory and the save directory are computed on first use and
// kept; setting the data file or the project name computes them again.
// Computing the save directory opens it: the temporary files of atomic saves
// that a killed process left there (older than SAVE_TEMPORARY_STALE_SECONDS,
// so another process's write still under way is spared) are removed.
//
// The sandbox-off option (a flag of the game's options) lets reads reach
// files outside the game's folders.
#pragma once

#include <cstdint>
#include <string>

constexpr int64_t SAVE_TEMPORARY_STALE_SECONDS = 60;

void Runner_SetDataFileFolder(const char* dataFilePath);
std::string Runner_GetDataFileFolder();
std::string Runner_GetGameDirectory();
std::string Runner_GetSaveDirectory();

// The name the save directory is made of ("KELDRAVEN" until the game header
// gives another). Separators in it are replaced by '_'; "." and ".." leave
// the project without a save directory.
void Runner_SetProjectName(const char* name);
std::string Runner_GetProjectName();

void Runner_SetSandboxOff(bool off);
bool Runner_IsSandboxOff();

// Holds the save directory for this process (the folder is made when
// missing), so that a second game started on the same folder can be told
// and kept from writing over the first's progress. False only when another
// live process holds it; true when held, and when the folder cannot be held
// at all (none can be made there, a file system without locks), which the
// save's own reads and writes then report. The hold lasts until the process
// ends, however it ends; a child made by fork shares it, a program it starts
// does not. Holding another folder later lets the first go.
bool Runner_HoldSaveDirectory();
// Whether this process may write into its save folder now: true unless it
// holds (or held) the folder and the folder at that path is now another one
// (removed and made again while the game ran) that another live process
// holds, whose progress a write here would then write over. A folder made
// again that no one holds is held anew. True for a process that never held
// its folder.
bool Runner_SaveDirectoryStillHeld();

// Forgets the computed folders and the data-file folder (tests; shut-down).
void Runner_ResetDirectories();
// Works the save directory out again from the environment (XDG_DATA_HOME)
// and takes it from now, without the console line its first look prints (a
// forked copy of the run moving to a folder of its own says it itself); the
// data file's folder and the game's stay. The folder, "" when there is none.
std::string Runner_MoveSaveDirectory();
