// The socket object: connecting, the client half of the engine handshake,
// reading streams and datagrams, cutting them into packets, and sending.
#include "runtime/network/qvSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "runtime/buffers/IBuffer.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/Network.h"
#include "runtime/network/Rely.h"
#include "runtime/network/qvServer.h"

void qvSocket_Init(qvSocket* s, int32_t type) {
    *s = qvSocket();
    s->type = type;
    g_network_last_error = 0;
}

void qvSocket_InitAccepted(qvSocket* s, int handle, int32_t type, bool withBuffer) {
    qvSocket_Init(s, type);
    s->handle = handle;
    if (withBuffer) qvSocket_AllocBuffer(s, 4096);
}

void qvSocket_AllocBuffer(qvSocket* s, int32_t size) { s->receiveBuffer.assign((size_t)size, 0); }

void qvSocket_Free(qvSocket* s) {
    s->client.reset();
    qvSocket_CloseHandle(s);
    if (s->broadcastHandle >= 0) close(s->broadcastHandle);
    s->broadcastHandle = -1;
    delete s->debuggerReply;
    s->debuggerReply = nullptr;
    s->url.reset();
    s->receiveBuffer = {};
    s->sendBuffer = {};
    s->copyBuffer = {};
    s->pendingPacket = {};
    s->pendingFrame = {};
    s->upgradeRequest = {};
}

// ---- Connecting ----

namespace {
void WaitBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool TimedOut(int64_t since) { return Net_Now() - since > (int64_t)g_network_connect_timeout * 1000; }
}  // namespace

int qvSocket_Connect(qvSocket* s, const char* hostOrUrl, int port, bool handshake) {
    const bool webSocket = SocketType_IsWebSocket(s->type);
    if (webSocket) {
        WebSocketUrl url;
        if (!WebSocketUrl_Parse(hostOrUrl, s->type == eSocketType_wss ? 1 : 0, &url)) {
            Net_Log("Unable to parse WebSocket URL '%s'\n", hostOrUrl ? hostOrUrl : "");
            return -1;
        }
        if (s->type == eSocketType_wss && url.scheme == 0) {
            Net_Log("Socket type is eSocketType_wss, but URL (%s) is insecure - upgrading to wss://\n", hostOrUrl);
            url.scheme = 1;
            if (url.port == 80) url.port = 443;
        }
        if (port != 0) url.port = (uint16_t)port;
        s->url = std::make_unique<WebSocketUrl>(url);
    }
    s->handshakeWanted = s->handshakeInitiator = handshake;
    s->connectStart = Net_Now();
    if (!webSocket) {
        int rc = ConnectWrap(s, hostOrUrl, port);
        if (rc != 0) {
            Net_Log("Socket ConnectWrap failed error:%d\n", rc);
            return rc > 0 ? -1 : rc;
        }
    } else {
        qvSocket_StartWebSocketClient(s);
    }
    if (g_network_async_connect) {
        Net_Log("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n", handshake ? 1 : 0,
                s->id);
        return 0;
    }
    if (webSocket) {
        Net_Log("Socket(%d): Waiting for synchronous connection to %s to complete...\n", s->id, s->url->host.c_str());
        int state = WebSocketClient::CONNECTING;
        while (!TimedOut(s->connectStart)) {
            state = s->client->WaitForConnection(50);
            Network_PollServers();
            if (state != WebSocketClient::CONNECTING) break;
        }
        s->webSocketConnecting = false;
        if (state != WebSocketClient::CONNECTED) {
            s->client.reset();
            return -1;
        }
    }
    if (s->handshakeWanted) {
        s->handshakeStep = 0;
        for (;;) {
            int r = ProcessVZSHandshake(s);
            if (r == 2) break;
            if (r == 0) {
                s->client.reset();
                s->webSocketConnecting = false;
                qvSocket_CloseHandle(s);
                return -1;
            }
            Network_PollServers();
            WaitBriefly();
        }
    }
    Net_Log("Socket(%d): Synchronous connection completed\n", s->id);
    return 0;
}

