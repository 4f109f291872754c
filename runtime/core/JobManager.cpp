#include "runtime/core/JobManager.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "runtime/core/PlatformThread.h"

namespace {
struct Job {
    JobRoutine routine;
    void* record;
};

struct Jobs {
    std::mutex lock;  // "JobWorker"
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    std::thread worker;
    bool stopping = false;
    int running = 0;
    uint32_t nextId = 0;

    ~Jobs() { Stop(); }

    void Run() {
        PlatformThread_Configure("Job Worker Thread", 1);
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) break;  // stopping with nothing left
            Job job = queue.front();
            queue.pop_front();
            ++running;
            guard.unlock();
            job.routine(job.record);
            guard.lock();
            --running;
            if (queue.empty() && running == 0) idle.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!worker.joinable()) return;
            stopping = true;
        }
        wake.notify_all();
        worker.join();
        std::lock_guard<std::mutex> guard(lock);
        stopping = false;
    }
};

Jobs& State() {
    static Jobs jobs;
    return jobs;
}
}  // namespace

int32_t JobManager_Submit(JobRoutine routine, uint32_t, void* record) {
    if (!routine) return -1;
    Jobs& jobs = State();
    std::lock_guard<std::mutex> guard(jobs.lock);
    if (!jobs.worker.joinable()) {
        try {
            jobs.worker = std::thread([&jobs] { jobs.Run(); });
        } catch (const std::system_error&) {
            return -1;
        }
    }
    jobs.queue.push_back(Job{routine, record});
    jobs.wake.notify_one();
    return (int32_t)(jobs.nextId++ & 0x7FFFFFFFu);
}

void JobManager_WaitIdle() {
    Jobs& jobs = State();
    std::unique_lock<std::mutex> guard(jobs.lock);
    jobs.idle.wait(guard, [&] { return jobs.queue.empty() && jobs.running == 0; });
}

void JobManager_Shutdown() { State().Stop(); }
