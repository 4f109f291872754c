#include "runtime/graphics/gl/GLTextureMaker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "runtime/core/PlatformThread.h"
#include "runtime/graphics/gl/GLContext.h"
#include "runtime/graphics/gl/GLStates.h"
#include "runtime/graphics/gl/GLWorkerThread.h"

// A texture asked for, from its request until it is taken or cancelled.
enum class MakerJobState { Queued, Making, Made, Failed };

struct MakerJob {
    uint64_t ticket = 0;
    uint32_t width = 0, height = 0;
    GLenum internal = 0, format = 0, type = 0;
    MakerJobState state = MakerJobState::Queued;
    bool cancelled = false;  // while it is being made: the thread deletes what it made
    GLuint texture = 0;
    // Made: signalled once the texture may be used. A texture given back has
    // the main context's fence, behind the draws already asked to read it.
    GLsync fence = nullptr;
    bool givenBack = false;
};

namespace {

// The maker's context: a blank texture of one level, complete at that level
// and sampled linearly, as the device's own CreateTexture2D leaves one, then
// fenced and flushed so the fence can signal. Its storage is made immutable
// where the context can: a software renderer then fills it without holding
// the lock every texture upload takes (making it mutable holds that lock
// throughout, and an upload of the main thread's waits for all of it).
bool MakeBlank(MakerJob* job, bool immutable) {
    GLStates::GLDrainErrors();
    glGenTextures(1, &job->texture);
    glBindTexture(GL_TEXTURE_2D, job->texture);
    if (immutable)
        glTexStorage2D(GL_TEXTURE_2D, 1, job->internal, (GLsizei)job->width, (GLsizei)job->height);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, (GLint)job->internal, (GLsizei)job->width, (GLsizei)job->height, 0,
                     job->format, job->type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &job->texture);
        job->texture = 0;
        return false;
    }
    job->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (!job->fence) {
        glDeleteTextures(1, &job->texture);
        job->texture = 0;
        return false;
    }
    return true;
}

// Blank textures kept made ahead, of the largest size asked for: a page a
// draw needs before its own was made takes one at once. A spare costs its
// full size in the process whether taken or not, so kinds larger than a
// 512 x 512 page (a picture on a page of its own) get none.
constexpr size_t kSpareTextures = 2;
constexpr uint64_t kLargestSpareArea = 512ull * 512;

MakerJob KindOf(uint32_t width, uint32_t height, GLenum internal, GLenum format, GLenum type) {
    MakerJob kind;
    kind.width = width;
    kind.height = height;
    kind.internal = internal;
    kind.format = format;
    kind.type = type;
    return kind;
}

bool SameKind(const MakerJob* a, const MakerJob* b) {
    return a->width == b->width && a->height == b->height && a->internal == b->internal && a->format == b->format &&
           a->type == b->type;
}

}  // namespace

struct GLTextureMaker::Shared {
    std::mutex lock;
    std::condition_variable wake;     // the thread: a job, a release or the stop
    std::condition_variable started;  // the starter: the thread's context is current, or cannot be
    std::deque<MakerJob*> queue;
    std::unordered_map<uint64_t, MakerJob*> jobs;
    std::deque<MakerJob*> spares;  // made or to be made for no ticket yet (ticket 0)
    MakerJob spareKind;            // what they are

    GLContext* context = nullptr;  // the maker's own
    std::thread thread;
    uint64_t nextTicket = 1;
    bool stopping = false;
    bool held = false;
    bool givenBackHeld = false;
    int startState = 0;  // 1 running, -1 its context could not be made current

    // Under the lock, on the main thread: the job goes, made or not (one
    // being made goes once made, on the thread).
    void Drop(MakerJob* job) {
        if (job->state == MakerJobState::Making) {
            job->cancelled = true;
            return;
        }
        if (job->state == MakerJobState::Queued)
            for (auto q = queue.begin(); q != queue.end(); ++q)
                if (*q == job) {
                    queue.erase(q);
                    break;
                }
        Discard(job);
    }

