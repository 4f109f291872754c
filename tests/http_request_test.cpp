// HTTP transfers against a server the test runs on 127.0.0.1: the builtins'
// event payloads, the response headers, request bodies and headers as they
// arrive, the limits (time, redirects, body size, schemes), and sprites
// whose pictures are downloaded.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "support/FileLibKit.h"
#include "support/HttpTestServer.h"
#include "runtime/builtins/Function_Http.h"
#include "runtime/files/HttpRequest.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Http.h"
#include "support/GfxTestKit.h"
#include "support/SpriteTables.h"

namespace {

struct HttpEvent {
    int32_t kind = 0;
    std::map<std::string, std::string> text;
    std::map<std::string, double> number;
    std::map<std::string, std::string> headers;  // the response_headers map, read during the event
};

std::vector<HttpEvent>& Events() {
    static std::vector<HttpEvent> events;
    return events;
}

void Record(int32_t kind, const AsyncPayload& payload, void*) {
    HttpEvent e;
    e.kind = kind;
    for (const AsyncPayloadEntry& entry : payload.entries) {
        if (entry.isText) e.text[entry.key] = entry.text;
        else e.number[entry.key] = entry.number;
    }
    if (e.number.count("response_headers")) {
        DsLock lock;
        if (CDS_Map* m = DsMap_Lookup((int32_t)e.number["response_headers"]))
            for (DsHashNode* n = m->FirstNode(); n; n = m->NextNode(n))
                e.headers[RValue_ToText(&n->key)] = RValue_ToText(&n->value);
    }
    Events().push_back(std::move(e));
}

HttpTestResponse Route(const HttpTestRequest& r) {
    HttpTestResponse out;
    if (r.path == "/hello") {
        out.body = "hello world";
        out.headers = {"X-Note: first", "X-Note: second"};
    } else if (r.path == "/echo") {
        out.body = r.method + ":" + r.body;
    } else if (r.path == "/slow") {
        out.body = "late";
        out.delayMs = 3000;
    } else if (r.path == "/loop") {
        out.status = 302;
        out.reason = "Found";
        out.headers = {"Location: /loop"};
    } else if (r.path == "/elsewhere") {
        out.status = 302;
        out.reason = "Found";
        out.headers = {"Location: file:///etc/passwd"};
    } else if (r.path == "/moved") {
        out.status = 301;
        out.reason = "Moved";
        out.headers = {"Location: /hello"};
    } else if (r.path == "/big") {
        out.body.assign(4096, 'x');
    } else if (r.path == "/strip.png") {
        // 8 x 4: a red left half and a blue right half.
        uint32_t pixels[32];
        for (int i = 0; i < 32; ++i) pixels[i] = (i % 8) < 4 ? 0xFF0000FFu : 0xFFFF0000u;
        const std::vector<uint8_t> png = DataWriter::EncodePng(pixels, 8, 4);
        out.body.assign(png.begin(), png.end());
    } else if (r.path == "/bytes") {
        out.body = std::string("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    } else {
        out.status = 404;
        out.reason = "Not Found";
        out.body = "nope";
    }
    return out;
}

class HttpRequestTest : public FileLibTest {
protected:
    void SetUp() override {
        FileLibTest::SetUp();
        Events().clear();
        AsyncRequest_SetDeliveryCallback(Record, nullptr);
        saved_ = Http_GetLimits();
    }
    void TearDown() override {
        Http_SetLimits(saved_);
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        FileLibTest::TearDown();
    }

    // Runs the asynchronous stage until the final event of the request arrives.
    HttpEvent Await(double id) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            AsyncRequest_ProcessPending();
            for (const HttpEvent& e : Events())
                if (e.kind == ASYNC_EVENT_HTTP && e.number.count("id") && e.number.at("id") == id &&
                    e.number.at("status") != 1)
                    return e;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "no event for request " << id;
        return {};
    }

    // Runs the asynchronous stage until an image-loaded event (60) arrives.
    HttpEvent AwaitImage() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            AsyncRequest_ProcessPending();
            for (const HttpEvent& e : Events())
                if (e.kind == ASYNC_EVENT_FIRST) return e;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "no image-loaded event";
        return {};
    }

