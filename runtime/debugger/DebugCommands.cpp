// The remote debugger's requests: the dispatcher, the replies built from a
// request, and the commands that read or change the running game.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Support_Various.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/qvServer.h"
#include "runtime/network/qvSocket.h"

namespace {

void WriteHeader(DebugReply& reply, int32_t command, bool withCommand = true) {
    reply.Reset();
    reply.U32(DEBUG_PACKET_MAGIC);
    reply.U32(0);
    if (withCommand) reply.U32((uint32_t)command);
}

// Patches the size word and sends what the reply holds.
void Finish(qvSocket* client, DebugReply& reply) {
    int32_t size = reply.Position();
    reply.PatchU32(4, (uint32_t)size);
    Debug_SendBytes(client, reply.Buffer()->data, (size_t)size);
}

void Refuse(int32_t command, DebugReply& reply) {
    RunnerConsole.Output("Debugger: malformed request for command %d refused\n", command);
    reply.Reset();
}

void ReplyToCommand(int32_t command, qvSocket* client, DebugReply& reply, DebugRequest& r) {
    WriteHeader(reply, command);
    if (command == 19) {
        int32_t count = r.S32();
        reply.U32((uint32_t)count);
        int64_t n = r.Bound(count, 4);
        for (int64_t i = 0; i < n && !r.Failed(); ++i) {
            int32_t sub = r.S32();
            if (r.Failed()) break;
            reply.U32((uint32_t)sub);
            Debug_ReadCommand(sub, r, reply);
        }
    } else {
        Debug_ReadCommand(command, r, reply);
    }
    if (r.Failed()) return Refuse(command, reply);
    Finish(client, reply);
}

}  // namespace

void Debug_ProcessPacket(qvSocket* client, IBuffer* buffer, const uint8_t* bytes, int32_t length) {
    if (!buffer || length < 16) return;
    DebugReply reply(buffer);
    reply.Reset();
    int32_t command = (int32_t)Net_ReadU32(bytes + 12);
    DebugRequest r(bytes + 16, (size_t)length - 16);
    switch (command) {
        case 1: case 7: case 8: case 10: case 11: case 12: case 13: case 16: case 17: case 18: case 19:
            ReplyToCommand(command, client, reply, r);
            break;
        case 2:
            Debug_SendGameData(client, buffer);
            break;
        case 3:
            Debug_Halt();
            break;
        case 4:
            Debug_Resume();
            break;
        case 6: {
            int32_t kind = r.S32();
            if (r.Failed()) return Refuse(command, reply);
            Debug_Step(kind);
            break;
        }
        case 9:
            Debug_SetBreakpoints(r);
            if (r.Failed()) Refuse(command, reply);
            break;
        case 14:
            g_VMBreakpointsSuspended = true;
            VM_RemoveBreakpoints();
            if (g_DebuggerUpcalls.requestRestart) g_DebuggerUpcalls.requestRestart();
            RemoteDebugger_AddMessage(2, "Game restarted");
            if (g_Debug.halted) Debug_Resume();
            break;
        case 15:
            WriteHeader(reply, 15);
            reply.U32((uint32_t)g_Debug.instanceUnderMouse);
            Finish(client, reply);
            break;
        case 20:
            g_Debug.quitRequested = true;
            RunnerConsole.Output("Got Debugger quit command\n");
            break;
        case 21:
            Debug_SendSideFile(client, buffer);
            break;
        default:
            RunnerConsole.Output("ProcessDebugPacket called with unknown command %d\n", command);
            break;
    }
}

// ---- Status, watches, buffers ---------------------------------------------------------

namespace {

void CmdStatus(DebugRequest& r, DebugReply& reply) {
    uint32_t echo = r.U32();
    int32_t flags = r.S32();
    if (r.Failed()) return;
    reply.U32(g_Debug.halted ? 1 : 0);
    reply.U32(echo);
    Debug_WriteFrameSection(reply);
    Debug_WriteMemorySection(reply);
    if (g_GameHeader.IsVersionTwo()) Debug_WriteOutputSection(reply);
    Debug_WriteConsoleSection(reply);
    if (g_DebuggerUpcalls.setProfiling) g_DebuggerUpcalls.setProfiling((flags & 1) != 0);
    if (g_DebuggerUpcalls.setFramePacing) g_DebuggerUpcalls.setFramePacing((flags & 2) == 0);
    if (g_DebuggerUpcalls.writeProfile) g_DebuggerUpcalls.writeProfile(reply.Buffer());
}

// The smallest watch: id, an empty text, no code, four empty lists.
constexpr size_t WATCH_MIN_BYTES = 4 + 4 + 4 + 4 * 4;

void CmdWatches(DebugRequest& r, DebugReply& reply) {
    uint32_t count = r.U32();
    int64_t n = r.Bound((int32_t)count, WATCH_MIN_BYTES);
    if (r.Failed()) return;
    reply.U32(count);
    for (int64_t i = 0; i < n; ++i) {
        uint32_t id = r.U32();
        std::string why;
        std::unique_ptr<DebugProgram> program = DebugProgram_Read(r, &why);
        if (!program) {
            RunnerConsole.Output("Debugger: watch %u refused (%s)\n", id, why.c_str());
            r.Fail();
            return;
        }
        if (!program->refusal.empty())
            RunnerConsole.Output("Debugger: watch %u cannot run (%s)\n", id, program->refusal.c_str());
        RValue value = RValue_Undefined();
        DebugProgram_Evaluate(program.get(), &value);
        reply.U32(id);
        Debug_WriteValue(reply, &value);
        RValue_Free(&value);
    }
}

constexpr int32_t BUFFER_PAGE = 1024;

void CmdBuffers(DebugRequest& r, DebugReply& reply) {
    int32_t count = r.S32();
    int64_t n = r.Bound(count, 8);
    if (r.Failed()) return;
    reply.U32((uint32_t)count);
    MutexScope frame(Debug_FrameLock());
    for (int64_t i = 0; i < n; ++i) {
        int32_t index = r.S32();
        uint32_t page = r.U32();
        reply.U32((uint32_t)index);
        IBuffer* b = Buffer_GetByIndex(index);
        if (!b || b == reply.Buffer()) {
            reply.U32(0xFFFFFFFFu);
            continue;
        }
        int64_t size = b->size;
        int64_t offset = (int64_t)page * BUFFER_PAGE;
        if (offset >= size) offset = size > 0 ? (size - 1) / BUFFER_PAGE * BUFFER_PAGE : 0;
        int64_t bytes = size - offset;
        if (bytes > BUFFER_PAGE) bytes = BUFFER_PAGE;
        if (bytes < 0) bytes = 0;
        reply.U32((uint32_t)size);
        reply.U32((uint32_t)b->kind);
        reply.U32((uint32_t)b->alignment);
        reply.U32((uint32_t)b->position);
        reply.U32((uint32_t)offset);
        reply.U32((uint32_t)bytes);
        if (bytes > 0 && b->data) reply.Raw(b->data + offset, (size_t)bytes);
    }
}

}  // namespace

