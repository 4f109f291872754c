// The remote debugger's life cycle: start and stop, the token, the host's
// connection, the service and the halt, step and breakpoint state.
#include "runtime/debugger/RemoteDebugger.h"

#include <netinet/in.h>
#include <sys/random.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/core/ProfilerMarkers.h"
#include "runtime/core/Support_Various.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/interpreter/VMDebugInfo.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/Network.h"
#include "runtime/network/qvServer.h"
#include "runtime/network/qvSocket.h"

RemoteDebuggerConfig g_RemoteDebuggerConfig;
DebuggerUpcalls g_DebuggerUpcalls;
DebugState g_Debug;

namespace {

constexpr const char* TOKEN_VARIABLE = "KV_DEBUGGER_TOKEN";
constexpr size_t TOKEN_BYTES = 16;

std::string MakeToken() {
    const char* given = std::getenv(TOKEN_VARIABLE);
    if (given && *given) return given;
    uint8_t random[TOKEN_BYTES];
    size_t done = 0;
    while (done < sizeof random) {
        ssize_t n = getrandom(random + done, sizeof random - done, 0);
        if (n <= 0) return "";
        done += (size_t)n;
    }
    std::string token;
    char hex[3];
    for (uint8_t b : random) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        token += hex;
    }
    return token;
}

bool TokenMatches(const uint8_t* bytes, size_t length) {
    // The host may send the terminator with the text.
    if (length > 0 && bytes[length - 1] == 0) --length;
    const std::string& token = g_Debug.token;
    if (token.empty() || length != token.size()) return false;
    uint8_t difference = 0;
    for (size_t i = 0; i < length; ++i) difference |= (uint8_t)(bytes[i] ^ (uint8_t)token[i]);
    return difference == 0;
}

// The ping announces a listening runner until a host connects.
constexpr const char* PING_HOST = "127.0.0.1";
constexpr int64_t PING_INTERVAL = 500000;

void DestroyPingSocket() {
    if (g_Debug.pingSocket >= 0) {
        RunnerConsole.Output("DebuggerDestroyIPSocket %d\n", g_Debug.pingSocket);
        SocketLock lock(SocketMutex());
        FreeSocketByIndex(g_Debug.pingSocket);
        g_Debug.pingSocket = -1;
    }
    g_Debug.pingEnabled = false;
}

void CreatePingSocket(int32_t port) {
    SocketLock lock(SocketMutex());
    int32_t id = SocketTable_Alloc();
    if (id < 0) {
        RunnerConsole.Output("Debugger: no socket is free for the ping, it stays off\n");
        return;
    }
    auto* s = new qvSocket();
    qvSocket_Init(s, eSocketType_udp);
    qvSocket_PostCreate(s);
    SocketTable_Slot(id)->socket = s;
    s->id = id;
    qvSocket_CreateHandle(s);
    if (s->handle < 0) {
        FreeSocketByIndex(id);
        RunnerConsole.Output("Debugger: the ping socket cannot be made, the ping stays off\n");
        return;
    }
    g_Debug.pingSocket = id;
    g_Debug.pingPort = port;
    g_Debug.pingEnabled = true;
    g_Debug.lastPing = Timing_Time() - PING_INTERVAL - 1;  // the first service pings at once
}

void Ping() {
    int64_t now = Timing_Time();
    if (!g_Debug.pingEnabled || now - g_Debug.lastPing <= PING_INTERVAL) return;
    SocketLock lock(SocketMutex());
    g_Debug.lastPing = now;
    RunnerConsole.Output("PingIP %s Port:%d\n", PING_HOST, g_Debug.pingPort);
    SocketSlot* slot = SocketTable_Slot(g_Debug.pingSocket);
    if (!slot || !slot->used || !slot->socket) return;
    static const uint8_t ping[8] = {'V', 'Z', 'S', ':', 'P', 'i', 'n', 'g'};
    int sent = qvSocket_SendTo(slot->socket, PING_HOST, g_Debug.pingPort, ping, sizeof ping, true);
    RunnerConsole.Output("---sent= %d\n", sent);
}