void qvSocket_StartWebSocketClient(qvSocket* s) {
    s->client = WebSocketClient_Create(s->id, *s->url, s->protocol.empty() ? nullptr : s->protocol.c_str());
    s->webSocketConnecting = true;
}

int qvSocket_ReadExact(qvSocket* s, uint8_t* buffer, int n) {
    if (SocketType_IsWebSocket(s->type)) {
        if (!s->client) return 0;
        const uint8_t* bytes;
        size_t length;
        bool text;
        if (!s->client->Receive(&bytes, &length, &text)) return 1;
        if (length != (size_t)n) return 0;
        std::memcpy(buffer, bytes, length);
        return 2;
    }
    if (qvSocket_BytesAvailable(s) < n) return 1;
    return qvSocket_Read(s, buffer, n, 0) == n ? 2 : 0;
}

namespace {
// Not there yet: 1, or 0 once the step has waited past the connect time-out.
int StepWait(qvSocket* s, int step) {
    if (!TimedOut(s->handshakeStepStart)) return 1;
    Net_Log("Socket(%d): Handshake step %d timed out (start=%lld, now=%lld).\n", s->id, step,
            (long long)s->handshakeStepStart, (long long)Net_Now());
    return 0;
}

void SendClientAnswer(qvSocket* s) {
    uint8_t answer[HANDSHAKE_CLIENT_ANSWER_SIZE];
    Net_WriteU32(answer, HANDSHAKE_CLIENT_SIG_A);
    Net_WriteU32(answer + 4, HANDSHAKE_CLIENT_SIG_B);
    Net_WriteU32(answer + 8, HANDSHAKE_CLIENT_ANSWER_SIZE);
    Net_WriteU32(answer + 12, HANDSHAKE_CLIENT_RESERVED);
    if (!SocketType_IsWebSocket(s->type)) qvSocket_Write(s, answer, sizeof answer);
    else if (s->server) qvSocket_WriteFrame(s, WS_OP_BINARY, answer, sizeof answer);
    else if (s->client) s->client->Send(answer, sizeof answer, false);
}
}  // namespace

int ProcessVZSHandshake(qvSocket* s) {
    switch (s->handshakeStep) {
    case 0:
        s->handshakeStepStart = Net_Now();
        if (!s->handshakeInitiator) {
            Net_Log("ProcessVZSHandshake shouldn't happen %d\n", s->id);
            return 2;
        }
        Net_Log("Starting VZS handshake for socket(%d) at t=%lld\n", s->id, (long long)s->handshakeStepStart);
        s->handshakeStep = 1;
        return 1;
    case 1: {
        uint8_t token[HANDSHAKE_CONNECT_TOKEN_SIZE];
        int r = qvSocket_ReadExact(s, token, sizeof token);
        if (r == 1) return StepWait(s, 1);
        if (r == 0 || std::memcmp(token, HANDSHAKE_CONNECT_TOKEN, sizeof token) != 0) {
            Net_Log("Socket(%d): Handshake step 1 failed (format mismatch).\n", s->id);
            return 0;
        }
        SendClientAnswer(s);
        Net_Log("Socket(%d): Handshake step 1 completed.\n", s->id);
        s->handshakeStepStart = Net_Now();
        s->handshakeStep = 3;
        return StepWait(s, 1);
    }
    case 3: {
        uint8_t answer[HANDSHAKE_SERVER_ANSWER_SIZE];
        int r = qvSocket_ReadExact(s, answer, sizeof answer);
        if (r == 1) return StepWait(s, 2);
        if (r == 2) {
            uint32_t sig1 = Net_ReadU32(answer), sig2 = Net_ReadU32(answer + 4), size = Net_ReadU32(answer + 8);
            if (sig1 == HANDSHAKE_SERVER_SIG1 && sig2 == HANDSHAKE_SERVER_SIG2 && size == HANDSHAKE_SERVER_ANSWER_SIZE) {
                Net_Log("ProcessVZSHandshakeData2 returning true %d\n", s->id);
                Net_Log("Socket(%d): Handshake completed.\n", s->id);
                return 2;
            }
            Net_Log("ProcessVZSHandshakeData2 failed SIG1 %d SIG2 %d Size %d\n", (int)sig1, (int)sig2, (int)size);
        }
        Net_Log("Socket(%d): Handshake step 2 failed (format mismatch).\n", s->id);
        return 0;
    }
    default: return 1;
    }
}

