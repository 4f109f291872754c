#include "runtime/files/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "runtime/core/Console.h"
#include "runtime/core/FileConsole.h"
#include "runtime/core/SystemLibrary.h"

namespace {

constexpr int kMaxWorkers = 8;
constexpr const char* kUserAgent = "Tessarine HTTP";

std::mutex g_TableMutex;                         // the two tables and the limits
std::vector<HTTP_REQ_CONTEXT_HTTP*> g_Running;   // at most kMaxWorkers
std::deque<HTTP_REQ_CONTEXT_HTTP*> g_Waiting;    // oldest first
HttpLimits g_Limits;
std::atomic<bool> g_ReportErrors{false};

// libcurl is loaded when the first request is made, not linked to the
// program: it and the libraries it links (some two dozen, for the protocols
// and TLS) would otherwise be loaded and linked at every start of a game that
// may never make a request. Its soname has named the same interface since
// 2006.
constexpr const char* kCurlLibrary = "libcurl.so.4";
#define KV_CURL_FUNCTIONS(X) \
    X(curl_global_init)      \
    X(curl_easy_init)        \
    X(curl_easy_setopt)      \
    X(curl_easy_perform)     \
    X(curl_easy_getinfo)     \
    X(curl_easy_strerror)    \
    X(curl_easy_cleanup)     \
    X(curl_slist_append)     \
    X(curl_slist_free_all)
struct CurlLibrary {
#define KV_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    KV_CURL_FUNCTIONS(KV_CURL_MEMBER)
#undef KV_CURL_MEMBER
};
CurlLibrary g_Curl;           // complete once g_CurlLoaded is set
bool g_CurlLoaded = false;    // written once, before any transfer starts
std::string g_CurlError;      // why it could not be loaded

bool LoadCurl() {
    void* library = SystemLibrary_Load(kCurlLibrary, "web requests", &g_CurlError);
    if (!library) return false;
#define KV_CURL_FIND(name)                                                                                 \
    g_Curl.name = reinterpret_cast<decltype(g_Curl.name)>(                                                 \
        SystemLibrary_Find(library, kCurlLibrary, #name, "web requests", &g_CurlError));                   \
    if (!g_Curl.name) return false;
    KV_CURL_FUNCTIONS(KV_CURL_FIND)
#undef KV_CURL_FIND
    return true;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_CurlLoaded = LoadCurl();
        if (g_CurlLoaded) g_Curl.curl_global_init(CURL_GLOBAL_DEFAULT);
        // Said once on the player's console: every request fails alike.
        else RunnerConsole.Output("%s\n", g_CurlError.c_str());
    });
}

bool HasPrefix(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    HTTP_REQ_CONTEXT_HTTP* c = (HTTP_REQ_CONTEXT_HTTP*)user;
    size_t n = size * count;
    int64_t cap;
    {
        std::lock_guard<std::mutex> lock(g_TableMutex);
        cap = g_Limits.maxBodyBytes;
    }
    if ((int64_t)(c->received.size() + n) > cap) {
        c->errorText = "response body larger than " + std::to_string(cap) + " bytes";
        return 0;  // ends the transfer with a write error
    }
    c->state.store(ASYNC_STATE_RECEIVING);
    c->received.insert(c->received.end(), (const uint8_t*)data, (const uint8_t*)data + n);
    c->bytesReceived.store((int32_t)c->received.size());
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    HTTP_REQ_CONTEXT_HTTP* c = (HTTP_REQ_CONTEXT_HTTP*)user;
    size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (HasPrefix(line.c_str(), "HTTP/")) {
        // A new response (after a redirect or an interim reply) starts over.
        c->responseHeaders.clear();
        c->contentLength.store(-1);
        return n;
    }
    size_t colon = line.find(": ");
    if (colon == std::string::npos) return n;
    std::string key = line.substr(0, colon), value = line.substr(colon + 2);
    for (const auto& h : c->responseHeaders)
        if (h.first == key) return n;
    if (strcasecmp(key.c_str(), "Content-Length") == 0) {
        char* end = nullptr;
        long long length = std::strtoll(value.c_str(), &end, 10);
        if (end != value.c_str() && length >= 0 && length <= INT32_MAX) c->contentLength.store((int32_t)length);
    }
    c->responseHeaders.emplace_back(std::move(key), std::move(value));
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return ((HTTP_REQ_CONTEXT_HTTP*)user)->abort.load() ? 1 : 0;
}

void RunTransfer(HTTP_REQ_CONTEXT_HTTP* c) {
    HttpLimits limits;
    {
        std::lock_guard<std::mutex> lock(g_TableMutex);
        limits = g_Limits;
    }
    if (!g_CurlLoaded) {
        c->errorText = g_CurlError;
        return;
    }
    const CurlLibrary& api = g_Curl;
    CURL* curl = api.curl_easy_init();
    if (!curl) {
        c->errorText = "curl_easy_init: out of memory";
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    api.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api.curl_easy_setopt(curl, CURLOPT_URL, c->url);
    api.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    api.curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.curl_easy_setopt(curl, CURLOPT_MAXREDIRS, (long)limits.maxRedirects);
    api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, (long)limits.connectTimeoutMs);
    api.curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, (long)limits.totalTimeoutMs);
    api.curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)limits.maxBodyBytes);
    api.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    api.curl_easy_setopt(curl, CURLOPT_WRITEDATA, c);
    api.curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    api.curl_easy_setopt(curl, CURLOPT_HEADERDATA, c);
    api.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, c);

    curl_slist* headers = api.curl_slist_append(nullptr, "Expect:");
    if (c->method == "POST" && c->headerText.empty())
        headers = api.curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    for (size_t at = 0; at < c->headerText.size();) {
        size_t end = c->headerText.find("\r\n", at);
        if (end == std::string::npos) end = c->headerText.size();
        if (end > at) headers = api.curl_slist_append(headers, c->headerText.substr(at, end - at).c_str());
        at = end + 2;
    }
    api.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    if (c->method == "GET" && !c->hasBody) {
        api.curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        if (c->hasBody) {
            api.curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)c->body.size());
            api.curl_easy_setopt(curl, CURLOPT_POSTFIELDS, c->body.empty() ? "" : (const char*)c->body.data());
        }
        if (c->method != "POST") api.curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, c->method.c_str());
    }
    c->state.store(c->method == "POST" && c->waitState == ASYNC_STATE_WAIT_FULL ? ASYNC_STATE_OPEN_POST
                                                                                  : ASYNC_STATE_OPEN);

    CURLcode code = api.curl_easy_perform(curl);
    long status = 0;
    if (api.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
        c->httpStatus.store((int32_t)status);
    if (code != CURLE_OK) {
        if (c->errorText.empty())
            c->errorText = std::string(api.curl_easy_strerror(code)) + (errorBuffer[0] ? ": " : "") + errorBuffer;
        c->received.clear();
        c->bytesReceived.store(0);
    }
    api.curl_slist_free_all(headers);
    api.curl_easy_cleanup(curl);
}