void SetConnected(bool on) {
    if (on) DestroyPingSocket();
    g_Debug.connected = on;
    g_DebuggerState.connected = on;
    g_DebuggerState.periodicService = on;
    if (on) {
        RunnerConsole.Output("Debugger connected\n");
        return;
    }
    RunnerConsole.Output("Debugger disconnected\n");
    if (g_DebuggerUpcalls.setFramePacing) g_DebuggerUpcalls.setFramePacing(true);
    if (g_DebuggerUpcalls.setProfiling) g_DebuggerUpcalls.setProfiling(false);
}

void SetPaused(bool halt) {
    Profiler_SetSuspended(halt);
    g_Debug.halted = halt;
    g_DebuggerState.stepLine = -1;
    g_DebuggerState.stepSource = nullptr;
    if (!halt) {
        Debug_ReleasePause();
        if (g_DebuggerUpcalls.bringToFront) g_DebuggerUpcalls.bringToFront();
    }
}

void OnClientGone(qvServer*, qvSocket* client);

void OnRequest(qvServer* server, qvSocket* client, const uint8_t* bytes, int32_t count) {
    if (count < 16 || Net_ReadU32(bytes + 8) != (uint32_t)count) {
        RunnerConsole.Output("Debugger: a request shorter than its header, connection closed\n");
        client->dropRequested = true;
        return;
    }
    if (client != g_Debug.host) {
        uint32_t command = Net_ReadU32(bytes + 12);
        if (command != 0 || !TokenMatches(bytes + 16, (size_t)count - 16)) {
            RunnerConsole.Output("Debugger: host refused, it did not present the session token\n");
            client->dropRequested = true;
            return;
        }
        if (qvSocket* old = g_Debug.host) {
            // One host at a time: a new one takes the place of a host that
            // has been silent past the limit, and only then.
            if (!qvServer_DebugHostIsSilent(old)) {
                RunnerConsole.Output("Debugger: host refused, another host is being served\n");
                client->dropRequested = true;
                return;
            }
            RunnerConsole.Output("Debugger: the host sent nothing for over %d s; the new host takes its place\n",
                                 (int)(DEBUGGER_HOST_IDLE_US / 1000000));
            OnClientGone(server, old);
            old->debuggerHost = false;
            old->dropRequested = true;  // the server's next poll drops it
        }
        g_Debug.host = client;
        client->debuggerHost = true;
        SetConnected(true);
        uint8_t answer[12];
        Net_WriteU32(answer, DEBUG_PACKET_MAGIC);
        Net_WriteU32(answer + 4, sizeof answer);
        Net_WriteU32(answer + 8, 0);
        Debug_SendBytes(client, answer, sizeof answer);
        return;
    }
    Debug_ProcessPacket(client, client->debuggerReply, bytes, count);
}

void OnClientGone(qvServer*, qvSocket* client) {
    if (client != g_Debug.host) return;
    g_Debug.host = nullptr;
    Debug_ClearBreakpoints();
    SetPaused(false);
    g_DebuggerState.stepMode = -1;
    SetConnected(false);
    Debug_ClearFeeds();
}

void Poll() {
    if (!g_Debug.server || g_Debug.polling) return;
    g_Debug.polling = true;
    qvServer_Poll(g_Debug.server);
    g_Debug.polling = false;
}

void PickInstance() {
    if (!g_DebuggerUpcalls.pickInstance) return;
    int32_t id = g_DebuggerUpcalls.pickInstance();
    if (id != -2) g_Debug.instanceUnderMouse = id;
}

// Run by the interpreter's pause loop between its waits.
void PausedService() {
    PickInstance();
    g_Debug.lastService = Timing_Time();
    bool quit = g_DebuggerUpcalls.processMessages && g_DebuggerUpcalls.processMessages();
    Poll();
    if (quit || !g_Debug.server) {
        g_Debug.halted = false;
        Debug_ReleasePause();
    }
}

