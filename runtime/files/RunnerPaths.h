// The runner's working directory and release mode.
//
// The working directory is the folder of the game data file: its path up to
// and including its last '/' (or, when there is none, its last '\'), empty
// when it has neither. It is set once per pass, when the file was found; the
// builtin variable working_directory and the resolution of files read next
// to the game use it.
//
// Release mode (the builtin kiv_release_mode) lets the data-structure and
// buffer layers skip their argument checks; they register a listener to be
// told when it changes.
#pragma once

#include <string>

void Runner_SetWorkingDirectory(const char* gameFilePath);
const std::string& Runner_GetWorkingDirectory();

// The flag is true when value is below 0.5: checked mode, in which the
// data-structure, buffer and vertex builtins check their arguments.
void Runner_SetReleaseMode(double value);
bool Runner_IsReleaseMode();
using ReleaseModeListener = void (*)(bool release);
void Runner_AddReleaseModeListener(ReleaseModeListener listener);

