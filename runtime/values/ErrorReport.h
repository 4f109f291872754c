// ErrorReport: what happens to a runtime error, and to a crash.
//
// A runtime error (a script error, a failure in a room's creation code, a
// timeline moment or a shader) becomes a report text that names where it
// happened (from g_ErrorContext and the stack-trace chain). While a script
// exception can be thrown, the report travels as a QVKIVException that script
// code may catch; otherwise it is shown: in the "Code Error" dialog, or on
// stderr when running headless or without video, and it is printed on the
// output console as "ERROR!!! :: <text>". An aborting error ends the game: the
// quit request (-400) and exit code 1 go into g_ErrorContext and a quit is
// posted to the main window. Only the first aborting error of a run is shown;
// later ones are dropped until Error_ResetState. A runtime error raised
// again at a place (event, object and script stack) whose earlier error the
// player chose to ignore shows no new dialog: the game goes on as chosen.
//
// With crash handling installed (Crash_InstallHandlers), a fatal signal prints
// the script stack, writes a text dump (signal, script stack and native
// backtrace) named "<uuid>.dmp" into the dump folder when dumps are on, and
// ends the process with exit code 1.
#pragma once

#include <cstddef>
#include <string>

// Builds the report of message; throws it as a QVKIVException unless noThrow
// or exceptions cannot be thrown yet, else shows it as Error_Show does.
void Error_ReportRuntime(const char* message, bool abort, bool noThrow);

// Shows an already built error text; abort ends the game afterwards.
void Error_Show(const char* text, bool abort);

// What the error dialog shows: the error text (none after Clear) and whether
// the Ignore choice is offered.
struct ErrorForm {
    std::string text;
    bool hasText = false;
    bool canIgnore = false;
};

// Shows text in the error dialog, with the Ignore choice when canIgnore.
// True when the player chose Abort, or when no dialog could be shown (the
// text then goes to stderr).
bool Error_ShowDialog(const char* text, bool canIgnore);

// The dialog's form of a text: a rule of 43 underscores between CR LF pairs,
// then each line of the text ending in CR LF (a CR LF or LF CR pair is one
// line end, a lone CR or LF also ends a line), each tab as seven blanks.
std::string Error_BuildDialogText(const char* text);

// Posts a quit request to the main window.
void Runner_PostQuit();

// Error state.
const char* Error_GetLastText();  // text of the last error shown ("" for none)
bool Error_HasHappened();         // an error was shown since the last reset
bool Error_IsAborting();          // an aborting error was shown since the last reset
void Error_ResetState();          // a restart: forget all of the above

// Crash handling. Crash_Prepare takes the dump settings from g_ErrorContext
// (called by Crash_InstallHandlers); the rest is safe to call from a signal
// handler.
void Crash_Prepare();
// Whether the handler also writes the native stack of the thread that
// crashed on standard error, with the program's load address, so a test
// run's log names the place (off unless asked).
void Crash_SetNativeStackShown(bool shown);
[[noreturn]] void Runner_UnhandledExceptionFilter(int signal, const void* address);
// Writes a dump into the prepared folder; false when it could not.
bool Runner_WriteMinidump(int signal, const void* address);
// The dump file of folder and uuid: the folder ('\' read as '/'), a '/'
// unless it already ends in one, the uuid and ".dmp". Answers the length, or
// 0 when it does not fit into capacity.
size_t Minidump_BuildPath(char* out, size_t capacity, const char* folder, const char* uuid);
// A new random (version 4) UUID as 36 lowercase characters and a terminator.
void Minidump_NewUuid(char out[37]);
// Prints "Error type %d at %s line %d in %s" and ends the process with code 1.
[[noreturn]] void Runner_CrtErrorHandler(int type, const char* file, int line, const char* text);
