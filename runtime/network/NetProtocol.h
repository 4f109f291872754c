// The engine's wire protocol: the packet header every engine packet carries,
// the handshake messages a server and its clients trade, and the limits the
// network layer holds every peer to.
//
// The handshake tokens and signature words are ours; every client and server
// of this runtime uses these values, so changing one breaks the handshake
// with older builds.
//
// Packet header (little-endian words): magic, header size (always 12),
// payload length, then the payload. Remote-debugger packets share the same
// streams: magic 0xBE11C0DE, tag 44, then their total length, header
// included.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t PACKET_MAGIC = 0xDEADC0DEu;
constexpr uint32_t PACKET_HEADER_SIZE = 12;
constexpr uint32_t DEBUG_PACKET_MAGIC = 0xBE11C0DEu;
constexpr uint32_t DEBUG_PACKET_TAG = 44;

// Handshake. The server sends the connect token (17 characters and a zero
// byte); the client answers with its two signature words, 16 and a reserved
// word; the server confirms with its two signature words and 12. A refused
// client receives the goodbye token (6 characters, no terminator).
constexpr size_t HANDSHAKE_CONNECT_TOKEN_SIZE = 18;
constexpr char HANDSHAKE_CONNECT_TOKEN[HANDSHAKE_CONNECT_TOKEN_SIZE] = "KELDRAVEN-NET-V01";
constexpr size_t HANDSHAKE_GOODBYE_TOKEN_SIZE = 6;
constexpr char HANDSHAKE_GOODBYE_TOKEN[HANDSHAKE_GOODBYE_TOKEN_SIZE] = {'K', 'V', 'B', 'Y', 'E', '!'};
constexpr uint32_t HANDSHAKE_CLIENT_SIG_A = 0x4B56434Cu;   // "LCVK" in memory
constexpr uint32_t HANDSHAKE_CLIENT_SIG_B = 0x19A7E3D5u;
constexpr uint32_t HANDSHAKE_CLIENT_RESERVED = 0;
constexpr uint32_t HANDSHAKE_CLIENT_ANSWER_SIZE = 16;
constexpr uint32_t HANDSHAKE_SERVER_SIG1 = 0x4B565356u;    // "VSVK" in memory
constexpr uint32_t HANDSHAKE_SERVER_SIG2 = 0x6E2C91F4u;
constexpr uint32_t HANDSHAKE_SERVER_ANSWER_SIZE = 12;

// Limits.
constexpr int32_t SOCKET_TABLE_SIZE = 1024;           // socket ids 0..1023
constexpr int32_t SERVER_CLIENT_SET_SIZE = 1024;      // handles one server watches
constexpr int32_t SERVER_MAX_CLIENTS = 1014;          // the largest max-clients a script may ask for
constexpr uint32_t NET_MESSAGE_MAX = 64u << 20;       // an engine packet or a WebSocket message
constexpr uint32_t DEBUG_PACKET_MIN = 16;             // a debugger request: its header at least
constexpr uint32_t DEBUG_PACKET_MAX = 4u << 20;       // a debugger request on the debugger's connection
constexpr size_t WS_REQUEST_MAX = 16384;              // an opening handshake's request or response
constexpr int64_t SERVER_HANDSHAKE_IDLE_US = 10'000'000;  // a client still in its handshake after this is dropped
// A debugger client that has not presented the session token after this is
// dropped, so a silent one cannot hold the debugger's only client place.
constexpr int64_t DEBUGGER_TOKEN_IDLE_US = 3'000'000;
// A debugger host that has sent no request for this long may be replaced:
// a new client that presents the session token takes its place, so a host
// that went silent cannot keep every other host out. A silent host is kept
// while no one else asks.
constexpr int64_t DEBUGGER_HOST_IDLE_US = 60'000'000;
constexpr size_t RELY_PEER_MAX = 1024;                // senders one process keeps reliable-UDP records for

// Little-endian words.
inline uint32_t Net_ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline void Net_WriteU32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
