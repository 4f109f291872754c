#include "runtime/builtins/Function_Http.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/FileConsole.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/files/HttpRequest.h"
#include "runtime/files/LoadSave.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"

namespace {

enum HttpCompletion { HTTP_TEXT, HTTP_FILE, HTTP_BUFFER };

// What a request's callbacks keep until its event is over.
struct HttpRequestRecord {
    HttpCompletion completion = HTTP_TEXT;
    std::string path;        // file completion: the resolved save-area path
    int32_t buffer = -1;     // buffer completion: the buffer receiving the body
    int32_t headerMap = -1;  // the response-headers map, made at completion
};

bool TransferFailed(HTTP_REQ_CONTEXT* context) {
    return !((HTTP_REQ_CONTEXT_HTTP*)context)->errorText.empty();
}

int32_t Http_Process(HTTP_REQ_CONTEXT* context, void* user, AsyncPayload* payload) {
    HTTP_REQ_CONTEXT_HTTP* c = (HTTP_REQ_CONTEXT_HTTP*)context;
    HttpRequestRecord* r = (HttpRequestRecord*)user;
    r->headerMap = DsMap_CreateIndex(0);
    for (const auto& h : c->responseHeaders) DsMap_AddString(r->headerMap, h.first.c_str(), h.second.c_str());
    const std::vector<uint8_t>& body = c->received;
    bool failed = TransferFailed(context);

    payload->AddNumber("id", c->id);
    payload->AddString("url", c->url ? c->url : "");
    double status = body.empty() ? -1 : 0;
    switch (r->completion) {
    case HTTP_TEXT:
        payload->AddString("result", std::string(body.begin(), body.end()).c_str());
        break;
    case HTTP_FILE: {
        // A failed transfer never replaces the file; the write itself is atomic.
        bool written = !failed && File_SaveToSaveArea(r->path.c_str(), body.data(), (int32_t)body.size());
        payload->AddString("result", r->path.c_str());
        status = written ? 0 : -1;
        break;
    }
    case HTTP_BUFFER: {
        double position = 0;
        if (IBuffer* b = Buffer_GetByIndex(r->buffer)) {
            if (!body.empty()) {
                int32_t end = Buffer_CopyMemoryIn(b, body.data(), (int32_t)body.size(), 0, -1, b->position, true,
                                                  false, false);
                if (end >= 0) b->position = end;
            }
            position = b->position;
            if (--b->useCount < 0) {
                FileConsole_Printf("Decrementing buffer ref count to less than zero\n");
                b->useCount = 0;
            }
        }
        payload->AddNumber("result", position);
        break;
    }
    }
    payload->AddNumber("http_status", c->httpStatus.load());
    payload->AddNumber("response_headers", r->headerMap);
    if (r->completion == HTTP_BUFFER) {
        payload->AddNumber("contentLength", (double)body.size());
        payload->AddNumber("sizeDownloaded", (double)body.size());
    }
    payload->AddNumber("status", status);
    return ASYNC_EVENT_HTTP;
}

void Http_Cleanup(HTTP_REQ_CONTEXT* context) {
    HttpRequestRecord* r = (HttpRequestRecord*)context->user;
    if (!r) return;
    if (r->headerMap >= 0 && DsMap_Lookup(r->headerMap)) DsMap_DestroyAt(r->headerMap);
    delete r;
    context->user = nullptr;
}

int32_t StartOrDrop(int32_t id, HttpRequestRecord* r) {
    if (id < 0) delete r;
    return id;
}

BUILTIN(F_HttpGet) {
    Http_EnableErrorReport();
    HttpRequestRecord* r = new HttpRequestRecord;
    Builtin_SetReal(result, StartOrDrop(Http_Get(Arg_GetString(args, 0), Http_Process, Http_Cleanup, r), r));
}

BUILTIN(F_HttpGetFile) {
    Http_EnableErrorReport();
    const char* url = Arg_GetString(args, 0);
    Builtin_SetReal(result, -1);
    if (!Http_UrlIsAllowed(url)) return;
    char path[FILE_PATH_CAPACITY];
    if (File_ResolveSavePath(path, sizeof path, Arg_GetString(args, 1)) != 0 || !path[0]) return;
    File_CreateFolderOfPath(path);
    HttpRequestRecord* r = new HttpRequestRecord;
    r->completion = HTTP_FILE;
    r->path = path;
    Builtin_SetReal(result, StartOrDrop(Http_Get(url, Http_Process, Http_Cleanup, r), r));
}

BUILTIN(F_HttpPostString) {
    Http_EnableErrorReport();
    HttpRequestRecord* r = new HttpRequestRecord;
    Builtin_SetReal(result, StartOrDrop(Http_Post(Arg_GetString(args, 0), Arg_GetString(args, 1), Http_Process,
                                                  Http_Cleanup, r),
                                        r));
}

BUILTIN(F_HttpRequest) {
    Http_EnableErrorReport();
    Builtin_SetReal(result, -1);
    const char* url = Arg_GetString(args, 0);
    std::string method = Arg_GetString(args, 1);
    const RValue& bodyArg = args[3];
    bool textBody = RValue_Kind(bodyArg) == VALUE_STRING && bodyArg.str && bodyArg.str->text && bodyArg.str->text[0];
    IBuffer* buffer = nullptr;
    int32_t bufferIndex = -1;
    int32_t contentLength = -1;
    if (!textBody) {
        bufferIndex = RValue_ToInt32(&bodyArg);
        buffer = Buffer_GetByIndex(bufferIndex);
        if (buffer && buffer->usedSize > 0) contentLength = buffer->usedSize;
    }
    std::string headers;
    bool cookie = false;
    if (!Http_BuildHeaderText(Arg_GetInt32(args, 2), &contentLength, &cookie, &headers)) {
        FileConsole_Printf("HttpError:header names and values may not hold line breaks\n");
        return;
    }
    if (!Http_UrlIsAllowed(url)) return;
    HttpRequestRecord* r = new HttpRequestRecord;
    int32_t id;
    if (textBody) {
        id = Http_Request(url, method.c_str(), headers.c_str(), (const uint8_t*)bodyArg.str->text, -1, Http_Process,
                          Http_Cleanup, r, cookie);
    } else if (buffer && buffer->usedSize > 0) {
        int32_t length = contentLength < 0 ? buffer->usedSize : std::min(contentLength, buffer->usedSize);
        id = Http_Request(url, method.c_str(), headers.c_str(), buffer->data, length, Http_Process, Http_Cleanup, r,
                          cookie);
    } else {
        if (buffer) {
            r->completion = HTTP_BUFFER;
            r->buffer = bufferIndex;
            ++buffer->useCount;
        }
        id = Http_Request(url, method.c_str(), headers.c_str(), nullptr, 0, Http_Process, Http_Cleanup, r, cookie);
    }
    Builtin_SetReal(result, StartOrDrop(id, r));
}

BUILTIN(F_HttpGetRequestCrossorigin) { RValue_InitStringCopy(result, ""); }

BUILTIN(F_HttpSetRequestCrossorigin) {}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool Http_BuildHeaderText(int32_t map, int32_t* contentLength, bool* cookie, std::string* text) {
    text->clear();
    DsLock lock;
    CDS_Map* m = DsMap_Lookup(map);
    if (!m) return true;
    const DsMapEntries entries(m);
    for (const DsHashNode* n = entries.begin(); n != entries.end(); ++n) {
        std::string key = RValue_ToText(&n->key), value = RValue_ToText(&n->value);
        if (HasLineBreak(key) || HasLineBreak(value)) return false;
        bool stringKey = RValue_Kind(n->key) == VALUE_STRING;
        if (stringKey && strcasecmp(key.c_str(), "Content-Length") == 0) {
            int32_t length = RValue_ToInt32(&n->value);
            *contentLength = *contentLength < 0 ? length : std::min(*contentLength, length);
        }
        if (stringKey && strcasecmp(key.c_str(), "Cookie") == 0) *cookie = true;
    }
    for (const DsHashNode* n = entries.begin(); n != entries.end(); ++n) {
        std::string key = RValue_ToText(&n->key);
        std::string value = key == "Content-Length" ? std::to_string(*contentLength) : RValue_ToText(&n->value);
        *text += key + ": " + value + "\r\n";
    }
    return true;
}

void Http_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"http_get", F_HttpGet, 1},
        {"http_get_file", F_HttpGetFile, 2},
        {"http_post_string", F_HttpPostString, 2},
        {"http_request", F_HttpRequest, 4},
        {"http_get_request_crossorigin", F_HttpGetRequestCrossorigin, 0},
        {"http_set_request_crossorigin", F_HttpSetRequestCrossorigin, 1},
    };
    Function_AddTable(kBuiltins);
}