void Debug_ReadCommand(int32_t command, DebugRequest& r, DebugReply& reply) {
    switch (command) {
        case 1: return CmdStatus(r, reply);
        case 7: return Debug_CmdInstances(r, reply);
        case 8: return Debug_CmdStructs(r, reply);
        case 10: return CmdWatches(r, reply);
        case 11: return Debug_CmdVariables(r, reply);
        case 12: return Debug_CmdArrays(r, reply);
        case 13: return Debug_CmdDsContents(r, reply);
        case 15: reply.U32((uint32_t)g_Debug.instanceUnderMouse); return;
        case 16: return CmdBuffers(r, reply);
        case 17: return Debug_CmdSetDsElement(r, reply);
        case 18: return Debug_CmdTextures(r, reply);
        default: RunnerConsole.Output("Debug_ReadCommand: unknown command %d\n", command); return;
    }
}

// ---- Sections of the status reply -----------------------------------------------------

void Debug_SampleFrame() {
    if (!g_Debug.connected) return;
    double fps = g_DebuggerUpcalls.fpsReal ? g_DebuggerUpcalls.fpsReal() : 0;
    if (g_GameHeader.IsVersionTwo()) {
        if ((int32_t)g_Debug.samples.size() < DEBUG_SAMPLE_MAX) g_Debug.samples.push_back((float)fps);
        return;
    }
    g_Debug.sampleSum += fps;
    ++g_Debug.sampleCount;
}

void Debug_WriteFrameSection(DebugReply& reply) {
    if (g_GameHeader.IsVersionTwo()) {
        reply.U32((uint32_t)g_Debug.samples.size());
        for (float f : g_Debug.samples) reply.F32(f);
        reply.S32(g_DebuggerUpcalls.fps ? g_DebuggerUpcalls.fps() : 0);
        g_Debug.samples.clear();
        return;
    }
    // No sample since the last reply: the average is 0.
    float average = g_Debug.sampleCount > 0 ? (float)(g_Debug.sampleSum / g_Debug.sampleCount) : 0.0f;
    reply.S32((int32_t)average);
    g_Debug.sampleSum = 0;
    g_Debug.sampleCount = 0;
}

void Debug_WriteMemorySection(DebugReply& reply) {
    int64_t used = 0, pooled = 0, peak = 0;
    Memory_GetHeapTotals(&used, &pooled, &peak);
    int64_t own = reply.Buffer()->rawSize + (int64_t)(g_Debug.consoleMade ? DEBUG_CONSOLE_SIZE : 0);
    if (g_Debug.server) own += (int64_t)g_Debug.server->receiveBuffer.size();
    reply.U32((uint32_t)(used - own));
    reply.U64((uint64_t)pooled);
}

void Debug_WriteOutputSection(DebugReply& reply) {
    std::lock_guard<std::mutex> lock(Debug_FeedLock());
    reply.U16((uint16_t)g_Debug.output.size());
    for (const DebugOutputEntry& e : g_Debug.output) {
        reply.U16((uint16_t)e.kind);
        reply.TextN(e.text.data(), e.text.size());
    }
    g_Debug.output.clear();
    g_Debug.outputOverflow = false;
}

void Debug_WriteConsoleSection(DebugReply& reply) {
    std::lock_guard<std::mutex> lock(Debug_FeedLock());
    reply.TextN(g_Debug.console.data(), g_Debug.console.size());
    g_Debug.console.clear();
}

void Debug_WriteErrorText(DebugReply& reply) {
    reply.TextN(g_Debug.pendingError.data(), g_Debug.pendingError.size());
    g_Debug.pendingError.clear();
}
