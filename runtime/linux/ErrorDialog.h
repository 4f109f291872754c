// ErrorDialog: the "Code Error" dialog and the crash handler installation.
//
// The dialog shows a runtime error with the buttons "Abort", "Ignore" (only
// when the error may be ignored), "Copy" (puts the text on the clipboard) and
// "Clear" (forgets the text for Copy: a later Copy does nothing; the box
// still shows the whole report). It stays up until Abort or Ignore is chosen;
// closing it through the window manager ends the game like Abort. The window side is a message box behind a small
// back end (an SDL message box and the SDL clipboard by default) that tests
// replace; the button handling above it is ErrorDialog_Command. Runtime
// errors reach the dialog and Platform_PostQuit through the hooks of
// values/ErrorReport.h, which this module installs as the program starts.
#pragma once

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
// g_ErrorContext. False when a handler could not be installed.
bool Crash_InstallHandlers();
