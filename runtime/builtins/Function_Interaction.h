// Interaction builtins: the keyboard and mouse state of the current step,
// clearing it, the runner's modal and asynchronous dialogs, and script
// errors raised on purpose.
//
// Keys. Codes 0..255 index the keyboard state; in the check builtins 0 means
// "no key" and 1 "any key"; other codes are never held, pressed or released.
// Mouse buttons 1..5 of device 0; 0 means "no button" and -1 "any button".
//
// Dialogs. Every dialog goes through a DialogPlatform, a small table of
// routines. The desktop back end shows SDL message boxes and, for text input,
// login and file choice, runs zenity when it is installed (otherwise those
// answer as cancelled and say so on the console). The null back end never
// blocks: it records what it was asked to show and answers from a script of
// queued answers, cancelled when the script is empty. Runs with KV_HEADLESS
// set use the null back end unless another is installed.
//
// A modal dialog blocks the main thread, then the input state is reset so
// the click or key that closed it is not seen by the game. Asynchronous
// dialogs are queued as asynchronous requests and shown one at a time, in the
// order asked for, in the asynchronous stage of a later step; each finished
// one becomes a dialog event (Other 63) whose map holds "id" and "status",
// and "result" and "value" for the text and question dialogs, or "username"
// and "password" for the login dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/values/RValue.h"

// ---- Dialog back ends ------------------------------------------------------------
struct DialogPlatform {
    // One OK button; returns when closed.
    void (*message)(const char* caption, const char* text);
    // Yes and No: true for Yes.
    bool (*question)(const char* caption, const char* text);
    // One line of text, prefilled with the default; false when cancelled.
    bool (*inputQuery)(const char* caption, const char* prompt, const char* defaultText, std::string* out);
    // A user name and a password; false when cancelled.
    bool (*login)(const char* caption, const char* user, const char* password, std::string* userOut,
                  std::string* passwordOut);
    // File choice; folder and caption may be empty. False when none was chosen.
    bool (*openFile)(const char* filter, const char* fileName, const char* folder, const char* caption,
                     std::string* out);
    bool (*saveFile)(const char* filter, const char* fileName, const char* folder, const char* caption,
                     std::string* out);
};

// Installs a back end; null selects the default (null when KV_HEADLESS is
// set, else the desktop one).
void Dialog_SetPlatform(const DialogPlatform* platform);
const DialogPlatform& Dialog_GetPlatform();
const DialogPlatform& Dialog_NullPlatform();
const DialogPlatform& Dialog_DesktopPlatform();  // the desktop program's, installed at its start

// The null back end's script and record.
struct DialogNullAnswer {
    bool accepted = false;  // OK / Yes / a file chosen
    std::string text;       // the text entered, the user name or the path
    std::string text2;      // the password
};
void DialogNull_QueueAnswer(const DialogNullAnswer& answer);
// What the null back end was asked to show, one line each: "<kind>: <text>".
const std::vector<std::string>& DialogNull_Shown();
void DialogNull_Reset();

// ---- Module logic ------------------------------------------------------------------
// The caption of every dialog: the game's display name, else the runner's own.
const char* Interaction_Caption();
void Interaction_SetCaption(const char* caption);

bool Keyboard_Check(int32_t key);
bool Keyboard_CheckPressed(int32_t key);
bool Keyboard_CheckReleased(int32_t key);

// Paths the player chose in the file dialogs: readable and writable ones.
const std::vector<std::string>& Interaction_GrantedReadPaths();
const std::vector<std::string>& Interaction_GrantedWritePaths();
// Forgets the granted paths (a new pass, tests).
void Interaction_ResetGrantedPaths();

// Queued asynchronous dialogs: the request id.
int32_t Dialog_MessageAsync(const char* text);
int32_t Dialog_QuestionAsync(const char* text);
int32_t Dialog_InputQueryAsync(const char* prompt, const char* defaultText);
int32_t Dialog_LoginAsync(const char* user, const char* password);

// ---- Typed direct entry ---------------------------------------------------------------
bool Direct_keyboard_check(int32_t key);

// ---- Registration ------------------------------------------------------------------------
// Copies the dialog caption, then registers the keyboard, mouse, dialog and
// error builtins that no other family registers.
void FunctionInteraction_RegisterBuiltins();