// A breakpoint or a step has stopped the program.
void OnPaused(InterpreterContext*) {
    if (g_Debug.connected) g_Debug.halted = true;
}

// ---- The debugger thread: serves the host while a modal dialog blocks the
// main thread (which then holds the frame's lock, so requests served here
// do not take it).

thread_local bool t_OnDebuggerThread = false;

int ThreadMain(CThread* record) {
    t_OnDebuggerThread = true;
    for (;;) {
        Poll();
        bool stop;
        {
            MutexScope term(record->mutex);
            stop = record->stopRequested;
        }
        if (stop) return 0;
        Timing_Sleep(16000, false);
    }
}

void CloseServer() {
    qvServer* server = g_Debug.server;
    if (!server) return;
    g_Debug.server = nullptr;
    qvServer_Close(server);
    delete server;
}

}  // namespace

bool RemoteDebugger_Start() {
    if (g_Debug.server) return true;
    const RemoteDebuggerConfig& config = g_RemoteDebuggerConfig;
    if (config.port < 0) return false;
    if (config.port > 65535) {
        RunnerConsole.Output("Debugger: port %d is not a port, the debugger stays off\n", config.port);
        return false;
    }
    g_Debug.token = MakeToken();
    if (g_Debug.token.empty()) {
        RunnerConsole.Output("Debugger: no session token could be made, the debugger stays off\n");
        return false;
    }
    auto* server = new qvServer();
    qvServer_Init(server, false);
    if (qvServer_Create(server, eSocketType_tcp, config.port, 1, true) != 0) {
        RunnerConsole.Output("Debugger: cannot listen on 127.0.0.1:%d, the debugger stays off\n", config.port);
        qvServer_Close(server);
        delete server;
        return false;
    }
    if (config.pingPort >= 0) CreatePingSocket(config.pingPort);
    server->debugRequest = OnRequest;
    server->debugClientGone = OnClientGone;
    g_Debug.server = server;
    g_Debug.waitForHost = config.waitForHost;
    g_DebuggerState.service = RemoteDebugger_Update;
    g_DebuggerState.pausedService = PausedService;
    g_DebuggerState.evaluateCondition = Debug_EvaluateStoredCondition;
    g_VMPausedHook = OnPaused;
    RunnerConsole.Output("Debugger listening on 127.0.0.1:%d, token %s\n", RemoteDebugger_Port(), g_Debug.token.c_str());
    return true;
}

void RemoteDebugger_Stop() {
    Debug_StopThread();
    CloseServer();  // a connected host is told it has gone (OnClientGone)
    DestroyPingSocket();
    Debug_FreeEvaluationInstance();
    g_DebuggerState.service = nullptr;
    g_DebuggerState.pausedService = nullptr;
    g_DebuggerState.evaluateCondition = nullptr;
    g_VMPausedHook = nullptr;
    std::string keep;
    g_Debug.token.swap(keep);
    Debug_ClearFeeds();
    g_Debug = DebugState();
}

Mutex* Debug_FrameLock() {
    if (t_OnDebuggerThread) return nullptr;
    if (g_DebuggerUpcalls.frameLock) return g_DebuggerUpcalls.frameLock();
    static Mutex own;
    static bool made = (Mutex_Create(&own, "g_pBufferMutex"), true);
    (void)made;
    return &own;
}

bool RemoteDebugger_IsOn() { return g_Debug.server != nullptr; }

int32_t RemoteDebugger_Port() {
    return g_Debug.server && g_Debug.server->listening ? g_Debug.server->listening->port : -1;
}

const std::string& RemoteDebugger_Token() { return g_Debug.token; }
bool RemoteDebugger_IsConnected() { return g_Debug.connected; }
bool RemoteDebugger_IsHalted() { return g_Debug.server && g_Debug.halted; }

