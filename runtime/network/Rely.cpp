#include "runtime/network/Rely.h"

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "runtime/network/NetCommon.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/Network.h"
#include "runtime/values/Crc32.h"

namespace {
constexpr int RING = 255;
constexpr int64_t ACK_INTERVAL_US = 1'000'000;
constexpr int64_t RESEND_INTERVAL_US = 3'000'000;

struct RelyPeerRecord {
    std::string sender;
    int port = 0;
    int32_t socketId = -1;
    uint32_t ring[RING] = {};
    uint8_t ackStart = 0;  // received and not yet acknowledged: start up to end, modulo 255
    uint8_t ackEnd = 0;
    int64_t lastAck = 0;
};

struct RelyResendEntry {
    uint32_t sequence = 0;
    std::vector<uint8_t> packet;  // the whole reliable datagram
    std::string host;
    int port = 0;
    int32_t socketId = -1;
    int64_t lastSend = 0;
};

std::vector<std::unique_ptr<RelyPeerRecord>> g_Peers;
std::list<RelyResendEntry> g_Resends;
uint32_t g_NextSequence = 1;

// Wraps payload into a datagram of the kind with the next sequence number.
std::vector<uint8_t> Wrap(uint8_t kind, const uint8_t* payload, size_t length, uint32_t* sequence) {
    *sequence = g_NextSequence++;
    std::vector<uint8_t> packet(RELY_HEADER_SIZE + length, 0);
    packet[4] = kind;
    Net_WriteU32(packet.data() + 8, *sequence);
    if (length) std::memcpy(packet.data() + RELY_HEADER_SIZE, payload, length);
    Net_WriteU32(packet.data(), Crc32_Buffer(packet.data() + 4, packet.size() - 4));
    return packet;
}

void QueueResend(int32_t socketId, const char* host, int port, std::vector<uint8_t> packet, uint32_t sequence) {
    RelyResendEntry entry;
    entry.sequence = sequence;
    entry.packet = std::move(packet);
    entry.host = host;
    entry.port = port;
    entry.socketId = socketId;
    entry.lastSend = Net_Now();
    g_Resends.push_back(std::move(entry));
}

int Pending(const RelyPeerRecord& r) { return r.ackEnd >= r.ackStart ? r.ackEnd - r.ackStart : r.ackEnd + RING - r.ackStart; }

void SendAcks(RelyPeerRecord* r) {
    int pending = Pending(*r);
    if (pending == 0) return;
    std::vector<uint8_t> list((size_t)pending * 4);
    for (int i = 0, at = r->ackStart; i < pending; ++i, at = (at + 1) % RING) Net_WriteU32(list.data() + i * 4, r->ring[at]);
    uint32_t sequence;
    std::vector<uint8_t> packet = Wrap(RELY_ACK, list.data(), list.size(), &sequence);
    Network_SendDatagram(r->socketId, r->sender.c_str(), r->port, packet.data(), (int32_t)packet.size());
    QueueResend(r->socketId, r->sender.c_str(), r->port, std::move(packet), sequence);
    r->ackStart = r->ackEnd;
    r->lastAck = Net_Now();
}

RelyPeerRecord* FindPeer(int32_t socketId, const char* sender, int port) {
    for (auto& r : g_Peers)
        if (r->port == port && r->socketId == socketId && r->sender == sender) return r.get();
    return nullptr;
}

// False for a duplicate, or for a new sender past the record limit.
bool RecordReceived(int32_t socketId, const char* sender, int port, uint32_t sequence) {
    RelyPeerRecord* r = FindPeer(socketId, sender, port);
    if (r) {
        for (uint32_t seen : r->ring)
            if (seen == sequence) {
                Net_Log("Already received packet %u from %s:%d\n", sequence, sender, port);
                return false;
            }
    } else {
        if (g_Peers.size() >= RELY_PEER_MAX) {
            Net_Log("RELY: too many peers, discarding packet from %s:%d\n", sender, port);
            return false;
        }
        g_Peers.push_back(std::make_unique<RelyPeerRecord>());
        r = g_Peers.back().get();
        r->sender = sender;
        r->port = port;
        r->socketId = socketId;
        r->lastAck = Net_Now();
    }
    r->ring[r->ackEnd] = sequence;
    r->ackEnd = (uint8_t)((r->ackEnd + 1) % RING);
    // A ring about to wrap onto its unacknowledged entries is acknowledged at once.
    if (Pending(*r) == RING - 1) SendAcks(r);
    return true;
}
}  // namespace

