// The remote debugger: a debugging host on this machine connects to the
// running game to halt and step it, set breakpoints with conditions,
// evaluate watches and read instances, variables, data structures, buffers
// and textures.
//
// It is off unless the runner's command line asks for it ("-debugger
// <port>"). It then listens on 127.0.0.1 only, on a stream server of the
// network layer that runs the engine handshake. A host must first present
// the session token in a request of command 0 (its payload is the token's
// text); the runner prints the token at start, or takes it from the
// environment variable KV_DEBUGGER_TOKEN. Any other first request, or a
// wrong token, closes the connection. One host is served at a time; a host
// that has sent no request for DEBUGGER_HOST_IDLE_US (a minute) keeps its
// place until another host presents the token, which then takes it.
//
// Requests and replies are little-endian. A request is a 16-byte header
// (0xBE11C0DE, 44, total length, command) and its payload; a reply starts
// with 0xBE11C0DE and its total size. A request whose counts or sizes do not
// fit in what it holds is refused whole: nothing is done and nothing is
// sent, and the connection stays. A request shorter than its header or
// longer than DEBUG_PACKET_MAX closes the connection.
//
// Breakpoints, watches and stepping apply to interpreted code only: code
// compiled to native functions has no bytecode, its code key is 0 and
// breakpoints on it are ignored.
#pragma once

#include <cstdint>
#include <string>

class IBuffer;

struct RemoteDebuggerConfig {
    int32_t port = -1;          // "-debugger <port>"; -1: the debugger is off
    bool waitForHost = false;   // "-debuggerwait": start only once a host has sent its breakpoints
    int32_t pingPort = -1;      // "-debuggerping <port>": announce the runner on 127.0.0.1 until a host connects
};
extern RemoteDebuggerConfig g_RemoteDebuggerConfig;

// What the debugger asks of the frame loop and the program above it; the
// loop installs it at start-up. Null members do nothing.
struct DebuggerUpcalls {
    void (*setFramePacing)(bool on) = nullptr;
    void (*setProfiling)(bool on) = nullptr;
    // Appends the profiler's section of a status reply and resets its counts.
    void (*writeProfile)(IBuffer* reply) = nullptr;
    void (*requestRestart)() = nullptr;
    // Pumps window messages; answers true when the program should end.
    bool (*processMessages)() = nullptr;
    void (*bringToFront)() = nullptr;
    double (*fpsReal)() = nullptr;
    int32_t (*fps)() = nullptr;
    // The instance under the mouse when the left button went down since the
    // last call: its id, -1 for none, -2 when the button did not go down.
    int32_t (*pickInstance)() = nullptr;
    // The frame's lock; null: the debugger's own.
    struct Mutex* (*frameLock)() = nullptr;
};
extern DebuggerUpcalls g_DebuggerUpcalls;

// Starts listening when g_RemoteDebuggerConfig asks for it (port 0: the
// system chooses). False when the debugger stays off or cannot listen.
bool RemoteDebugger_Start();
void RemoteDebugger_Stop();
bool RemoteDebugger_IsOn();
int32_t RemoteDebugger_Port();
const std::string& RemoteDebugger_Token();
// A host has presented the token and is being served.
bool RemoteDebugger_IsConnected();
// The game is held by the debugger: the frame loop runs no game frame.
bool RemoteDebugger_IsHalted();

// The service: polls the server (requests run here), samples the frame
// rate, and ends the server after a quit once the host has gone. The frame
// loop calls it once per frame; the interpreter from long-running code.
void RemoteDebugger_Update();
// "-debuggerwait": serves until a host has connected and sent its
// breakpoints, or the program is asked to end.
void RemoteDebugger_WaitForHost();
// Around a modal dialog (show_message, show_question, get_string,
// get_integer): while a host is connected a thread of the debugger serves
// it until the dialog closes.
void RemoteDebugger_DialogOpened();
void RemoteDebugger_DialogClosed();
// After a restart's room change: breakpoints go back into the code.
void RemoteDebugger_RestoreBreakpoints();

// The debugger's feeds, kept only while a host is connected: short messages
// (kind 1 messages, 2 game flow, 4 graphics resources) and console lines.
void Debug_AddOutput(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Debug_CaptureConsole(const char* text);
// A runtime message for the output list (show_debug_message and its kin,
// room switches, saves and loads, surfaces): kept only while a host is
// connected to a game of version 2 whose header allows debugging.
void RemoteDebugger_AddMessage(int32_t kind, const char* text);
// A runtime error that halts the game while a host is connected: the text
// goes to the next variables reply and the game waits in the pause loop.
// False when no host is connected (the caller reports the error itself).
bool RemoteDebugger_HaltOnError(const char* text);
