// Our RFC 6455 client: a non-blocking TCP connection (TLS for wss), the
// opening handshake, masked frames out, frames in. Every call advances the
// connection as far as it can without waiting.
#include "runtime/network/WebSocketClient.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/Base64.h"
#include "runtime/core/Support_Various.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/WebSocketFrame.h"
#include "runtime/network/qvSocket.h"

namespace {

void RandomBytes(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = getrandom(out + done, n - done, 0);
        if (got > 0) done += (size_t)got;
        else if (errno != EINTR) break;
    }
}

// Verifies against the system's certificates; made once.
SSL_CTX* ClientTlsContext() {
    static SSL_CTX* context = [] {
        SSL_CTX* c = SSL_CTX_new(TLS_client_method());
        if (c) {
            SSL_CTX_set_default_verify_paths(c);
            SSL_CTX_set_verify(c, SSL_VERIFY_PEER, nullptr);
            SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
        }
        return c;
    }();
    return context;
}

bool HeaderValue(const std::string& head, const char* name, std::string* value) {
    size_t pos = head.find("\r\n");
    const size_t nameLength = std::strlen(name);
    while (pos != std::string::npos && pos + 2 < head.size()) {
        size_t start = pos + 2;
        size_t end = head.find("\r\n", start);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(start, end - start);
        size_t colon = line.find(':');
        if (colon == nameLength && strncasecmp(line.c_str(), name, nameLength) == 0) {
            size_t v = line.find_first_not_of(" \t", colon + 1);
            *value = v == std::string::npos ? "" : line.substr(v);
            while (!value->empty() && (value->back() == ' ' || value->back() == '\t')) value->pop_back();
            return true;
        }
        pos = end;
    }
    return false;
}

bool ContainsToken(std::string value, const char* token) {
    for (char& c : value) c = (char)tolower((unsigned char)c);
    return value.find(token) != std::string::npos;
}

class RfcWebSocketClient final : public WebSocketClient {
public:
    RfcWebSocketClient(int32_t socketId, const WebSocketUrl& url, const char* protocol)
        : id_(socketId), url_(url), protocol_(protocol ? protocol : "") {
        Start();
    }
    ~RfcWebSocketClient() override { Close(); }

    int PollConnection() override {
        Advance();
        return Result();
    }

    int WaitForConnection(int timeoutMs) override {
        const int64_t end = Net_Now() + (int64_t)timeoutMs * 1000;
        for (;;) {
            Advance();
            if (Result() != CONNECTING) return Result();
            int64_t left = timeoutMs < 0 ? 50000 : (end - Net_Now()) / 1000;
            if (left <= 0) return Result();
            pollfd p{fd_, (short)(wantWrite_ ? POLLOUT : POLLIN), 0};
            poll(&p, 1, (int)(left < 50 ? left : 50));
        }
    }

    bool Send(const uint8_t* bytes, size_t length, bool text) override {
        if (lost_) Net_Log("Attempted to send packet on closed WebSocket\n");
        if (state_ != OPEN || lost_) return false;
        uint8_t mask[4];
        RandomBytes(mask, sizeof mask);
        WsFrame_Append(&out_, text ? WS_OP_TEXT : WS_OP_BINARY, bytes, length, mask);
        Flush();
        return state_ == OPEN;
    }

    bool Receive(const uint8_t** bytes, size_t* length, bool* text) override {
        Advance();
        if (state_ != OPEN) return false;
        for (;;) {
            WsFrame f;
            WsParseResult r = WsFrame_Parse(in_.data(), in_.size(), &f);
            if (r == WS_PARSE_NEED_MORE) return false;
            if (r == WS_PARSE_TOO_LARGE) {
                Lose("a frame larger than the message limit");
                in_.clear();
                return false;
            }
            uint8_t* payload = in_.data() + f.payloadOffset;
            size_t n = (size_t)f.payloadLength;
            if (f.masked) WsFrame_Unmask(payload, n, f.mask);
            bool complete = false;
            switch (f.opcode) {
            case WS_OP_CONTINUATION:
            case WS_OP_TEXT:
            case WS_OP_BINARY: {
                WsMessageAssembler::Result m = messages_.Add(f.fin, f.opcode, payload, n);
                    if (m == WsMessageAssembler::TOO_LARGE) {
                    Lose("a message larger than the limit");
                    in_.clear();
                    return false;
                }
                complete = m == WsMessageAssembler::COMPLETE;
                break;
            }
            case WS_OP_PING: {
                uint8_t mask[4];
                RandomBytes(mask, sizeof mask);
                WsFrame_Append(&out_, WS_OP_PONG, payload, n, mask);
                break;
            }
            case WS_OP_PONG: break;
            case WS_OP_CLOSE:
                Lose(nullptr);
                in_.clear();
                return false;
            default:
                Lose("an unknown opcode");
                in_.clear();
                return false;
            }
            in_.erase(in_.begin(), in_.begin() + (ptrdiff_t)f.frameSize);
            if (!lost_) Flush();
            if (complete) {
                delivered_ = messages_.message();
                *bytes = delivered_.data();
                *length = delivered_.size();
                *text = messages_.isText();
                return true;
            }
        }
        return false;
    }

