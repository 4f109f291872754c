// ErrorContext: the runner state that consoles, error reports and crash
// handling read.
//
// The report of a runtime error names where it happened (the event being
// dispatched, the room, the running code entry, a timeline moment or a
// shader), and what happens after it depends on the command line ("-noerrors",
// "-headless", "-output", "-debugoutput", the minidump switches) and on the
// game header and options. All of that lives in the one process-wide record
// g_ErrorContext: the runner writes the fields as its state changes, the
// report only reads them, except for the quit request and the exit code,
// which the report writes and the frame loop acts on.
//
// Every text field is borrowed: it points at storage that outlives its use
// (the loaded game data, the command line), and null reads as "none". The
// defaults describe a runner that has not started anything: no event, no
// room, no code, no switches. Hooks default to null and are then skipped.
#pragma once

#include <cstdint>

// Event types with a meaning of their own in a report (beside the object
// event types 0 to 14).
constexpr int32_t ERROR_EVENT_SHADER = -1;          // a shader compile
constexpr int32_t ERROR_EVENT_ROOM_CREATION = -2;   // a room's creation code
constexpr int32_t ERROR_EVENT_TIMELINE = 100000;    // a timeline moment

// Pending-room code of a quit request.
constexpr int32_t ERROR_PENDING_QUIT = -400;

struct ErrorContext {
    // --- Where the error happened ---------------------------------------
    int32_t eventType = 0;                 // current event type, or one of the ERROR_EVENT_ codes
    int32_t eventSubtype = 0;              // its subtype (an object index for collisions)
    const char* eventObjectName = nullptr; // name of the object whose event code runs
    const char* roomName = nullptr;        // name of the current room
    int32_t actionIndex = 0;               // runner's current action index (reports print it + 1)

    // The running code entry: its name, and the position found through its
    // debug information. The line and source text are read only when
    // codeHasDebugInfo is set.
    const char* codeName = nullptr;
    bool codeHasDebugInfo = false;
    int32_t codeLine = -1;
    const char* codeSourceLine = nullptr;

    const char* timelineName = nullptr;  // timeline of the running moment
    int32_t timelineMoment = 0;          // time of that moment

    int32_t shaderStage = -1;            // 0 vertex, 1 fragment, -1 none
    const char* shaderName = nullptr;

    // --- Switches and game settings -------------------------------------
    bool noErrors = false;               // "-noerrors": never show the error dialog
    bool headless = false;               // "-headless": no dialogs, reports go to stderr
    const char* outputPath = nullptr;    // "-output": output console text appended here
    const char* debugOutputPath = nullptr; // "-debugoutput": debug and runner console text appended here
    int32_t headerMajorVersion = 0;      // major version from the game header
    bool optionAbortOnError = false;     // game option: every shown error aborts the game
    bool capturingErrors = false;        // errors are being captured: no "ERROR!!!" line

    // Crash handling: dump files go to minidumpDir, else to saveFolder, else
    // to the working folder.
    bool minidumpOn = false;             // "-minidump", "-fullminidump" or "-headless"
    bool fullMinidump = false;           // "-fullminidump"
    const char* minidumpDir = nullptr;   // "-minidumpdir"
    const char* saveFolder = nullptr;    // the game's save folder

    // Debugger switch set by debug_event("BreakOnError"): stop in an attached
    // debugger before the error dialog opens.
    bool breakOnError = false;

    // --- Written by the report, acted on by the frame loop ---------------
    int32_t pendingRoom = -1;            // ERROR_PENDING_QUIT after an aborting error
    int32_t exitCode = 0;                // 1 after an aborting error

    // --- Hooks of later subsystems (null: nothing to do) ----------------
    // Called before a report is built, so the runner can bring the running
    // code entry's position (codeLine, codeSourceLine) up to date.
    void (*refreshCodePosition)() = nullptr;
    // Forgets every key, button and gamepad state (after an error is shown).
    void (*clearInput)() = nullptr;
    // Pumps the window's messages while the error dialog is being prepared.
    void (*processMessages)() = nullptr;
    // Posts the quit request to the main window; without it an SDL quit
    // event is pushed when SDL's event system is running.
    void (*postQuit)() = nullptr;
    // Remote debugger: console text while a link is up.
    void (*debuggerOutput)(const char* text) = nullptr;
    // Remote debugger: when connected, takes the error text, holds the game
    // in its paused loop and answers true; answers false when not connected.
    bool (*debuggerHaltOnError)(const char* text) = nullptr;
    // Name of an object by index (null or unknown index: "<undefined>").
    const char* (*objectName)(int32_t objectIndex) = nullptr;
};

extern ErrorContext g_ErrorContext;

// True when g_ErrorContext.headless is set or the test switch KV_HEADLESS=1
// is in the environment.
bool ErrorContext_IsHeadless();