void RemoteDebugger_Update() {
    if (!g_Debug.server || g_Debug.polling) return;
    g_Debug.lastService = Timing_Time();
    g_DebuggerState.lastService = g_Debug.lastService;
    // The program's own words are in the code while requests run.
    VM_RemoveBreakpoints();
    Poll();
    VM_InsertBreakpoints();
    if (g_Debug.waitForHost && !g_Debug.halted) g_Debug.waitForHost = false;
    Ping();
    if (g_Debug.halted) PickInstance();
    else Debug_SampleFrame();
    if (!g_Debug.connected && g_Debug.quitRequested) {
        RunnerConsole.Output("Killing debug server\n");
        g_Debug.quitRequested = false;
        CloseServer();
    }
}

void RemoteDebugger_WaitForHost() {
    if (!g_Debug.server || !g_Debug.waitForHost) return;
    RunnerConsole.Output("Waiting for debugger to connect...\n");
    while (g_Debug.server && (g_Debug.waitForHost || !g_Debug.breakpointsReceived)) {
        RemoteDebugger_Update();
        if (g_DebuggerUpcalls.processMessages && g_DebuggerUpcalls.processMessages()) break;
        Timing_Sleep(16000, false);
    }
}

void Debug_StartThread() {
    Profiler_SetSuspended(true);
    if (g_Debug.thread || !g_Debug.server) return;
    auto* record = new CThread();
    record->mutex = new Mutex();
    Mutex_Create(record->mutex, "TermMutex");
    if (!Thread_Start(record, ThreadMain, nullptr, "Debugger Thread", 1)) {
        RunnerConsole.Output("Debugger: the debugger thread cannot start (error %d)\n", record->error);
        Mutex_Destroy(record->mutex);
        delete record->mutex;
        delete record;
        return;
    }
    g_Debug.thread = record;
}

void Debug_StopThread() {
    Profiler_SetSuspended(false);
    CThread* record = g_Debug.thread;
    if (!record) return;
    {
        MutexScope term(record->mutex);
        record->stopRequested = true;
    }
    Thread_Join(record);
    g_Debug.thread = nullptr;
    Mutex_Destroy(record->mutex);
    delete record->mutex;
    delete record;
}

void RemoteDebugger_DialogOpened() {
    if (g_Debug.connected) Debug_StartThread();
}

void RemoteDebugger_DialogClosed() {
    if (g_Debug.thread || g_Debug.connected) Debug_StopThread();
}

void RemoteDebugger_RestoreBreakpoints() {
    if (!g_Debug.server || !g_VMBreakpointsSuspended) return;
    g_VMBreakpointsSuspended = false;
    VM_InsertBreakpoints();
}

bool RemoteDebugger_HaltOnError(const char* text) {
    if (!g_Debug.connected) return false;
    g_Debug.pendingError = text ? text : "";
    g_Debug.hasPendingError = true;
    g_DebuggerState.stepMode = -1;
    g_Debug.halted = true;
    Debug_PausedLoop();
    g_Debug.pendingError.clear();
    g_Debug.hasPendingError = false;
    return true;
}

// ---- Direct commands ------------------------------------------------------------------

void Debug_Halt() {
    Profiler_SetSuspended(true);
    g_Debug.halted = true;
    g_DebuggerState.stepSource = nullptr;
    g_DebuggerState.stepLine = -1;
}

void Debug_Resume() { SetPaused(false); }

void Debug_Step(int32_t kind) {
    InterpreterContext* ctx = VM_CurrentContext();
    DebuggerState& d = g_DebuggerState;
    d.stepSource = nullptr;
    d.stepLine = -1;
    d.stepDepth = 0;
    if (ctx && Debug_IsPaused()) {
        auto* table = (const DebugLineTable*)ctx->LineTable();
        const DebugLineEntry* entry =
            table && ctx->Source() ? DebugInfo_FindLineEntry(table, ctx->instructionStart) : nullptr;
        d.stepLine = entry ? DebugInfo_GetSourceLine(entry, ctx->Source(), nullptr) : -1;
        d.stepSource = ctx->Source();
        d.stepDepth = vm::TotalDepth();
    }
    g_Debug.halted = false;
    d.stepMode = kind;
    Debug_ReleasePause();
}

