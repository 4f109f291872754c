// qvSocket: the object behind every script socket id, behind the listening
// socket of every server and behind every client a server accepts.
//
// A socket has a type fixed at creation (eSocketType). Stream types (tcp,
// the stream3 type, ws, wss) are read as streams and cut into engine packets
// at the packet header (NetProtocol.h); datagram types (udp and the two
// datagram types) are read one datagram at a time. ws and wss sockets made by
// scripts talk through a WebSocketClient; the clients a WebSocket server
// accepts keep a raw handle and are read as WebSocket frames on it.
//
// Handles are POSIX sockets (-1 when there is none). Every operation runs
// with SocketMutex() held by its caller.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/network/WebSocketClient.h"
#include "runtime/network/WebSocketFrame.h"

struct qvServer;

enum eSocketType : int32_t {
    eSocketType_tcp = 0,
    eSocketType_udp = 1,
    eSocketType_bluetooth = 2,
    eSocketType_stream3 = 3,
    eSocketType_datagram4 = 4,
    eSocketType_datagram5 = 5,
    eSocketType_ws = 6,
    eSocketType_wss = 7,
};
inline bool SocketType_IsDatagram(int32_t type) { return type == 1 || type == 4 || type == 5; }
inline bool SocketType_IsWebSocket(int32_t type) { return type == 6 || type == 7; }

// Connection states of sockets that belong to a server.
enum SocketState : int32_t {
    SocketState_None = 0,        // new, listening, or a script's client socket
    SocketState_Accepted = 1,    // the connect token went out; waiting for the answer
    SocketState_Connected = 2,   // handshake done (or not wanted), connect event posted
    SocketState_Closed = 3,
    SocketState_WsUpgrade = 4,   // accepted by a WebSocket server; opening handshake pending
};

struct qvSocket {
    int handle = -1;
    int broadcastHandle = -1;    // UDP with broadcast on, made by the first broadcast
    int32_t type = 0;
    int transferFlags = 0;       // ORed into every send and receive
    sockaddr_in peerAddress{};
    int32_t state = SocketState_None;
    bool debugger = false;       // the remote debugger's socket
    bool debuggerHost = false;   // a debugger client that presented the session token
    bool asyncConnectPending = false;
    bool webSocketConnecting = false;
    bool handshakeWanted = false;
    bool handshakeInitiator = false;
    bool handshaking = false;
    bool reliable = false;       // datagrams wrapped for reliable UDP
    bool dropRequested = false;  // its server drops it once the current read is done
    int32_t handshakeStep = 0;   // 0 start, 1 waiting for the connect token, 3 for the server's answer
    int64_t handshakeStepStart = 0;
    int64_t connectStart = 0;
    int64_t acceptedAt = 0;      // when its server accepted it (for the handshake idle limit)
    int64_t lastRequestAt = 0;   // a debugger client: when its last whole request arrived
    class IBuffer* debuggerReply = nullptr;  // owned
    std::vector<uint8_t> receiveBuffer;      // its size is the buffer's size; empty: none
    std::vector<uint8_t> sendBuffer;
    std::vector<uint8_t> copyBuffer;
    std::vector<uint8_t> pendingPacket;      // start of an engine packet not yet whole
    std::vector<uint8_t> pendingFrame;       // start of a WebSocket frame not yet whole
    std::string upgradeRequest;              // opening handshake request assembled so far
    int32_t id = -1;
    char ip[64] = {};
    int32_t port = 0;
    int32_t otherPort = 0;
    int32_t readTimeout = 120;
    int32_t writeTimeout = 120;
    std::string protocol;                    // Sec-WebSocket-Protocol to ask for; empty: none
    std::unique_ptr<WebSocketUrl> url;
    std::unique_ptr<WebSocketClient> client;
    qvServer* server = nullptr;              // not owned
    WsMessageAssembler messages;             // fragmented frames of a server-side connection
};