void qvSocket_CheckTimeouts(qvSocket* s) {
    if (s->asyncConnectPending) {
        int r = qvSocket_PollConnect(s);
        bool fail = r < 0;
        if (r == 0) {
            if (!TimedOut(s->connectStart)) return;
            Net_Log("Socket(%d): Socket connection timed out (start=%lld, now=%lld)\n", s->id,
                    (long long)s->connectStart, (long long)Net_Now());
            fail = true;
        }
        s->asyncConnectPending = false;
        if (fail) {
            qvSocket_CloseHandle(s);
            Network_PostNonBlockingConnectEvent(s, false);
            return;
        }
        if (SocketType_IsWebSocket(s->type)) {
            qvSocket_StartWebSocketClient(s);
        } else if (s->handshakeWanted) {
            s->handshakeStep = 0;
            s->handshaking = true;
        } else {
            Network_PostNonBlockingConnectEvent(s, true);
        }
    }
    if (s->webSocketConnecting) {
        int r = s->client ? s->client->PollConnection() : WebSocketClient::FAILED;
        if (r == WebSocketClient::CONNECTING) {
            if (TimedOut(s->connectStart)) {
                Net_Log("Socket(%d): WebSocket connection timed out (start=%lld, now=%lld)\n", s->id,
                        (long long)s->connectStart, (long long)Net_Now());
                s->client.reset();
                s->webSocketConnecting = false;
                Network_PostNonBlockingConnectEvent(s, false);
            }
        } else if (r == WebSocketClient::CONNECTED) {
            s->webSocketConnecting = false;
            if (s->handshakeWanted) {
                s->handshakeStep = 0;
                s->handshaking = true;
            } else {
                Network_PostNonBlockingConnectEvent(s, true);
            }
        } else {
            s->client.reset();
            s->webSocketConnecting = false;
            Network_PostNonBlockingConnectEvent(s, false);
        }
    }
    if (s->handshaking) {
        int r = ProcessVZSHandshake(s);
        if (r == 0) {
            s->client.reset();
            s->webSocketConnecting = false;
            qvSocket_CloseHandle(s);
            s->handshaking = false;
            Network_PostNonBlockingConnectEvent(s, false);
        } else if (r == 2) {
            Network_PostNonBlockingConnectEvent(s, true);
            s->handshaking = false;
        }
    }
}

// ---- Reading ----

