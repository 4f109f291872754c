// WebSocket (RFC 6455) pieces that the client and the server side share:
// URLs, the opening handshake's accept key, frame headers and the assembly
// of fragmented messages.
//
// Frame layout: byte 0 holds FIN (bit 7) and the opcode (bits 0-3); byte 1
// holds MASK (bit 7) and a 7-bit length, where 126 announces a 16-bit and
// 127 a 64-bit big-endian length in the following bytes; a 4-byte masking
// key follows when MASK is set, then the payload. Clients mask every frame,
// servers never do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum WsOpcode : uint8_t {
    WS_OP_CONTINUATION = 0,
    WS_OP_TEXT = 1,
    WS_OP_BINARY = 2,
    WS_OP_CLOSE = 8,
    WS_OP_PING = 9,
    WS_OP_PONG = 10,
};

// A parsed ws:// or wss:// address. The path always begins with "/".
struct WebSocketUrl {
    int32_t scheme = 0;  // 0 ws, 1 wss
    std::string host;
    uint16_t port = 0;
    std::string path;
};

// Parses a URL; a text without "://" takes defaultScheme. False for an
// invalid URL (unknown scheme, empty host, port without digits or above
// 65535, anything but "/" after the host and port).
bool WebSocketUrl_Parse(const char* text, int32_t defaultScheme, WebSocketUrl* out);

// The Sec-WebSocket-Accept value for a key: base64 of the SHA-1 of the key
// followed by the protocol's GUID.
std::string WebSocket_AcceptKey(const std::string& key);

// Header bytes of a frame with that payload length (2, 4 or 10, plus 4 when masked).
size_t WsFrame_HeaderSize(uint64_t payloadLength, bool masked);
// Appends one final frame to out; masked with the key when mask is given.
void WsFrame_Append(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                    const uint8_t* mask);

enum WsParseResult {
    WS_PARSE_NEED_MORE,  // the frame has not fully arrived
    WS_PARSE_FRAME,      // one whole frame
    WS_PARSE_TOO_LARGE,  // its payload would pass NET_MESSAGE_MAX
};
struct WsFrame {
    bool fin = false;
    uint8_t opcode = 0;
    bool masked = false;
    uint8_t mask[4] = {};
    size_t payloadOffset = 0;  // from the frame's start
    uint64_t payloadLength = 0;
    size_t frameSize = 0;      // header and payload
};
WsParseResult WsFrame_Parse(const uint8_t* bytes, size_t count, WsFrame* frame);
// XORs the payload with the frame's key in place.
void WsFrame_Unmask(uint8_t* payload, size_t length, const uint8_t mask[4]);

// Joins data frames into messages. Control frames never reach it.
class WsMessageAssembler {
public:
    enum Result { PARTIAL, COMPLETE, TOO_LARGE };
    // A data frame's payload (already unmasked). COMPLETE: message() holds
    // the whole message until the next Add.
    Result Add(bool fin, uint8_t opcode, const uint8_t* payload, size_t length);
    const std::vector<uint8_t>& message() const { return message_; }
    bool isText() const { return text_; }

private:
    std::vector<uint8_t> message_;
    bool text_ = false;
    bool assembling_ = false;
};