int32_t Rely_Send(int32_t socketId, const char* host, int port, const uint8_t* data, int32_t size) {
    uint32_t sequence;
    std::vector<uint8_t> packet = Wrap(RELY_DATA, data, (size_t)size, &sequence);
    int32_t sent = Network_SendDatagram(socketId, host, port, packet.data(), (int32_t)packet.size());
    QueueResend(socketId, host, port, std::move(packet), sequence);
    if (sent > RELY_HEADER_SIZE) return sent - RELY_HEADER_SIZE;
    return sent >= 0 ? -4 : sent;
}

int32_t Rely_Unwrap(int32_t socketId, const uint8_t* datagram, int32_t count, const char* sender, int senderPort) {
    const int32_t shortest = count >= 5 && datagram[4] == RELY_UNRELIABLE ? 8 : RELY_HEADER_SIZE;
    if (count < shortest) {
        Net_Log("RELY: malformed packet from %s:%d (too short).  discarding!\n", sender, senderPort);
        return -1;
    }
    if (Crc32_Buffer(datagram + 4, (size_t)count - 4) != Net_ReadU32(datagram)) {
        Net_Log("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", sender, senderPort);
        return -1;
    }
    if (datagram[4] == RELY_UNRELIABLE) return 8;
    // Only the kinds with a sequence number are at least a whole header long.
    const uint32_t sequence = Net_ReadU32(datagram + 8);
    switch (datagram[4]) {
    case RELY_DATA: return RecordReceived(socketId, sender, senderPort, sequence) ? RELY_HEADER_SIZE : -1;
    case RELY_ACK:
        if (!RecordReceived(socketId, sender, senderPort, sequence)) return -1;
        for (int32_t at = RELY_HEADER_SIZE; at + 4 <= count; at += 4) {
            uint32_t acked = Net_ReadU32(datagram + at);
            // Only the peer a datagram went to can acknowledge it.
            for (auto e = g_Resends.begin(); e != g_Resends.end(); ++e)
                if (e->sequence == acked && e->socketId == socketId && e->port == senderPort && e->host == sender) {
                    g_Resends.erase(e);
                    break;
                }
        }
        return -1;
    default:
        Net_Log("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", sender, senderPort);
        return -1;
    }
}

void Rely_UpdateTimers() {
    const int64_t now = Net_Now();
    for (auto& r : g_Peers)
        if (now - r->lastAck > ACK_INTERVAL_US) SendAcks(r.get());
    while (!g_Resends.empty() && Net_Now() - g_Resends.front().lastSend > RESEND_INTERVAL_US) {
        RelyResendEntry entry = std::move(g_Resends.front());
        g_Resends.pop_front();
        int32_t sent = Network_SendDatagram(entry.socketId, entry.host.c_str(), entry.port, entry.packet.data(),
                                            (int32_t)entry.packet.size());
        if (sent < 0) continue;  // the socket is gone: the entry goes with it
        entry.lastSend = Net_Now();
        g_Resends.push_back(std::move(entry));
        break;
    }
}

bool Rely_Idle() { return g_Peers.empty() && g_Resends.empty(); }

void Rely_Reset() {
    g_Peers.clear();
    g_Resends.clear();
    g_NextSequence = 1;
}
