// JobWorkerPool: the runner's pool of job workers.
//
// One worker per processor less two, at least one. Each worker has its own
// queue, a ring of jobs that starts with room for 8 and doubles (keeping the
// order) when it would fill, guarded by the worker's "JobWorker" lock, and a
// thread named "Job Worker Thread". A job goes to the first of a few sampled
// workers with an empty queue, else to the sampled worker with the fewest
// jobs: all workers in order when there are at most 8, else 8 chosen at
// random. Jobs on one worker run one at a time in the order queued; jobs on
// different workers run in parallel. Job ids come from one process-wide
// counter starting at 0.
//
// The queued count, a worker's state and the id of the job it runs are
// atomic, so submitters read them without the lock. A worker's stop flag is
// read under its "TermMutex" at the top of every pass; a worker with nothing
// to do sleeps until a job or the stop request wakes it.
//
// A job runs as routine(data); its value is kept with it but not passed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

using JobWorkRoutine = void (*)(void* data);

struct PoolJob {
    int64_t id = -1;
    JobWorkRoutine routine = nullptr;
    int64_t value = 0;
    void* data = nullptr;
};

constexpr int32_t JOBWORKER_WORKING = 1;
constexpr int32_t JOBWORKER_WAITING = 2;

struct JobWorker {
    std::thread thread;
    std::vector<PoolJob> ring;           // capacity = ring.size()
    uint32_t readPosition = 0, writePosition = 0;
    std::atomic<int32_t> queued{0};
    int32_t highWater = 0;               // most jobs queued at once
    int32_t index = 0;
    std::atomic<int32_t> state{JOBWORKER_WORKING};
    std::atomic<int64_t> runningJob{-1};
    std::mutex queueLock;                // "JobWorker"
    std::condition_variable wake;
    std::mutex termLock;                 // "TermMutex"
    bool stop = false;                   // under termLock
    std::atomic<bool> stopRequested{false};  // the same request, for the idle wait
};

struct JobWorkerPool {
    std::vector<JobWorker*> workers;     // owned
    bool started = false;
};

// The number of workers for a machine with the given processors.
int32_t JobWorkerPool_WorkerCount(int32_t processors);

// Makes count workers (0: as many as this machine's processors ask for),
// each with an empty queue of room 8, working state, no running job.
void JobWorkerPool_Init(JobWorkerPool* pool, int32_t count = 0);
// Starts one thread per worker.
bool JobWorkerPool_StartThreads(JobWorkerPool* pool);
// Asks every worker to stop, waits for them and frees them; queued jobs that
// have not started are dropped.
void JobWorkerPool_Shutdown(JobWorkerPool* pool);

// Queues a job on one worker; its id, or -1 without workers or routine.
int64_t JobWorkerPool_Submit(JobWorkerPool* pool, JobWorkRoutine routine, int64_t value, void* data);
// Queues a job on this worker; its id, or -1 without a routine.
int64_t JobWorker_Push(JobWorker* worker, JobWorkRoutine routine, int64_t value, void* data);
// Takes the next job of a worker's queue; false when it is empty.
bool JobWorker_Pop(JobWorker* worker, PoolJob* job);

// The id the next job will get (tests).
int64_t JobWorkerPool_NextId();

// The runner's own pool: made and started by the start-up of each pass,
// stopped at its end.
extern JobWorkerPool g_JobWorkerPool;
