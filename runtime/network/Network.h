// Networking as scripts see it: the socket table that maps socket ids to
// sockets and servers, the network builtins, the per-frame update and the
// networking events (asynchronous events of kind 68).
//
// A socket id is a slot of the table (0 to 1023); the lowest free slot is
// taken next. A slot holds a script socket, a client a server accepted, or a
// server. Every table operation runs under SocketMutex() (NetCommon.h).
#pragma once

#include <cstdint>

struct qvSocket;
struct qvServer;

struct SocketSlot {
    bool used = false;
    bool acceptedClient = false;  // read by its server, not by the update
    qvSocket* socket = nullptr;   // owned
    qvServer* server = nullptr;   // owned
};

constexpr int32_t ASYNC_EVENT_NETWORKING = 68;

enum NetEventType : int32_t {
    NetEvent_Connect = 1,
    NetEvent_Disconnect = 2,
    NetEvent_Data = 3,
    NetEvent_NonBlockingConnect = 4,
};

// The slot of an id, or null outside the table.
SocketSlot* SocketTable_Slot(int32_t id);
int32_t SocketTable_Alloc();
// Frees the first used slot holding the socket; its index, or -1.
int32_t FreeSocket(qvSocket* socket);
void FreeSocketByIndex(int32_t id);

void Network_RegisterBuiltins();
void Network_PollServers();
// The network stage of a frame. Costs one load when nothing is open.
void Network_Update();
// Frees every slot (game end, tests).
void Network_Shutdown();

void Network_PostConnectEvent(int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort, const char* ip,
                              bool connected);
// Posts a data event carrying a new buffer of the payload.
void Network_PostDataEvent(qvSocket* socket, const uint8_t* payload, int32_t size, int32_t kind);
void Network_PostNonBlockingConnectEvent(qvSocket* socket, bool succeeded);
// Sends bytes as one datagram from a socket id (reliably when the socket has
// reliable UDP on and header is set); the datagram size or a negative result.
int32_t Network_SendUdp(int32_t id, const char* host, int port, const uint8_t* bytes, int32_t size, bool header);
// One raw datagram from a socket id; the send result, -1 without a socket.
int32_t Network_SendDatagram(int32_t id, const char* host, int port, const uint8_t* bytes, int32_t size);
