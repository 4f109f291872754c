#include "runtime/network/WebSocketFrame.h"

#include <cstring>

#include "runtime/buffers/Base64.h"
#include "runtime/core/Support_SHA1.h"
#include "runtime/network/NetProtocol.h"

bool WebSocketUrl_Parse(const char* text, int32_t defaultScheme, WebSocketUrl* out) {
    const std::string url = text ? text : "";
    WebSocketUrl parsed;
    size_t hostStart = 0;
    parsed.scheme = defaultScheme;
    size_t sep = url.size() >= 3 ? url.find("://") : std::string::npos;
    if (sep != std::string::npos) {
        std::string scheme = url.substr(0, sep);
        if (scheme == "ws") parsed.scheme = 0;
        else if (scheme == "wss") parsed.scheme = 1;
        else return false;
        hostStart = sep + 3;
        while (hostStart < url.size() && url[hostStart] == '/') ++hostStart;
    }
    size_t hostEnd = url.find_first_of(":/", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    if (hostEnd == hostStart) return false;
    parsed.host = url.substr(hostStart, hostEnd - hostStart);
    size_t pos = hostEnd;
    if (pos < url.size() && url[pos] == ':') {
        size_t digits = pos + 1;
        size_t end = url.find_first_not_of("1234567890", digits);
        if (end == std::string::npos) end = url.size();
        if (end == digits) return false;
        uint32_t port = 0;
        for (size_t i = digits; i < end; ++i) {
            port = port * 10 + (uint32_t)(url[i] - '0');
            if (port > 65535) return false;
        }
        parsed.port = (uint16_t)port;
        pos = end;
    } else {
        parsed.port = parsed.scheme == 0 ? 80 : parsed.scheme == 1 ? 443 : 0;
    }
    if (pos >= url.size()) {
        parsed.path = "/";
    } else {
        if (url[pos] != '/') return false;
        parsed.path = url.substr(pos);
    }
    *out = parsed;
    return true;
}

std::string WebSocket_AcceptKey(const std::string& key) {
    static const char GUID[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    SHA1Context sha;
    SHA1_Reset(&sha);
    SHA1_Input(&sha, key.data(), key.size());
    SHA1_Input(&sha, GUID, sizeof GUID - 1);
    SHA1_Result(&sha);
    uint8_t digest[20];
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b) digest[i * 4 + b] = (uint8_t)(sha.digest[i] >> (24 - 8 * b));
    char text[32];
    Base64_Encode(digest, sizeof digest, text, sizeof text);
    return text;
}

size_t WsFrame_HeaderSize(uint64_t payloadLength, bool masked) {
    size_t size = payloadLength <= 125 ? 2 : payloadLength < 65536 ? 4 : 10;
    return size + (masked ? 4 : 0);
}

namespace {
// Writes the header into out (room for WsFrame_HeaderSize bytes); returns its size.
size_t WriteHeader(uint8_t* out, uint8_t opcode, uint64_t length, const uint8_t* mask) {
    out[0] = (uint8_t)(0x80 | (opcode & 0x0F));
    uint8_t maskBit = mask ? 0x80 : 0;
    size_t n;
    if (length <= 125) {
        out[1] = (uint8_t)(maskBit | length);
        n = 2;
    } else if (length < 65536) {
        out[1] = (uint8_t)(maskBit | 126);
        out[2] = (uint8_t)(length >> 8);
        out[3] = (uint8_t)length;
        n = 4;
    } else {
        out[1] = (uint8_t)(maskBit | 127);
        for (int i = 0; i < 8; ++i) out[2 + i] = (uint8_t)(length >> (56 - 8 * i));
        n = 10;
    }
    if (mask) {
        std::memcpy(out + n, mask, 4);
        n += 4;
    }
    return n;
}
}  // namespace

void WsFrame_Append(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                    const uint8_t* mask) {
    size_t start = out->size();
    out->resize(start + WsFrame_HeaderSize(length, mask != nullptr) + length);
    uint8_t* p = out->data() + start;
    size_t header = WriteHeader(p, opcode, length, mask);
    if (length) std::memcpy(p + header, payload, length);
    if (mask) WsFrame_Unmask(p + header, length, mask);
}

WsParseResult WsFrame_Parse(const uint8_t* bytes, size_t count, WsFrame* frame) {
    if (count < 2) return WS_PARSE_NEED_MORE;
    frame->fin = (bytes[0] & 0x80) != 0;
    frame->opcode = bytes[0] & 0x0F;
    frame->masked = (bytes[1] & 0x80) != 0;
    uint64_t length = bytes[1] & 0x7F;
    size_t pos = 2;
    if (length == 126) {
        if (count < 4) return WS_PARSE_NEED_MORE;
        length = (uint64_t)bytes[2] << 8 | bytes[3];
        pos = 4;
    } else if (length == 127) {
        if (count < 10) return WS_PARSE_NEED_MORE;
        length = 0;
        for (int i = 0; i < 8; ++i) length = length << 8 | bytes[2 + i];
        pos = 10;
    }
    if (length > NET_MESSAGE_MAX) return WS_PARSE_TOO_LARGE;
    if (frame->masked) {
        if (count < pos + 4) return WS_PARSE_NEED_MORE;
        std::memcpy(frame->mask, bytes + pos, 4);
        pos += 4;
    }
    frame->payloadOffset = pos;
    frame->payloadLength = length;
    frame->frameSize = pos + (size_t)length;
    if (count < frame->frameSize) return WS_PARSE_NEED_MORE;
    return WS_PARSE_FRAME;
}

void WsFrame_Unmask(uint8_t* payload, size_t length, const uint8_t mask[4]) {
    for (size_t i = 0; i < length; ++i) payload[i] ^= mask[i & 3];
}

WsMessageAssembler::Result WsMessageAssembler::Add(bool fin, uint8_t opcode, const uint8_t* payload,
                                                   size_t length) {
    if (opcode != WS_OP_CONTINUATION || !assembling_) {
        // A new message; a continuation with nothing begun starts one as binary.
        message_.clear();
        text_ = opcode == WS_OP_TEXT;
    }
    if (message_.size() + length > NET_MESSAGE_MAX) {
        message_.clear();
        assembling_ = false;
        return TOO_LARGE;
    }
    message_.insert(message_.end(), payload, payload + length);
    assembling_ = !fin;
    return fin ? COMPLETE : PARTIAL;
}
