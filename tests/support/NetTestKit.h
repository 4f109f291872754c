// Networking tests: the network builtins called by name, the events they
// post, the console lines they print, a clock the test steps, and plain
// POSIX peers on 127.0.0.1.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "ErrorCapture.h"
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Support_Various.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/network/Network.h"
#include "runtime/network/Rely.h"
#include "runtime/network/qvServer.h"
#include "runtime/network/qvSocket.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"

// One delivered networking event: its keys in order, and the bytes of its buffer.
struct NetEvent {
    int32_t kind = 0;
    AsyncPayload payload;
    std::vector<uint8_t> bytes;
    double Num(const char* key) const {
        const AsyncPayloadEntry* e = payload.Find(key);
        return e ? e->number : -999;
    }
    std::string Text(const char* key) const {
        const AsyncPayloadEntry* e = payload.Find(key);
        return e ? e->text : "";
    }
    std::string Body() const { return std::string(bytes.begin(), bytes.end()); }
};

class NetTest : public ::testing::Test {
protected:
    static std::vector<NetEvent>& Events() {
        static std::vector<NetEvent> e;
        return e;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> l;
        return l;
    }
    // The network clock: real time plus what the test has stepped it by.
    static int64_t& Clock() {
        static int64_t offset = 0;
        return offset;
    }

    void SetUp() override {
        Function_Reset();
        Network_RegisterBuiltins();
        Rely_Reset();
        AsyncRequest_Clear();
        Events().clear();
        Lines().clear();
        Clock() = 0;
        Network_SetClock([] { return Timing_Time() + Clock(); });
        Network_SetLogSink([](const char* line) { Lines().push_back(line); });
        AsyncRequest_SetDeliveryCallback(Deliver, nullptr);
        AsyncRequest_SetBufferReleaser(Buffer_DeleteByIndex);
        g_network_connect_timeout = 5000;  // a failing wait fails the test, not the run
        g_network_async_connect = false;
    }
    void TearDown() override {
        g_network_connect_timeout = 50000;
        Network_Shutdown();
        Rely_Reset();
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        AsyncRequest_SetBufferReleaser(nullptr);
        Network_SetClock(nullptr);
        Network_SetLogSink(nullptr);
        Buffer_DeleteAll();
        Function_Reset();
    }

    static void Deliver(int32_t kind, const AsyncPayload& payload, void*) {
        NetEvent e;
        e.kind = kind;
        e.payload = payload;
        if (const AsyncPayloadEntry* b = payload.Find("buffer"))
            if (IBuffer* buffer = Buffer_GetByIndex((int32_t)b->number)) e.bytes.assign(buffer->data, buffer->data + buffer->size);
        Events().push_back(e);
    }

    // A builtin by name with numbers and texts.
    struct Arg {
        double number = 0;
        const char* text = nullptr;
        Arg(double n) : number(n) {}
        Arg(int n) : number(n) {}
        Arg(const char* t) : text(t) {}
    };
    static RValue CallRaw(const char* name, std::initializer_list<Arg> args) {
        int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        std::vector<RValue> values;
        for (const Arg& a : args) {
            RValue v = RValue_Real(a.number);
            if (a.text) RValue_InitStringCopy(&v, a.text);
            values.push_back(v);
        }
        std::vector<RValue*> pointers;
        for (RValue& v : values) pointers.push_back(&v);
        RValue result = RValue_Undefined();
        Function_CallBuiltin(nullptr, nullptr, &result, (int)pointers.size(), index, pointers.data());
        for (RValue& v : values) RValue_Free(&v);
        return result;
    }
    static double Call(const char* name, std::initializer_list<Arg> args) {
        RValue r = CallRaw(name, args);
        double d = r.real;
        RValue_Free(&r);
        return d;
    }

    // Runs network frames until the predicate holds or two seconds pass.
    static bool Pump(const std::function<bool()>& done, int ms = 2000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            Network_Update();
            AsyncRequest_ProcessPending();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    static void PumpFor(int ms) {
        Pump([] { return false; }, ms);
    }
    static std::vector<NetEvent> EventsOfType(int type) {
        std::vector<NetEvent> out;
        for (const NetEvent& e : Events())
            if (e.Num("type") == type) out.push_back(e);
        return out;
    }
    static bool Logged(const std::string& text) {
        for (const std::string& l : Lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    static int32_t BufferOf(const std::string& bytes) {
        int32_t index = Buffer_Create((int32_t)bytes.size(), BUFFER_FIXED, 1);
        if (!bytes.empty()) std::memcpy(Buffer_GetByIndex(index)->data, bytes.data(), bytes.size());
        return index;
    }
    // The local port of a slot's socket (its server's listening socket for a server).
    static int LocalPort(int32_t id) {
        SocketSlot* slot = SocketTable_Slot(id);
        qvSocket* s = slot->socket ? slot->socket : slot->server->listening;
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(s->handle, (sockaddr*)&a, &n);
        return ntohs(a.sin_port);
    }

    static std::string Packet(const std::string& payload) {
        std::string p(12, '\0');
        Net_WriteU32((uint8_t*)&p[0], PACKET_MAGIC);
        Net_WriteU32((uint8_t*)&p[4], PACKET_HEADER_SIZE);
        Net_WriteU32((uint8_t*)&p[8], (uint32_t)payload.size());
        return p + payload;
    }
    static std::string Words(std::initializer_list<uint32_t> words) {
        std::string out;
        for (uint32_t w : words) {
            uint8_t b[4];
            Net_WriteU32(b, w);
            out.append((const char*)b, 4);
        }
        return out;
    }
};

// A plain blocking TCP peer on 127.0.0.1.
struct RawPeer {
    int fd = -1;
    explicit RawPeer(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~RawPeer() {
        if (fd >= 0) close(fd);
    }
    void Send(const std::string& bytes) const { ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size()); }
    // What arrives within ms (the caller pumps the runtime meanwhile).
    std::string Take() const {
        std::string out;
        char chunk[4096];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return out;
            ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n <= 0) return out;
            out.append(chunk, (size_t)n);
        }
    }
    // True once the runtime has closed its end.
    bool Closed() const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char c;
        return recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }
};
