// WebSocketClient: how a ws or wss socket reaches a WebSocket server.
//
// Our own RFC 6455 client over a non-blocking TCP connection, with TLS
// through OpenSSL for wss (SNI, the peer's certificate verified against the
// system's certificates and its name against the host). It does no work on
// threads of its own: every operation advances the connection as far as it
// can without waiting (WaitForConnection waits on the handle), so the socket
// layer drives it by calling Receive once a frame.
//
// Opening handshake: a GET with a random 16-byte Sec-WebSocket-Key; the
// answer must be "101" with Upgrade and Connection headers and the matching
// Sec-WebSocket-Accept. Frames it sends are masked with a fresh random key.
// A close frame or the end of the stream marks the connection lost; a lost
// connection refuses sends and receives nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct WebSocketUrl;

class WebSocketClient {
public:
    enum { CONNECTING = 0, CONNECTED = 1, FAILED = 2 };
    virtual ~WebSocketClient() = default;
    virtual int PollConnection() = 0;
    // Waits at most timeoutMs (negative: without limit) for the connection.
    virtual int WaitForConnection(int timeoutMs) = 0;
    // Queues one message; false when the connection is not open.
    virtual bool Send(const uint8_t* bytes, size_t length, bool text) = 0;
    // One whole message, valid until the next Receive; false when none is ready.
    virtual bool Receive(const uint8_t** bytes, size_t* length, bool* text) = 0;
    virtual bool IsConnectionLost() = 0;
};

// Starts connecting at once; the result comes through PollConnection.
// protocol: the Sec-WebSocket-Protocol to ask for, or null.
std::unique_ptr<WebSocketClient> WebSocketClient_Create(int32_t socketId, const WebSocketUrl& url,
                                                        const char* protocol);