    HttpTestServer server_{Route};
    HttpLimits saved_;
};

TEST_F(HttpRequestTest, TextCompletionsCarryBodyStatusAndHeaders) {
    struct Case {
        const char* path;
        double httpStatus;
        const char* result;
        double status;
    } cases[] = {
        {"/hello", 200, "hello world", 0},
        {"/missing", 404, "nope", 0},
        {"/moved", 200, "hello world", 0},  // a redirect is followed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string url = server_.Url(c.path);
        Val id = LibCall("http_get", {url.c_str()});
        ASSERT_GE(id.real(), 0);
        HttpEvent e = Await(id.real());
        EXPECT_EQ(e.text["url"], url);
        EXPECT_EQ(e.text["result"], c.result);
        EXPECT_EQ(e.number["http_status"], c.httpStatus);
        EXPECT_EQ(e.number["status"], c.status);
        EXPECT_FALSE(e.number.count("contentLength"));
    }
    HttpEvent e = Await(LibCall("http_get", {server_.Url("/hello").c_str()}).real());
    EXPECT_EQ(e.headers["X-Note"], "first");  // a repeated header keeps its first value
    EXPECT_EQ(e.headers["Content-Length"], "11");
    // The headers map lives for the event only.
    EXPECT_EQ(DsMap_Lookup((int32_t)e.number["response_headers"]), nullptr);
}

TEST_F(HttpRequestTest, PostAndFullRequestsSendTheirBodiesAndHeaders) {
    HttpEvent post = Await(LibCall("http_post_string", {server_.Url("/echo").c_str(), "a=1&b=2"}).real());
    EXPECT_EQ(post.text["result"], "POST:a=1&b=2");
    EXPECT_NE(server_.Requests().back().headers.find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos);

    // A lower-case content-length of 5 cuts a 10-byte buffer body to 5 bytes and keeps its own line.
    Val map = LibCall("ds_map_create");
    LibCall("ds_map_add", {map, "content-length", 5});
    LibCall("ds_map_add", {map, "X-Token", "abc"});
    Val buffer = LibCall("buffer_create", {16, 1, 1});
    for (int i = 0; i < 10; ++i) LibCall("buffer_write", {buffer, 1, (int)'0' + i});
    HttpEvent put = Await(LibCall("http_request", {server_.Url("/echo").c_str(), "PUT", map, buffer}).real());
    EXPECT_EQ(put.text["result"], "PUT:01234");
    std::string headers = server_.Requests().back().headers;
    EXPECT_NE(headers.find("content-length: 5"), std::string::npos);
    EXPECT_NE(headers.find("X-Token: abc"), std::string::npos);

    HttpEvent text = Await(LibCall("http_request", {server_.Url("/echo").c_str(), "POST", -1, "whole text"}).real());
    EXPECT_EQ(text.text["result"], "POST:whole text");
}

