// Sockets, servers and the engine packet protocol on 127.0.0.1.
#include <thread>

#include "support/NetTestKit.h"

namespace {

class NetSocket : public NetTest {
protected:
    // A raw stream server and one raw peer connected to it; returns the server id.
    int32_t RawServerWithPeer(std::unique_ptr<RawPeer>* peer, int maxClients = 4) {
        int32_t server = (int32_t)Call("network_create_server_raw", {0, 0, maxClients});
        EXPECT_GE(server, 0);
        *peer = std::make_unique<RawPeer>(LocalPort(server));
        EXPECT_GE((*peer)->fd, 0);
        EXPECT_TRUE(Pump([] { return !EventsOfType(NetEvent_Connect).empty(); }));
        return server;
    }
};

TEST_F(NetSocket, PacketsAreCutAtTheirHeadersWhateverTheReadsBring) {
    std::unique_ptr<RawPeer> peer;
    int32_t server = RawServerWithPeer(&peer);
    NetEvent connect = EventsOfType(NetEvent_Connect)[0];
    EXPECT_EQ(connect.Num("id"), server);
    EXPECT_EQ(connect.Num("port"), LocalPort(server));
    EXPECT_EQ(connect.Text("ip"), "127.0.0.1");

    // Two packets in one write: two events, each the payload alone.
    peer->Send(Packet("first") + Packet("second!"));
    ASSERT_TRUE(Pump([] { return EventsOfType(NetEvent_Data).size() == 2; }));
    std::vector<NetEvent> data = EventsOfType(NetEvent_Data);
    EXPECT_EQ(data[0].Body(), "first");
    EXPECT_EQ(data[0].Num("size"), 5);
    EXPECT_EQ(data[1].Body(), "second!");
    EXPECT_EQ(data[0].Num("id"), connect.Num("socket"));
    EXPECT_EQ(data[0].payload.entries[0].key, "type");
    EXPECT_EQ(data[0].payload.entries[5].key, "port");
    EXPECT_EQ(data[0].payload.Find("message_type"), nullptr);

    // One packet over two writes: one event once the rest has come.
    qvSocket* client = SocketTable_Slot((int32_t)connect.Num("socket"))->socket;
    std::string split = Packet("across two reads");
    peer->Send(split.substr(0, 14));  // the header and part of the payload
    ASSERT_TRUE(Pump([&] { return !client->pendingPacket.empty(); }));
    EXPECT_EQ(EventsOfType(NetEvent_Data).size(), 2u);
    peer->Send(split.substr(14));
    ASSERT_TRUE(Pump([] { return EventsOfType(NetEvent_Data).size() == 3; }));
    EXPECT_EQ(EventsOfType(NetEvent_Data)[2].Body(), "across two reads");

    // The data event's buffer is gone once the event has run.
    EXPECT_EQ(Buffer_GetByIndex((int32_t)EventsOfType(NetEvent_Data)[2].Num("buffer")), nullptr);

    peer.reset();
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Disconnect).empty(); }));
    EXPECT_EQ(EventsOfType(NetEvent_Disconnect)[0].Num("socket"), connect.Num("socket"));
}

TEST_F(NetSocket, HostileHeadersDropTheConnectionInsteadOfWaitingOrGrowing) {
    struct Case {
        const char* what;
        std::string bytes;
        bool dropped;
    };
    const Case cases[] = {
        {"length + 12 overflows", Words({PACKET_MAGIC, 12, 0xFFFFFFF8u}), true},
        {"length past the cap", Words({PACKET_MAGIC, 12, NET_MESSAGE_MAX + 1}), true},
        {"debugger total of zero", Words({DEBUG_PACKET_MAGIC, DEBUG_PACKET_TAG, 0}), true},
        {"debugger total below its header", Words({DEBUG_PACKET_MAGIC, DEBUG_PACKET_TAG, 11}), true},
        {"another header size is plain data", Words({PACKET_MAGIC, 8, 4}) + "abcd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        std::unique_ptr<RawPeer> peer;
        int32_t server = RawServerWithPeer(&peer);
        peer->Send(c.bytes);
        if (c.dropped) {
            ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Disconnect).empty(); }));
            EXPECT_TRUE(EventsOfType(NetEvent_Data).empty());
            EXPECT_TRUE(Pump([&] { return peer->Closed(); }));
        } else {
            ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Data).empty(); }));
            EXPECT_EQ(EventsOfType(NetEvent_Data)[0].Body(), c.bytes);
        }
        Call("network_destroy", {server});
    }
}

