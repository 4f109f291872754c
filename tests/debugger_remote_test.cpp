// The remote debugger over the loopback: a host connects with the session
// token and runs commands against a small interpreted program.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/core/Support_Various.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/linux/RunnerMain.h"
#include "runtime/interpreter/VM.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/NetProtocol.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "support/GfxTestKit.h"
#include "support/RuntimeFixture.h"

namespace {

// ---- Wire helpers ----------------------------------------------------------------------

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& U64(uint64_t v) { return Raw(&v, 8); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& Raw(const void* p, size_t n) {
        b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n);
        return *this;
    }
    // A program text: its bytes and the terminator, counted.
    Bytes& Text(const std::string& s) {
        U32((uint32_t)s.size() + 1);
        Raw(s.c_str(), s.size() + 1);
        return *this;
    }
    Bytes& Add(const Bytes& o) { return Raw(o.b.data(), o.b.size()); }
};

std::vector<uint8_t> Request(uint32_t command, const Bytes& payload = Bytes(), int64_t total = -1) {
    Bytes r;
    r.U32(DEBUG_PACKET_MAGIC).U32(DEBUG_PACKET_TAG);
    r.U32(total >= 0 ? (uint32_t)total : (uint32_t)(16 + payload.b.size())).U32(command);
    r.Add(payload);
    return r.b;
}

uint32_t WordAt(const std::vector<uint8_t>& r, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= r.size()) std::memcpy(&v, r.data() + at, 4);
    return v;
}

// Walks a reply field by field; reads past its end give zeros and mark it.
struct Reader {
    const std::vector<uint8_t>& r;
    size_t at;
    bool past = false;
    uint32_t U32() { return (uint32_t)Take(4); }
    int32_t S32() { return (int32_t)Take(4); }
    uint16_t U16() { return (uint16_t)Take(2); }
    uint64_t U64() { return Take(8); }
    uint64_t Take(size_t n) {
        uint64_t v = 0;
        if (at + n > r.size()) {
            past = true;
            at = r.size();
            return 0;
        }
        std::memcpy(&v, r.data() + at, n);
        at += n;
        return v;
    }
    std::string Text() {
        uint32_t n = U32();
        if (n == 0 || at + n > r.size()) {
            past = true;
            return "";
        }
        std::string t((const char*)r.data() + at, n - 1);
        at += n;
        return t;
    }
    void Skip(size_t n) { Take(0), at = std::min(r.size(), at + n); }
    // A value record (kind word and what follows it).
    void Value() {
        uint32_t kind = U32();
        if (kind & 0x0F000000u) return;
        switch (kind & 0x0FFFFFFFu) {
            case 0: case 13: Skip(8); break;
            case 1: Text(); break;
            case 2: case 3: case 10: case 15: Skip(8); break;
            case 6: Skip(12); break;
            case 7: Skip(4); break;
            default: break;
        }
    }
    // Self or other: an instance id, or 0xFFFFFFFF and a value.
    void SelfOrOther() {
        if (U32() == 0xFFFFFFFFu) Value();
    }
};

// A debugging host on the loopback; blocking reads with a time limit.
class Host {
public:
    ~Host() { Close(); }
    bool Connect(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, (sockaddr*)&a, sizeof a) != 0) return false;
        uint8_t token[HANDSHAKE_CONNECT_TOKEN_SIZE];
        if (!ReadExact(token, sizeof token)) return false;
        Bytes answer;
        answer.U32(HANDSHAKE_CLIENT_SIG_A).U32(HANDSHAKE_CLIENT_SIG_B).U32(HANDSHAKE_CLIENT_ANSWER_SIZE).U32(0);
        Send(answer.b);
        uint8_t confirm[HANDSHAKE_SERVER_ANSWER_SIZE];
        return ReadExact(confirm, sizeof confirm);
    }
    bool Authenticate(const std::string& token) {
        Bytes t;
        t.Raw(token.data(), token.size());
        Send(Request(0, t));
        std::vector<uint8_t> ack;
        return Reply(&ack) && ack.size() == 12;
    }
    void Send(const std::vector<uint8_t>& bytes) { (void)!send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // One reply: its magic and size word, then the rest the size word names.
    bool Reply(std::vector<uint8_t>* out) {
        uint8_t head[8];
        if (!ReadExact(head, 8) || WordAt({head, head + 8}, 0) != DEBUG_PACKET_MAGIC) return false;
        uint32_t size = WordAt({head, head + 8}, 4);
        if (size < 8 || size > (64u << 20)) return false;
        out->assign(head, head + 8);
        out->resize(size);
        return ReadExact(out->data() + 8, size - 8);
    }
    std::vector<uint8_t> Ask(uint32_t command, const Bytes& payload = Bytes()) {
        Send(Request(command, payload));
        std::vector<uint8_t> r;
        EXPECT_TRUE(Reply(&r)) << "no reply to command " << command;
        return r;
    }
    // True when the runner closed the connection (within the time limit).
    bool Closed() {
        uint8_t c;
        for (;;) {
            ssize_t n = recv(fd_, &c, 1, 0);
            if (n == 0) return true;
            if (n < 0) return errno == ECONNRESET;
        }
    }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    bool ReadExact(uint8_t* p, size_t n) {
        while (n > 0) {
            ssize_t got = recv(fd_, p, n, 0);
            if (got <= 0) return false;
            p += got;
            n -= (size_t)got;
        }
        return true;
    }
    int fd_ = -1;
};

double g_Answer = 0;
void F_DbgAnswer(RValue* result, CInstance*, CInstance*, int, RValue*) { *result = RValue_Real(g_Answer); }
// Raises a script error, as a builtin given a bad argument does.
void F_DbgRaise(RValue*, CInstance*, CInstance*, int, RValue*) { Error_Raise("dbg_raise failed"); }
// Runs interpreted code from native code: a second run below the caller's.
CCode* g_Nested = nullptr;
void F_DbgNested(RValue* result, CInstance* self, CInstance* other, int, RValue*) {
    VM_Execute(g_Nested, (QVObjectBase*)self, (QVObjectBase*)other, result, nullptr, 0, nullptr);
}

// ---- Fixture ---------------------------------------------------------------------------

class RemoteDebuggerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Function_Add("dbg_answer", F_DbgAnswer, 0, 0);
        Function_Add("dbg_nested", F_DbgNested, 0, 0);
        Function_Add("dbg_raise", F_DbgRaise, 0, 0);
        VM_Init();
        savedVersion_ = g_GameHeader.majorVersion;
        g_GameHeader.majorVersion = 2;
        // The console reaches the host only once the program's modules are
        // wired (which an earlier test of this process may have done, and
        // then "Debugger connected" lands in the feed): these tests feed the
        // console by hand.
        savedConsole_ = g_ErrorContext.debuggerOutput;
        g_ErrorContext.debuggerOutput = nullptr;
        g_RemoteDebuggerConfig = RemoteDebuggerConfig();
        g_RemoteDebuggerConfig.port = 0;
        ASSERT_TRUE(RemoteDebugger_Start());
        port_ = RemoteDebugger_Port();
    }
    void TearDown() override {
        RemoteDebugger_Stop();
        g_RemoteDebuggerConfig = RemoteDebuggerConfig();
        Buffer_DeleteAll();
        DsAll_ResetTables();
        for (CCode* c : codes_) c->bytecode = nullptr;
        for (auto& b : buffers_) VMBuffer_Release(b.get());
        g_GameHeader.majorVersion = savedVersion_;
        g_ErrorContext.debuggerOutput = savedConsole_;
        RuntimeTest::TearDown();
        // The evaluation instance made the instances' shared prototype,
        // freed above with the collected heap: the next instance makes its own.
        Instance_ResetSharedPrototype();
    }

    // Runs the host's script on its own thread while this thread serves the
    // debugger, and calls `main` between services.
    void Serve(const std::function<void(Host&)>& script, const std::function<void()>& main = nullptr) {
        std::atomic<bool> done{false};
        std::thread host([&] {
            Host h;
            if (h.Connect(port_)) script(h);
            else ADD_FAILURE() << "cannot connect";
            done = true;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < until) {
            RemoteDebugger_Update();
            if (main) main();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        host.join();
        // The runner notices the host has gone before the next one comes.
        for (int i = 0; i < 2000 && RemoteDebugger_IsConnected(); ++i) {
            RemoteDebugger_Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits until the other thread (the host's or the main one) has moved
    // `phase` on to `value`.
    static void AwaitPhase(const std::atomic<int>& phase, int value) {
        while (phase != value) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The main thread's part of a test that halts in running code: once the
    // host has set phase 1, runs `code` on `self` to its end and sets phase 2.
    static std::function<void()> RunOnceAtPhase1(std::atomic<int>& phase, CCode* code, QVObjectBase* self) {
        return [&phase, code, self] {
            if (phase != 1) return;
            RValue r = RValue_Undefined();
            VM_Execute(code, self, self, &r, nullptr, 0, nullptr);
            RValue_Free(&r);
            phase = 2;
        };
    }

    static DataWriter::AssemblerNames Names() {
        DataWriter::AssemblerNames n;
        // Placeholders that only the debugger's fix-ups make right.
        n.variable = [](const std::string&) { return 4321; };
        n.function = [](const std::string&) { return 77777; };
        return n;
    }

    // Interpreted code in the code table; its code key.
    uint64_t AddCode(const std::string& src) {
        DataWriter::AssembledCode a = DataWriter::Assemble(src, DataWriter::AssemblerNames{
            [](const std::string& name) { return Variable_SlotIdForName(name.c_str()); },
            [](const std::string& name) { return Function_Find(name.c_str()); }});
        EXPECT_EQ(a.error, "");
        sites_ = a.variableSites;
        bytes_.push_back(std::make_unique<std::vector<uint8_t>>(a.Bytes()));
        buffers_.push_back(std::make_unique<VMBuffer>());
        buffers_.back()->code = bytes_.back()->data();
        buffers_.back()->length = (int32_t)bytes_.back()->size();
        int32_t position = Code_Add(position_++, 1);
        CCode* c = Code_GetByIndex(position);
        c->bytecode = buffers_.back().get();
        c->name = "gml_Script_probe";
        codes_.push_back(c);
        return (uint64_t)(position + 1) << 32;
    }

    // An expression program as the host compiles it: variables and
    // functions left for the runner to bind.
    static Bytes Program(const std::string& src, const std::vector<uint32_t>& fixups = {}) {
        DataWriter::AssembledCode a = DataWriter::Assemble(src, Names());
        EXPECT_EQ(a.error, "") << src;
        std::vector<uint8_t> code = a.Bytes();
        Bytes p;
        p.Text(src).U32((uint32_t)code.size()).Raw(code.data(), code.size());
        p.U32((uint32_t)a.variableSites.size());
        for (auto& [name, sites] : a.variableSites) {
            p.Text(name).U32((uint32_t)sites.size());
            for (int32_t s : sites) p.U32(1).U32((uint32_t)s * 4);
        }
        p.U32((uint32_t)a.functionSites.size());
        for (auto& [name, sites] : a.functionSites) {
            p.Text(name).U32((uint32_t)sites.size());
            for (int32_t s : sites) p.U32((uint32_t)s * 4);
        }
        p.U32((uint32_t)a.strings.size());
        for (const std::string& s : a.strings) p.Text(s);
        p.U32((uint32_t)fixups.size());
        for (uint32_t f : fixups) p.U32(f);
        return p;
    }

    int port_ = -1;
    int32_t savedVersion_ = 0;
    void (*savedConsole_)(const char*) = nullptr;
    int32_t position_ = 0;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> bytes_;
    std::vector<std::unique_ptr<VMBuffer>> buffers_;
    std::vector<CCode*> codes_;
    std::map<std::string, std::vector<int32_t>> sites_;  // of the code added last
};

// ---- Connection ------------------------------------------------------------------------

TEST_F(RemoteDebuggerTest, OnlyAHostWithTheTokenIsServed) {
    const std::string token = RemoteDebugger_Token();
    ASSERT_GE(token.size(), 32u);
    Serve([&](Host& h) {
        h.Send(Request(1, Bytes().U32(7).U32(0)));  // a command before the token
        EXPECT_TRUE(h.Closed());
    });
    Serve([&](Host& h) {
        EXPECT_FALSE(h.Authenticate(token.substr(1) + "x"));
        EXPECT_TRUE(h.Closed());
    });
    EXPECT_FALSE(RemoteDebugger_IsConnected());
    Serve([&](Host& h) { EXPECT_TRUE(h.Authenticate(token)); });
}

// A client that never presents the token loses the only client place within
// seconds, whether it is silent or trickles a request it never finishes, and
// one that announces more than a debugger request may hold is closed at once:
// the real host gets in.
TEST_F(RemoteDebuggerTest, ClientsWithoutTheTokenCannotKeepTheHostOut) {
    using Clock = std::chrono::steady_clock;
    const std::string token = RemoteDebugger_Token();
    std::atomic<bool> done{false};
    std::thread clients([&] {
        {
            Host big;
            ASSERT_TRUE(big.Connect(port_));
            auto start = Clock::now();
            big.Send(Bytes().U32(PACKET_MAGIC).U32(PACKET_HEADER_SIZE).U32(NET_MESSAGE_MAX).b);
            EXPECT_TRUE(big.Closed());
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        }
        for (bool trickle : {false, true}) {
            Host squatter;
            ASSERT_TRUE(squatter.Connect(port_));
            std::atomic<bool> stop{false};
            std::thread drip([&] {
                if (!trickle) return;
                squatter.Send(Request(1, Bytes(), DEBUG_PACKET_MAX));
                while (!stop) {
                    squatter.Send(std::vector<uint8_t>(64, 7));
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
            auto start = Clock::now();
            bool in = false;
            while (!in && Clock::now() - start < std::chrono::seconds(8)) {
                Host host;
                in = host.Connect(port_) && host.Authenticate(token);
                if (!in) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            stop = true;
            drip.join();
            EXPECT_TRUE(in) << (trickle ? "trickling" : "silent") << " squatter";
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
            // The host's connection has closed; the runner frees the place.
            for (int i = 0; i < 200 && RemoteDebugger_IsConnected(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        done = true;
    });
    for (auto until = Clock::now() + std::chrono::seconds(40); !done && Clock::now() < until;) {
        RemoteDebugger_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    clients.join();
}

// A host that presented the token and then went silent keeps its place
// only until another host presents the token after the idle limit; a host
// that speaks keeps it. The network clock is stepped, not waited for.
std::atomic<int64_t> g_DebugClock{0};

TEST_F(RemoteDebuggerTest, ASilentHostGivesItsPlaceToANewHostPastTheIdleLimit) {
    g_DebugClock = 1'000'000'000;
    Network_SetClock([] { return g_DebugClock.load(); });
    const std::string token = RemoteDebugger_Token();
    const Bytes status = Bytes().U32(0xABCD).U32(0);
    auto newcomerServed = [&] {
        Host b;
        return b.Connect(port_) && b.Authenticate(token);
    };
    std::atomic<bool> done{false};
    std::thread hosts([&] {
        Host a;
        ASSERT_TRUE(a.Connect(port_));
        ASSERT_TRUE(a.Authenticate(token));
        g_DebugClock += DEBUGGER_HOST_IDLE_US - 1'000'000;
        EXPECT_FALSE(newcomerServed()) << "the host is not silent long enough yet";
        EXPECT_EQ(WordAt(a.Ask(1, status), 0), DEBUG_PACKET_MAGIC);  // it speaks: its idle time starts again
        g_DebugClock += DEBUGGER_HOST_IDLE_US - 1'000'000;
        EXPECT_FALSE(newcomerServed()) << "the host spoke within the limit";
        g_DebugClock += 2'000'000;
        {
            Host wrong;  // past the limit a wrong token still takes nothing
            EXPECT_FALSE(wrong.Connect(port_) && wrong.Authenticate(token.substr(1) + "x"));
        }
        Host c;
        EXPECT_TRUE(c.Connect(port_) && c.Authenticate(token)) << "a new host takes the silent one's place";
        EXPECT_TRUE(a.Closed());
        EXPECT_EQ(WordAt(c.Ask(1, status), 0), DEBUG_PACKET_MAGIC);
        done = true;
    });
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !done && std::chrono::steady_clock::now() < until;) {
        RemoteDebugger_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hosts.join();
    Network_SetClock(nullptr);
}

TEST_F(RemoteDebuggerTest, EveryReplysSizeWordIsWhatWasSent) {
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        h.Send(Request(5));  // unknown: no reply, the connection stays
        std::vector<uint8_t> status = h.Ask(1, Bytes().U32(0xABCD).U32(0));
        EXPECT_EQ(WordAt(status, 4), status.size());
        EXPECT_EQ(WordAt(status, 8), 1u);
        EXPECT_EQ(WordAt(status, 12), 0u);       // running
        EXPECT_EQ(WordAt(status, 16), 0xABCDu);  // the echo
        std::vector<uint8_t> batch = h.Ask(19, Bytes().U32(0xFFFFFFFF));
        EXPECT_EQ(batch.size(), 16u);
        EXPECT_EQ(WordAt(batch, 12), 0xFFFFFFFFu);
        std::vector<uint8_t> two = h.Ask(19, Bytes().U32(2).U32(15).U32(15));
        EXPECT_EQ(two.size(), 16u + 4 * 4);
        std::vector<uint8_t> mouse = h.Ask(15);
        EXPECT_EQ(mouse.size(), 16u);
        EXPECT_EQ(WordAt(mouse, 12), 0xFFFFFFFFu);
        std::vector<uint8_t> data = h.Ask(2);
        EXPECT_EQ(WordAt(data, 4), data.size());
        EXPECT_EQ(WordAt(data, 12), 0x5645525Fu);
        std::vector<uint8_t> side = h.Ask(21);
        EXPECT_EQ(side.size(), 12u);
        for (std::vector<uint8_t> r : {h.Ask(11, Bytes().U32(0x7F)), h.Ask(7, Bytes().U32(1).U32(0xFFFFFFFF)),
                                       h.Ask(13, Bytes().U32(1).U32(0).U32(3).U32(0xFFFFFFFB))})
            EXPECT_EQ(WordAt(r, 4), r.size());
    });
}

// ---- Buffers ---------------------------------------------------------------------------

TEST_F(RemoteDebuggerTest, ABufferIsReadInPagesOf1024Bytes) {
    int32_t big = Buffer_Create(3000, BUFFER_FIXED, 1);
    int32_t empty = Buffer_Create(0, BUFFER_GROW, 1);
    IBuffer* b = Buffer_GetByIndex(big);
    ASSERT_TRUE(b);
    for (int32_t i = 0; i < 3000; ++i) b->data[i] = (uint8_t)(i * 7);
    struct Row {
        int32_t index;
        uint32_t page, offset, bytes;
    };
    const Row rows[] = {{big, 0, 0, 1024}, {big, 2, 2048, 952}, {big, 10, 2048, 952}, {empty, 3, 0, 0}};
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        for (const Row& row : rows) {
            std::vector<uint8_t> r = h.Ask(16, Bytes().U32(1).U32((uint32_t)row.index).U32(row.page));
            ASSERT_EQ(WordAt(r, 4), r.size());
            EXPECT_EQ(WordAt(r, 16), (uint32_t)row.index);
            EXPECT_EQ(WordAt(r, 36), row.offset) << "page " << row.page;
            EXPECT_EQ(WordAt(r, 40), row.bytes) << "page " << row.page;
            ASSERT_EQ(r.size(), 44u + row.bytes);
            for (uint32_t i = 0; i < row.bytes; ++i)
                if (r[44 + i] != (uint8_t)((row.offset + i) * 7)) {
                    ADD_FAILURE() << "byte " << row.offset + i;
                    break;
                }
        }
        std::vector<uint8_t> none = h.Ask(16, Bytes().U32(1).U32(999).U32(0));
        EXPECT_EQ(none.size(), 24u);
        EXPECT_EQ(WordAt(none, 20), 0xFFFFFFFFu);
    });
}

// ---- Breakpoints, watches and stepping -------------------------------------------------

TEST_F(RemoteDebuggerTest, AConditionalBreakpointHaltsInterpretedCodeAndSteppingResumesIt) {
    // self.hp = 6; return self.hp + 1 (the breakpoint sits on the read)
    uint64_t key = AddCode("push.d 6\nconv.d.v\npop.v.v self $hp\npush.v self $hp\npush.d 1\nconv.d.v\nadd.v.v\nret.v");
    ASSERT_EQ(sites_["hp"].size(), 2u);
    const uint64_t at = key + (uint64_t)sites_["hp"][1] * 4;  // push.v self $hp
    QVObjectBase* self = Struct_New();
    CCode* code = codes_.back();
    std::atomic<int> phase{0};
    const int32_t pausesBefore = Debug_PauseCount();
    const bool pendingBefore = g_ErrorPending;
    std::atomic<double> result{0};
    auto runCode = [&] {
        RValue r = RValue_Undefined();
        VM_Execute(code, self, self, &r, nullptr, 0, nullptr);
        result = RValue_ToReal(&r);
        RValue_Free(&r);
    };
    Serve(
        [&](Host& h) {
            ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
            Bytes condition = Program("call.i dbg_answer 0\nret.v");
            h.Send(Request(9, Bytes().U32(1).U64(at).U32(1).U32((uint32_t)condition.b.size()).Add(condition)));
            h.Ask(1, Bytes().U32(1).U32(0));
            // The condition answers 0: the code runs through.
            phase = 1;
            while (phase == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(Debug_PauseCount(), pausesBefore);
            // Now it answers 1: the code halts on the breakpoint.
            g_Answer = 1;
            phase = 3;
            std::vector<uint8_t> status;
            for (int i = 0; i < 500; ++i) {
                status = h.Ask(1, Bytes().U32(2).U32(0));
                if (WordAt(status, 12) == 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_EQ(WordAt(status, 12), 1u) << "not halted";
            // A watch sees the halted code's self: hp * 2.
            Bytes watch = Program("push.v self $hp\npush.d 2\nconv.d.v\nmul.v.v\nret.v");
            std::vector<uint8_t> w = h.Ask(10, Bytes().U32(1).U32(42).Add(watch));
            EXPECT_EQ(WordAt(w, 12), 1u);
            EXPECT_EQ(WordAt(w, 16), 42u);
            EXPECT_EQ(WordAt(w, 20), (uint32_t)VALUE_REAL);
            double twice = 0;
            if (w.size() >= 32) std::memcpy(&twice, w.data() + 24, 8);
            EXPECT_EQ(twice, 12.0);
            // A watch that fails answers the text, not a dialog.
            std::vector<uint8_t> bad = h.Ask(10, Bytes().U32(1).U32(1).Add(Program("call.i nothing_named_so 0\nret.v")));
            EXPECT_EQ(WordAt(bad, 20), (uint32_t)VALUE_STRING);
            EXPECT_NE(std::string(bad.begin(), bad.end()).find("Unable to evaluate"), std::string::npos);
            h.Send(Request(6, Bytes().U32(0)));  // step into: the code goes on
            AwaitPhase(phase, 4);
        },
        [&] {
            if (phase == 1) {
                runCode();
                phase = 2;
            } else if (phase == 3) {
                runCode();
                phase = 4;
            }
        });
    EXPECT_EQ(phase.load(), 4);
    EXPECT_EQ(result.load(), 7.0);
    EXPECT_EQ(Debug_PauseCount(), pausesBefore + 1);
    EXPECT_FALSE(RemoteDebugger_IsHalted());
    // The failed watch left the game's pending error as it was (one left
    // pending would hold back every Clean Up event until a script runs).
    EXPECT_EQ(g_ErrorPending, pendingBefore);
}

// ---- Malformed requests ----------------------------------------------------------------

TEST_F(RemoteDebuggerTest, MalformedRequestsAreRefusedWithoutHarm) {
    uint64_t key = AddCode("push.d 6\nconv.d.v\nret.v");
    const std::vector<uint8_t> code = DataWriter::Assemble("push.d 1\nconv.d.v\nret.v", Names()).Bytes();
    const uint32_t codeSize = (uint32_t)code.size();
    struct Row {
        const char* what;
        std::vector<uint8_t> request;
        bool closes;
    };
    auto watch = [&](const Bytes& program) { return Request(10, Bytes().U32(1).U32(1).Add(program)); };
    Bytes wildFixup = Program("push.d 1\nconv.d.v\nret.v", {1u << 30});
    Bytes lowFixup = Program("push.d 1\nconv.d.v\nret.v", {2});
    Bytes wildVariable;
    wildVariable.Text("x").U32(codeSize).Raw(code.data(), codeSize);
    wildVariable.U32(1).Text("hp").U32(1).U32(1).U32(codeSize - 4).U32(0).U32(0).U32(0);
    Bytes wildFunction;
    wildFunction.Text("x").U32(codeSize).Raw(code.data(), codeSize);
    wildFunction.U32(0).U32(1).Text("dbg_answer").U32(1).U32(0xFFFFFFF0).U32(0).U32(0);
    Bytes hugeCode;
    hugeCode.Text("x").U32(0xFFFFFFFF);
    for (int i = 0; i < 8; ++i) hugeCode.U32(0);
    const Row rows[] = {
        {"shorter than its header", Request(1, Bytes(), 12), true},
        {"longer than the cap", Request(1, Bytes(), (int64_t)DEBUG_PACKET_MAX + 1), true},
        {"status without its fields", Request(1, Bytes().U32(1)), false},
        {"step without its kind", Request(6), false},
        {"a count the request cannot hold", Request(7, Bytes().U32(0x7FFFFFFF)), false},
        {"a batch longer than the request", Request(19, Bytes().U32(1000).U32(15)), false},
        {"a 4 GiB condition", Request(9, Bytes().U32(1).U64(key).U32(1).U32(0xFFFFFFFF)), false},
        {"a watch fix-up past the code", watch(wildFixup), false},
        {"a watch fix-up before the code", watch(lowFixup), false},
        {"a variable reference past the code", watch(wildVariable), false},
        {"a function reference past the code", watch(wildFunction), false},
        {"a watch whose code is larger than the request", watch(hugeCode), false},
        {"a text longer than the request", Request(17, Bytes().U32(0).U32(0).U32(0).U32(0).U32(1).U32(1000)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Serve([&](Host& h) {
            ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
            h.Send(row.request);
            if (row.closes) {
                EXPECT_TRUE(h.Closed());
                return;
            }
            // Nothing came back for it: the next reply is the status.
            std::vector<uint8_t> status = h.Ask(1, Bytes().U32(0x5151).U32(0));
            EXPECT_EQ(WordAt(status, 8), 1u);
            EXPECT_EQ(WordAt(status, 16), 0x5151u);
        });
    }
    EXPECT_EQ(VM_BreakpointCount(), 0);
    // A breakpoint inside an operand or past the code is ignored; on an
    // instruction it is set.
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        Bytes set;
        set.U32(4).U64(key + 4).U32(1).U32(0).U64(key + 2).U32(1).U32(0).U64(key + 64).U32(1).U32(0);
        set.U64(key + 12).U32(1).U32(0);
        h.Send(Request(9, set));
        h.Ask(1, Bytes().U32(0).U32(0));
        EXPECT_EQ(VM_BreakpointCount(), 1);
    });
}

// ---- Halting, quitting and the switches --------------------------------------------

TEST_F(RemoteDebuggerTest, HaltHoldsTheFrameLoopAndQuitEndsTheServerAfterTheHostGoes) {
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        h.Send(Request(3));
        EXPECT_EQ(WordAt(h.Ask(1, Bytes().U32(0).U32(0)), 12), 1u);
        EXPECT_TRUE(RemoteDebugger_IsHalted());
        h.Send(Request(4));
        EXPECT_EQ(WordAt(h.Ask(1, Bytes().U32(0).U32(0)), 12), 0u);
        h.Send(Request(20));
        h.Ask(1, Bytes().U32(0).U32(0));
        EXPECT_TRUE(RemoteDebugger_IsOn());  // kept while the host stays
    });
    // The host has gone: the next service ends the server.
    RemoteDebugger_Update();
    EXPECT_FALSE(RemoteDebugger_IsOn());
    EXPECT_FALSE(RemoteDebugger_IsHalted());
}

TEST_F(RemoteDebuggerTest, TheSwitchesTurnTheDebuggerOnOnlyWithAPort) {
    struct Row {
        std::vector<std::string> tokens;
        int32_t port;
        bool wait, sound;
        int32_t ping = -1;
    };
    const Row rows[] = {
        {{"kv"}, -1, false, true},
        {{"kv", "-debugger", "6502"}, 6502, false, true},
        {{"kv", "-debuggerwait", "-debugger", "0"}, 0, true, true},
        {{"kv", "-debuggerwait"}, -1, false, true},
        {{"kv", "-debugger", "70000"}, -1, false, false},
        {{"kv", "-debugger", "12ab"}, -1, false, false},
        {{"kv", "-debugger"}, -1, false, false},
        {{"kv", "-debugger", "0", "-debuggerping", "7000"}, 0, false, true, 7000},
        {{"kv", "-debuggerping", "7000"}, -1, false, true, -1},
        {{"kv", "-debugger", "0", "-debuggerping", "x"}, 0, false, false, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Runner_ReadDebuggerSwitches(row.tokens), row.sound) << row.tokens.size();
        EXPECT_EQ(g_RemoteDebuggerConfig.port, row.port) << row.tokens.back();
        EXPECT_EQ(g_RemoteDebuggerConfig.waitForHost, row.wait) << row.tokens.back();
        EXPECT_EQ(g_RemoteDebuggerConfig.pingPort, row.ping) << row.tokens.back();
    }
}

// ---- Data structures -------------------------------------------------------------------

TEST_F(RemoteDebuggerTest, DataStructurePagesAndReplacedElements) {
    int32_t list = DsList_Create();
    for (int i = 0; i < 51; ++i) {
        RValue v = RValue_Real(i);
        DsList_Lookup(list)->Add(&v);
    }
    int32_t queue = DsQueue_Create();
    for (int i = 0; i < 3; ++i) {
        RValue v = RValue_Real(10 + i);
        DsQueue_Lookup(queue)->Enqueue(&v);
    }
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        // A list of 51 asked for whole (-1): its size and no entries.
        std::vector<uint8_t> whole = h.Ask(13, Bytes().U32(1).U32(0).U32((uint32_t)list).U32(0xFFFFFFFF));
        ASSERT_EQ(whole.size(), 16u + 12 + 8);
        EXPECT_EQ(WordAt(whole, 24), 0u);  // the start as 0
        EXPECT_EQ(WordAt(whole, 28), 51u);
        EXPECT_EQ(WordAt(whole, 32), 0u);
        // From 48: three numbers.
        std::vector<uint8_t> tail = h.Ask(13, Bytes().U32(1).U32(0).U32((uint32_t)list).U32(48));
        ASSERT_EQ(tail.size(), 16u + 12 + 8 + 3 * 12);
        double first = 0;
        std::memcpy(&first, tail.data() + 40, 8);
        EXPECT_EQ(first, 48.0);
        struct Row {
            uint32_t kind, index, position;
            uint32_t set;
        };
        const Row rows[] = {{3, (uint32_t)queue, 1, 1}, {3, (uint32_t)queue, 3, 0}, {0, (uint32_t)list, 51, 0},
                            {6, 0, 0, 0}, {0, 99, 0, 0}};
        for (const Row& row : rows) {
            Bytes text;
            text.U32(row.kind).U32(row.index).U32(row.position).U32(0).U32(1).Text("dread");
            std::vector<uint8_t> r = h.Ask(17, text);
            ASSERT_EQ(r.size(), 16u);
            EXPECT_EQ(WordAt(r, 12), row.set) << row.kind << " " << row.position;
        }
    });
    const RValue* second = &DsQueue_Lookup(queue)->items[DsQueue_Lookup(queue)->head + 1];
    ASSERT_EQ(RValue_Kind(*second), (uint32_t)VALUE_STRING);
    EXPECT_STREQ(RValue_Text(second), "dread");
}

// ---- Evaluation, errors and what the runtime tells the host -----------------------------

// A watch's value as a number, or its text when it is a string.
std::string WatchAnswer(const std::vector<uint8_t>& w) {
    if (WordAt(w, 20) == (uint32_t)VALUE_STRING) {
        Reader r{w, 24};
        return r.Text();
    }
    double d = 0;
    if (w.size() >= 32) std::memcpy(&d, w.data() + 24, 8);
    return std::to_string(d);
}

TEST_F(RemoteDebuggerTest, WatchesWithNoHaltedCodeRunOnTheDebuggersOwnInstance) {
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        // self.probe = 5; return self.probe; then, in a later watch, self.probe again.
        Bytes set = Program("push.d 5\nconv.d.v\npop.v.v self $probe\npush.v self $probe\nret.v");
        EXPECT_EQ(WatchAnswer(h.Ask(10, Bytes().U32(1).U32(1).Add(set))), std::to_string(5.0));
        Bytes read = Program("push.v self $probe\nret.v");
        EXPECT_EQ(WatchAnswer(h.Ask(10, Bytes().U32(1).U32(2).Add(read))), std::to_string(5.0));
        // A count of 0 answers only the count.
        EXPECT_EQ(h.Ask(10, Bytes().U32(0)).size(), 16u);
    });
}

// ---- The stack check of watch programs --------------------------------------------------

// The code a watch program's text assembles to (names left unbound).
std::vector<uint8_t> WatchCode(const std::string& src) {
    DataWriter::AssembledCode a = DataWriter::Assemble(src, DataWriter::AssemblerNames{
        [](const std::string&) { return 4321; }, [](const std::string&) { return 77777; }});
    EXPECT_EQ(a.error, "") << src;
    return a.Bytes();
}

TEST(WatchStackCheckTest, CodeWhoseStackItemsDisagreeIsRefusedWithWhereAndWhy) {
    struct Row {
        const char* what;
        std::string src;
        const char* why;
    };
    const Row rows[] = {
        {"two reals added as values", "push.d 1\npush.d 2\nadd.v.v\nret.v",
         "at byte 24: the instruction takes a value (.v) but the stack holds a real (.d)"},
        {"a text taken as a real", "push.ds \"dread\nconv.d.v\nret.v",
         "at byte 8: the instruction takes a real (.d) but the stack holds a text (.s)"},
        {"a value freed as a text", "push.v self $x\npopz.s\nexit.i", "takes a text (.s) but the stack holds a value"},
        {"an add with one operand", "push.d 1\nconv.d.v\nadd.v.v\nret.v", "at byte 16: stack underflow"},
        {"a branch's condition that is a value", "push.v self $x\nbt end\nend:\nexit.i",
         "the branch takes an int32 or a bool but the stack holds a value"},
        {"a branch past the end", ".word 0xB6000010\nexit.i", "at byte 0: a branch to byte 64, outside the code"},
        {"a branch into an operand", ".word 0xB6000002\npush.d 1\nconv.d.v\nret.v",
         "a branch to byte 8, inside an instruction"},
        {"a branch back", "top:\npushi.e 1\nbt top\nexit.i", "at byte 4: a branch back to byte 0: an expression has no loops"},
        {"an unknown opcode", "push.d 1\n.word 0x01000000", "at byte 12: unknown opcode 0x01"},
        {"an operand past the end", "push.d 1\nconv.d.v\n.word 0xC0000000", "at byte 16: the instruction's operand runs past the end"},
        {"paths that bring different items", "call.i dbg_answer 0\nconv.v.b\nbt yes\npush.d 1\nb done\nyes:\npush.v self $y\ndone:\nconv.d.v\nret.v",
         "at byte 40: a path brings a value (.v) where another brings a real (.d)"},
        {"a program that ends with a real", "push.d 1\nexit.i", "at byte 12: the program ends with a real (.d); it must end with one value or nothing"},
        {"a program that falls off the end with two values", "push.v self $x\npush.v self $y",
         "the program ends with a value (.v) over a value (.v)"},
        {"a return that leaves an item below its value", "push.d 1\npush.v self $x\nret.v",
         "the program ends with a value (.v) over a real (.d)"},
        {"an instance computed at run time", "push.v self $x\nconv.v.i\npush.v stack $y\nret.v",
         "the variable's instance is computed at run time"},
        {"a with block", "pushi.e -1\nconv.i.v\npushenv done\ndone:\nexit.i", "a with block cannot stand in an expression"},
        {"a swap of raw bytes", "push.v self $x\npush.v self $y\ndup.v swap 1 1\npopz.v\nret.v",
         "a swap of raw stack bytes (dup with its swap flag) cannot be checked"},
        {"a float stored", "push.f 1\npop.v.f self $x\nexit.i", "a pop cannot store type 1"},
        {"a text copied as plain bytes", "push.ds \"a\"\ndup.d 0\nexit.i", "the dup copies a text (.s) as plain bytes"},
        {"a copy that ends inside an item", "push.d 1\npush.i 2\ndup.d 0\nexit.i", "the dup's 8 bytes end inside a stack item"},
        {"a planted breakpoint word", "break\nexit.i", "the break word 0 cannot stand in an expression"},
        {"a push with no operand", ".word 0x80000000\nexit.i", "a push of a real (.d) without its operand pushes nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> code = WatchCode(row.src);
        std::string why;
        EXPECT_FALSE(VM_CheckExpression(code.data(), (int32_t)code.size(), &why));
        EXPECT_NE(why.find(row.why), std::string::npos) << why;
    }
    // Code that is not a whole number of words.
    std::vector<uint8_t> cut = WatchCode("push.d 1\nconv.d.v\nret.v");
    cut.pop_back();
    std::string why;
    EXPECT_FALSE(VM_CheckExpression(cut.data(), (int32_t)cut.size(), &why));
    EXPECT_EQ(why, "at byte 0: the code is 19 bytes, not a whole number of words");
}

TEST(WatchStackCheckTest, WhatTheHostCompilesPassesTheCheck) {
    const char* const programs[] = {
        "",
        "exit.i",
        "push.d 6\nconv.d.v\npop.v.v self $hp\npush.v self $hp\npush.d 1\nconv.d.v\nadd.v.v\nret.v",
        "call.i dbg_answer 0\nret.v",
        // an array read with the index and instance on the stack, and a stack-top struct's member
        "pushi.e -1\npushi.e 2\npush.v stack $list idx\nret.v",
        "pushi.e 2\npush.v self $list idx\nret.v",
        "push.v self $obj\npushi.e -9\npush.v stack $probe\nret.v",
        "push.v self $list\npushi.e 0\npushaf\nret.v",
        // a conditional with both branches making a value, and a short cut
        "call.i dbg_answer 0\nconv.v.b\nbf no\npush.d 1\nconv.d.v\nb done\nno:\npush.d 2\nconv.d.v\ndone:\nret.v",
        "call.i dbg_answer 0\nconv.v.b\nbf no\npush.b true\nb done\nno:\npush.b false\ndone:\nconv.b.v\nret.v",
        "push.v self $a\npush.v self $b\npush.v self $f\ncallv.v 1\nret.v",
        "push.d 4\ndup.d 0\nadd.d.d\nconv.d.v\nret.v",
        "pushi.e 7\npush.i 5\nrem.i.i\nconv.i.v\nret.v",
        "push.ds \"a\npush.ds \"b\nadd.s.s\nconv.s.v\nret.v",
        "push.v self $x\nisnullish\nbf done\npopz.v\npush.d 0\nconv.d.v\ndone:\nret.v",
        "push.d 1\npush.d 2\nset.d.d lt\nconv.b.v\nret.v",
        "ret.e",
    };
    for (const char* src : programs) {
        SCOPED_TRACE(src);
        std::vector<uint8_t> code = WatchCode(src);
        std::string why;
        EXPECT_TRUE(VM_CheckExpression(code.data(), (int32_t)code.size(), &why)) << why;
    }
}

std::string g_WatchConsole;
void CaptureWatchConsole(const char* text) { g_WatchConsole += text; }

TEST_F(RemoteDebuggerTest, ARefusedWatchAnswersUnableToEvaluateAndTheOthersRun) {
    g_ErrorContext.debuggerOutput = CaptureWatchConsole;
    g_WatchConsole.clear();
    g_Answer = 0;
    // What dbg_nested runs: read on past its error, it would set probe.
    AddCode("call.i dbg_raise 0\npopz.v\npush.d 1\nconv.d.v\npop.v.v self $probe\npush.d 0\nconv.d.v\nret.v");
    g_Nested = codes_.back();
    struct Watch {
        std::string src;
        std::string answer;
    };
    const Watch watches[] = {
        {"push.d 2\npush.d 3\nmul.d.d\nconv.d.v\nret.v", std::to_string(6.0)},
        {"push.d 1\npush.d 2\nadd.v.v\nret.v", "Unable to evaluate"},
        {"push.ds \"dread\nconv.s.v\nret.v", "dread"},
        {"push.ds \"dread\npopz.v\nexit.i", "Unable to evaluate"},
        {"call.i dbg_answer 0\nconv.v.b\nbf no\npush.d 1\nconv.d.v\nb done\nno:\npush.d 2\nconv.d.v\ndone:\nret.v",
         std::to_string(2.0)},
        {"push.d 1\nexit.i", "Unable to evaluate"},
        {"push.ds \"a\npush.ds \"b\nadd.s.s\nconv.s.v\nret.v", "ab"},
        // A text that makes no number: the conversion fails and pushes no
        // real. The run stops there: read on, the pops below would take a
        // value's second half and the real under it as a value (the real's
        // high word a text's kind) and release a pointer that never was, and
        // probe would be set to 1. The value under it is a number: a run
        // stopped at once leaves its stack as it is, and a text there would
        // stay held.
        {"push.d 0\nconv.d.v\npop.v.v self $probe\npush.d 0\nconv.d.v\nret.v", std::to_string(0.0)},
        {"push.d 2.000001907348633\npush.i 5\nconv.i.v\npush.ds \"lantern\nconv.s.d\npopz.d\npopz.v\npopz.d\n"
         "push.d 1\nconv.d.v\npop.v.v self $probe\npush.d 7\nconv.d.v\nret.v",
         "Unable to evaluate"},
        // A builtin's error stops the run where it is made pending, in the
        // watch's own code and in interpreted code the watch runs through a
        // builtin: probe stays 0.
        {"call.i dbg_raise 0\npopz.v\npush.d 1\nconv.d.v\npop.v.v self $probe\npush.d 7\nconv.d.v\nret.v",
         "Unable to evaluate"},
        {"call.i dbg_nested 0\npopz.v\npush.d 1\nconv.d.v\npop.v.v self $probe\npush.d 7\nconv.d.v\nret.v",
         "Unable to evaluate"},
        {"push.v self $probe\nret.v", std::to_string(0.0)},
    };
    Bytes request;
    request.U32((uint32_t)std::size(watches));
    for (size_t i = 0; i < std::size(watches); ++i) request.U32((uint32_t)i + 1).Add(Program(watches[i].src));
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        std::vector<uint8_t> reply = h.Ask(10, request);
        Reader r{reply, 12};
        ASSERT_EQ(r.U32(), (uint32_t)std::size(watches));
        for (size_t i = 0; i < std::size(watches); ++i) {
            SCOPED_TRACE(watches[i].src);
            ASSERT_EQ(r.U32(), (uint32_t)i + 1);
            // WatchAnswer reads a reply whose value starts at byte 20.
            std::vector<uint8_t> shaped(20, 0);
            shaped.insert(shaped.end(), reply.begin() + (ptrdiff_t)r.at, reply.end());
            EXPECT_EQ(WatchAnswer(shaped), watches[i].answer);
            r.Value();
        }
    });
    EXPECT_NE(g_WatchConsole.find("Debugger: watch 2 cannot run (at byte 24: the instruction takes a value (.v) but the "
                                  "stack holds a real (.d))"),
              std::string::npos)
        << g_WatchConsole;
    EXPECT_NE(g_WatchConsole.find("Debugger: watch 6 cannot run (at byte 12: the program ends with"), std::string::npos)
        << g_WatchConsole;
}

TEST_F(RemoteDebuggerTest, ARuntimeErrorHaltsTheGameForTheHostAndItsTextGoesOnce) {
    EXPECT_FALSE(RemoteDebugger_HaltOnError("nobody is listening"));
    std::atomic<int> phase{0};
    std::atomic<bool> halted{false};
    Serve(
        [&](Host& h) {
            ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
            phase = 1;
            ASSERT_TRUE(Debug_WaitUntilPaused(5000));
            // The variables reply ends with the error text: once, then empty.
            std::vector<uint8_t> first = h.Ask(11, Bytes().U32(0));
            EXPECT_EQ(WordAt(first, 12), 1u);
            const std::string tail = "crypt door jammed";
            ASSERT_GE(first.size(), tail.size() + 5);
            EXPECT_EQ(WordAt(first, first.size() - tail.size() - 5), tail.size() + 1);
            EXPECT_EQ(std::string(first.end() - (long)tail.size() - 1, first.end() - 1), tail);
            std::vector<uint8_t> second = h.Ask(11, Bytes().U32(0));
            EXPECT_EQ(WordAt(second, second.size() - 5), 1u);
            h.Send(Request(4));
            AwaitPhase(phase, 2);
        },
        [&] {
            if (phase != 1) return;
            halted = RemoteDebugger_HaltOnError("crypt door jammed");
            phase = 2;
        });
    EXPECT_TRUE(halted.load());
    EXPECT_FALSE(RemoteDebugger_IsHalted());
}

// The status reply's output list and console text.
struct Feeds {
    std::vector<std::pair<uint16_t, std::string>> output;
    std::string console;
};
Feeds ReadFeeds(const std::vector<uint8_t>& status) {
    Reader r{status, 20};
    uint32_t samples = r.U32();
    r.Skip((size_t)samples * 4 + 4);  // the samples and fps
    r.Skip(12);                       // memory
    Feeds f;
    uint16_t n = r.U16();
    for (uint16_t i = 0; i < n && !r.past; ++i) {
        uint16_t kind = r.U16();
        f.output.emplace_back(kind, r.Text());
    }
    f.console = r.Text();
    return f;
}

TEST_F(RemoteDebuggerTest, TheOutputListAndConsoleAreKeptOnlyWhileAHostIsConnected) {
    RemoteDebugger_AddMessage(2, "before anyone came");
    Debug_CaptureConsole("unheard\n");
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        RemoteDebugger_AddMessage(2, "Save game");
        Debug_CaptureConsole("the lantern gutters\n");
        Feeds f = ReadFeeds(h.Ask(1, Bytes().U32(0).U32(0)));
        ASSERT_EQ(f.output.size(), 1u);
        EXPECT_EQ(f.output[0].first, 2);
        EXPECT_EQ(f.output[0].second, "Save game");
        EXPECT_EQ(f.console, "the lantern gutters\n");
        // Sent once: the next status is empty.
        f = ReadFeeds(h.Ask(1, Bytes().U32(0).U32(0)));
        EXPECT_TRUE(f.output.empty());
        EXPECT_EQ(f.console, "");
        // The list holds 4096 messages; the next status takes new ones again.
        for (int i = 0; i < 4097; ++i) RemoteDebugger_AddMessage(1, "drip");
        EXPECT_EQ(ReadFeeds(h.Ask(1, Bytes().U32(0).U32(0))).output.size(), 4096u);
        RemoteDebugger_AddMessage(1, "after");
        EXPECT_EQ(ReadFeeds(h.Ask(1, Bytes().U32(0).U32(0))).output.size(), 1u);
        // A console line that does not fit is dropped whole.
        Debug_CaptureConsole(std::string(32760, 'a').c_str());
        Debug_CaptureConsole("1234567");
        Debug_CaptureConsole("123456");
        EXPECT_EQ(ReadFeeds(h.Ask(1, Bytes().U32(0).U32(0))).console.size(), 32766u);
    });
}

// ---- The call stack --------------------------------------------------------------------

TEST_F(RemoteDebuggerTest, TheVariablesReplyListsTheHaltedCodesCallers) {
    uint64_t inner = AddCode("push.d 1\nconv.d.v\nret.v");
    g_Nested = codes_.back();
    uint64_t outer = AddCode("call.i dbg_nested 0\nret.v");
    CCode* outerCode = codes_.back();
    QVObjectBase* self = Struct_New();
    RValue bag = RValue_Undefined();
    bag.kind = VALUE_ARRAY;
    bag.arr = Array_Create();
    Array_Resize(bag.arr, 2);
    bag.arr->elements[0] = RValue_Real(3);
    bag.arr->elements[1] = RValue_Real(4);
    ObjectBase_SetMemberValue(self, "bag", &bag);
    RValue_Free(&bag);
    std::atomic<int> phase{0};
    Serve(
        [&](Host& h) {
            ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
            h.Send(Request(9, Bytes().U32(1).U64(inner).U32(1).U32(0)));
            h.Ask(1, Bytes().U32(0).U32(0));
            phase = 1;
            ASSERT_TRUE(Debug_WaitUntilPaused(5000));
            std::vector<uint8_t> v = h.Ask(11, Bytes().U32(64));
            Reader r{v, 12};
            EXPECT_EQ(r.U32(), 1u);  // halted
            r.Skip(12);              // memory
            EXPECT_EQ(r.U64(), inner);
            EXPECT_EQ(r.U32(), 0u);  // at the breakpoint
            ASSERT_EQ(r.U32(), 0xFFFFFFFFu);  // self is a struct
            ASSERT_EQ(r.U32(), (uint32_t)VALUE_OBJECT);
            const uint64_t selfHandle = r.U64();
            r.S32();
            r.SelfOrOther();
            EXPECT_EQ(r.U32(), 0u);  // locals not asked for
            EXPECT_EQ(r.U32(), 0u);  // no snapshot
            EXPECT_EQ(r.U32(), 0u);  // the halted code's arguments
            EXPECT_EQ(r.U32(), 1u);  // one caller
            EXPECT_EQ(r.U64(), outer);
            EXPECT_EQ(r.U32(), 0u);  // inside the call
            EXPECT_FALSE(r.past);
            // Not asked for: the marker alone.
            std::vector<uint8_t> none = h.Ask(11, Bytes().U32(0));
            Reader n{none, 12 + 4 + 12 + 12};
            n.SelfOrOther();
            n.SelfOrOther();
            n.Skip(8);
            EXPECT_EQ(n.U32(), 0xFFFFFFFFu);
            // The handles lead to the struct's members and to the array's elements.
            std::vector<uint8_t> m = h.Ask(8, Bytes().U32(2).U64(selfHandle).U64(0));
            Reader mr{m, 12};
            EXPECT_EQ(mr.U32(), 2u);
            EXPECT_EQ(mr.U64(), selfHandle);
            ASSERT_EQ(mr.U32(), 1u);
            ASSERT_EQ(mr.U32(), 1u);
            EXPECT_EQ(mr.Text(), "bag");
            ASSERT_EQ(mr.U32(), (uint32_t)VALUE_ARRAY);
            const uint64_t bagHandle = mr.U64();
            EXPECT_EQ(mr.U64(), 0u);
            EXPECT_EQ(mr.U32(), 0u);  // handle 0 names nothing
            std::vector<uint8_t> a = h.Ask(12, Bytes().U32(2).U64(bagHandle).U32(0).U64(selfHandle).U32(0));
            Reader ar{a, 12};
            EXPECT_EQ(ar.U32(), 2u);
            EXPECT_EQ(ar.U64(), bagHandle);
            EXPECT_EQ(ar.U32(), 2u);
            EXPECT_EQ(ar.U32(), 0u);
            ASSERT_EQ(ar.U32(), 2u);
            for (double want : {3.0, 4.0}) {
                EXPECT_EQ(ar.U32(), (uint32_t)VALUE_REAL);
                uint64_t bits = ar.U64();
                double got;
                std::memcpy(&got, &bits, 8);
                EXPECT_EQ(got, want);
            }
            EXPECT_EQ(ar.U64(), selfHandle);  // a struct is not an array: length 0
            for (int i = 0; i < 3; ++i) EXPECT_EQ(ar.U32(), 0u);
            EXPECT_EQ(ar.at, a.size());
            h.Send(Request(4));
            AwaitPhase(phase, 2);
        },
        RunOnceAtPhase1(phase, outerCode, self));
    EXPECT_EQ(phase.load(), 2);
}

// A chain of script calls inside one run: each caller is read from its
// frame record, with the arguments it was called with, out to the run.
TEST_F(RemoteDebuggerTest, TheCallersOfAScriptCallChainAreListedWithTheirArguments) {
    uint64_t inner = AddCode("push.d 1\nconv.d.v\nret.v");
    Script_Add("kiv_Script_dbg_inner", codes_.back(), -1);
    const int32_t innerId = 100000 + Script_FindIndexByName("kiv_Script_dbg_inner");
    uint64_t mid = AddCode("push.d 7\nconv.d.v\ncall.i " + std::to_string(innerId) + " 1\nret.v");
    Script_Add("kiv_Script_dbg_mid", codes_.back(), -1);
    const int32_t midId = 100000 + Script_FindIndexByName("kiv_Script_dbg_mid");
    uint64_t outer = AddCode("push.d 2.5\nconv.d.v\ncall.i " + std::to_string(midId) + " 1\nret.v");
    CCode* outerCode = codes_.back();
    QVObjectBase* self = Struct_New();
    std::atomic<int> phase{0};
    auto real = [](Reader& r) {
        EXPECT_EQ(r.U32(), (uint32_t)VALUE_REAL);
        uint64_t bits = r.U64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    };
    Serve(
        [&](Host& h) {
            ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
            h.Send(Request(9, Bytes().U32(1).U64(inner).U32(1).U32(0)));
            h.Ask(1, Bytes().U32(0).U32(0));
            phase = 1;
            ASSERT_TRUE(Debug_WaitUntilPaused(5000));
            std::vector<uint8_t> v = h.Ask(11, Bytes().U32(64));
            Reader r{v, 12};
            EXPECT_EQ(r.U32(), 1u);  // halted
            r.Skip(12);              // memory
            EXPECT_EQ(r.U64(), inner);
            r.U32();
            r.SelfOrOther();
            r.SelfOrOther();
            r.U32();  // locals
            r.U32();  // snapshot
            ASSERT_EQ(r.U32(), 1u);  // the halted code's one argument
            EXPECT_EQ(real(r), 7.0);
            ASSERT_EQ(r.U32(), 2u) << "callers listed";
            EXPECT_EQ(r.U64(), mid);
            r.U32();
            r.SelfOrOther();
            r.SelfOrOther();
            ASSERT_EQ(r.U32(), 1u) << "the middle caller's arguments";
            EXPECT_EQ(real(r), 2.5);
            r.U32();  // its locals
            EXPECT_EQ(r.U64(), outer);
            EXPECT_FALSE(r.past);
            h.Send(Request(4));
            AwaitPhase(phase, 2);
        },
        RunOnceAtPhase1(phase, outerCode, self));
    EXPECT_EQ(phase.load(), 2);
}

// ---- Textures, surfaces and the game-data stream ---------------------------------------

TEST_F(RemoteDebuggerTest, TexturesAndSurfacesAreReadBackForTheHost) {
    // Without a device nothing can be read: -1 per entry.
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        std::vector<uint8_t> r = h.Ask(18, Bytes().U32(2).U32(0).U32(1).U32(3).U32(0));
        ASSERT_EQ(r.size(), 16u + 8);
        EXPECT_EQ(WordAt(r, 16), 0xFFFFFFFFu);
        EXPECT_EQ(WordAt(r, 20), 0xFFFFFFFFu);
    });
    GfxWorld world;
    GFX_START_OR_SKIP(world, 32, 32);
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    int32_t page = Texture_CreateFromData(2, 2, pixels, sizeof pixels);
    int32_t surface = Surface_Create(4, 2, -1);
    ASSERT_GE(page, 0);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(Surface_SetTarget(0, surface));
    Graphics_ClearTargets(0, 1.0f, 3);
    Quad16(0, 0, 4, 2, Rgba(255, 0, 0));
    ASSERT_TRUE(Surface_ResetTarget());
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        std::vector<uint8_t> r = h.Ask(18, Bytes().U32(3).U32((uint32_t)page).U32(1).U32((uint32_t)surface).U32(0)
                                                .U32(9999).U32(0));
        ASSERT_EQ(WordAt(r, 4), r.size());
        Reader t{r, 16};
        EXPECT_EQ(t.S32(), page);
        EXPECT_EQ(t.S32(), -1);
        EXPECT_EQ(t.U32(), 2u);
        EXPECT_EQ(t.U32(), 2u);
        ASSERT_EQ(t.U32(), 16u);
        for (uint32_t p : pixels) EXPECT_EQ(t.U32(), p);
        EXPECT_EQ(t.S32(), Surface_GetTexture(surface));
        EXPECT_EQ(t.S32(), surface);
        EXPECT_EQ(t.U32(), 4u);
        EXPECT_EQ(t.U32(), 2u);
        ASSERT_EQ(t.U32(), 32u);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(t.U32(), Rgba(255, 0, 0)) << i;
        EXPECT_EQ(t.S32(), -1);  // no surface 9999
        EXPECT_EQ(t.at, r.size());
        // Halted, the variables reply lists the pages in use and the surfaces.
        h.Send(Request(3));
        std::vector<uint8_t> v = h.Ask(11, Bytes().U32(4 | 2));
        Reader s{v, 12 + 4 + 12 + 8 + 4};
        s.Text();                         // console
        s.Skip(24 + 4);                   // data-structure counts, instances
        EXPECT_EQ(s.U32(), 38u);          // render states
        s.Skip(38 * 4);
        uint32_t pages = s.U32(), surfaces = s.U32();
        std::vector<int32_t> listed;
        for (uint32_t i = 0; i < pages; ++i) listed.push_back(s.S32());
        EXPECT_NE(std::find(listed.begin(), listed.end(), page), listed.end());
        ASSERT_EQ(surfaces, 1u);
        EXPECT_EQ(s.S32(), surface);
        EXPECT_EQ(s.S32(), Surface_GetTexture(surface));
        EXPECT_EQ(s.Text(), "");          // no error
        EXPECT_EQ(s.at, v.size());
        h.Send(Request(4));
    });
    Surface_Reset();
    Texture_FreeAll();
}