TEST_F(HttpRequestTest, HeaderLineBreaksAreRefused) {
    for (const char* key : {"X-A\r\nX-Injected", "X-B"}) {
        Val map = LibCall("ds_map_create");
        LibCall("ds_map_add", {map, key, strcmp(key, "X-B") == 0 ? "v\nX-Injected: 1" : "v"});
        EXPECT_EQ(LibCall("http_request", {server_.Url("/echo").c_str(), "GET", map, ""}).real(), -1) << key;
    }
    AsyncRequest_ProcessPending();
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(HttpRequestTest, EmptyBufferBodyReceivesTheDownload) {
    Val buffer = LibCall("buffer_create", {4, 1, 1});  // a grow buffer
    Val id = LibCall("http_request", {server_.Url("/big").c_str(), "GET", -1, buffer});
    EXPECT_EQ(Buffer_GetByIndex((int32_t)buffer.real())->useCount, 1);
    HttpEvent e = Await(id.real());
    EXPECT_EQ(e.number["result"], 4096);
    EXPECT_EQ(e.number["contentLength"], 4096);
    EXPECT_EQ(e.number["sizeDownloaded"], 4096);
    EXPECT_EQ(e.number["status"], 0);
    EXPECT_EQ(Bytes(buffer.real()).substr(0, 4096), std::string(4096, 'x'));
    EXPECT_EQ(Buffer_GetByIndex((int32_t)buffer.real())->useCount, 0);
}

TEST_F(HttpRequestTest, FileDownloadLandsInTheSaveArea) {
    HttpEvent e = Await(LibCall("http_get_file", {server_.Url("/bytes").c_str(), "dl/picture.png"}).real());
    EXPECT_EQ(e.number["status"], 0);
    EXPECT_EQ(e.text["result"], ResolveSave("dl/picture.png"));
    EXPECT_EQ(Get(ResolveSave("dl/picture.png")), std::string("\x89PNG\r\n\x1a\n\0\x01\x02", 11));

    // A name that leaves the save area starts nothing.
    std::string escape = outside + "/x.bin";
    EXPECT_EQ(LibCall("http_get_file", {server_.Url("/bytes").c_str(), escape.c_str()}).real(), -1);
    EXPECT_FALSE(Exists(escape));
}

TEST_F(HttpRequestTest, FailedTransfersDeliverNothingAsSuccess) {
    HttpLimits limits = Http_GetLimits();
    limits.totalTimeoutMs = 300;
    limits.maxRedirects = 3;
    limits.maxBodyBytes = 1000;
    Http_SetLimits(limits);
    Put(ResolveSave("keep.txt"), "old");
    // Each ends for its own reason, which the error line names (the
    // transfer library's text): the slow reply is cut by the time limit,
    // not waited out, however busy the machine is.
    struct Case {
        const char* path;
        const char* builtin;
        const char* cause;
    } cases[] = {
        {"/slow", "http_get", "Timeout was reached"},          // the time limit
        {"/loop", "http_get", "redirects"},                    // a redirect loop
        {"/elsewhere", "http_get", "Unsupported protocol"},    // a redirect to another scheme
        {"/big", "http_get", "Maximum file size exceeded"},    // a body over the cap
        {"/slow", "http_get_file", "Timeout was reached"},     // a failed download leaves the old file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.builtin) + " " + c.path);
        Lines().clear();
        std::string url = server_.Url(c.path);
        Val id = std::string(c.builtin) == "http_get" ? LibCall("http_get", {url.c_str()})
                                                      : LibCall("http_get_file", {url.c_str(), "keep.txt"});
        HttpEvent e = Await(id.real());
        EXPECT_EQ(e.number["status"], -1);
        if (std::string(c.builtin) == "http_get") {
            EXPECT_EQ(e.text["result"], "");
        }
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().back().rfind("HttpError:", 0), 0u) << Lines().back();
        EXPECT_NE(Lines().back().find(c.cause), std::string::npos) << Lines().back();
    }
    EXPECT_EQ(Get(ResolveSave("keep.txt")), "old");
    int loops = 0;
    for (const HttpTestRequest& r : server_.Requests()) loops += r.path == "/loop";
    EXPECT_EQ(loops, 4);  // the first request and three redirects
}

TEST_F(HttpRequestTest, OnlyHttpAndHttpsUrlsStartRequests) {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/x", ""}) {
        EXPECT_EQ(LibCall("http_get", {url}).real(), -1) << url;
        EXPECT_EQ(LibCall("http_post_string", {url, "x"}).real(), -1) << url;
    }
    AsyncRequest_ProcessPending();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(AsyncRequest_Count(), 0);
}

TEST_F(HttpRequestTest, ConnectionFailureKeepsStatus200) {
    int port;
    {
        HttpTestServer gone(Route);
        port = gone.Port();
    }
    HttpEvent e = Await(LibCall("http_get", {("http://127.0.0.1:" + std::to_string(port) + "/").c_str()}).real());
    EXPECT_EQ(e.number["status"], -1);
    EXPECT_EQ(e.number["http_status"], 200);
}