    bool IsConnectionLost() override { return lost_; }

private:
    enum State { CONNECTING_TCP, TLS_HANDSHAKE, SENDING_REQUEST, READING_RESPONSE, OPEN, FAILED_STATE };

    int Result() const {
        return state_ == OPEN ? CONNECTED : state_ == FAILED_STATE ? FAILED : CONNECTING;
    }

    void Fail(const char* why) {
        if (state_ == FAILED_STATE) return;
        Net_Log("Socket(%d): WebSocket connection failed (%s)\n", id_, why);
        state_ = FAILED_STATE;
        Close();
    }

    void Lose(const char* why) {
        if (lost_) return;
        if (why) Net_Log("Socket(%d): WebSocket protocol error (%s)\n", id_, why);
        Net_Log("Socket(%d) - Lost connection to %s\n", id_, url_.host.c_str());
        lost_ = true;
    }

    void Close() {
        if (ssl_) {
            SSL_free(ssl_);
            ssl_ = nullptr;
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    void Start() {
        in_addr address;
        if (!Network_ResolveAddress(url_.host.c_str(), &address)) return Fail("host not found");
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0 || !Net_SetNonBlocking(fd_, true)) return Fail("no socket");
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(url_.port);
        to.sin_addr = address;
        if (connect(fd_, (const sockaddr*)&to, sizeof to) != 0 && errno != EINPROGRESS) return Fail(strerror(errno));
        state_ = CONNECTING_TCP;
        wantWrite_ = true;
    }

    void BuildRequest() {
        uint8_t nonce[16];
        RandomBytes(nonce, sizeof nonce);
        char key[32];
        Base64_Encode(nonce, sizeof nonce, key, sizeof key);
        expectedAccept_ = WebSocket_AcceptKey(key);
        std::string host = url_.host;
        if (!((url_.scheme == 0 && url_.port == 80) || (url_.scheme == 1 && url_.port == 443)))
            host += ":" + std::to_string(url_.port);
        std::string request = "GET " + url_.path + " HTTP/1.1\r\nHost: " + host +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                              "\r\nSec-WebSocket-Version: 13\r\n";
        if (!protocol_.empty()) request += "Sec-WebSocket-Protocol: " + protocol_ + "\r\n";
        request += "\r\n";
        out_.assign(request.begin(), request.end());
    }

    // >0 bytes, 0 nothing now, -1 the stream ended or failed.
    ssize_t RawRead(uint8_t* buffer, size_t n) {
        if (ssl_) {
            int r = SSL_read(ssl_, buffer, (int)n);
            if (r > 0) return r;
            int e = SSL_get_error(ssl_, r);
            return (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) ? 0 : -1;
        }
        ssize_t r = recv(fd_, buffer, n, MSG_DONTWAIT);
        if (r > 0) return r;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return -1;
    }

    ssize_t RawWrite(const uint8_t* buffer, size_t n) {
        if (ssl_) {
            int r = SSL_write(ssl_, buffer, (int)n);
            if (r > 0) return r;
            int e = SSL_get_error(ssl_, r);
            return (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) ? 0 : -1;
        }
        ssize_t r = send(fd_, buffer, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r >= 0) return r;
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    }

    void Flush() {
        size_t sent = 0;
        while (sent < out_.size()) {
            ssize_t n = RawWrite(out_.data() + sent, out_.size() - sent);
            if (n == 0) break;
            if (n < 0) {
                if (state_ == OPEN) Lose("the connection broke");
                else Fail("the connection broke");
                out_.clear();
                return;
            }
            sent += (size_t)n;
        }
        out_.erase(out_.begin(), out_.begin() + (ptrdiff_t)sent);
    }

    // Reads whatever is there; false when the stream ended.
    bool Fill() {
        uint8_t chunk[16384];
        for (;;) {
            ssize_t n = RawRead(chunk, sizeof chunk);
            if (n == 0) return true;
            if (n < 0) return false;
            in_.insert(in_.end(), chunk, chunk + n);
            if (state_ == READING_RESPONSE && in_.size() > WS_REQUEST_MAX) return true;
        }
    }

    void StartTls() {
        SSL_CTX* context = ClientTlsContext();
        ssl_ = context ? SSL_new(context) : nullptr;
        if (!ssl_) return Fail("no TLS");
        SSL_set_fd(ssl_, fd_);
        // A name is sent as SNI and checked against the certificate's names;
        // an address literal is checked against its addresses.
        in_addr literal;
        if (inet_pton(AF_INET, url_.host.c_str(), &literal) == 1) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), url_.host.c_str());
        } else {
            SSL_set_tlsext_host_name(ssl_, url_.host.c_str());
            SSL_set1_host(ssl_, url_.host.c_str());
        }
        SSL_set_connect_state(ssl_);
        state_ = TLS_HANDSHAKE;
    }

    void ReadResponse() {
        size_t end = std::string((const char*)in_.data(), in_.size()).find("\r\n\r\n");
        if (end == std::string::npos) {
            if (in_.size() > WS_REQUEST_MAX) Fail("response too long");
            return;
        }
        std::string head((const char*)in_.data(), end + 2);
        in_.erase(in_.begin(), in_.begin() + (ptrdiff_t)(end + 4));
        std::string upgrade, connection, accept;
        if (head.compare(0, 12, "HTTP/1.1 101") != 0) return Fail("the server did not switch protocols");
        if (!HeaderValue(head, "Upgrade", &upgrade) || !ContainsToken(upgrade, "websocket"))
            return Fail("'Upgrade' is not 'websocket'");
        if (!HeaderValue(head, "Connection", &connection) || !ContainsToken(connection, "upgrade"))
            return Fail("'Connection' does not contain 'Upgrade'");
        if (!HeaderValue(head, "Sec-WebSocket-Accept", &accept) || accept != expectedAccept_)
            return Fail("wrong 'Sec-WebSocket-Accept'");
        Net_Log("Socket(%d): WebSocket connection established\n", id_);
        state_ = OPEN;
    }

    void Advance() {
        if (state_ == CONNECTING_TCP) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 0) <= 0) return;
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) return Fail(strerror(error));
            if (url_.scheme == 1) StartTls();
            else state_ = SENDING_REQUEST;
            if (state_ == SENDING_REQUEST) BuildRequest();
        }
        if (state_ == TLS_HANDSHAKE) {
            int r = SSL_connect(ssl_);
            if (r != 1) {
                int e = SSL_get_error(ssl_, r);
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                    wantWrite_ = e == SSL_ERROR_WANT_WRITE;
                    return;
                }
                long verify = SSL_get_verify_result(ssl_);
                return Fail(verify != X509_V_OK ? X509_verify_cert_error_string(verify) : "TLS handshake failed");
            }
            state_ = SENDING_REQUEST;
            BuildRequest();
        }
        if (state_ == SENDING_REQUEST) {
            Flush();
            if (state_ != SENDING_REQUEST || !out_.empty()) {
                wantWrite_ = true;
                return;
            }
            state_ = READING_RESPONSE;
            wantWrite_ = false;
        }
        if (state_ == READING_RESPONSE) {
            if (!Fill()) return Fail("the server closed the connection");
            ReadResponse();
        }
        if (state_ == OPEN && !lost_) {
            Flush();
            if (!Fill()) Lose(nullptr);
        }
    }

    int32_t id_;
    WebSocketUrl url_;
    std::string protocol_;
    State state_ = CONNECTING_TCP;
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    bool wantWrite_ = false;
    bool lost_ = false;
    std::string expectedAccept_;
    std::vector<uint8_t> out_;
    std::vector<uint8_t> in_;
    std::vector<uint8_t> delivered_;
    WsMessageAssembler messages_;
};

}  // namespace

std::unique_ptr<WebSocketClient> WebSocketClient_Create(int32_t socketId, const WebSocketUrl& url,
                                                        const char* protocol) {
    return std::make_unique<RfcWebSocketClient>(socketId, url, protocol);
}