namespace {
// Keeps the unread tail [p, p + n) as the start of the next packet or frame.
// When the tail is all of `work` (what was held plus this arrival) it is
// handed back whole; nothing held before is copied again, so a packet that
// arrives in many pieces costs time in proportion to its size.
void KeepTail(std::vector<uint8_t>* pending, std::vector<uint8_t>& work, const uint8_t* p, size_t n) {
    if (!work.empty() && p >= work.data() && p <= work.data() + work.size()) {
        work.erase(work.begin(), work.begin() + (p - work.data()));
        pending->swap(work);
        return;
    }
    pending->assign(p, p + n);
}

void Deliver(qvSocket* s, const uint8_t* bytes, int32_t count, int32_t kind) {
    if (s->server) qvServer_OnClientData(s->server, s, bytes, count, kind);
    else qvSocket_PostData(s, bytes, count, kind);
}

// WebSocket frames a client sent to a server-side connection. False when the
// connection must be dropped.
bool ReadServerFrames(qvSocket* s, const uint8_t* data, size_t count) {
    std::vector<uint8_t> work;
    work.swap(s->pendingFrame);
    work.insert(work.end(), data, data + count);
    size_t pos = 0;
    while (pos < work.size()) {
        WsFrame f;
        WsParseResult r = WsFrame_Parse(work.data() + pos, work.size() - pos, &f);
        if (r == WS_PARSE_NEED_MORE) {
            KeepTail(&s->pendingFrame, work, work.data() + pos, work.size() - pos);
            return true;
        }
        if (r == WS_PARSE_TOO_LARGE) {
            Net_Log("Socket(%d): WebSocket frame larger than %u bytes, dropping the connection.\n", s->id,
                    NET_MESSAGE_MAX);
            return false;
        }
        uint8_t* payload = work.data() + pos + f.payloadOffset;
        size_t length = (size_t)f.payloadLength;
        if (!f.masked) {
            Net_Log("Socket(%d): unmasked WebSocket frame from a client, dropping the connection.\n", s->id);
            return false;
        }
        WsFrame_Unmask(payload, length, f.mask);
        switch (f.opcode) {
        case WS_OP_CONTINUATION:
        case WS_OP_TEXT:
        case WS_OP_BINARY: {
            WsMessageAssembler::Result m = s->messages.Add(f.fin, f.opcode, payload, length);
            if (m == WsMessageAssembler::TOO_LARGE) {
                Net_Log("Socket(%d): WebSocket message larger than %u bytes, dropping the connection.\n", s->id,
                        NET_MESSAGE_MAX);
                return false;
            }
            if (m == WsMessageAssembler::COMPLETE) {
                const std::vector<uint8_t>& message = s->messages.message();
                if (!UnpackVZS(s, message.data(), message.size(), s->messages.isText() ? 2 : 1, false)) return false;
                if (s->dropRequested) return true;
            }
            break;
        }
        case WS_OP_CLOSE:
            // A status code needs two bytes; a shorter close carries none.
            if (length >= 2) Net_Log("Socket(%d): Connection closed, error code %d.\n", s->id, payload[0] << 8 | payload[1]);
            else Net_Log("Socket(%d): Connection closed, no error.\n", s->id);
            return true;
        case WS_OP_PING: qvSocket_WriteFrame(s, WS_OP_PONG, payload, length); break;
        case WS_OP_PONG: break;
        default:
            Net_Log("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", s->id, f.opcode,
                    work[pos], (int)(work.size() - pos));
            return true;
        }
        pos += f.frameSize;
    }
    return true;
}
}  // namespace

bool qvSocket_ReceiveStream(qvSocket* s, qvServer* server) {
    if (SocketType_IsWebSocket(s->type) && !server) {
        if (!s->client) return false;
        const uint8_t* bytes;
        size_t length;
        bool text;
        bool any = false;
        while (s->client && s->client->Receive(&bytes, &length, &text)) {
            any = true;
            if (!UnpackVZS(s, bytes, length, text ? 2 : 1, true)) break;
        }
        return any;
    }
    const int first = qvSocket_BytesAvailable(s);
    if (first <= 0 || s->receiveBuffer.empty()) return false;
    size_t used = 0;
    int available = first;
    while (available > 0) {
        size_t room = s->receiveBuffer.size() - used;
        if ((size_t)available > room) {
            s->receiveBuffer.resize(s->receiveBuffer.size() + ((size_t)available - room) + 16384);
            room = s->receiveBuffer.size() - used;
        }
        int want = first < (int)room ? first : (int)room;
        int n = qvSocket_Read(s, s->receiveBuffer.data() + used, want, MSG_DONTWAIT);
        if (n < 1) break;
        used += (size_t)n;
        if (n == first) break;
        available = qvSocket_BytesAvailable(s);
    }
    if (used == 0) return false;
    const uint8_t* data = s->receiveBuffer.data();
    if (server && s->state == SocketState_WsUpgrade) {
        qvServer_OnClientData(server, s, data, (int32_t)used, 0);
        return true;
    }
    if (server && s->type == eSocketType_ws) return ReadServerFrames(s, data, used);
    if (UnpackVZS(s, data, used, 0, false)) return true;
    if (server) return false;
    qvSocket_CloseHandle(s);  // a client cannot trust the rest of the stream
    return true;
}