// ---- The POSIX socket layer (NetSocketLayer.cpp) ----
extern int32_t g_network_last_error;
int Network_InitWinsock();
// 127.0.0.1 for "localhost", a dotted address as it is, else the resolver's
// first IPv4 address. False when it cannot be resolved.
bool Network_ResolveAddress(const char* host, in_addr* out);
std::string Network_ResolveToText(const char* host);  // "" when unresolvable
void Network_PrintSocketError(int code);
int Network_ConnectionState();
void Network_PlatformUpdate();

void qvSocket_CreateHandle(qvSocket* s);
int qvSocket_CreateServerHandle(qvSocket* s);
int qvSocket_PostCreate(qvSocket* s);
int qvSocket_Bind(qvSocket* s, const sockaddr_in* address);
int qvSocket_Listen(qvSocket* s, int backlog);
int qvSocket_Accept(qvSocket* s);
int ConnectWrap(qvSocket* s, const char* host, int port);
int qvSocket_PollConnect(qvSocket* s);
int qvSocket_BytesAvailable(qvSocket* s);
int qvSocket_Read(qvSocket* s, uint8_t* buffer, int size, int flags);
int qvSocket_Write(qvSocket* s, const uint8_t* data, int length);
int qvSocket_ReceiveFrom(qvSocket* s, uint8_t* buffer, int size, int flags, std::string* senderText, int* senderPort);
int qvSocket_SendToAddress(qvSocket* s, const char* host, int port, const uint8_t* data, int length);
int qvSocket_Broadcast(qvSocket* s, int port, const uint8_t* data, int length);
int qvSocket_SetTimeouts(qvSocket* s, int readMs, int writeMs);
int qvSocket_SetAbortiveClose(qvSocket* s);
void qvSocket_CloseHandle(qvSocket* s);
// Makes the handle non-blocking (true) or blocking; false when that fails.
bool Net_SetNonBlocking(int handle, bool on);
// Bytes waiting on a handle; 0 when the query fails.
int Net_BytesAvailable(int handle);

// ---- The socket object (qvSocket.cpp) ----
void qvSocket_Init(qvSocket* s, int32_t type);
void qvSocket_InitAccepted(qvSocket* s, int handle, int32_t type, bool withBuffer);
void qvSocket_AllocBuffer(qvSocket* s, int32_t size);
void qvSocket_Free(qvSocket* s);
int qvSocket_Connect(qvSocket* s, const char* hostOrUrl, int port, bool handshake);
int ProcessVZSHandshake(qvSocket* s);
int qvSocket_ReadExact(qvSocket* s, uint8_t* buffer, int n);
void qvSocket_CheckTimeouts(qvSocket* s);
// Reads what a stream socket has; false when nothing was read (for a
// server's client: the peer has gone, or the connection is refused).
bool qvSocket_ReceiveStream(qvSocket* s, qvServer* server);
void qvSocket_ReceiveDatagram(qvSocket* s);
// Cuts one received chunk into packets and delivers them; false when a
// packet header is refused (the stream cannot be trusted any further).
bool UnpackVZS(qvSocket* s, const uint8_t* chunk, size_t count, int32_t kind, bool singleMessage);
// Delivers count bytes as a data event (kind 0 none, 1 binary, 2 text).
void qvSocket_PostData(qvSocket* s, const uint8_t* bytes, int32_t count, int32_t kind);
int qvSocket_SendPacket(qvSocket* s, const uint8_t* payload, int32_t length);
int qvSocket_SendTo(qvSocket* s, const char* host, int port, const uint8_t* payload, int32_t length, bool header);
int qvSocket_Send(qvSocket* s, const uint8_t* payload, int32_t length, bool header, bool text);
// One unmasked frame on a server-side WebSocket connection; false unless all of it went.
bool qvSocket_WriteFrame(qvSocket* s, uint8_t opcode, const uint8_t* payload, size_t length);
void qvSocket_StartWebSocketClient(qvSocket* s);
void qvSocket_ReadPeerAddress(qvSocket* s);
