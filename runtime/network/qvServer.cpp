// Listening servers: accepting, the server half of the engine handshake,
// the WebSocket opening handshake, reading clients and noticing departures.
#include "runtime/network/qvServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/buffers/IBuffer.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/Network.h"
#include "runtime/network/qvSocket.h"

void ClientSet_Add(ClientSet* set, qvSocket* socket) {
    for (qvSocket*& entry : set->sockets)
        if (!entry) {
            entry = socket;
            break;
        }
    if (socket->handle >= 0 && (int)set->handles.size() < SERVER_CLIENT_SET_SIZE &&
        std::find(set->handles.begin(), set->handles.end(), socket->handle) == set->handles.end())
        set->handles.push_back(socket->handle);
}

bool ClientSet_Remove(ClientSet* set, qvSocket* socket) {
    for (qvSocket*& entry : set->sockets)
        if (entry == socket) {
            entry = nullptr;
            auto h = std::find(set->handles.begin(), set->handles.end(), socket->handle);
            if (h != set->handles.end()) set->handles.erase(h);
            return true;
        }
    return false;
}

void qvServer_Init(qvServer* server, bool raw) {
    *server = qvServer();
    server->raw = raw;
    server->receiveBuffer.assign(65536, 0);
}

int qvServer_Create(qvServer* server, int32_t type, int port, int maxClients, bool debugger) {
    server->maxClients = maxClients;
    server->type = type;
    if (type >= 8 || type == eSocketType_bluetooth || type < 0) return -1;
    if (server->listening) {
        qvSocket_Free(server->listening);
        delete server->listening;
    }
    qvSocket* s = new qvSocket();
    qvSocket_Init(s, type);
    qvSocket_PostCreate(s);
    s->debugger = debugger;
    server->listening = nullptr;
    qvSocket_CreateServerHandle(s);
    auto fail = [&](int rc) {
        qvSocket_Free(s);
        delete s;
        return rc;
    };
    if (s->handle < 0) {
        Net_Log("Error: Can't open main server socket\n");
        return fail(-1);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    address.sin_addr.s_addr = htonl(debugger ? INADDR_LOOPBACK : INADDR_ANY);
    int rc = qvSocket_Bind(s, &address);
    if (rc != 0) {
        Net_Log("cannot bind port ");
        return fail(rc);
    }
    if (!SocketType_IsDatagram(type)) {
        rc = qvSocket_Listen(s, 5);
        if (rc != 0) {
            Net_Log("cannot listen on selected port");
            return fail(rc);
        }
    } else {
        s->debuggerReply = new Buffer_Standard(server->debuggerReplySize, BUFFER_GROW, 1);
    }
    server->listening = s;
    if (port == 0) {  // the system chose the port
        socklen_t length = sizeof address;
        getsockname(s->handle, (sockaddr*)&address, &length);
        port = ntohs(address.sin_port);
    }
    s->port = port;
    delete server->clients;
    server->clients = new ClientSet();
    ClientSet_Add(server->clients, s);
    return 0;
}

void qvServer_SetId(qvServer* server, int32_t id) {
    server->id = id;
    if (server->listening) server->listening->id = id;
}

bool qvServer_RemoveClient(qvServer* server, qvSocket* socket) {
    if (!server->clients || !ClientSet_Remove(server->clients, socket)) return false;
    --server->clientCount;
    return true;
}

void qvServer_Close(qvServer* server) {
    // Clients with a slot are freed with their slots; the debugger's have none.
    if (server->clients)
        for (qvSocket*& client : server->clients->sockets)
            if (client && client != server->listening && client->debugger) {
                if (server->debugClientGone) server->debugClientGone(server, client);
                qvSocket_Free(client);
                delete client;
                client = nullptr;
            }
    if (server->listening) {
        qvSocket_Free(server->listening);
        delete server->listening;
        server->listening = nullptr;
    }
    delete server->clients;
    server->clients = nullptr;
    server->receiveBuffer = {};
}

bool qvServer_DebugHostIsSilent(const qvSocket* client) {
    return client && client->debuggerHost && Net_Now() - client->lastRequestAt > DEBUGGER_HOST_IDLE_US;
}

namespace {
// A full debugger server still hears one newcomer while every client it
// serves is a silent host: the newcomer may present the token in its place.
bool MayHearAnotherHost(const qvServer* server) {
    if (!server->listening->debugger || server->clientCount != server->maxClients) return false;
    for (const qvSocket* client : server->clients->sockets)
        if (client && client != server->listening && !qvServer_DebugHostIsSilent(client)) return false;
    return true;
}

// A client that is refused or dropped before it had a slot.
void Refuse(qvSocket* client) {
    qvSocket_ReadPeerAddress(client);
    Net_Log("Client Refused: %s\n", client->ip);
    if (qvSocket_Write(client, (const uint8_t*)HANDSHAKE_GOODBYE_TOKEN, HANDSHAKE_GOODBYE_TOKEN_SIZE) <
        (int)HANDSHAKE_GOODBYE_TOKEN_SIZE)
        Net_Log("send error");
    qvSocket_CloseHandle(client);
    qvSocket_Free(client);
    delete client;
}

// Tells the debugger that one of its clients is going, before it is freed.
void DebugClientGone(qvServer* server, qvSocket* client) {
    if (client->debugger && server->debugClientGone) server->debugClientGone(server, client);
}

// Drops a client without an event (failed handshakes, refused debugger hosts).
void Drop(qvServer* server, qvSocket* client) {
    DebugClientGone(server, client);
    qvServer_RemoveClient(server, client);
    if (FreeSocket(client) >= 0) return;
    qvSocket_Free(client);  // a debugger client has no slot
    delete client;
}

void SendConnectToken(qvSocket* client, bool asFrame) {
    const uint8_t* token = (const uint8_t*)HANDSHAKE_CONNECT_TOKEN;
    if (asFrame) {
        qvSocket_Send(client, token, (int32_t)HANDSHAKE_CONNECT_TOKEN_SIZE, false, false);
        return;
    }
    if (qvSocket_Write(client, token, (int)HANDSHAKE_CONNECT_TOKEN_SIZE) < (int)HANDSHAKE_CONNECT_TOKEN_SIZE) {
        Net_Log("send error");
        client->dropRequested = true;  // it could never answer
    }
}

void Accept(qvServer* server) {
    int handle = qvSocket_Accept(server->listening);
    if (handle < 0) return;
    qvSocket* client = new qvSocket();
    qvSocket_InitAccepted(client, handle, server->type, true);
    qvSocket_PostCreate(client);
    client->server = server;
    client->peerAddress = server->listening->peerAddress;
    if (server->clientCount >= server->maxClients && !MayHearAnotherHost(server)) {
        Refuse(client);
        return;
    }
    int32_t slot = -1;
    if (server->listening->debugger) {
        client->debugger = true;
    } else {
        slot = SocketTable_Alloc();
        if (slot < 0) {
            Refuse(client);
            return;
        }
        SocketSlot* s = SocketTable_Slot(slot);
        s->acceptedClient = true;
        s->socket = client;
    }
    ++server->clientCount;
    if (slot >= 0) client->id = slot;
    client->acceptedAt = Net_Now();
    ClientSet_Add(server->clients, client);
    qvSocket_ReadPeerAddress(client);
    Net_Log("Client(%d) Connected: %s\n", slot, client->ip);
    client->port = server->listening->port;
    if (!server->raw && server->type != eSocketType_ws) {
        client->state = SocketState_Accepted;
        SendConnectToken(client, false);
        if (client->dropRequested) {
            Drop(server, client);
            return;
        }
    }
    if (client->debugger) client->debuggerReply = new Buffer_Standard(server->debuggerReplySize, BUFFER_GROW, 1);
    if (server->type == eSocketType_ws) {
        client->state = SocketState_WsUpgrade;
    } else if (server->raw) {
        client->state = SocketState_Connected;
        Network_PostConnectEvent(server->id, client->id, client->port, client->otherPort, client->ip, true);
    }
}

void Disconnect(qvServer* server, qvSocket* client) {
    int32_t state = client->state, port = client->port, otherPort = client->otherPort;
    char ip[64];
    std::snprintf(ip, sizeof ip, "%s", client->ip);
    Net_Log("Client(%d) Disconnected: %s\n", client->id, ip);
    qvServer_RemoveClient(server, client);
    qvSocket_CloseHandle(client);
    client->state = SocketState_Closed;
    if (client->debugger) {
        DebugClientGone(server, client);
        qvSocket_Free(client);
        delete client;
        return;
    }
    int32_t slot = FreeSocket(client);
    if (state >= SocketState_Connected)
        Network_PostConnectEvent(server->id, slot, port, otherPort, ip, false);
}

// Clients still in a handshake after the idle limit, and debugger clients
// that have not presented the session token in time.
void DropIdleHandshakes(qvServer* server) {
    const int64_t now = Net_Now();
    for (qvSocket* client : server->clients->sockets) {
        if (!client || client == server->listening) continue;
        if (client->debugger && client->dropRequested) {  // a host another has replaced
            Drop(server, client);
            continue;
        }
        if (client->debugger && !client->debuggerHost && now - client->acceptedAt > DEBUGGER_TOKEN_IDLE_US) {
            Net_Log("Socket(%d): debugger client without the session token after %d s, dropping it.\n", client->id,
                    (int)(DEBUGGER_TOKEN_IDLE_US / 1000000));
            Drop(server, client);
            continue;
        }
        if (client->state != SocketState_Accepted && client->state != SocketState_WsUpgrade) continue;
        if (now - client->acceptedAt <= SERVER_HANDSHAKE_IDLE_US) continue;
        Net_Log("Socket(%d): handshake idle for %d s, dropping the client.\n", client->id,
                (int)(SERVER_HANDSHAKE_IDLE_US / 1000000));
        Drop(server, client);
    }
}

void PollDatagrams(qvServer* server) {
    qvSocket* s = server->listening;
    for (;;) {
        pollfd ready{s->handle, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return;
        int available = Net_BytesAvailable(s->handle);
        if ((size_t)available > server->receiveBuffer.size())
            server->receiveBuffer.resize(server->receiveBuffer.size() + 32768);
        std::string sender;
        int senderPort = 0;
        int n = qvSocket_ReceiveFrom(s, server->receiveBuffer.data(), (int)server->receiveBuffer.size(), MSG_DONTWAIT,
                                     &sender, &senderPort);
        if (n < 0) return;
        if (n == 0) continue;
        std::snprintf(s->ip, sizeof s->ip, "%s", sender.c_str());
        s->port = s->otherPort = senderPort;
        qvServer_OnClientData(server, s, server->receiveBuffer.data(), n, 0);
    }
}
}  // namespace

void qvServer_Poll(qvServer* server) {
    if (!server->listening) return;
    if (SocketType_IsDatagram(server->type)) PollDatagrams(server);
    else qvServer_AcceptClients(server);
}

void qvServer_AcceptClients(qvServer* server) {
    SocketLock lock(SocketMutex());
    DropIdleHandshakes(server);
    // Poll a copy of the set: the set changes while ready entries are handled.
    std::vector<pollfd> ready;
    std::vector<qvSocket*> owners;
    for (qvSocket* s : server->clients->sockets)
        if (s && s->handle >= 0) {
            ready.push_back({s->handle, POLLIN, 0});
            owners.push_back(s);
        }
    int n = poll(ready.data(), ready.size(), 0);
    if (n < 0) Network_PrintSocketError(errno);
    if (n <= 0) return;
    for (size_t i = 0; i < ready.size(); ++i) {
        if (!(ready[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        qvSocket* s = owners[i];
        if (s == server->listening) {
            Accept(server);
            continue;
        }
        if (std::find(std::begin(server->clients->sockets), std::end(server->clients->sockets), s) ==
            std::end(server->clients->sockets))
            continue;  // dropped meanwhile
        bool read = qvSocket_ReceiveStream(s, server);
        if (s->dropRequested) Drop(server, s);
        else if (!read) Disconnect(server, s);
    }
}

namespace {
void Failed(qvSocket* client, const char* reason) {
    Net_Log("Socket(%d): WS handshake failed (%s).\n", client->id, reason);
    client->dropRequested = true;
}

bool NameIs(const std::string& line, size_t colon, const char* name) {
    return colon == std::strlen(name) && strncasecmp(line.c_str(), name, colon) == 0;
}

void UpgradeWebSocket(qvServer* server, qvSocket* client, const uint8_t* bytes, int32_t count) {
    if (client->upgradeRequest.empty() && (count < 4 || std::memcmp(bytes, "GET", 3) != 0)) {
        std::string dump = "Request data:";
        char piece[8];
        for (int32_t i = 0; i < count && i < 256; ++i) {
            if (bytes[i] >= 32 && bytes[i] < 127) std::snprintf(piece, sizeof piece, " %c", bytes[i]);
            else std::snprintf(piece, sizeof piece, " %02x", bytes[i]);
            dump += piece;
        }
        Failed(client, "first packet isn't a HTTP request");
        Net_Log("%s\n", dump.c_str());
        return;
    }
    // A request may arrive over several reads: wait for its blank line.
    client->upgradeRequest.append((const char*)bytes, (size_t)count);
    size_t end = client->upgradeRequest.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (client->upgradeRequest.size() > WS_REQUEST_MAX) Failed(client, "request too long");
        return;
    }
    const std::string request = client->upgradeRequest.substr(0, end + 2);
    client->upgradeRequest.clear();
    bool upgrade = false, connection = false;
    std::string key;
    size_t pos = 0;
    while (pos < request.size()) {
        size_t eol = request.find_first_of("\r\n", pos);
        if (eol == std::string::npos) eol = request.size();
        std::string line = request.substr(pos, eol - pos);
        pos = eol + (request.compare(eol, 2, "\r\n") == 0 ? 2 : 1);
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t v = line.find_first_not_of(' ', colon + 1);
        std::string value = v == std::string::npos ? "" : line.substr(v);
        if (NameIs(line, colon, "Upgrade")) {
            if (value.compare(0, 9, "websocket") != 0) return Failed(client, "'Upgrade' is not 'websocket'");
            upgrade = true;
        } else if (NameIs(line, colon, "Connection")) {
            if (value.find("Upgrade") == std::string::npos) return Failed(client, "'Connection' does not contain 'Upgrade'");
            connection = true;
        } else if (NameIs(line, colon, "Sec-WebSocket-Key")) {
            key = value;
        }
    }
    if (key.empty()) return Failed(client, "'Sec-WebSocket-Key' was not sent");
    if (!connection) return Failed(client, "'Connection' was not sent");
    if (!upgrade) return Failed(client, "'Upgrade' was not sent");
    std::string response =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
        WebSocket_AcceptKey(key) + "\r\n\r\n";
    qvSocket_Write(client, (const uint8_t*)response.data(), (int)response.size());
    Net_Log("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", client->id);
    if (server->raw) {
        client->state = SocketState_Connected;
        Network_PostConnectEvent(server->id, client->id, client->port, client->otherPort, client->ip, true);
    } else {
        client->state = SocketState_Accepted;
        client->acceptedAt = Net_Now();
        SendConnectToken(client, true);
    }
}
}  // namespace

void qvServer_OnClientData(qvServer* server, qvSocket* client, const uint8_t* bytes, int32_t count, int32_t kind) {
    if (client->state == SocketState_WsUpgrade) {
        UpgradeWebSocket(server, client, bytes, count);
        return;
    }
    if (client->state == SocketState_Accepted && !SocketType_IsDatagram(server->type)) {
        if (count >= 12 && Net_ReadU32(bytes) == HANDSHAKE_CLIENT_SIG_A && Net_ReadU32(bytes + 4) == HANDSHAKE_CLIENT_SIG_B &&
            Net_ReadU32(bytes + 8) == HANDSHAKE_CLIENT_ANSWER_SIZE) {
            uint8_t answer[HANDSHAKE_SERVER_ANSWER_SIZE];
            Net_WriteU32(answer, HANDSHAKE_SERVER_SIG1);
            Net_WriteU32(answer + 4, HANDSHAKE_SERVER_SIG2);
            Net_WriteU32(answer + 8, HANDSHAKE_SERVER_ANSWER_SIZE);
            if (server->type == eSocketType_ws) qvSocket_Send(client, answer, sizeof answer, false, false);
            else qvSocket_Write(client, answer, sizeof answer);
            client->state = SocketState_Connected;
            if (!client->debugger)
                Network_PostConnectEvent(server->id, client->id, client->port, client->otherPort, client->ip, true);
            return;
        }
        Net_Log("ERROR: login failed\n");
        client->dropRequested = true;
        return;
    }
    if (client->debugger && client->state == SocketState_Connected) {
        // A debugger host talks only in debugger packets; anything else on
        // its connection is not for the game.
        if (server->debugRequest && count >= 8 && Net_ReadU32(bytes) == DEBUG_PACKET_MAGIC &&
            Net_ReadU32(bytes + 4) == DEBUG_PACKET_TAG) {
            client->lastRequestAt = Net_Now();
            server->debugRequest(server, client, bytes, count);
        }
        else
            Net_Log("Socket(%d): %d bytes on the debugger connection that are not a debugger packet, ignored.\n",
                    client->id, count);
        return;
    }
    if (client->state == SocketState_Connected || SocketType_IsDatagram(server->type))
        qvSocket_PostData(client, bytes, count, kind);
}
