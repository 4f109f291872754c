// FileConsole: where the buffer, file, JSON and archive builtins print the
// diagnostics that are not script errors ("ERROR!!! :: Failed to open file",
// zlib failures, the asynchronous group lines, archive lines).
//
// Lines go to the runner console unless a sink is installed; tests install
// one to read them back. The sink receives each formatted line whole.
#pragma once

using FileConsoleSink = void (*)(const char* line);

// Installs the receiver of console lines (null: the runner console); returns the previous one.
FileConsoleSink FileConsole_SetSink(FileConsoleSink sink);
void FileConsole_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
