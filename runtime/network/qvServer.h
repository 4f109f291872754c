// qvServer: a listening socket and the clients it accepted.
//
// A stream server accepts or refuses clients, runs the server's half of the
// engine handshake (not on a raw server), performs the WebSocket opening
// handshake when it is a WebSocket server, reads every client and notices
// clients that leave. A datagram server receives datagrams from anyone on
// its one socket. Both post their events through the socket table
// (Network.h). One zero-wait poll() serves the whole client set each frame.
//
// A client that has not finished its handshake (engine or WebSocket) within
// SERVER_HANDSHAKE_IDLE_US of being accepted is dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/network/NetProtocol.h"

struct qvSocket;

// The sockets a server watches: the listening socket and its clients.
struct ClientSet {
    std::vector<int> handles;                        // at most SERVER_CLIENT_SET_SIZE
    qvSocket* sockets[SERVER_CLIENT_SET_SIZE] = {};  // empty entries hold null
};
void ClientSet_Add(ClientSet* set, qvSocket* socket);
bool ClientSet_Remove(ClientSet* set, qvSocket* socket);

struct qvServer {
    qvSocket* listening = nullptr;  // owned
    ClientSet* clients = nullptr;   // owned
    std::vector<uint8_t> receiveBuffer;
    int32_t debuggerReplySize = 131072;
    int32_t id = -1;
    bool raw = false;               // no engine handshake
    int32_t type = 0;
    int32_t maxClients = SERVER_MAX_CLIENTS;
    int32_t clientCount = 0;
    // The remote debugger's server: its requests (whole debugger packets of
    // a connected client) and the departure of a client, before the client
    // is freed. Set by the debugger after qvServer_Create.
    void (*debugRequest)(qvServer* server, qvSocket* client, const uint8_t* bytes, int32_t count) = nullptr;
    void (*debugClientGone)(qvServer* server, qvSocket* client) = nullptr;
};

void qvServer_Init(qvServer* server, bool raw);
// A debugger server listens on 127.0.0.1 only; others on every address.
int qvServer_Create(qvServer* server, int32_t type, int port, int maxClients, bool debugger);
void qvServer_SetId(qvServer* server, int32_t id);
void qvServer_Poll(qvServer* server);
void qvServer_AcceptClients(qvServer* server);
void qvServer_OnClientData(qvServer* server, qvSocket* client, const uint8_t* bytes, int32_t count, int32_t kind);
bool qvServer_RemoveClient(qvServer* server, qvSocket* socket);
// A debugger client that presented the session token and has sent no
// request for DEBUGGER_HOST_IDLE_US. While every client of a debugger server
// is such a host, one more client is let in to present the token and take
// the place (the debugger decides); a host replaced so is marked
// dropRequested and dropped by the next poll.
bool qvServer_DebugHostIsSilent(const qvSocket* client);
void qvServer_Close(qvServer* server);