TEST_F(NetSocket, DatagramsAnnouncingMoreThanTheyCarryDeliverWhatCame) {
    int32_t receiver = (int32_t)Call("network_create_socket_ext", {1, 0});
    int32_t sender = (int32_t)Call("network_create_socket", {1});
    ASSERT_GE(receiver, 0);
    int32_t honest = BufferOf("hello");
    EXPECT_EQ(Call("network_send_udp", {sender, "127.0.0.1", LocalPort(receiver), honest, 5}), 17);
    int32_t lying = BufferOf(Words({PACKET_MAGIC, 12, 1000}) + "abcd");
    EXPECT_EQ(Call("network_send_udp_raw", {sender, "localhost", LocalPort(receiver), lying, 16}), 16);
    ASSERT_TRUE(Pump([] { return EventsOfType(NetEvent_Data).size() == 2; }));
    EXPECT_EQ(EventsOfType(NetEvent_Data)[0].Body(), "hello");
    EXPECT_EQ(EventsOfType(NetEvent_Data)[1].Body(), "abcd");
    EXPECT_EQ(EventsOfType(NetEvent_Data)[1].Num("id"), receiver);
    EXPECT_EQ(EventsOfType(NetEvent_Data)[1].Num("port"), LocalPort(sender));
}

TEST_F(NetSocket, EngineHandshakeConnectsBothWaysAndReportsTheLeaving) {
    int32_t server = (int32_t)Call("network_create_server", {0, 0, 4});
    int32_t client = (int32_t)Call("network_create_socket", {0});
    ASSERT_EQ(Call("network_connect", {client, "127.0.0.1", LocalPort(server)}), 0);
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Connect).empty(); }));
    int32_t accepted = (int32_t)EventsOfType(NetEvent_Connect)[0].Num("socket");

    EXPECT_EQ(Call("network_send_packet", {client, BufferOf("to server"), 9}), 21);
    EXPECT_EQ(Call("network_send_packet", {accepted, BufferOf("to client"), 9}), 21);
    ASSERT_TRUE(Pump([] { return EventsOfType(NetEvent_Data).size() == 2; }));
    for (const NetEvent& e : EventsOfType(NetEvent_Data))
        EXPECT_EQ(e.Body(), e.Num("id") == client ? "to client" : "to server");

    Call("network_destroy", {client});
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Disconnect).empty(); }));
    EXPECT_FALSE(SocketTable_Slot(accepted)->used);
}

TEST_F(NetSocket, AsyncConnectsFinishFrameByFrame) {
    int32_t server = (int32_t)Call("network_create_server", {0, 0, 4});
    int32_t client = (int32_t)Call("network_create_socket", {0});
    EXPECT_EQ(Call("network_connect_async", {client, "127.0.0.1", LocalPort(server)}), client);
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_NonBlockingConnect).empty(); }));
    NetEvent done = EventsOfType(NetEvent_NonBlockingConnect)[0];
    EXPECT_EQ(done.Num("succeeded"), 1);
    EXPECT_EQ(done.Num("socket"), client);
    EXPECT_EQ(done.Num("port"), LocalPort(server));
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Connect).empty(); }));

    // Nothing listens on the port of a server that is gone.
    int closedPort = LocalPort(server);
    Call("network_destroy", {server});
    Events().clear();
    int32_t late = (int32_t)Call("network_create_socket", {0});
    EXPECT_EQ(Call("network_connect_raw_async", {late, "127.0.0.1", closedPort}), late);
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_NonBlockingConnect).empty(); }));
    EXPECT_EQ(EventsOfType(NetEvent_NonBlockingConnect)[0].Num("succeeded"), 0);
    EXPECT_LT(SocketTable_Slot(late)->socket->handle, 0);
}

TEST_F(NetSocket, HandlesNumberedPastOneThousandAndTwentyFourWork) {
    // Hold the low descriptors so that every socket below gets a high one.
    std::vector<int> held;
    for (int fd = dup(0); fd >= 0 && fd < 1100; fd = dup(0)) held.push_back(fd);
    if (held.empty() || held.back() < 1023) {
        for (int fd : held) close(fd);
        GTEST_SKIP() << "the descriptor limit is below 1100";
    }
    int32_t server = (int32_t)Call("network_create_server", {0, 0, 4});
    int32_t client = (int32_t)Call("network_create_socket", {0});
    ASSERT_EQ(Call("network_connect", {client, "127.0.0.1", LocalPort(server)}), 0);
    EXPECT_GE(SocketTable_Slot(client)->socket->handle, 1024);
    Call("network_send_packet", {client, BufferOf("high"), 4});
    EXPECT_TRUE(Pump([] { return !EventsOfType(NetEvent_Data).empty(); }));
    Network_Shutdown();
    for (int fd : held) close(fd);
}

TEST_F(NetSocket, AWrongConnectTokenFailsTheConnect) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, (sockaddr*)&a, sizeof a), 0);
    listen(listener, 1);
    socklen_t n = sizeof a;
    getsockname(listener, (sockaddr*)&a, &n);
    std::thread impostor([listener] {
        int peer = accept(listener, nullptr, nullptr);
        std::string token(HANDSHAKE_CONNECT_TOKEN_SIZE, 'x');
        send(peer, token.data(), token.size(), MSG_NOSIGNAL);
        char c;
        recv(peer, &c, 1, 0);  // until the runtime hangs up
        close(peer);
    });
    int32_t client = (int32_t)Call("network_create_socket", {0});
    EXPECT_EQ(Call("network_connect", {client, "127.0.0.1", ntohs(a.sin_port)}), -1);
    EXPECT_TRUE(Logged("Handshake step 1 failed (format mismatch)"));
    EXPECT_LT(SocketTable_Slot(client)->socket->handle, 0);
    impostor.join();
    close(listener);
}