bool UnpackVZS(qvSocket* s, const uint8_t* chunk, size_t count, int32_t kind, bool singleMessage) {
    std::vector<uint8_t> joined;
    const uint8_t* p = chunk;
    size_t n = count;
    if (!singleMessage && !s->pendingPacket.empty()) {
        joined.swap(s->pendingPacket);
        joined.insert(joined.end(), chunk, chunk + count);
        p = joined.data();
        n = joined.size();
    }
    // The debugger's connection carries only debugger requests: an engine
    // packet there is held to the debugger's own limit.
    const uint32_t packetMost = s->debugger ? DEBUG_PACKET_MAX : NET_MESSAGE_MAX;
    if (singleMessage && n == 0) {
        Net_Log("Got a WebSocket message, but UnpackVZS() didn't like it, dropping!\n");
        return true;
    }
    while (n > 0) {
        uint64_t need = n;
        if (n >= PACKET_HEADER_SIZE && Net_ReadU32(p) == PACKET_MAGIC && Net_ReadU32(p + 4) == PACKET_HEADER_SIZE) {
            uint32_t payload = Net_ReadU32(p + 8);
            if (payload > packetMost) {
                Net_Log("Socket(%d): packet of %u bytes refused (at most %u), dropping the stream.\n", s->id,
                        payload, packetMost);
                return false;
            }
            need = (uint64_t)payload + PACKET_HEADER_SIZE;
        } else if (n >= PACKET_HEADER_SIZE && Net_ReadU32(p) == DEBUG_PACKET_MAGIC &&
                   Net_ReadU32(p + 4) == DEBUG_PACKET_TAG) {
            uint32_t total = Net_ReadU32(p + 8);
            uint32_t least = s->debugger ? DEBUG_PACKET_MIN : PACKET_HEADER_SIZE;
            uint32_t most = s->debugger ? DEBUG_PACKET_MAX : NET_MESSAGE_MAX;
            if (total < least || total > most) {
                Net_Log("Socket(%d): debugger packet of %u bytes refused, dropping the stream.\n", s->id, total);
                return false;
            }
            need = total;
        }
        if (n < need) {
            if (singleMessage) Net_Log("Got a WebSocket message, but UnpackVZS() didn't like it, dropping!\n");
            else KeepTail(&s->pendingPacket, joined, p, n);
            return true;
        }
        Deliver(s, p, (int32_t)need, kind);
        if (singleMessage || s->dropRequested) return true;
        p += need;
        n -= (size_t)need;
    }
    return true;
}

