// HTTP transfers: entries of the asynchronous request list that a worker
// thread fills.
//
// Http_Get, Http_Post and Http_Request create the entry at the front of the
// list and hand it to a worker; at most eight run at once, later ones wait
// (states 8, 9, 10) and start, oldest first, as workers finish. The worker
// runs the whole transfer and writes only the entry's HTTP fields and
// counters; the main thread's asynchronous stage (Http_Poll, called by
// AsyncRequest_ProcessPending) joins ended workers and marks their entries
// finished, so the process callback reads a transfer that is over.
//
// Transfers are held to the limits below: only http and https (also when
// redirected), TLS peers and host names verified, a connect and a total
// time-out, at most a few redirects, and a cap on the body. A transfer that
// breaks a limit or fails in any other way ends with its error text set and
// its body dropped, so nothing cut short is delivered as a whole response.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/files/AsyncRequest.h"

struct HttpLimits {
    int64_t connectTimeoutMs = 10000;
    int64_t totalTimeoutMs = 120000;
    int32_t maxRedirects = 5;
    int64_t maxBodyBytes = 64ll << 20;
};
void Http_SetLimits(const HttpLimits& limits);
HttpLimits Http_GetLimits();

// One transfer. The fields below the base belong to the worker while it
// runs and to the main thread once the entry is finished.
struct HTTP_REQ_CONTEXT_HTTP : HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT_HTTP(const char* url, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user);
    ~HTTP_REQ_CONTEXT_HTTP() override;  // stops and joins a worker still running

    std::string method;                 // "GET", "POST" or the script's method
    std::string headerText;             // request header lines, each ending in CR LF
    std::vector<uint8_t> body;          // the request body
    bool hasBody = false;               // sent even when empty
    bool noCookies = false;             // the script supplied its own Cookie header
    int32_t waitState = 0;              // the waiting state while no worker is free
    std::vector<uint8_t> received;      // the response body
    // Response headers in arrival order, the first value of each name only
    // (of the last response when redirects were followed).
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    std::string errorText;              // empty while nothing failed
    std::thread worker;
    std::atomic<bool> workerDone{false};
    std::atomic<bool> abort{false};
};

// Each starts a transfer and returns its entry's id; -1 (and no entry) for a
// URL that is not http:// or https://.
int32_t Http_Get(const char* url, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user);
int32_t Http_Post(const char* url, const char* body, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user);
// length < 0: body is a zero-terminated text; body null: no body.
int32_t Http_Request(const char* url, const char* method, const char* headerText, const uint8_t* body,
                     int32_t length, AsyncProcessFn process, AsyncCleanupFn cleanup, void* user, bool noCookies);

bool Http_UrlIsAllowed(const char* url);  // begins with "http://" or "https://"
// Once set, a transfer that ends with an error prints "HttpError:<text>".
void Http_EnableErrorReport();
// Joins ended workers, finishes their entries and starts waiting ones.
void Http_Poll();
// Transfers running or waiting.
int32_t Http_ActiveCount();
