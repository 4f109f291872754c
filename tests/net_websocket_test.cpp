// WebSocket: URLs, the accept key, frames, and our client and server
// talking over 127.0.0.1.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "runtime/network/WebSocketFrame.h"
#include "support/NetTestKit.h"

namespace {

TEST(NetWebSocketParts, AcceptKeyMatchesTheProtocolsWorkedExample) {
    EXPECT_EQ(WebSocket_AcceptKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(NetWebSocketParts, UrlsParseToHostPortAndPath) {
    struct Case {
        const char* url;
        int defaultScheme;
        bool valid;
        int scheme;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"ws://example:8080", 0, true, 0, "example", 8080, "/"},
        {"example/chat?room=1", 1, true, 1, "example", 443, "/chat?room=1"},
        {"wss://host", 0, true, 1, "host", 443, "/"},
        {"ws://host?x", 0, true, 0, "host?x", 80, "/"},
        {"ws:///host/a", 0, true, 0, "host", 80, "/a"},
        {"http://host", 0, false, 0, "", 0, ""},
        {"WS://host", 0, false, 0, "", 0, ""},
        {"ws://", 0, false, 0, "", 0, ""},
        {"ws://host:/a", 0, false, 0, "", 0, ""},
        {"ws://host:70000", 0, false, 0, "", 0, ""},
        {"ws://host:80x", 0, false, 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebSocketUrl url;
        ASSERT_EQ(WebSocketUrl_Parse(c.url, c.defaultScheme, &url), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(url.scheme, c.scheme);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
    }
}

TEST(NetWebSocketParts, FramesTakeTheShortestLengthFormAndParseBack) {
    struct Case {
        size_t length;
        size_t header;
    };
    const uint8_t mask[4] = {0x11, 0x22, 0x33, 0x44};
    for (const Case& c : {Case{125, 2}, Case{126, 4}, Case{65535, 4}, Case{65536, 10}}) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> payload(c.length);
        for (size_t i = 0; i < c.length; ++i) payload[i] = (uint8_t)(i * 7);
        for (bool masked : {false, true}) {
            std::vector<uint8_t> frame;
            WsFrame_Append(&frame, WS_OP_BINARY, payload.data(), payload.size(), masked ? mask : nullptr);
            EXPECT_EQ(frame.size(), c.header + (masked ? 4 : 0) + c.length);
            WsFrame f;
            EXPECT_EQ(WsFrame_Parse(frame.data(), frame.size() - 1, &f), WS_PARSE_NEED_MORE);
            ASSERT_EQ(WsFrame_Parse(frame.data(), frame.size(), &f), WS_PARSE_FRAME);
            EXPECT_TRUE(f.fin);
            EXPECT_EQ(f.masked, masked);
            uint8_t* body = frame.data() + f.payloadOffset;
            if (f.masked) WsFrame_Unmask(body, (size_t)f.payloadLength, f.mask);
            EXPECT_EQ(std::vector<uint8_t>(body, body + f.payloadLength), payload);
        }
    }
    uint8_t huge[10] = {0x82, 127, 0, 0, 0, 0, 0x04, 0, 0, 1};  // 64 MiB + 1
    WsFrame f;
    EXPECT_EQ(WsFrame_Parse(huge, sizeof huge, &f), WS_PARSE_TOO_LARGE);
}

class NetWebSocket : public NetTest {
protected:
    static std::string Frame(uint8_t opcode, const std::string& payload, bool fin = true, bool masked = true) {
        const uint8_t mask[4] = {0xA1, 0xB2, 0xC3, 0xD4};
        std::vector<uint8_t> out;
        WsFrame_Append(&out, opcode, (const uint8_t*)payload.data(), payload.size(), masked ? mask : nullptr);
        if (!fin) out[0] &= 0x7F;
        return std::string(out.begin(), out.end());
    }
    static std::string Request(const char* key = "dGhlIHNhbXBsZSBub25jZQ==") {
        return std::string("GET /chat HTTP/1.1\r\nhost: 127.0.0.1\r\nupgrade: websocket\r\nconnection: keep-alive, Upgrade\r\n"
                           "sec-websocket-key: ") +
               key + "\r\nsec-websocket-version: 13\r\n\r\n";
    }
    // A raw WebSocket server and a peer that has finished the opening handshake.
    int32_t UpgradedPeer(std::unique_ptr<RawPeer>* peer) {
        int32_t server = (int32_t)Call("network_create_server_raw", {6, 0, 4});
        *peer = std::make_unique<RawPeer>(LocalPort(server));
        std::string request = Request();
        (*peer)->Send(request.substr(0, 40));  // the request comes in two reads
        PumpFor(30);
        (*peer)->Send(request.substr(40));
        std::string answer;
        EXPECT_TRUE(Pump([&] {
            answer += (*peer)->Take();
            return answer.find("\r\n\r\n") != std::string::npos;
        }));
        EXPECT_EQ(answer.rfind("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u) << answer;
        EXPECT_NE(answer.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
        EXPECT_TRUE(Pump([] { return !EventsOfType(NetEvent_Connect).empty(); }));
        return server;
    }
};

TEST_F(NetWebSocket, ServerJoinsFragmentsAndAnswersPings) {
    std::unique_ptr<RawPeer> peer;
    UpgradedPeer(&peer);
    peer->Send(Frame(WS_OP_TEXT, "one ", false) + Frame(WS_OP_CONTINUATION, "two ", false) +
               Frame(WS_OP_CONTINUATION, "three"));
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Data).empty(); }));
    NetEvent message = EventsOfType(NetEvent_Data)[0];
    EXPECT_EQ(message.Body(), "one two three");
    EXPECT_EQ(message.Num("message_type"), 2);

    peer->Send(Frame(WS_OP_PING, "are you there"));
    std::string pong;
    ASSERT_TRUE(Pump([&] {
        pong += peer->Take();
        return pong.size() >= 15;
    }));
    EXPECT_EQ(pong, Frame(WS_OP_PONG, "are you there", true, false));

    peer->Send(Frame(WS_OP_CLOSE, "x"));  // too short to hold a status code
    ASSERT_TRUE(Pump([] { return Logged("Connection closed, no error."); }));
}

TEST_F(NetWebSocket, ServerDropsUnmaskedAndOversizedFrames) {
    for (const std::string& bad : {Frame(WS_OP_BINARY, "plain", true, false),
                                   std::string("\x82\xFF\x00\x00\x00\x00\x04\x00\x00\x01", 10)}) {
        Events().clear();
        std::unique_ptr<RawPeer> peer;
        int32_t server = UpgradedPeer(&peer);
        peer->Send(bad);
        ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Disconnect).empty(); }));
        EXPECT_TRUE(EventsOfType(NetEvent_Data).empty());
        Call("network_destroy", {server});
    }
}

