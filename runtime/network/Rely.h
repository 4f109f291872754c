// Reliable UDP: datagrams that carry a checksum, a kind and a sequence
// number, acknowledged by the receiver and sent again until they are.
//
// Wire form (little-endian): u32 checksum (Crc32_Buffer of every byte from
// offset 4 on), u8 kind (0 unreliable, 1 reliable data, 2 acknowledgement),
// 3 zero bytes, u32 sequence number, then the data (kind 1) or the u32
// sequence numbers acknowledged (kind 2). Kind 0 carries its data from
// offset 8. Sequence numbers come from one process-wide counter from 1.
//
// A receiver keeps one record per sender (address, port, receiving socket):
// a ring of the last 255 sequence numbers, which finds duplicates and holds
// those not yet acknowledged. Records are kept for the life of the process,
// at most RELY_PEER_MAX of them; a datagram from a further sender is dropped.
// Acknowledgements go out once a second per record (at once when the ring is
// about to fill); an unacknowledged datagram is sent again every 3 seconds,
// at most one per frame. An acknowledgement releases only datagrams that
// were sent to the peer it came from.
#pragma once

#include <cstdint>

constexpr int32_t RELY_HEADER_SIZE = 12;
enum RelyKind : uint8_t { RELY_UNRELIABLE = 0, RELY_DATA = 1, RELY_ACK = 2 };

// Wraps and sends data from the socket; the data size sent, -4 when no more
// than the header went, or the negative send result.
int32_t Rely_Send(int32_t socketId, const char* host, int port, const uint8_t* data, int32_t size);
// Checks a received datagram: the offset of the payload to deliver, or -1
// when nothing is to be delivered.
int32_t Rely_Unwrap(int32_t socketId, const uint8_t* datagram, int32_t count, const char* sender, int senderPort);
// Acknowledgements, then resends; the end of every network update.
void Rely_UpdateTimers();
// True when there are no records and nothing waits to be sent again.
bool Rely_Idle();
// Forgets every record and queued datagram and restarts the counter (tests).
void Rely_Reset();
