// ErrorDialog: the "Code Error" dialog and the crash handler installation.
//
// The dialog shows a runtime error with the buttons "Abort", "Ignore" (only
// when the error may be ignored), "Copy" (puts the text on the clipboard) and
// "Clear" (forgets the text for Copy: a later Copy does nothing; the box
// still shows the whole report). It stays up until Abort or Ignore is chosen;
// closing it through the window manager ends the game like Abort. The window
// side is a message box behind a small back end (by default the box of a
// helper process, with an SDL message box in this process when the helper
// cannot show it, and the SDL clipboard) that tests replace; the button
// handling above it is ErrorDialog_Command.
//
// Why a helper process: a message box runs an event loop of its own on the
// display connection until it is answered, and the video system's display
// handling is not safe from two threads, so while a box of this process is up
// nothing may present the game's window or answer its events. The program
// runs itself again with ERRORDIALOG_HELPER_SWITCH to show the box; the game
// keeps presenting its last picture and answering its window's events (the
// wait hook) until the helper writes the button pressed. Runtime
// errors reach the dialog and Platform_PostQuit through the hooks of
// values/ErrorReport.h, which this module installs as the program starts.
#pragma once

#include <string>
#include <vector>

#include "runtime/values/ErrorReport.h"

// Button ids.
constexpr int ERRORDIALOG_ABORT = 3;
constexpr int ERRORDIALOG_IGNORE = 4;
constexpr int ERRORDIALOG_COPY = 1063;
constexpr int ERRORDIALOG_CLEAR = 1064;
constexpr int ERRORDIALOG_CLOSED = 0;  // the box closed without a button

constexpr const char* ERRORDIALOG_CAPTION = "Code Error";

// Shows the text with Abort, Ignore (when withIgnore), Copy and Clear, and
// answers the id of the button pressed, 0 when the box was closed without
// one, or -1 when no box can be shown (no video).
using ErrorDialogBox = int (*)(const char* caption, const char* text, bool withIgnore);
// Puts the text on the clipboard as plain text.
using ErrorDialogClipboard = void (*)(const char* text);

struct ErrorDialogBackend {
    ErrorDialogBox box;
    ErrorDialogClipboard setClipboard;
};

// Replaces the back end and answers the previous one; null members select
// the SDL back end.
ErrorDialogBackend ErrorDialog_SetBackend(ErrorDialogBackend backend);

// Shows the dialog modally: 1 when the player chose Abort, 0 for Ignore, -1
// when it cannot be shown.
int ErrorDialog_Show(ErrorForm* form);

// ---- The helper process -------------------------------------------------------
//
// The request, on the helper's standard input: the line
//   "KVERRORDIALOG 1 <ignore 0|1> <caption bytes> <text bytes>\n"
// then the caption and the text (already cut to what a box shows). The
// answer, on its standard output: the id of the button pressed (0 for the
// window manager's close) on a line of its own. The helper then exits; a box
// shown again (after Copy or Clear) is another helper.

// The first argument that makes the program the dialog's helper.
constexpr const char* ERRORDIALOG_HELPER_SWITCH = "--error-dialog";
// ErrorDialog_HelperBox's answer when the helper showed no box: it could not
// be started, died, or answered something that is no button of this box.
constexpr int ERRORDIALOG_HELPER_FAILED = -2;

// Called about every 30 ms while the helper's box is up, on the thread that
// raised the error: keeps the game's window presented and answers its
// events. Answers false when the player closed the game's window; the dialog
// then ends as with Abort.
using ErrorDialogWait = bool (*)();

// The helper's command line (program first, an absolute path) and the wait
// hook (null: none). An empty command shows every box in this process.
void ErrorDialog_SetHelper(std::vector<std::string> command, ErrorDialogWait wait);

// Shows the box through the helper: the button pressed as the back end's box
// answers it, or ERRORDIALOG_HELPER_FAILED.
int ErrorDialog_HelperBox(const char* caption, const char* text, bool withIgnore);

// The helper's side: reads one request from standard input, shows the box
// and writes the answer. Answers the process's exit status (0 when a button
// was written, 2 for a request it cannot read, 3 when no box can be shown).
int ErrorDialog_HelperMain();

// Runtime errors (values/ErrorReport.h) show this dialog and post their quit
// request through it from here on; the program installs it as it starts.
void ErrorDialog_Install();

// Handles one button of the dialog. Answers true when the button ends the
// dialog, with *result 1 for Abort and 0 for Ignore.
bool ErrorDialog_Command(ErrorForm* form, int buttonId, int* result);

// Pushes a quit event when SDL's event system is running.
void Platform_PostQuit();

// Installs the crash handler (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS) on an
// alternate signal stack, after taking the dump settings from
// g_ErrorContext. With keepSet, a signal that already has a handler (a
// sanitizer's, whose report says more) keeps it. False when a handler could
// not be installed.
bool Crash_InstallHandlers(bool keepSet = false);
