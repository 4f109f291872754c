// Fuzz target for what arrives from the network. The first input byte
// chooses what the rest feeds:
//   0  the stream of a client of an engine server after its handshake:
//      engine packets, whole or in pieces, as they are framed;
//   1  the same client before its handshake: the handshake answer first;
//   2  a client of a WebSocket server: the opening request, then frames;
//   3  a reliable-UDP datagram (its checksum made right, so the kinds and
//      sequence numbers are what gets fuzzed), twice, from two senders;
//   4  requests on the remote debugger's connection from its host;
//   5  a WebSocket address, and a rollback state stream read into values
//      and a struct's members.
// The bytes of modes 0-2 and 4 reach the runner through a socket pair, so
// the real reading and framing code runs. Nothing may read outside what
// arrived, leak, or crash.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/interpreter/VM.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/Rely.h"
#include "runtime/network/WebSocketFrame.h"
#include "runtime/network/qvServer.h"
#include "runtime/network/qvSocket.h"
#include "runtime/rollback/RollbackReader.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "fuzz/FuzzSetup.h"

namespace {

void Quiet(const char*) {}

// Empties what the runner wrote back to the peer (answers, pongs, replies).
void Drain(int fd) {
    uint8_t sink[65536];
    while (recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

// Sends the bytes after the first to the runner's end in pieces whose sizes
// the first byte chooses, and lets the runner read after each piece.
// A WebSocket client waits for the answer to its opening request before it
// sends frames: with `request`, the bytes up to the request's blank line go
// first, on their own.
void Feed(qvSocket* client, qvServer* server, int peer, const uint8_t* data, size_t size, bool request) {
    if (size == 0) return;
    const uint8_t cut = data[0];
    ++data;
    --size;
    size_t at = 0, first = 0;
    if (request) {
        static const char kBlank[] = "\r\n\r\n";
        const uint8_t* end = std::search(data, data + size, kBlank, kBlank + 4);
        if (end != data + size) first = (size_t)(end - data) + 4;
    }
    while (at < size && client->handle >= 0 && !client->dropRequested) {
        size_t piece = first ? first : (size_t)(cut % 7 == 0 ? size - at : 1 + (cut * 31 + at) % 97);
        first = 0;
        if (piece > size - at) piece = size - at;
        if (send(peer, data + at, piece, MSG_NOSIGNAL) <= 0) break;
        at += piece;
        for (int reads = 0; reads < 4 && client->handle >= 0; ++reads)
            if (!qvSocket_ReceiveStream(client, server)) break;
        Drain(peer);
    }
}

void OnDebugRequest(qvServer*, qvSocket* client, const uint8_t* bytes, int32_t count) {
    Debug_ProcessPacket(client, client->debuggerReply, bytes, count);
}

void RunStream(int mode, const uint8_t* data, size_t size) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    qvServer server;
    qvServer_Init(&server, false);
    server.type = mode == 2 ? eSocketType_ws : eSocketType_tcp;
    qvSocket* client = new qvSocket();
    qvSocket_InitAccepted(client, ends[0], server.type, true);
    client->server = &server;
    client->id = 7;
    client->state = mode == 2 ? SocketState_WsUpgrade : mode == 1 ? SocketState_Accepted : SocketState_Connected;
    if (mode == 4) {
        client->debugger = true;
        client->debuggerHost = true;
        client->debuggerReply = new Buffer_Standard(4096, BUFFER_GROW, 1);
        server.debugRequest = OnDebugRequest;
    }
    Feed(client, &server, ends[1], data, size, mode == 2);
    qvSocket_Free(client);  // closes the runner's end
    delete client;
    close(ends[1]);
    AsyncRequest_Clear();
    Buffer_DeleteAll();
    DsAll_ResetTables();
}

void RunReliable(const uint8_t* data, size_t size) {
    std::vector<uint8_t> datagram(4 + size);
    if (size) std::memcpy(datagram.data() + 4, data, size);
    uint32_t crc = Crc32_Buffer(datagram.data() + 4, size);
    std::memcpy(datagram.data(), &crc, 4);
    for (const char* sender : {"10.0.0.1", "10.0.0.2"}) {
        Rely_Unwrap(3, datagram.data(), (int32_t)datagram.size(), sender, 6510);
        Rely_Unwrap(3, datagram.data(), (int32_t)datagram.size(), sender, 6510);  // a duplicate
    }
    Rely_Reset();
}

void RunAddressAndRollback(const uint8_t* data, size_t size) {
    std::string text((const char*)data, size);
    WebSocketUrl url;
    WebSocketUrl_Parse(text.c_str(), (int32_t)(size % 2), &url);
    IBuffer b((int32_t)size, BUFFER_FIXED, 1);
    if (size) std::memcpy(b.data, data, size);
    {
        RollbackReader reader({});
        RValue value = RValue_Undefined();
        reader.ReadValue(&b, nullptr, nullptr, &value);
        RValue_Free(&value);
        QVObjectBase* s = Struct_New();
        reader.ReadMember(&b, nullptr, s);
        reader.ReadMember(&b, nullptr, s);
    }
    GC_FreeAll();
    DsAll_ResetTables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Error_SetReporter(Quiet);
        fuzzsetup::SilenceOutput();
        VM_Init();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    switch (data[0] % 6) {
    case 0: RunStream(0, data + 1, size - 1); break;
    case 1: RunStream(1, data + 1, size - 1); break;
    case 2: RunStream(2, data + 1, size - 1); break;
    case 3: RunReliable(data + 1, size - 1); break;
    case 4: RunStream(4, data + 1, size - 1); break;
    case 5: RunAddressAndRollback(data + 1, size - 1); break;
    }
    return 0;
}