void qvSocket_ReceiveDatagram(qvSocket* s) {
    for (;;) {
        pollfd ready{s->handle, POLLIN, 0};
        if (s->handle < 0 || poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return;
        int available = qvSocket_BytesAvailable(s);
        if ((size_t)available > s->receiveBuffer.size()) s->receiveBuffer.resize(s->receiveBuffer.size() + 32768);
        std::string sender;
        int senderPort = 0;
        int n = qvSocket_ReceiveFrom(s, s->receiveBuffer.data(), (int)s->receiveBuffer.size(), MSG_DONTWAIT, &sender,
                                     &senderPort);
        if (n < 0) return;
        if (n == 0) continue;  // an empty datagram: nothing to deliver
        std::snprintf(s->ip, sizeof s->ip, "%s", sender.c_str());
        s->port = senderPort;
        const uint8_t* data = s->receiveBuffer.data();
        if (!s->reliable) {
            qvSocket_PostData(s, data, n, 0);
            continue;
        }
        int32_t offset = Rely_Unwrap(s->id, data, n, s->ip, senderPort);
        if (offset >= 0) qvSocket_PostData(s, data + offset, n - offset, 0);
    }
}

void qvSocket_PostData(qvSocket* s, const uint8_t* bytes, int32_t count, int32_t kind) {
    if (g_network_debug_dump) {
        Net_Log("RCV : ");
        Console_HexDump(bytes, count);
    }
    if (s->copyBuffer.size() < (size_t)count) s->copyBuffer.resize((size_t)count);
    if (count) std::memcpy(s->copyBuffer.data(), bytes, (size_t)count);
    const uint8_t* payload = s->copyBuffer.data();
    int32_t size = count;
    if (count >= (int32_t)PACKET_HEADER_SIZE && Net_ReadU32(payload) == PACKET_MAGIC &&
        Net_ReadU32(payload + 4) == PACKET_HEADER_SIZE) {
        // A datagram may announce more than it carries: deliver what came.
        uint32_t announced = Net_ReadU32(payload + 8);
        uint32_t carried = (uint32_t)count - PACKET_HEADER_SIZE;
        size = (int32_t)(announced < carried ? announced : carried);
        payload += PACKET_HEADER_SIZE;
    }
    Network_PostDataEvent(s, payload, size, kind);
}

// ---- Sending ----

namespace {
void WriteHeader(uint8_t* out, int32_t length) {
    Net_WriteU32(out, PACKET_MAGIC);
    Net_WriteU32(out + 4, PACKET_HEADER_SIZE);
    Net_WriteU32(out + 8, (uint32_t)length);
}
}  // namespace

int qvSocket_SendPacket(qvSocket* s, const uint8_t* payload, int32_t length) {
    if (g_network_debug_dump) {
        Net_Log("WRI : ");
        Console_HexDump(payload, length);
    }
    size_t total = (size_t)length + PACKET_HEADER_SIZE;
    if (s->sendBuffer.size() < total) s->sendBuffer.resize(total);
    WriteHeader(s->sendBuffer.data(), length);
    if (length) std::memcpy(s->sendBuffer.data() + PACKET_HEADER_SIZE, payload, (size_t)length);
    return qvSocket_Write(s, s->sendBuffer.data(), (int)total);
}

int qvSocket_SendTo(qvSocket* s, const char* host, int port, const uint8_t* payload, int32_t length, bool header) {
    size_t offset = header ? PACKET_HEADER_SIZE : 0;
    size_t total = (size_t)length + offset;
    if (s->sendBuffer.size() < total) s->sendBuffer.resize(total);
    if (length) std::memcpy(s->sendBuffer.data() + offset, payload, (size_t)length);
    if (header) WriteHeader(s->sendBuffer.data(), length);
    int rc = qvSocket_SendToAddress(s, host, port, s->sendBuffer.data(), (int)total);
    return rc < 0 ? rc : (int)total;
}

bool qvSocket_WriteFrame(qvSocket* s, uint8_t opcode, const uint8_t* payload, size_t length) {
    s->sendBuffer.clear();
    WsFrame_Append(&s->sendBuffer, opcode, payload, length, nullptr);
    return qvSocket_Write(s, s->sendBuffer.data(), (int)s->sendBuffer.size()) == (int)s->sendBuffer.size();
}

int qvSocket_Send(qvSocket* s, const uint8_t* payload, int32_t length, bool header, bool text) {
    if (!s->server && !s->client) return -1;
    std::vector<uint8_t> block(header ? PACKET_HEADER_SIZE : 0);
    if (header) WriteHeader(block.data(), length);
    block.insert(block.end(), payload, payload + length);
    bool sent = s->client ? s->client->Send(block.data(), block.size(), text)
                          : qvSocket_WriteFrame(s, text ? WS_OP_TEXT : WS_OP_BINARY, block.data(), block.size());
    return sent ? length : -1;
}

void qvSocket_ReadPeerAddress(qvSocket* s) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(s->handle, (sockaddr*)&peer, &length) != 0) return;
    inet_ntop(AF_INET, &peer.sin_addr, s->ip, sizeof s->ip);
    s->otherPort = ntohs(peer.sin_port);
}
