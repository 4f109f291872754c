// Reliable UDP between sockets on 127.0.0.1, on a clock the test steps.
#include "runtime/values/Crc32.h"
#include "support/NetTestKit.h"

namespace {

class NetReliable : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Crc32_InitTable();
        sender = (int32_t)Call("network_create_socket_ext", {1, 0});
        receiver = (int32_t)Call("network_create_socket_ext", {1, 0});
        Call("network_set_config", {2, sender});
    }
    int Send(const std::string& data) {
        return (int)Call("network_send_udp", {sender, "127.0.0.1", LocalPort(receiver), BufferOf(data), (int)data.size()});
    }
    // Data events of the receiving socket.
    size_t ReceivedCount() {
        size_t n = 0;
        for (const NetEvent& e : EventsOfType(NetEvent_Data)) n += e.Num("id") == receiver;
        return n;
    }
    static std::string Datagram(uint8_t kind, uint32_t sequence, const std::string& body, bool goodCrc = true) {
        std::string d(12, '\0');
        d[4] = (char)kind;
        Net_WriteU32((uint8_t*)&d[8], sequence);
        d += body;
        uint32_t crc = Crc32_Buffer(d.data() + 4, d.size() - 4) ^ (goodCrc ? 0 : 1);
        Net_WriteU32((uint8_t*)&d[0], crc);
        return d;
    }
    int32_t sender = -1, receiver = -1;
};

TEST_F(NetReliable, UnacknowledgedDatagramsGoAgainEveryThreeSeconds) {
    const std::string data(100, 'r');
    EXPECT_EQ(Send(data), 100);
    ASSERT_TRUE(Pump([&] { return ReceivedCount() == 1; }));
    // Without reliable UDP on, the receiver sees the wrapped datagram.
    EXPECT_EQ(EventsOfType(NetEvent_Data)[0].bytes.size(), 112u);
    EXPECT_EQ(EventsOfType(NetEvent_Data)[0].Body().substr(12), data);

    Clock() += 2'900'000;
    PumpFor(50);
    EXPECT_EQ(ReceivedCount(), 1u);
    Clock() += 200'000;
    ASSERT_TRUE(Pump([&] { return ReceivedCount() == 2; }));
    EXPECT_EQ(EventsOfType(NetEvent_Data)[1].bytes, EventsOfType(NetEvent_Data)[0].bytes);
}

TEST_F(NetReliable, ADuplicateIsDeliveredOnceAndTheAcknowledgementStopsResends) {
    Call("network_set_config", {2, receiver});
    EXPECT_EQ(Send("once"), 4);
    ASSERT_TRUE(Pump([&] { return ReceivedCount() == 1; }));
    EXPECT_EQ(EventsOfType(NetEvent_Data)[0].Body(), "once");

    Clock() += 3'100'000;  // the receiver acknowledges; the sender's copy is already overdue
    ASSERT_TRUE(Pump([] { return Logged("Already received packet 1 from 127.0.0.1:"); }));
    PumpFor(50);
    EXPECT_EQ(ReceivedCount(), 1u);

    Lines().clear();
    Clock() += 3'100'000;
    PumpFor(100);
    EXPECT_FALSE(Logged("Already received packet 1 "));  // acknowledged: not sent again
}

TEST_F(NetReliable, DamagedShortAndForeignDatagramsAreDropped) {
    Call("network_set_config", {2, receiver});
    struct Case {
        const char* what;
        std::string datagram;
        const char* line;
    };
    const Case cases[] = {
        {"bad checksum", Datagram(RELY_DATA, 900, "payload", false), "crc on incoming packet"},
        {"shorter than its header", std::string("\0\0\0\0\1\0\0", 7), "too short"},
        {"unknown kind", Datagram(7, 901, "x"), "unknown type"},
    };
    int32_t stranger = (int32_t)Call("network_create_socket", {1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines().clear();
        Call("network_send_udp_raw", {stranger, "127.0.0.1", LocalPort(receiver), BufferOf(c.datagram), (int)c.datagram.size()});
        ASSERT_TRUE(Pump([&] { return Logged(c.line); }));
        EXPECT_EQ(ReceivedCount(), 0u);
    }
}

TEST_F(NetReliable, OnlyTheAddresseeCanAcknowledge) {
    EXPECT_EQ(Send("guarded"), 7);
    ASSERT_TRUE(Pump([&] { return ReceivedCount() == 1; }));
    // A third socket claims to acknowledge sequence 1.
    int32_t forger = (int32_t)Call("network_create_socket", {1});
    std::string ack = Datagram(RELY_ACK, 77, Words({1}));
    Call("network_send_udp_raw", {forger, "127.0.0.1", LocalPort(sender), BufferOf(ack), (int)ack.size()});
    PumpFor(50);
    Clock() += 3'100'000;
    EXPECT_TRUE(Pump([&] { return ReceivedCount() == 2; }));
}

}  // namespace