void Start(HTTP_REQ_CONTEXT_HTTP* c) {  // under g_TableMutex
    c->state.store(ASYNC_STATE_CREATED);
    g_Running.push_back(c);
    c->worker = std::thread([c] {
        RunTransfer(c);
        c->workerDone.store(true);
    });
}

int32_t Submit(HTTP_REQ_CONTEXT_HTTP* c, int32_t waitState) {
    int32_t id = c->id;
    c->waitState = waitState;
    std::lock_guard<std::mutex> lock(g_TableMutex);
    if ((int)g_Running.size() < kMaxWorkers) {
        Start(c);
    } else {
        c->state.store(waitState);
        g_Waiting.push_back(c);
    }
    return id;
}

}  // namespace

HTTP_REQ_CONTEXT_HTTP::HTTP_REQ_CONTEXT_HTTP(const char* url_, AsyncProcessFn process_, AsyncCleanupFn cleanup_,
                                             void* user_)
    : HTTP_REQ_CONTEXT(url_, 0, process_, cleanup_, user_, false) {}

HTTP_REQ_CONTEXT_HTTP::~HTTP_REQ_CONTEXT_HTTP() {
    {
        std::lock_guard<std::mutex> lock(g_TableMutex);
        g_Running.erase(std::remove(g_Running.begin(), g_Running.end(), this), g_Running.end());
        g_Waiting.erase(std::remove(g_Waiting.begin(), g_Waiting.end(), this), g_Waiting.end());
    }
    abort.store(true);
    if (worker.joinable()) worker.join();
}

