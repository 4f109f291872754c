// The job-worker pool: how many workers, where a job goes, a queue that
// grows without losing order, and jobs run on named worker threads.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/core/JobWorkerPool.h"
#include "runtime/core/PlatformThread.h"

namespace {

void Count(void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }
void Nothing(void*) {}

TEST(RunMainJobs, OneWorkerPerProcessorLessTwoAndAtLeastOne) {
    struct Case {
        int32_t processors, workers;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {16, 14}};
    for (const Case& c : cases) EXPECT_EQ(JobWorkerPool_WorkerCount(c.processors), c.workers) << c.processors;
}

// A process pinned to a few cores (a CI machine's two, a benchmark's one)
// sizes its pool by them, not by the machine's processors.
TEST(RunMainJobs, APinnedProcessSizesItsPoolByTheCoresItMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(PlatformThread_UsableProcessors(), CPU_COUNT(&all));
    for (int pinned : {1, 4}) {
        if (pinned > CPU_COUNT(&all)) continue;
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < pinned; ++cpu)
            if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &few), ++kept;
        int32_t usable = 0;
        size_t workers = 0;
        // On a thread of its own, so that the test program keeps its cores.
        std::thread([&] {
            if (sched_setaffinity(0, sizeof few, &few) != 0) return;
            usable = PlatformThread_UsableProcessors();
            JobWorkerPool pool;
            JobWorkerPool_Init(&pool);
            workers = pool.workers.size();
            JobWorkerPool_Shutdown(&pool);
        }).join();
        EXPECT_EQ(usable, pinned);
        EXPECT_EQ(workers, (size_t)JobWorkerPool_WorkerCount(pinned)) << pinned;
    }
}

TEST(RunMainJobs, AQueueThatWrapsAndGrowsKeepsItsOrder) {
    JobWorkerPool pool;
    JobWorkerPool_Init(&pool, 1);  // no threads: the test takes the jobs itself
    JobWorker* w = pool.workers[0];
    PoolJob job;
    for (int i = 0; i < 5; ++i) JobWorker_Push(w, Nothing, i, nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(JobWorker_Pop(w, &job));
    // The read position now sits in the middle: the next jobs wrap, then the ring doubles twice.
    int64_t first = JobWorkerPool_NextId();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(JobWorker_Push(w, Nothing, 100 + i, nullptr), first + i);
    EXPECT_EQ(w->highWater, 20);
    EXPECT_GE(w->ring.size(), 21u);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(JobWorker_Pop(w, &job)) << i;
        EXPECT_EQ(job.value, 100 + i);
        EXPECT_EQ(job.id, first + i);
    }
    EXPECT_FALSE(JobWorker_Pop(w, &job));
    EXPECT_EQ(JobWorker_Push(w, nullptr, 0, nullptr), -1);
    JobWorkerPool_Shutdown(&pool);
}

TEST(RunMainJobs, AJobGoesToAnIdleWorkerElseTheLeastBusy) {
    JobWorkerPool pool;
    EXPECT_EQ(JobWorkerPool_Submit(&pool, Nothing, 0, nullptr), -1);  // no workers
    JobWorkerPool_Init(&pool, 3);
    JobWorker_Push(pool.workers[0], Nothing, 0, nullptr);
    JobWorker_Push(pool.workers[0], Nothing, 0, nullptr);
    JobWorker_Push(pool.workers[1], Nothing, 0, nullptr);
    JobWorkerPool_Submit(&pool, Nothing, 0, nullptr);
    EXPECT_EQ(pool.workers[2]->queued.load(), 1);  // the idle one
    JobWorkerPool_Submit(&pool, Nothing, 0, nullptr);
    EXPECT_EQ(pool.workers[1]->queued.load(), 2);  // first of the least busy
    EXPECT_EQ(pool.workers[0]->queued.load(), 2);
    JobWorkerPool_Shutdown(&pool);
}

TEST(RunMainJobs, JobsRunOnNamedWorkerThreads) {
    JobWorkerPool pool;
    JobWorkerPool_Init(&pool, 4);
    ASSERT_TRUE(JobWorkerPool_StartThreads(&pool));
    std::atomic<int> done{0};
    for (int i = 0; i < 200; ++i) ASSERT_GE(JobWorkerPool_Submit(&pool, Count, i, &done), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done.load() < 200 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(done.load(), 200);
    // Every worker, idle at last, has named its thread.
    auto idle = [&] {
        for (JobWorker* w : pool.workers)
            if (w->state.load() != JOBWORKER_WAITING) return false;
        return true;
    };
    while (!idle() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(idle());
    for (JobWorker* w : pool.workers) {
        char name[32] = {};
        ASSERT_EQ(pthread_getname_np(w->thread.native_handle(), name, sizeof name), 0);
        EXPECT_STREQ(name, "Job Worker Thre");  // Linux keeps 15 bytes of "Job Worker Thread"
        EXPECT_EQ(w->runningJob.load(), -1);
    }
    JobWorkerPool_Shutdown(&pool);
    EXPECT_TRUE(pool.workers.empty());
}

}  // namespace