TEST_F(RemoteDebuggerTest, TheGameDataStreamListsRoomCodesAndTimelines) {
    uint64_t key = AddCode("push.d 1\nconv.d.v\nret.v");
    auto* room = new RoomData();
    room->name = "rm_crypt";
    for (int32_t id : {100007, -1}) {
        RoomInstanceData inst;
        inst.id = id;
        inst.creationCode = 0;  // the code added above
        room->instances.push_back(inst);
    }
    Room_Append(room);
    Room_Append(new RoomData());  // no name, no codes
    int32_t timeline = TimeLine_Add();
    TimeLine_GetByIndex(timeline)->AddMomentScript(30, -1);
    Serve([&](Host& h) {
        ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
        std::vector<uint8_t> d = h.Ask(2);
        ASSERT_EQ(WordAt(d, 4), d.size());
        Reader r{d, 24};
        ASSERT_EQ(r.U32(), 0x434F4445u);
        for (uint32_t n = r.U32(), i = 0; i < n; ++i) r.U32(), r.Text();
        ASSERT_EQ(r.U32(), 0x4F424A5Fu);
        EXPECT_EQ(r.U32(), 0u);  // no objects here
        ASSERT_EQ(r.U32(), 0x53435254u);
        EXPECT_EQ(r.U32(), 0u);  // nor scripts
        ASSERT_EQ(r.U32(), 0x46554E43u);
        for (uint32_t n = r.U32(), i = 0; i < n; ++i) r.Text();
        for (uint32_t n = r.U32(), i = 0; i < n; ++i) r.U32(), r.Text();
        ASSERT_EQ(r.U32(), 0x43434F44u);
        ASSERT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.Text(), "rm_crypt");
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);  // no creation code
        ASSERT_EQ(r.U32(), 1u);           // the instance with an id
        EXPECT_EQ(r.U32(), (uint32_t)codes_.back()->index);
        EXPECT_EQ(r.U64(), key);
        EXPECT_EQ(r.Text(), "<null>");    // no debug side file
        EXPECT_EQ(r.U32(), 100007u);
        EXPECT_EQ(r.Text(), "<null>");
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(r.U32(), 0u);
        ASSERT_EQ(r.U32(), 0x544D4C4Eu);
        ASSERT_EQ(r.U32(), (uint32_t)TimeLine_GetCount());
        for (int32_t i = 0; i < timeline; ++i) r.Text(), r.Skip(r.U32() * 16u);
        EXPECT_EQ(r.Text(), TimeLine_GetName(timeline));
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), 30u);
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);  // a moment without code
        EXPECT_EQ(r.U64(), 0u);
        EXPECT_EQ(r.at, d.size());
    });
    TimeLine_Reset();
    Room_Reset();
}