TEST_F(NetWebSocket, RequestsWithoutTheUpgradeHeadersAreRefused) {
    int32_t server = (int32_t)Call("network_create_server_raw", {6, 0, 4});
    RawPeer peer(LocalPort(server));
    peer.Send("GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n");
    ASSERT_TRUE(Pump([&] { return peer.Closed(); }));
    EXPECT_TRUE(Logged("WS handshake failed ('Sec-WebSocket-Key' was not sent)"));
    EXPECT_TRUE(EventsOfType(NetEvent_Connect).empty());
}

TEST_F(NetWebSocket, OurClientAndServerTradeTextAndBinary) {
    int32_t server = (int32_t)Call("network_create_server", {6, 0, 4});
    int32_t client = (int32_t)Call("network_create_socket", {6});
    std::string url = "ws://127.0.0.1:" + std::to_string(LocalPort(server)) + "/game";
    ASSERT_EQ(Call("network_connect", {client, url.c_str(), 0}), 0);
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_Connect).empty(); }));
    int32_t accepted = (int32_t)EventsOfType(NetEvent_Connect)[0].Num("socket");

    const std::string big(70000, 'b');
    EXPECT_EQ(Call("network_send_raw", {client, BufferOf("hello text"), 10, 2}), 10);
    EXPECT_EQ(Call("network_send_packet", {client, BufferOf(big), (int)big.size()}), (double)big.size());
    EXPECT_EQ(Call("network_send_raw", {accepted, BufferOf("reply"), 5, 1}), 5);
    ASSERT_TRUE(Pump([] { return EventsOfType(NetEvent_Data).size() == 3; }));
    for (const NetEvent& e : EventsOfType(NetEvent_Data)) {
        if (e.Num("id") == client) {
            EXPECT_EQ(e.Body(), "reply");
            EXPECT_EQ(e.Num("message_type"), 1);
        } else if (e.Num("message_type") == 2) {
            EXPECT_EQ(e.Body(), "hello text");
        } else {
            EXPECT_EQ(e.Body(), big);  // the packet header stripped
        }
    }
}