TEST_F(HttpRequestTest, AtMostEightRunAtOnceAndWaitingOnesFollow) {
    std::vector<double> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(LibCall("http_get", {server_.Url("/hello").c_str()}).real());
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
    for (double id : ids) EXPECT_EQ(Await(id).text["result"], "hello world");
}

TEST_F(HttpRequestTest, ClearingTheListStopsRunningTransfers) {
    LibCall("http_get", {server_.Url("/slow").c_str()});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = std::chrono::steady_clock::now();
    AsyncRequest_Clear();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(Http_ActiveCount(), 0);
}

// A sprite added from an address: the index is there at once, naming an empty
// sprite; the picture arrives with the image-loaded event, which says the
// address, the sprite, the HTTP status and whether data came.
TEST_F(HttpRequestTest, ASpriteFromAnAddressFillsItsSlotWhenTheDownloadEnds) {
    SpriteTables sprites;
    HttpLimits limits = Http_GetLimits();
    limits.totalTimeoutMs = 300;
    Http_SetLimits(limits);
    struct Case {
        const char* path;
        double httpStatus, status;
        int32_t width;  // of each frame after the event; 0: the sprite stays empty
        bool decodeFails;
    } cases[] = {
        {"/strip.png", 200, 0, 4, false},  // two 4 x 4 frames
        {"/missing", 404, 0, 0, false},    // an answer, but not the picture
        {"/bytes", 200, 0, 0, true},       // a PNG signature and nothing behind it
        {"/slow", 200, -1, 0, false},      // the time limit: no data
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Events().clear();
        const std::string url = server_.Url(c.path);
        const int32_t index = Sprite_Add(url.c_str(), 2, false, false, false, false, 1, 3);
        ASSERT_GE(index, 0);
        CSprite* s = Sprite_GetByIndex(index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->frameCount, 0);
        EXPECT_EQ(std::string(Sprite_GetName(index)), "__newsprite" + std::to_string(index));
        testing::internal::CaptureStdout();
        HttpEvent e = AwaitImage();
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(e.text["filename"], url);
        EXPECT_EQ(e.number["id"], index);
        EXPECT_EQ(e.number["http_status"], c.httpStatus);
        EXPECT_EQ(e.number["status"], c.status);
        ASSERT_EQ(Sprite_GetByIndex(index), s);
        EXPECT_EQ(s->spriteIndex, index);
        if (c.width == 0) {
            EXPECT_EQ(s->frameCount, 0);
        } else {
            EXPECT_EQ(s->width, c.width);
            EXPECT_EQ(s->frameCount, 2);
            EXPECT_EQ(s->height, 4);
            EXPECT_EQ(s->xOrigin, 1);
            EXPECT_EQ(s->yOrigin, 3);
        }
        EXPECT_EQ(console.find("Failed to decode data in Sprite_Add " + url + "\n") != std::string::npos,
                  c.decodeFails)
            << console;
        EXPECT_EQ(AsyncRequest_Count(), 0);  // the request and its record are gone
        Sprite_Delete(index);
    }
}

// With the failure picture asked for, an answer other than 200 leaves the
// circle picture in the slot, and the event carries nothing.
TEST_F(HttpRequestTest, AFailedSpriteDownloadCanLeaveTheCirclePicture) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    SpriteTables sprites;
    const int32_t index = Sprite_AddFromUrl(server_.Url("/missing").c_str(), 1, 0, 0, 0, true);
    ASSERT_GE(index, 0);
    HttpEvent e = AwaitImage();
    EXPECT_TRUE(e.text.empty());
    EXPECT_TRUE(e.number.empty());
    CSprite* s = Sprite_GetByIndex(index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 64);
    EXPECT_EQ(s->height, 64);
    EXPECT_EQ(s->frameCount, 1);
    Sprite_Delete(index);
    world.Stop();
}

}  // namespace