// ---- The debugger thread and the ping --------------------------------------------------

TEST_F(RemoteDebuggerTest, AModalDialogLeavesTheDebuggerServingTheHost) {
    // The main thread holds the frame's lock through the dialog, as a frame does.
    static Mutex frame;
    Mutex_Create(&frame, "g_pBufferMutex");
    g_DebuggerUpcalls.frameLock = [] { return &frame; };
    int32_t buffer = Buffer_Create(16, BUFFER_FIXED, 1);
    std::atomic<int> phase{0};
    Serve(
        [&](Host& h) {
            ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token()));
            phase = 1;
            AwaitPhase(phase, 2);
            // Nobody on the main thread polls now.
            EXPECT_EQ(WordAt(h.Ask(1, Bytes().U32(0x77).U32(0)), 16), 0x77u);
            std::vector<uint8_t> b = h.Ask(16, Bytes().U32(1).U32((uint32_t)buffer).U32(0));
            EXPECT_EQ(WordAt(b, 40), 16u);
            phase = 3;
            AwaitPhase(phase, 4);
        },
        [&] {
            if (phase != 1) return;
            MutexScope held(&frame);
            RemoteDebugger_DialogOpened();
            RemoteDebugger_DialogOpened();  // one thread still
            phase = 2;
            AwaitPhase(phase, 3);
            RemoteDebugger_DialogClosed();
            phase = 4;
        });
    EXPECT_EQ(phase.load(), 4);
    RemoteDebugger_DialogClosed();  // without a thread: nothing to stop
    g_DebuggerUpcalls.frameLock = nullptr;
    Mutex_Destroy(&frame);
}