void Debug_SetBreakpoints(DebugRequest& r) {
    struct Entry {
        uint64_t address;
        uint32_t enabled;
        uint32_t size;
        std::unique_ptr<DebugProgram> condition;
    };
    // The whole request is read before anything is set: a request that does
    // not hold what it announces changes nothing.
    bool withConditions = g_GameHeader.IsVersionTwo();
    int64_t n = r.Bound(r.S32(), withConditions ? 16 : 12);
    std::vector<Entry> entries;
    for (int64_t i = 0; i < n && !r.Failed(); ++i) {
        Entry e{r.U64(), r.U32(), 0, nullptr};
        if (withConditions) {
            e.size = r.U32();
            if (r.Failed() || e.size > r.Left()) {
                r.Fail();
                break;
            }
            if (e.size > 0) {
                DebugRequest program(r.Take(e.size), e.size);
                std::string why;
                e.condition = DebugProgram_Read(program, &why);
                if (!e.condition) {
                    RunnerConsole.Output("Debugger: breakpoint condition refused (%s)\n", why.c_str());
                    continue;  // this breakpoint is dropped, the others stand
                }
                // A condition that cannot run fails each time it is asked,
                // and a failed condition halts.
                if (!e.condition->refusal.empty())
                    RunnerConsole.Output("Debugger: breakpoint condition cannot run (%s); it halts every time\n",
                                         e.condition->refusal.c_str());
            }
        }
        entries.push_back(std::move(e));
    }
    if (r.Failed()) return;
    g_Debug.breakpointsReceived = true;
    for (Entry& e : entries) {
        uint8_t* at = Debug_InstructionAt(e.address);
        if (!at) continue;  // names no instruction of interpreted code
        if (!e.enabled) {
            VM_RemoveBreakpoint(at);
            g_Debug.breakpoints.erase(at);
            continue;
        }
        if (g_Debug.breakpoints.count(at)) continue;  // an existing breakpoint keeps its condition
        VMBuffer* program = e.condition ? &e.condition->buffer : nullptr;
        if (!VM_AddBreakpoint(at, e.condition ? (int32_t)e.size : 0, program)) continue;  // the table is full
        g_Debug.breakpoints[at] = std::move(e.condition);
    }
}

void Debug_ClearBreakpoints() {
    VM_RemoveBreakpoints();
    Breakpoints_Clear();
    g_Debug.breakpoints.clear();
    g_VMBreakpointsSuspended = false;
}

// ---- Feeds -----------------------------------------------------------------------------

std::mutex& Debug_FeedLock() {
    static std::mutex lock;
    return lock;
}

void Debug_AddOutput(int32_t kind, const char* format, ...) {
    if (!g_Debug.connected) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(Debug_FeedLock());
    if ((int32_t)g_Debug.output.size() >= DEBUG_OUTPUT_MAX) {
        g_Debug.outputOverflow = true;
        return;
    }
    g_Debug.output.push_back({kind, text});
}

void RemoteDebugger_AddMessage(int32_t kind, const char* text) {
    if (!g_Debug.connected || !g_GameHeader.IsVersionTwo() || g_GameHeader.debugDisabled) return;
    Debug_AddOutput(kind, "%s", text ? text : "");
}

// Consoles may write from any thread.
void Debug_CaptureConsole(const char* text) {
    if (!g_Debug.connected || !text) return;
    size_t n = std::strlen(text);
    std::lock_guard<std::mutex> lock(Debug_FeedLock());
    g_Debug.consoleMade = true;
    if (g_Debug.console.size() + n < DEBUG_CONSOLE_SIZE - 1) g_Debug.console.append(text, n);
}

void Debug_ClearFeeds() {
    std::lock_guard<std::mutex> lock(Debug_FeedLock());
    g_Debug.output.clear();
    g_Debug.outputOverflow = false;
    g_Debug.console.clear();
    g_Debug.samples.clear();
    g_Debug.sampleSum = 0;
    g_Debug.sampleCount = 0;
}