void Http_SetLimits(const HttpLimits& limits) {
    std::lock_guard<std::mutex> lock(g_TableMutex);
    g_Limits = limits;
}

HttpLimits Http_GetLimits() {
    std::lock_guard<std::mutex> lock(g_TableMutex);
    return g_Limits;
}

bool Http_UrlIsAllowed(const char* url) { return url && (HasPrefix(url, "http://") || HasPrefix(url, "https://")); }

void Http_EnableErrorReport() { g_ReportErrors.store(true); }

int32_t Http_Get(const char* url, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user) {
    return Http_Request(url, "GET", "", nullptr, 0, process, cleanup, user, false);
}

int32_t Http_Post(const char* url, const char* body, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user) {
    if (!Http_UrlIsAllowed(url)) return -1;
    GlobalInit();
    HTTP_REQ_CONTEXT_HTTP* c = new HTTP_REQ_CONTEXT_HTTP(url, process, cleanup, user);
    c->method = "POST";
    c->hasBody = true;
    if (body) c->body.assign(body, body + std::strlen(body));
    return Submit(c, ASYNC_STATE_WAIT_POST);
}

int32_t Http_Request(const char* url, const char* method, const char* headerText, const uint8_t* body,
                     int32_t length, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user, bool noCookies) {
    if (!Http_UrlIsAllowed(url)) return -1;
    GlobalInit();
    HTTP_REQ_CONTEXT_HTTP* c = new HTTP_REQ_CONTEXT_HTTP(url, process, cleanup, user);
    c->method = method && *method ? method : "GET";
    c->headerText = headerText ? headerText : "";
    c->noCookies = noCookies;
    if (body) {
        size_t n = length < 0 ? std::strlen((const char*)body) : (size_t)length;
        c->body.assign(body, body + n);
        c->hasBody = true;
    }
    bool plainGet = std::strcmp(method ? method : "", "GET") == 0 && headerText && !*headerText && !body;
    return Submit(c, plainGet ? ASYNC_STATE_WAIT_GET : ASYNC_STATE_WAIT_FULL);
}

void Http_Poll() {
    std::vector<HTTP_REQ_CONTEXT_HTTP*> ended;
    {
        std::lock_guard<std::mutex> lock(g_TableMutex);
        for (size_t i = 0; i < g_Running.size();) {
            if (g_Running[i]->workerDone.load()) {
                ended.push_back(g_Running[i]);
                g_Running[i] = g_Running.back();
                g_Running.pop_back();
            } else {
                ++i;
            }
        }
        while ((int)g_Running.size() < kMaxWorkers && !g_Waiting.empty()) {
            HTTP_REQ_CONTEXT_HTTP* c = g_Waiting.front();
            g_Waiting.pop_front();
            Start(c);
        }
    }
    for (HTTP_REQ_CONTEXT_HTTP* c : ended) {
        c->worker.join();
        if (!c->errorText.empty() && g_ReportErrors.load()) FileConsole_Printf("HttpError:%s\n", c->errorText.c_str());
        c->state.store(ASYNC_STATE_FINISHED);
    }
}

int32_t Http_ActiveCount() {
    std::lock_guard<std::mutex> lock(g_TableMutex);
    return (int32_t)(g_Running.size() + g_Waiting.size());
}
