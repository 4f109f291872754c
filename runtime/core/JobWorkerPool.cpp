// JobWorkerPool: per-worker queues, sampled submission and the worker loop.
#include "runtime/core/JobWorkerPool.h"

#include <cstdlib>
#include <system_error>

#include "runtime/core/PlatformThread.h"

namespace {

std::atomic<int64_t> g_NextJobId{0};

constexpr uint32_t kInitialRing = 8;
constexpr int32_t kSamples = 8;

void WorkerLoop(JobWorker* w) {
    PlatformThread_Configure("Job Worker Thread", 1);
    for (;;) {
        {
            std::lock_guard<std::mutex> term(w->termLock);
            if (w->stop) break;
        }
        PoolJob job;
        if (!JobWorker_Pop(w, &job)) {
            // Nothing to do: sleep until a job or the stop request arrives
            // (both wake the worker), rather than polling.
            w->state.store(JOBWORKER_WAITING);
            std::unique_lock<std::mutex> guard(w->queueLock);
            w->wake.wait(guard, [w] { return w->queued.load() > 0 || w->stopRequested.load(); });
            continue;
        }
        w->state.store(JOBWORKER_WORKING);
        w->runningJob.store(job.id);
        job.routine(job.data);
        w->runningJob.store(-1);
    }
}

}  // namespace

JobWorkerPool g_JobWorkerPool;

int32_t JobWorkerPool_WorkerCount(int32_t processors) { return processors - 2 > 1 ? processors - 2 : 1; }

void JobWorkerPool_Init(JobWorkerPool* pool, int32_t count) {
    JobWorkerPool_Shutdown(pool);
    if (count <= 0) count = JobWorkerPool_WorkerCount(PlatformThread_UsableProcessors());
    for (int32_t i = 0; i < count; ++i) {
        auto* w = new JobWorker();
        w->ring.resize(kInitialRing);
        w->index = i;
        pool->workers.push_back(w);
    }
}

bool JobWorkerPool_StartThreads(JobWorkerPool* pool) {
    if (pool->started) return true;
    bool all = true;
    for (JobWorker* w : pool->workers) {
        try {
            w->thread = std::thread(WorkerLoop, w);
        } catch (const std::system_error&) {
            all = false;
        }
    }
    pool->started = true;
    return all;
}

void JobWorkerPool_Shutdown(JobWorkerPool* pool) {
    for (JobWorker* w : pool->workers) {
        std::lock_guard<std::mutex> term(w->termLock);
        w->stop = true;
        w->stopRequested.store(true);
    }
    for (JobWorker* w : pool->workers) {
        {
            // Under the queue lock, so a worker about to wait cannot miss the wake-up.
            std::lock_guard<std::mutex> guard(w->queueLock);
        }
        w->wake.notify_all();
        if (w->thread.joinable()) w->thread.join();
        delete w;
    }
    pool->workers.clear();
    pool->started = false;
}

int64_t JobWorker_Push(JobWorker* w, JobWorkRoutine routine, int64_t value, void* data) {
    if (!routine) return -1;
    int64_t id = g_NextJobId.fetch_add(1);
    {
        std::lock_guard<std::mutex> guard(w->queueLock);
        uint32_t capacity = (uint32_t)w->ring.size();
        if ((uint32_t)w->queued.load() >= capacity - 1) {
            // Double the ring; the jobs that wrapped round to its start move
            // behind the old end so the order is kept.
            w->ring.resize((size_t)capacity * 2);
            if (w->writePosition < w->readPosition) {
                for (uint32_t i = 0; i < w->writePosition; ++i) {
                    w->ring[capacity + i] = w->ring[i];
                    w->ring[i] = PoolJob();
                }
                w->writePosition += capacity;
            }
        }
        w->ring[w->writePosition] = PoolJob{id, routine, value, data};
        w->writePosition = (w->writePosition + 1) % (uint32_t)w->ring.size();
        int32_t now = w->queued.fetch_add(1) + 1;
        if (now > w->highWater) w->highWater = now;
    }
    w->wake.notify_one();
    return id;
}

bool JobWorker_Pop(JobWorker* w, PoolJob* job) {
    if (w->queued.load() == 0) return false;
    std::lock_guard<std::mutex> guard(w->queueLock);
    if (w->queued.load() == 0) return false;
    *job = w->ring[w->readPosition];
    w->ring[w->readPosition] = PoolJob();
    w->readPosition = (w->readPosition + 1) % (uint32_t)w->ring.size();
    w->queued.fetch_sub(1);
    return true;
}

int64_t JobWorkerPool_Submit(JobWorkerPool* pool, JobWorkRoutine routine, int64_t value, void* data) {
    int32_t count = (int32_t)pool->workers.size();
    if (count == 0 || !routine) return -1;
    int32_t samples = count < kSamples ? count : kSamples;
    JobWorker* best = nullptr;
    int32_t fewest = 0;
    for (int32_t i = 0; i < samples; ++i) {
        JobWorker* w = count <= kSamples ? pool->workers[(size_t)i] : pool->workers[(size_t)(std::rand() % count)];
        int32_t queued = w->queued.load();
        if (queued == 0) {
            best = w;
            break;
        }
        if (!best || queued < fewest) {
            best = w;
            fewest = queued;
        }
    }
    return JobWorker_Push(best, routine, value, data);
}

int64_t JobWorkerPool_NextId() { return g_NextJobId.load(); }
