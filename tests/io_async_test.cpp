// The asynchronous request list: entries queued from any thread are
// delivered by the next frame's processing, in order, exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "runtime/files/AsyncRequest.h"

namespace {
struct Delivered {
    int32_t kind;
    AsyncPayload payload;
};

std::vector<Delivered> g_Delivered;
std::vector<int32_t> g_ReleasedBuffers;

void Record(int32_t kind, const AsyncPayload& payload, void*) { g_Delivered.push_back({kind, payload}); }

class IoAsync : public ::testing::Test {
protected:
    void SetUp() override {
        AsyncRequest_Clear();
        g_Delivered.clear();
        g_ReleasedBuffers.clear();
        AsyncRequest_SetDeliveryCallback(Record, nullptr);
        AsyncRequest_SetBufferReleaser([](int32_t index) { g_ReleasedBuffers.push_back(index); });
    }
    void TearDown() override {
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        AsyncRequest_SetBufferReleaser(nullptr);
    }

    static AsyncPayload Event(const char* type, double id) {
        AsyncPayload p;
        p.AddString("type", type);
        p.AddNumber("id", id);
        return p;
    }
};
}  // namespace

TEST_F(IoAsync, QueuedEventsArriveInTheNextFrameInOrder) {
    HttpRequest_CreateAsyncEvent(Event("gamepad discovered", 0), ASYNC_EVENT_SYSTEM);
    HttpRequest_CreateAsyncEvent(Event("video_start", 1), ASYNC_EVENT_SOCIAL);
    EXPECT_TRUE(g_Delivered.empty());
    EXPECT_EQ(AsyncRequest_Count(), 2);

    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 2u);
    EXPECT_EQ(g_Delivered[0].kind, ASYNC_EVENT_SYSTEM);
    EXPECT_EQ(g_Delivered[0].payload.Find("type")->text, "gamepad discovered");
    EXPECT_TRUE(g_Delivered[0].payload.Find("type")->isText);
    EXPECT_EQ(g_Delivered[1].kind, ASYNC_EVENT_SOCIAL);
    EXPECT_EQ(g_Delivered[1].payload.Find("id")->number, 1.0);
    EXPECT_EQ(AsyncRequest_Count(), 0);

    AsyncRequest_ProcessPending();
    EXPECT_EQ(g_Delivered.size(), 2u);  // delivered once
}

TEST_F(IoAsync, EventsQueuedWhileDeliveringWaitForTheNextFrame) {
    AsyncRequest_SetDeliveryCallback(
        [](int32_t kind, const AsyncPayload& payload, void*) {
            g_Delivered.push_back({kind, payload});
            if (g_Delivered.size() == 1) HttpRequest_CreateAsyncEvent(Event("follow-up", 2), ASYNC_EVENT_DIALOG);
        },
        nullptr);
    HttpRequest_CreateAsyncEvent(Event("first", 1), ASYNC_EVENT_DIALOG);
    AsyncRequest_ProcessPending();
    EXPECT_EQ(g_Delivered.size(), 1u);
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 2u);
    EXPECT_EQ(g_Delivered[1].payload.Find("type")->text, "follow-up");
}

TEST_F(IoAsync, EntriesFromManyThreadsAreEachDeliveredOnce) {
    const int threads = 4, each = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &finished] {
            for (int i = 0; i < each; ++i) HttpRequest_CreateAsyncEvent(Event("w", t * each + i), ASYNC_EVENT_SAVE_LOAD);
            ++finished;
        });
    // Frames run while the workers queue.
    while (finished.load() < threads) AsyncRequest_ProcessPending();
    for (auto& w : workers) w.join();
    AsyncRequest_ProcessPending();
    std::set<double> ids;
    for (const Delivered& d : g_Delivered) ids.insert(d.payload.Find("id")->number);
    EXPECT_EQ(g_Delivered.size(), (size_t)(threads * each));
    EXPECT_EQ(ids.size(), (size_t)(threads * each));
}

TEST_F(IoAsync, BufferOfAQueuedEventIsReleasedAfterIt) {
    AsyncRequest_QueueTriple(Event("audiogroup_load", 3), 17, ASYNC_EVENT_SAVE_LOAD);
    AsyncRequest_QueueTriple(Event("no buffer", 4), -1, ASYNC_EVENT_SAVE_LOAD);
    AsyncRequest_QueueTriple(Event("below 60", 5), 18, 12);  // not an asynchronous event kind
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 2u);
    EXPECT_EQ(g_ReleasedBuffers, (std::vector<int32_t>{17, 18}));
}

namespace {
int g_CleanedUp = 0;
int32_t ProcessHttp(HTTP_REQ_CONTEXT* context, void*, AsyncPayload* payload) {
    payload->AddNumber("id", context->id);
    payload->AddNumber("http_status", context->httpStatus.load());
    payload->AddString("result", std::string((char*)context->buffer, context->bytesReceived.load()).c_str());
    return ASYNC_EVENT_HTTP;
}
void CleanupHttp(HTTP_REQ_CONTEXT*) { ++g_CleanedUp; }
}  // namespace

TEST_F(IoAsync, RequestsReportProgressThenTheirResult) {
    g_CleanedUp = 0;
    auto* request = new HTTP_REQ_CONTEXT("http://example.invalid/x", 16, ProcessHttp, CleanupHttp, nullptr, false);
    EXPECT_EQ(request->buffer[0], 0xFF);
    EXPECT_EQ(request->contentLength.load(), -1);
    AsyncRequest_ProcessPending();
    EXPECT_TRUE(g_Delivered.empty());  // created, nothing received yet

    std::memcpy(request->buffer, "body", 4);
    request->bytesReceived = 4;
    request->state = ASYNC_STATE_RECEIVING;
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 1u);
    const AsyncPayload& progress = g_Delivered[0].payload;
    EXPECT_EQ(g_Delivered[0].kind, ASYNC_EVENT_HTTP);
    EXPECT_EQ(progress.Find("status")->number, 1.0);
    EXPECT_EQ(progress.Find("url")->text, "http://example.invalid/x");
    EXPECT_EQ(progress.Find("contentLength")->number, -1.0);
    EXPECT_EQ(progress.Find("sizeDownloaded")->number, 4.0);

    request->state = ASYNC_STATE_FINISHED;
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 2u);
    EXPECT_EQ(g_Delivered[1].payload.Find("result")->text, "body");
    EXPECT_EQ(g_Delivered[1].payload.Find("http_status")->number, 200.0);
    EXPECT_EQ(g_CleanedUp, 1);
    EXPECT_EQ(AsyncRequest_Count(), 0);
}

TEST_F(IoAsync, InactiveAndRemovedEntriesAreNotDelivered) {
    auto* idle = new HTTP_REQ_CONTEXT(nullptr, 0, ProcessHttp, nullptr, nullptr, true, ASYNC_STATE_FINISHED);
    idle->active = false;
    auto* gone = new HTTP_REQ_CONTEXT(nullptr, 0, ProcessHttp, nullptr, nullptr, true, ASYNC_STATE_FINISHED);
    EXPECT_NE(idle->id, gone->id);
    Http_RemoveRequest(gone);
    AsyncRequest_ProcessPending();
    EXPECT_TRUE(g_Delivered.empty());
    EXPECT_EQ(AsyncRequest_Count(), 1);
}