TEST_F(NetWebSocket, AsyncConnectReportsFailureWhenNothingListens) {
    int32_t client = (int32_t)Call("network_create_socket", {6});
    int closedPort;
    {
        int32_t probe = (int32_t)Call("network_create_server_raw", {0, 0, 1});
        closedPort = LocalPort(probe);
        Call("network_destroy", {probe});
    }
    std::string url = "ws://127.0.0.1:" + std::to_string(closedPort);
    EXPECT_EQ(Call("network_connect_async", {client, url.c_str(), 0}), client);
    ASSERT_TRUE(Pump([] { return !EventsOfType(NetEvent_NonBlockingConnect).empty(); }));
    EXPECT_EQ(EventsOfType(NetEvent_NonBlockingConnect)[0].Num("succeeded"), 0);
}

}  // namespace

namespace {

// A certificate for `name` carrying `key`, issued by `issuer` (itself when
// null), good for an hour; the caller adds extensions and signs it.
X509* MakeCertificate(EVP_PKEY* key, X509* issuer, const char* name, long serial) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC, (const unsigned char*)name, -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : X509_get_subject_name(cert));
    X509_set_pubkey(cert, key);
    return cert;
}

// A server context presenting the certificate; takes both.
SSL_CTX* ServerContext(X509* cert, EVP_PKEY* key) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, cert);
    SSL_CTX_use_PrivateKey(context, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return context;
}

// A socket listening on 127.0.0.1 at a port the system picks.
int ListenOnLoopback(int* port) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, (sockaddr*)&a, sizeof a);
    listen(listener, 1);
    socklen_t n = sizeof a;
    getsockname(listener, (sockaddr*)&a, &n);
    *port = ntohs(a.sin_port);
    return listener;
}

// A TLS server on 127.0.0.1 whose certificate no system authority signed.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = MakeCertificate(key, nullptr, "127.0.0.1", 1);
        X509_sign(cert, key, EVP_sha256());
        context_ = ServerContext(cert, key);
        listener_ = ListenOnLoopback(&port_);
        thread_ = std::thread([this] {
            int peer = accept(listener_, nullptr, nullptr);
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, peer);
            SSL_accept(ssl);  // the client refuses the certificate
            SSL_free(ssl);
            close(peer);
        });
    }
    ~SelfSignedTlsServer() {
        thread_.join();
        close(listener_);
        SSL_CTX_free(context_);
    }
    int port() const { return port_; }

private:
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(NetWebSocket, SecureSocketsVerifyTheServersCertificate) {
    SelfSignedTlsServer tls;
    int32_t client = (int32_t)Call("network_create_socket", {7});
    std::string url = "ws://127.0.0.1:" + std::to_string(tls.port());  // made secure by the socket's type
    EXPECT_EQ(Call("network_connect_raw", {client, url.c_str(), 0}), -1);
    EXPECT_TRUE(Logged("is insecure - upgrading to wss://"));
    EXPECT_TRUE(Logged("WebSocket connection failed (self")) << (Lines().empty() ? "" : Lines().back());
}

}  // namespace