TEST_F(NetSocket, ClientsPastTheLimitAreSentTheGoodbyeToken) {
    std::unique_ptr<RawPeer> first;
    int32_t server = RawServerWithPeer(&first, 1);
    RawPeer second(LocalPort(server));
    std::string got;
    ASSERT_TRUE(Pump([&] {
        got += second.Take();
        return got.size() >= HANDSHAKE_GOODBYE_TOKEN_SIZE;
    }));
    EXPECT_EQ(got, std::string(HANDSHAKE_GOODBYE_TOKEN, HANDSHAKE_GOODBYE_TOKEN_SIZE));
    EXPECT_EQ(SocketTable_Slot(server)->server->clientCount, 1);
    EXPECT_TRUE(Logged("Client Refused: 127.0.0.1"));
}

TEST_F(NetSocket, AClientSilentThroughItsHandshakeIsDroppedAfterTenSeconds) {
    int32_t server = (int32_t)Call("network_create_server", {0, 0, 4});
    RawPeer silent(LocalPort(server));
    std::string token;
    ASSERT_TRUE(Pump([&] {
        token += silent.Take();
        return token.size() == HANDSHAKE_CONNECT_TOKEN_SIZE;
    }));
    Clock() += SERVER_HANDSHAKE_IDLE_US - 1'000'000;
    PumpFor(50);
    EXPECT_FALSE(silent.Closed());
    Clock() += 1'100'000;
    EXPECT_TRUE(Pump([&] { return silent.Closed(); }));
    EXPECT_EQ(SocketTable_Slot(server)->server->clientCount, 0);
    EXPECT_TRUE(EventsOfType(NetEvent_Disconnect).empty());
}

TEST_F(NetSocket, TheSocketTableRefusesTheOneThousandAndTwentyFifth) {
    ErrorCapture errors;
    for (int i = 0; i < SOCKET_TABLE_SIZE; ++i) ASSERT_EQ(Call("network_create_socket", {0}), i);
    EXPECT_EQ(Call("network_create_socket", {0}), -1);
    EXPECT_EQ(errors.last(), "Cannot allocate any more sockets");
    Call("network_destroy", {7});
    EXPECT_EQ(Call("network_create_socket", {0}), 7);
    Call("network_destroy", {-1});
    EXPECT_TRUE(Logged("FreeSocket: Specified socket -1 invalid"));
}

TEST_F(NetSocket, MisuseIsRefusedWithAClearError) {
    ErrorCapture errors;
    int32_t tcp = (int32_t)Call("network_create_socket", {0});
    int32_t buffer = BufferOf("0123456789");
    struct Case {
        const char* what;
        std::function<double()> call;
        double result;
        const char* error;
    };
    const Case cases[] = {
        {"connect with two arguments", [&] { return Call("network_connect", {tcp, "127.0.0.1"}); }, -1,
         "Illegal argument count"},
        {"raw connect with two arguments", [&] { return Call("network_connect_raw", {tcp, "127.0.0.1"}); }, -1,
         "Illegal argument count"},
        {"broadcast without a size", [&] { return Call("network_send_broadcast", {tcp, 9, buffer}); }, -1,
         "Illegal argument count"},
        {"connect past the table", [&] { return Call("network_connect", {1024, "127.0.0.1", 9}); }, -1,
         "Illegal socket index"},
        {"connect a free slot", [&] { return Call("network_connect_async", {500, "127.0.0.1", 9}); }, -1,
         "Illegal socket index"},
        {"send past the buffer", [&] { return Call("network_send_packet", {tcp, buffer, 11}); }, -1,
         "network_send_packet: size 11 is outside buffer"},
        {"negative send size", [&] { return Call("network_send_raw", {tcp, buffer, -1}); }, -1,
         "network_send_raw: size -1 is outside buffer"},
        {"server with too many clients", [&] { return Call("network_create_server", {0, 0, 1015}); }, -1,
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {"secure server", [&] { return Call("network_create_server", {7, 0, 4}); }, -1,
         "Error: WSS not yet implemented"},
        {"unknown config", [&] { return Call("network_set_config", {9}); }, -1,
         "network_set_config : unknown parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_NE(errors.last().find(c.error), std::string::npos) << errors.last();
    }
}

TEST_F(NetSocket, RawSendsRefuseWebSocketOptionsOnPlainSocketsButStillSend) {
    ErrorCapture errors;
    std::unique_ptr<RawPeer> peer;
    int32_t server = RawServerWithPeer(&peer);
    int32_t accepted = (int32_t)EventsOfType(NetEvent_Connect)[0].Num("socket");
    EXPECT_EQ(Call("network_send_raw", {accepted, BufferOf("raw!"), 4, 3}), 4);
    EXPECT_EQ(errors.messages(),
              (std::vector<std::string>{
                  "network_send_raw() - Invalid combined use of network_send_binary and network_send_text",
                  "network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket"}));
    std::string got;
    EXPECT_TRUE(Pump([&] {
        got += peer->Take();
        return got == "raw!";
    }));
    Call("network_destroy", {server});
}

}  // namespace