TEST_F(RemoteDebuggerTest, TheRunnerIsAnnouncedUntilAHostConnects) {
    RemoteDebugger_Stop();
    int listener = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, (sockaddr*)&a, sizeof a), 0);
    socklen_t length = sizeof a;
    getsockname(listener, (sockaddr*)&a, &length);
    timeval limit{2, 0};
    setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    g_RemoteDebuggerConfig.pingPort = ntohs(a.sin_port);
    ASSERT_TRUE(RemoteDebugger_Start());
    port_ = RemoteDebugger_Port();
    RemoteDebugger_Update();
    uint8_t datagram[256];
    ssize_t n = recv(listener, datagram, sizeof datagram, 0);
    ASSERT_GE(n, 8);
    EXPECT_EQ(std::string((const char*)datagram + n - 8, 8), "VZS:Ping");
    Serve([&](Host& h) { ASSERT_TRUE(h.Authenticate(RemoteDebugger_Token())); });
    // Connected once: no more pings, however long the runner serves.
    timeval brief{0, 700000};
    setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &brief, sizeof brief);
    while (recv(listener, datagram, sizeof datagram, MSG_DONTWAIT) > 0) {
    }
    RemoteDebugger_Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    RemoteDebugger_Update();
    EXPECT_LT(recv(listener, datagram, sizeof datagram, 0), 0);
    close(listener);
}

}  // namespace
