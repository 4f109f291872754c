// The socket table, the per-frame network update, the networking events and
// the teardown.
#include "runtime/network/Network.h"

#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/Rely.h"
#include "runtime/network/qvServer.h"
#include "runtime/network/qvSocket.h"

namespace {
SocketSlot g_SocketTable[SOCKET_TABLE_SIZE];
int32_t g_SlotsUsed = 0;

void DeleteSocket(qvSocket* socket) {
    qvSocket_CloseHandle(socket);
    socket->state = SocketState_Closed;
    qvSocket_Free(socket);
    delete socket;
}

void FreeSlot(int32_t id) {
    SocketSlot& slot = g_SocketTable[id];
    if (!slot.used) return;
    slot.used = false;
    slot.acceptedClient = false;
    --g_SlotsUsed;
    if (qvServer* server = slot.server) {
        for (SocketSlot& other : g_SocketTable) {
            if (!other.used || !other.acceptedClient || !other.socket) continue;
            if (!qvServer_RemoveClient(server, other.socket)) continue;
            DeleteSocket(other.socket);
            other = SocketSlot();
            --g_SlotsUsed;
        }
        qvServer_Close(server);
        delete server;
    }
    if (qvSocket* socket = slot.socket) {
        for (SocketSlot& other : g_SocketTable)
            if (other.used && other.server) qvServer_RemoveClient(other.server, socket);
        DeleteSocket(socket);
    }
    slot = SocketSlot();
}
}  // namespace

SocketSlot* SocketTable_Slot(int32_t id) {
    return id >= 0 && id < SOCKET_TABLE_SIZE ? &g_SocketTable[id] : nullptr;
}

int32_t SocketTable_Alloc() {
    SocketLock lock(SocketMutex());
    for (int32_t i = 0; i < SOCKET_TABLE_SIZE; ++i)
        if (!g_SocketTable[i].used) {
            g_SocketTable[i] = SocketSlot();
            g_SocketTable[i].used = true;
            ++g_SlotsUsed;
            return i;
        }
    return -1;
}

int32_t FreeSocket(qvSocket* socket) {
    SocketLock lock(SocketMutex());
    for (int32_t i = 0; i < SOCKET_TABLE_SIZE; ++i)
        if (g_SocketTable[i].used && g_SocketTable[i].socket == socket) {
            FreeSlot(i);
            return i;
        }
    return -1;
}

void FreeSocketByIndex(int32_t id) {
    if (id < 0 || id >= SOCKET_TABLE_SIZE) {
        Net_Log("FreeSocket: Specified socket %d invalid\n", id);
        return;
    }
    SocketLock lock(SocketMutex());
    FreeSlot(id);
}

void Network_PollServers() {
    SocketLock lock(SocketMutex());
    for (SocketSlot& slot : g_SocketTable)
        if (slot.used && slot.server) qvServer_Poll(slot.server);
}

void Network_Update() {
    if (g_SlotsUsed == 0 && Rely_Idle()) return;
    Network_PlatformUpdate();
    SocketLock lock(SocketMutex());
    for (SocketSlot& slot : g_SocketTable) {
        if (!slot.used) continue;
        if (slot.server) {
            qvServer_Poll(slot.server);
            continue;
        }
        qvSocket* s = slot.socket;
        if (!s) continue;
        qvSocket_CheckTimeouts(s);
        if (s->receiveBuffer.empty() || slot.acceptedClient || s->asyncConnectPending || s->webSocketConnecting ||
            s->handshaking)
            continue;
        if (SocketType_IsDatagram(s->type)) qvSocket_ReceiveDatagram(s);
        else qvSocket_ReceiveStream(s, nullptr);
    }
    Rely_UpdateTimers();
}

void Network_Shutdown() {
    SocketLock lock(SocketMutex());
    for (int32_t i = 0; i < SOCKET_TABLE_SIZE; ++i) FreeSlot(i);
}

// ---- Events ----

void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort, const char* ip,
                              bool connected) {
    AsyncPayload payload;
    payload.AddNumber("type", connected ? NetEvent_Connect : NetEvent_Disconnect);
    payload.AddNumber("id", serverId);
    payload.AddNumber("socket", socketId);
    payload.AddNumber("port", port);
    payload.AddNumber("other_port", otherPort);
    payload.AddString("ip", ip);
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_NETWORKING);
}

void Network_PostDataEvent(qvSocket* socket, const uint8_t* bytes, int32_t size, int32_t kind) {
    SocketLock lock(SocketMutex());
    int32_t buffer = Buffer_Create(size, BUFFER_FIXED, 1);
    if (buffer < 0) {
        Net_Log("Socket(%d): no memory for a packet of %d bytes, dropped.\n", socket->id, size);
        return;
    }
    if (size > 0) std::memcpy(Buffer_GetByIndex(buffer)->data, bytes, (size_t)size);
    AsyncPayload payload;
    payload.AddNumber("type", NetEvent_Data);
    payload.AddNumber("id", socket->id);
    payload.AddNumber("buffer", buffer);
    payload.AddNumber("size", size);
    payload.AddString("ip", socket->ip);
    payload.AddNumber("port", socket->port);
    if (kind != 0) payload.AddNumber("message_type", kind);
    AsyncRequest_QueueTriple(payload, buffer, ASYNC_EVENT_NETWORKING);
}

void Network_PostNonBlockingConnectEvent(qvSocket* socket, bool succeeded) {
    SocketLock lock(SocketMutex());
    AsyncPayload payload;
    payload.AddNumber("type", NetEvent_NonBlockingConnect);
    payload.AddNumber("socket", socket->id);
    payload.AddNumber("id", socket->id);
    payload.AddNumber("succeeded", succeeded ? 1 : 0);
    payload.AddString("ip", socket->ip);
    payload.AddNumber("port", socket->port);
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_NETWORKING);
}

// ---- Datagrams ----

namespace {
qvSocket* SlotSocket(int32_t id) {
    SocketSlot* slot = SocketTable_Slot(id);
    if (!slot || !slot->used) return nullptr;
    return slot->socket ? slot->socket : slot->server ? slot->server->listening : nullptr;
}
}  // namespace

int32_t Network_SendDatagram(int32_t id, const char* host, int port, const uint8_t* bytes, int32_t size) {
    SocketLock lock(SocketMutex());
    qvSocket* s = SlotSocket(id);
    return s ? qvSocket_SendTo(s, host, port, bytes, size, false) : -1;
}

int32_t Network_SendUdp(int32_t id, const char* host, int port, const uint8_t* bytes, int32_t size, bool header) {
    SocketLock lock(SocketMutex());
    SocketSlot* slot = SocketTable_Slot(id);
    if (!slot || !slot->used) return -1;
    if (header && slot->socket && slot->socket->reliable) return Rely_Send(id, host, port, bytes, size);
    qvSocket* s = SlotSocket(id);
    return s ? qvSocket_SendTo(s, host, port, bytes, size, header) : -1;
}
