// Fuzz target for byte streams from outside: HTTP responses and the Ogg
// stream reader. The first byte picks the reader (its value % 4):
//   0-2  an HTTP response: the rest is what a server on 127.0.0.1 (run by
//        this target) answers to a request, whole, before it closes the
//        connection; the request is http_get (0, the text completion),
//        http_get_file (1, the file completion) or http_request into an
//        empty buffer (2, the buffer completion). The event's payload and
//        its response header map are read back. Redirects are not followed,
//        so no request leaves the machine;
//   3    Ogg Vorbis data: the second byte says how the rest makes it (even:
//        the rest is the data; odd: edits, fuzzsetup::Edited, to the tests'
//        own Ogg file), then it is probed as a sound is at load and decoded
//        block by block as a stream is played (looping when the second byte
//        has its second bit), at most 64 blocks.
// No input may crash or leak.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/builtins/Function_Http.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/files/HttpRequest.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "fuzz/FuzzSetup.h"

namespace {

void Quiet(const char*) {}

int g_Listener = -1;
int g_Port = 0;
std::vector<uint8_t> g_Ogg;

bool Init() {
    fuzzsetup::SilenceOutput();
    fuzzsetup::UseMemorySaveArea();
    Error_SetReporter(Quiet);
    // Requests go to 127.0.0.1 straight, never through a proxy.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        ::unsetenv(name);
    HttpLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 5000;
    limits.maxRedirects = 0;
    limits.maxBodyBytes = 1 << 20;
    Http_SetLimits(limits);
    Http_RegisterBuiltins();
    g_Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (g_Listener < 0 || bind(g_Listener, (sockaddr*)&a, sizeof a) != 0 || listen(g_Listener, 4) != 0 ||
        getsockname(g_Listener, (sockaddr*)&a, &length) != 0)
        return false;
    g_Port = ntohs(a.sin_port);
    g_Ogg = fuzzsetup::ReadFile(KV_SOURCE_DIR "/tests/data/sound_engine_loop.ogg");
    return !g_Ogg.empty();
}

// Serves one connection: reads the request's head, answers the bytes, closes.
void Serve(const std::vector<uint8_t>& response) {
    pollfd waiting{g_Listener, POLLIN, 0};
    if (poll(&waiting, 1, 10000) <= 0) return;  // the request never came
    int c = accept(g_Listener, nullptr, nullptr);
    if (c < 0) return;
    timeval limit{2, 0};
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head;
    char piece[2048];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        ssize_t n = recv(c, piece, sizeof piece, 0);
        if (n <= 0) break;
        head.append(piece, (size_t)n);
    }
    for (size_t sent = 0; sent < response.size();) {
        ssize_t n = send(c, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += (size_t)n;
    }
    shutdown(c, SHUT_WR);
    close(c);
}

struct Outcome {
    bool ended = false;
};

void OnEvent(int32_t kind, const AsyncPayload& payload, void* user) {
    const AsyncPayloadEntry* status = payload.Find("status");
    if (kind != ASYNC_EVENT_HTTP || !status || status->number == 1) return;
    // The header map lives for the event: read it as a script would.
    if (const AsyncPayloadEntry* headers = payload.Find("response_headers")) {
        DsLock lock;
        if (CDS_Map* m = DsMap_Lookup((int32_t)headers->number))
            for (DsHashNode* n = m->FirstNode(); n; n = m->NextNode(n)) RValue_ToText(&n->value);
    }
    static_cast<Outcome*>(user)->ended = true;
}

double CallBuiltin(const char* name, std::vector<RValue> args) {
    std::vector<RValue*> cells;
    for (RValue& a : args) cells.push_back(&a);
    RValue result = RValue_Undefined();
    Function_CallBuiltin(nullptr, nullptr, &result, (int)args.size(), Function_Find(name), cells.data());
    for (RValue& a : args) RValue_Free(&a);
    const double id = result.kind == VALUE_REAL ? result.real : -1;
    RValue_Free(&result);
    return id;
}

RValue Text(const std::string& s) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, s.c_str());
    return v;
}

void Fetch(int how, const std::vector<uint8_t>& response) {
    std::thread server(Serve, response);
    Outcome outcome;
    AsyncRequest_SetDeliveryCallback(OnEvent, &outcome);
    const std::string url = "http://127.0.0.1:" + std::to_string(g_Port) + "/fuzz";
    int32_t buffer = -1;
    double id = -1;
    if (how == 0) {
        id = CallBuiltin("http_get", {Text(url)});
    } else if (how == 1) {
        id = CallBuiltin("http_get_file", {Text(url), Text("downloads/fetched.bin")});
    } else {
        buffer = Buffer_Create(16, BUFFER_GROW, 1);
        id = CallBuiltin("http_request", {Text(url), Text("GET"), RValue_Real(-1), RValue_Real(buffer)});
    }
    if (id < 0) std::abort();
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !outcome.ended && std::chrono::steady_clock::now() < until;) {
        AsyncRequest_ProcessPending();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    server.join();
    AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
    if (!outcome.ended) std::abort();  // a transfer that never ends
    if (buffer >= 0) Buffer_DeleteByIndex(buffer);
    DsAll_ResetTables();
}

void Decode(const std::vector<uint8_t>& bytes, bool loop) {
    cAudio_Sound sound;
    sound.compressed = true;
    sound.compressedData = bytes.data();
    sound.compressedLength = (uint32_t)bytes.size();
    Ogg_ProbeSound(&sound, "fuzz");
    OggErrorSink sink;
    SOggChannel channel;
    channel.memData = bytes.data();
    channel.memSize = (uint32_t)bytes.size();
    channel.memory = static_cast<uint8_t*>(MemoryManager_Alloc(2 * OGG_BLOCK_BYTES));
    if (!channel.OpenMemory(&sink)) return;
    for (int block = 0; block < 64 && channel.DecodeBlock(&sink, 0, loop) > 0; ++block) {
    }
    sink.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Init();
    if (!ready) std::abort();
    if (size < 1 || size > (1u << 20)) return 0;
    const int reader = data[0] % 4;
    if (reader < 3) {
        Fetch(reader, std::vector<uint8_t>(data + 1, data + size));
        return 0;
    }
    if (size < 2) return 0;
    const std::vector<uint8_t> bytes = data[1] & 1 ? fuzzsetup::Edited(g_Ogg, data + 2, size - 2)
                                                   : std::vector<uint8_t>(data + 2, data + size);
    Decode(bytes, (data[1] & 2) != 0);
    return 0;
}