    // Under the lock, on the main thread: a zero-timeout wait on a made
    // job's fence.
    GLenum Wait(const MakerJob* job) const {
        if (job->givenBack && givenBackHeld) return GL_TIMEOUT_EXPIRED;
        return glClientWaitSync(job->fence, 0, 0);
    }

    // Under the lock: the job's fence and texture go (the names are shared,
    // so either context may delete them), and the job with them.
    void Discard(MakerJob* job) {
        if (job->fence) glDeleteSync(job->fence);
        if (job->texture) glDeleteTextures(1, &job->texture);
        if (job->ticket) jobs.erase(job->ticket);
        delete job;
    }

    void Run() {
        PlatformThread_Configure("Texture Maker", -1);
        std::unique_lock<std::mutex> guard;
        if (!GLWorkerThread::ReportCurrent(*this, guard)) return;
        bool immutable = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
        for (;;) {
            wake.wait(guard, [&] { return stopping || (!held && !queue.empty()); });
            if (stopping) break;
            MakerJob* job = queue.front();
            queue.pop_front();
            job->state = MakerJobState::Making;
            guard.unlock();
            bool made = MakeBlank(job, immutable);
            guard.lock();
            if (job->cancelled) {
                Discard(job);
                continue;
            }
            job->state = made ? MakerJobState::Made : MakerJobState::Failed;
        }
        guard.unlock();
        glFinish();
        context->ReleaseCurrent();
    }
};

GLTextureMaker* GLTextureMaker::Start(GLContext* main, std::string* error) {
    Shared* s = GLWorkerThread::Start<Shared>(main, error, "the texture maker's thread cannot start",
                                              "the texture maker's context cannot be made current", [](Shared&) {});
    return s ? new GLTextureMaker(s) : nullptr;
}

void GLTextureMaker::Stop(bool mainCurrent) {
    if (!shared) return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->stopping = true;
    }
    shared->wake.notify_all();
    shared->thread.join();
    // What was made and not taken goes with the main context's calls: its
    // names and fences are shared.
    for (auto& [ticket, job] : shared->jobs) shared->spares.push_back(job);
    for (MakerJob* job : shared->spares) {
        if (mainCurrent && job->fence) glDeleteSync(job->fence);
        if (mainCurrent && job->texture) glDeleteTextures(1, &job->texture);
        delete job;
    }
    delete shared->context;
    delete shared;
    shared = nullptr;
}

uint64_t GLTextureMaker::Request(uint32_t width, uint32_t height, GLenum internal, GLenum format, GLenum type) {
    MakerJob asked = KindOf(width, height, internal, format, type);
    uint64_t ticket;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        ticket = shared->nextTicket++;
        // Spares are of the largest kind asked for; a larger one replaces them.
        MakerJob& kind = shared->spareKind;
        uint64_t area = (uint64_t)width * height, spareArea = (uint64_t)kind.width * kind.height;
        if (area <= kLargestSpareArea && (area > spareArea || (area == spareArea && !SameKind(&asked, &kind)))) {
            while (!shared->spares.empty()) {
                MakerJob* old = shared->spares.front();
                shared->spares.pop_front();
                shared->Drop(old);
            }
            kind = asked;
        }
        MakerJob* job = nullptr;
        if (SameKind(&asked, &kind) && !shared->spares.empty()) {
            // The spare furthest on: one made already, else the first asked for.
            auto best = shared->spares.begin();
            for (auto it = shared->spares.begin(); it != shared->spares.end(); ++it)
                if ((*it)->state == MakerJobState::Made) {
                    best = it;
                    break;
                }
            job = *best;
            shared->spares.erase(best);
        } else {
            job = new MakerJob(asked);
            shared->queue.push_back(job);
        }
        job->ticket = ticket;
        shared->jobs[ticket] = job;
        while (SameKind(&asked, &kind) && shared->spares.size() < kSpareTextures) {
            auto* spare = new MakerJob(asked);
            shared->spares.push_back(spare);
            shared->queue.push_back(spare);
        }
    }
    shared->wake.notify_all();
    return ticket;
}