namespace {

// A certificate authority of the test's own and a TLS WebSocket server on
// 127.0.0.1 with a certificate it signed for that address. The server
// answers the opening handshake and echoes one message back.
class SignedTlsEchoServer {
public:
    explicit SignedTlsEchoServer(const std::string& authorityFile) {
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        X509* ca = MakeCertificate(caKey, nullptr, "KV test authority", 1);
        Extend(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
        Extend(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
        X509_sign(ca, caKey, EVP_sha256());
        FILE* f = std::fopen(authorityFile.c_str(), "w");
        if (f) {
            PEM_write_X509(f, ca);
            std::fclose(f);
        }
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = MakeCertificate(key, ca, "127.0.0.1", 2);
        Extend(cert, ca, NID_subject_alt_name, "IP:127.0.0.1");
        X509_sign(cert, caKey, EVP_sha256());
        X509_free(ca);
        EVP_PKEY_free(caKey);
        context_ = ServerContext(cert, key);
        listener_ = ListenOnLoopback(&port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SignedTlsEchoServer() {
        thread_.join();
        close(listener_);
        SSL_CTX_free(context_);
    }
    int port() const { return port_; }
    bool handshakeDone() const { return handshakeDone_; }

private:
    static void Extend(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
        if (X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
            X509_add_ext(cert, e, -1);
            X509_EXTENSION_free(e);
        }
    }
    void Serve() {
        int peer = accept(listener_, nullptr, nullptr);
        timeval limit{5, 0};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, peer);
        if (SSL_accept(ssl) == 1) {
            handshakeDone_ = true;
            std::string in;
            char chunk[4096];
            int got = 0;
            while (in.find("\r\n\r\n") == std::string::npos && (got = SSL_read(ssl, chunk, sizeof chunk)) > 0)
                in.append(chunk, (size_t)got);
            const std::string tag = "sec-websocket-key: ";
            std::string lower = in;
            for (char& c : lower) c = (char)std::tolower((unsigned char)c);
            size_t at = lower.find(tag);
            std::string key = at == std::string::npos ? "" : in.substr(at + tag.size(), in.find("\r\n", at) - at - tag.size());
            std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                 "Sec-WebSocket-Accept: " + WebSocket_AcceptKey(key) + "\r\n\r\n";
            SSL_write(ssl, answer.data(), (int)answer.size());
            in.erase(0, in.find("\r\n\r\n") + 4);
            WsFrame frame;
            while (WsFrame_Parse((const uint8_t*)in.data(), in.size(), &frame) != WS_PARSE_FRAME &&
                   (got = SSL_read(ssl, chunk, sizeof chunk)) > 0)
                in.append(chunk, (size_t)got);
            if (WsFrame_Parse((const uint8_t*)in.data(), in.size(), &frame) == WS_PARSE_FRAME) {
                auto* body = (uint8_t*)in.data() + frame.payloadOffset;
                if (frame.masked) WsFrame_Unmask(body, (size_t)frame.payloadLength, frame.mask);
                std::string echo = "echo: " + std::string((const char*)body, (size_t)frame.payloadLength);
                std::vector<uint8_t> out;
                WsFrame_Append(&out, frame.opcode, (const uint8_t*)echo.data(), echo.size(), nullptr);
                SSL_write(ssl, out.data(), (int)out.size());
                // Wait for the client to go.
                SSL_read(ssl, chunk, sizeof chunk);
            }
        }
        SSL_free(ssl);
        close(peer);
    }

    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> handshakeDone_{false};
    std::thread thread_;
};

// The client trusts the authority named by SSL_CERT_FILE. The system's list
// is read once per process, so the round trip runs in a fresh process of
// its own that sets the variable first.
TEST_F(NetWebSocket, SecureSocketsTradeMessagesWithAServerTheirAuthoritySigned) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string authority = ::testing::TempDir() + "kv_ws_authority.pem";
    EXPECT_EXIT(
        {
            setenv("SSL_CERT_FILE", authority.c_str(), 1);
            bool ok = false;
            {
                SignedTlsEchoServer tls(authority);
                int32_t client = (int32_t)Call("network_create_socket", {7});
                std::string url = "wss://127.0.0.1:" + std::to_string(tls.port()) + "/echo";
                const bool connected = Call("network_connect_raw", {client, url.c_str(), 0}) == 0;
                if (connected) Call("network_send_raw", {client, BufferOf("hello over TLS"), 14, 2});
                ok = connected && Pump([] {
                    for (const NetEvent& e : EventsOfType(NetEvent_Data))
                        if (e.Body() == "echo: hello over TLS" && e.Num("message_type") == 2) return true;
                    return false;
                });
                if (!ok)
                    for (const std::string& l : Lines()) std::fprintf(stderr, "%s\n", l.c_str());
                Call("network_destroy", {client});
                ok = ok && tls.handshakeDone();
            }
            std::remove(authority.c_str());
            // The process ends here, the fixture's tear-down left to the parent.
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