bool GLTextureMaker::TakeSpare(uint32_t width, uint32_t height, GLenum internal, GLenum format, GLenum type,
                               GLuint* texture) {
    *texture = 0;
    MakerJob asked = KindOf(width, height, internal, format, type);
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        if (!SameKind(&asked, &shared->spareKind)) return false;
        for (auto it = shared->spares.begin(); it != shared->spares.end(); ++it) {
            MakerJob* job = *it;
            if (job->state != MakerJobState::Made) continue;
            GLenum waited = shared->Wait(job);
            if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED) continue;
            glDeleteSync(job->fence);
            *texture = job->texture;
            shared->spares.erase(it);
            delete job;
            auto* spare = new MakerJob(asked);
            shared->spares.push_back(spare);
            shared->queue.push_back(spare);
            break;
        }
    }
    if (*texture) shared->wake.notify_all();
    return *texture != 0;
}

bool GLTextureMaker::GiveBack(GLuint texture, uint32_t width, uint32_t height, GLenum internal, GLenum format,
                              GLenum type) {
    MakerJob given = KindOf(width, height, internal, format, type);
    std::lock_guard<std::mutex> guard(shared->lock);
    if (!SameKind(&given, &shared->spareKind)) return false;
    // It takes the place of a spare not begun, else a place still free.
    auto queued = std::find_if(shared->spares.begin(), shared->spares.end(),
                               [](const MakerJob* j) { return j->state == MakerJobState::Queued; });
    if (queued == shared->spares.end() && shared->spares.size() >= kSpareTextures) return false;
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) return false;
    if (queued != shared->spares.end()) {
        MakerJob* dropped = *queued;
        shared->spares.erase(queued);
        shared->Drop(dropped);
    }
    auto* spare = new MakerJob(given);
    spare->state = MakerJobState::Made;
    spare->texture = texture;
    spare->fence = fence;
    spare->givenBack = true;
    shared->spares.push_back(spare);
    return true;
}

int32_t GLTextureMaker::SparesMade() {
    std::lock_guard<std::mutex> guard(shared->lock);
    return (int32_t)std::count_if(shared->spares.begin(), shared->spares.end(),
                                  [](const MakerJob* j) { return j->state == MakerJobState::Made; });
}

GLTextureMaker::Got GLTextureMaker::Take(uint64_t ticket, GLuint* texture) {
    *texture = 0;
    std::lock_guard<std::mutex> guard(shared->lock);
    auto it = shared->jobs.find(ticket);
    if (it == shared->jobs.end()) return Got::Failed;
    MakerJob* job = it->second;
    if (job->state == MakerJobState::Queued || job->state == MakerJobState::Making) return Got::Pending;
    if (job->state == MakerJobState::Made) {
        GLenum waited = shared->Wait(job);
        if (waited == GL_TIMEOUT_EXPIRED) return Got::Pending;
        glDeleteSync(job->fence);
        job->fence = nullptr;
        if (waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED) {
            *texture = job->texture;
            job->texture = 0;
        }
    }
    if (job->texture) glDeleteTextures(1, &job->texture);
    shared->jobs.erase(it);
    delete job;
    return *texture ? Got::Ready : Got::Failed;
}

void GLTextureMaker::Cancel(uint64_t ticket) {
    std::lock_guard<std::mutex> guard(shared->lock);
    auto it = shared->jobs.find(ticket);
    if (it != shared->jobs.end()) shared->Drop(it->second);
}

void GLTextureMaker::Hold(bool held) {
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->held = held;
    }
    shared->wake.notify_all();
}

void GLTextureMaker::HoldGivenBack(bool held) {
    std::lock_guard<std::mutex> guard(shared->lock);
    shared->givenBackHeld = held;
}
