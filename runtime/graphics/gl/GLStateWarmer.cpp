#include "runtime/graphics/gl/GLStateWarmer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "runtime/core/PlatformThread.h"
#include "runtime/graphics/gl/GLContext.h"
#include "runtime/graphics/gl/GLStates.h"
#include "runtime/graphics/gl/GLWorkerThread.h"

namespace {

using namespace GLStates;

constexpr uint32_t kWarmSlots = 16;
constexpr uint32_t kWarmTargets = 4;
// The target's side in pixels, and the vertex buffer: a quad over the
// whole target and one over its middle, four corners each, at any listed
// stride.
constexpr GLsizei kWarmSide = 160;
constexpr uint32_t kWarmCorners = 8;
constexpr GLsizeiptr kWarmVertexBytes = kWarmCorners * 4096 + 4096;
// Uniform blocks read a buffer of identity matrices (any four-by-four
// matrix at a multiple of 64 bytes is the identity), so the quads land
// where they are put whatever the program's transforms.
constexpr GLsizeiptr kWarmBlockBytes = 64 * 1024;
// The wait after each state built, in milliseconds.
constexpr int kWarmPause = 4;

enum WarmStatus : uint8_t { kWarmPending = 0, kWarmBuilt = 1, kWarmSkipped = 2 };

}  // namespace

struct GLStateWarmer::Shared {
    // A texture of the listed kind as the device makes one: whole storage
    // ahead (as the texture maker makes pages) or level by level with the
    // format's data type, complete at its levels, a few texels a side (a side
    // of a power of two where the kind's is).
    struct WarmTextureKind {
        GfxFormat format;
        bool made;
        uint32_t levels, shape;
        bool operator<(const WarmTextureKind& o) const {
            if (format != o.format) return format < o.format;
            if (made != o.made) return made < o.made;
            if (levels != o.levels) return levels < o.levels;
            return shape < o.shape;
        }
    };

    std::mutex lock;
    std::condition_variable wake;     // the thread: a program's sources or the stop
    std::condition_variable changed;  // waiters on the thread's progress
    std::condition_variable started;

    std::vector<DrawStateRecord> states;
    std::unordered_map<std::string, size_t> byLine;
    std::unique_ptr<std::atomic<bool>[]> met;
    std::vector<uint8_t> status;
    std::unordered_map<uint64_t, ProgramSource> sources;  // by their hash
    int32_t built = 0, skipped = 0;
    bool stopping = false, begun = false, finished = false;
    int startState = 0;  // 1 running, -1 its context could not be made current

    GLContext* context = nullptr;
    std::thread thread;

    // The thread's own GL objects.
    GLuint vao = 0, vertices = 0, indices = 0, blocks = 0, fbo = 0;
    std::unordered_map<uint64_t, GLuint> programs;  // by sources' hash; 0: does not build
    std::map<WarmTextureKind, GLuint> textures;
    std::map<GfxFormat, GLuint> targets;
    GLuint depthTexture = 0;
    std::vector<GLuint> samplers;
    uint32_t enabledAttributes = 0;
    bool immutable = false;
    float maxAnisotropy = 0;

    void Run();
    bool Build(const DrawStateRecord& s, const ProgramSource& source);
    GLuint Program(const ProgramSource& source);
    GLuint Texture(const WarmTextureKind& kind);
    GLuint Target(GfxFormat format);
    void Release();
};

GLuint GLStateWarmer::Shared::Program(const ProgramSource& source) {
    auto found = programs.find(source.hash);
    if (found != programs.end()) return found->second;
    GLuint vs = GLCompileStage(GL_VERTEX_SHADER, source.vertex, nullptr);
    GLuint ps = vs ? GLCompileStage(GL_FRAGMENT_SHADER, source.pixel, nullptr) : 0;
    GLuint prog = 0;
    if (vs && ps) {
        prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, ps);
        for (const auto& [name, location] : source.attributes)
            glBindAttribLocation(prog, (GLuint)location, name.c_str());
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(prog);
            prog = 0;
        } else {
            glUseProgram(prog);
            for (const auto& [name, slot] : source.samplers) {
                GLint location = glGetUniformLocation(prog, name.c_str());
                if (location >= 0) glUniform1i(location, slot);
            }
            GLint blockCount = 0;
            glGetProgramiv(prog, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
            for (GLint b = 0; b < blockCount; ++b) glUniformBlockBinding(prog, (GLuint)b, 0);
            // Matrices outside blocks: the identity too.
            static const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            GLint uniformCount = 0;
            glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &uniformCount);
            for (GLint i = 0; i < uniformCount; ++i) {
                char text[256] = {};
                GLint size = 0;
                GLenum type = 0;
                glGetActiveUniform(prog, (GLuint)i, sizeof text, nullptr, &size, &type, text);
                GLint location = glGetUniformLocation(prog, text);
                if (type != GL_FLOAT_MAT4 || location < 0) continue;
                std::vector<GLfloat> matrices;
                for (GLint m = 0; m < std::max(size, 1); ++m) matrices.insert(matrices.end(), identity, identity + 16);
                glUniformMatrix4fv(location, std::max(size, 1), GL_FALSE, matrices.data());
            }
        }
    }
    if (vs) glDeleteShader(vs);
    if (ps) glDeleteShader(ps);
    programs[source.hash] = prog;
    return prog;
}

GLuint GLStateWarmer::Shared::Texture(const WarmTextureKind& kind) {
    auto found = textures.find(kind);
    if (found != textures.end()) return found->second;
    TexFormat f;
    GLuint id = 0;
    if (TextureFormatOf(kind.format, &f) && !f.depth) {
        uint32_t side = std::max(4u, 1u << (kind.levels - 1));
        uint32_t w = (kind.shape & 1) ? side : side - 1, h = (kind.shape & 2) ? side : side - 1;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        if (kind.made && immutable) {
            glTexStorage2D(GL_TEXTURE_2D, (GLsizei)kind.levels, f.internal, (GLsizei)w, (GLsizei)h);
        } else {
            for (uint32_t level = 0; level < kind.levels; ++level)
                glTexImage2D(GL_TEXTURE_2D, (GLint)level, (GLint)f.internal, (GLsizei)std::max(w >> level, 1u),
                             (GLsizei)std::max(h >> level, 1u), 0, f.format, f.type, nullptr);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)kind.levels - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kind.levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    textures[kind] = id;
    return id;
}

GLuint GLStateWarmer::Shared::Target(GfxFormat format) {
    auto found = targets.find(format);
    if (found != targets.end()) return found->second;
    TexFormat f;
    GLuint id = 0;
    if (TextureFormatOf(format, &f)) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, (GLint)f.internal, kWarmSide, kWarmSide, 0, f.format, f.type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    targets[format] = id;
    return id;
}

// Draws once with the state into the thread's target of a few pixels, so
// the renderer builds its code; false where the state cannot be set up here.
bool GLStateWarmer::Shared::Build(const DrawStateRecord& s, const ProgramSource& source) {
    GLDrainErrors();
    GLuint prog = Program(source);
    if (!prog) return false;
    glUseProgram(prog);

    // Targets first: a state without one draws nothing.
    GLenum drawBuffers[kWarmTargets];
    bool any = false;
    for (uint32_t i = 0; i < kWarmTargets; ++i) {
        GLuint t = s.targets[i] != GFX_FORMAT_UNKNOWN ? Target(s.targets[i]) : 0;
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, t, 0);
        drawBuffers[i] = t ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        any |= t != 0;
    }
    if (s.depthTarget != GFX_FORMAT_UNKNOWN && !depthTexture) {
        glGenTextures(1, &depthTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, kWarmSide, kWarmSide, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                           s.depthTarget != GFX_FORMAT_UNKNOWN ? depthTexture : 0, 0);
    any |= s.depthTarget != GFX_FORMAT_UNKNOWN;
    glDrawBuffers((GLsizei)kWarmTargets, drawBuffers);
    if (!any || glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, kWarmSide, kWarmSide);

    // Vertices of the listed layout: two quads (the whole target and its
    // middle), opaque white, their texture coordinates over the whole
    // texture, drawn as the device draws quads, two triangles of an index
    // buffer each.
    std::vector<uint8_t> data((size_t)s.stride * kWarmCorners + 64, 0);
    for (uint32_t v = 0; v < kWarmCorners; ++v) {
        float extent = v < 4 ? 1.0f : 0.5f;
        uint32_t corner = v % 4;
        float cx = corner == 1 || corner == 2 ? 1.0f : 0.0f, cy = corner >= 2 ? 1.0f : 0.0f;
        for (const DrawStateRecord::Attribute& a : s.attributes) {
            uint8_t* at = data.data() + (size_t)v * s.stride + a.offset;
            if (at + 16 > data.data() + data.size()) continue;
            float f[4] = {cx, cy, 0.0f, 1.0f};
            if (a.location == 0) {  // the position
                f[0] = (cx * 2 - 1) * extent;
                f[1] = (cy * 2 - 1) * extent;
            }
            if (a.format == GFX_FORMAT_R8G8B8A8_UNORM || a.format == GFX_FORMAT_B8G8R8A8_UNORM ||
                a.format == GFX_FORMAT_R8G8B8A8_UINT) {
                const uint32_t white = 0xFFFFFFFFu;
                std::memcpy(at, &white, 4);
            } else {
                std::memcpy(at, f, 16);
            }
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)data.size(), data.data());
    uint32_t wanted = 0;
    for (const DrawStateRecord::Attribute& a : s.attributes) {
        AttribFormat f;
        if (!AttribFormatOf(a.format, &f)) return false;
        const void* pointer = (const void*)(uintptr_t)a.offset;
        if (f.integer)
            glVertexAttribIPointer(a.location, f.size, f.type, (GLsizei)s.stride, pointer);
        else
            glVertexAttribPointer(a.location, f.size, f.type, f.normalized, (GLsizei)s.stride, pointer);
        wanted |= 1u << a.location;
    }
    for (uint32_t i = 0; i < kWarmSlots; ++i) {
        uint32_t bit = 1u << i;
        if ((wanted & bit) && !(enabledAttributes & bit)) glEnableVertexAttribArray(i);
        if (!(wanted & bit) && (enabledAttributes & bit)) glDisableVertexAttribArray(i);
    }
    enabledAttributes = wanted;

    // Blend, as the device sets the first target's.
    const GfxRenderTargetBlend& b = s.blend;
    BlendFuncs f = BlendFuncsOf(b);
    if (b.blendEnable) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFuncSeparate(f.src, f.dst, f.srcAlpha, f.dstAlpha);
    glBlendEquationSeparate(f.op, f.opAlpha);
    glColorMask((b.writeMask & 1) != 0, (b.writeMask & 2) != 0, (b.writeMask & 4) != 0, (b.writeMask & 8) != 0);
    if (s.alphaToCoverage) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);

    // Depth and stencil.
    const GfxDepthStencilDesc& d = s.depth;
    GLenum func = GL_LESS;
    ComparisonOf(d.depthFunc, &func);
    if (d.depthEnable) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(func);
    glDepthMask(d.depthWriteAll ? GL_TRUE : GL_FALSE);
    if (d.stencilEnable) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    GLStencilFaces(d, 0);
    glStencilMask(d.stencilWriteMask);

    // The rasteriser.
    const GfxRasterizerDesc& r = s.raster;
    GLRasterFaces(r);
    if (r.depthBias != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (r.depthClip) glDisable(GL_DEPTH_CLAMP);
    else glEnable(GL_DEPTH_CLAMP);
    if (r.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kWarmSide, kWarmSide);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }

    // Textures and their samplers, on the slots the program reads.
    for (GLuint sampler : samplers) glDeleteSamplers(1, &sampler);
    samplers.clear();
    uint32_t boundSlots = 0;
    for (const DrawStateRecord::Texture& t : s.textures) {
        GLuint texture = Texture({t.format, t.made, t.levels, t.shape});
        if (!texture) return false;
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        samplers.push_back(sampler);
        GLSamplerParameters(sampler, t.sampler, maxAnisotropy);
        glActiveTexture(GL_TEXTURE0 + t.slot);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(t.slot, sampler);
        boundSlots |= 1u << t.slot;
    }
    for (uint32_t slot = 0; slot < kWarmSlots; ++slot) {
        if (boundSlots & (1u << slot)) continue;
        glActiveTexture(GL_TEXTURE0 + slot);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindSampler(slot, 0);
    }

    GLenum mode = TopologyOf(s.topology);
    if (mode == GL_TRIANGLES) glDrawElements(GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, nullptr);
    else glDrawArrays(mode, 0, (GLsizei)kWarmCorners);
    glFlush();
    GLDrainErrors();
    return true;
}

void GLStateWarmer::Shared::Release() {
    for (auto& [name, prog] : programs)
        if (prog) glDeleteProgram(prog);
    for (auto& [kind, id] : textures)
        if (id) glDeleteTextures(1, &id);
    for (auto& [format, id] : targets)
        if (id) glDeleteTextures(1, &id);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    for (GLuint sampler : samplers) glDeleteSamplers(1, &sampler);
    if (vertices) glDeleteBuffers(1, &vertices);
    if (indices) glDeleteBuffers(1, &indices);
    if (blocks) glDeleteBuffers(1, &blocks);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

void GLStateWarmer::Shared::Run() {
    PlatformThread_Configure("State Warmer", 0);
    std::unique_lock<std::mutex> guard;
    if (!GLWorkerThread::ReportCurrent(*this, guard)) return;
    guard.unlock();
    immutable = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
        GLfloat a = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
        maxAnisotropy = a;
    }
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    GLSettleVertexArray();
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    std::vector<uint8_t> zero((size_t)kWarmVertexBytes, 0);
    glBufferData(GL_ARRAY_BUFFER, kWarmVertexBytes, zero.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    const uint16_t quads[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quads, quads, GL_STATIC_DRAW);
    std::vector<GLfloat> identities((size_t)kWarmBlockBytes / sizeof(GLfloat), 0.0f);
    for (size_t i = 0; i < identities.size(); i += 16) identities[i] = identities[i + 5] = identities[i + 10] = identities[i + 15] = 1;
    glGenBuffers(1, &blocks);
    glBindBuffer(GL_UNIFORM_BUFFER, blocks);
    glBufferData(GL_UNIFORM_BUFFER, kWarmBlockBytes, identities.data(), GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, blocks);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glDisable(GL_DITHER);
    guard.lock();
    wake.wait(guard, [&] { return stopping || begun; });
    for (;;) {
        if (stopping) break;
        // The next state to build: pending, not met, its program's sources there.
        size_t next = states.size();
        for (size_t i = 0; i < states.size(); ++i) {
            if (status[i] != kWarmPending) continue;
            if (met[i].load(std::memory_order_relaxed)) {
                status[i] = kWarmSkipped;
                ++skipped;
                continue;
            }
            if (next == states.size() && sources.count(states[i].source)) next = i;
        }
        if (next == states.size()) {
            // The programs are made while the game loads, before its first
            // frame: a state whose program is not there by now is passed over.
            for (size_t i = 0; i < states.size(); ++i)
                if (status[i] == kWarmPending) {
                    status[i] = kWarmSkipped;
                    ++skipped;
                }
            break;
        }
        const DrawStateRecord state = states[next];
        const ProgramSource source = sources[state.source];
        guard.unlock();
        bool ok = Build(state, source);
        guard.lock();
        status[next] = ok ? kWarmBuilt : kWarmSkipped;
        ++(ok ? built : skipped);
        changed.notify_all();
        // The renderer's cache writer's turn (see the header).
        wake.wait_for(guard, std::chrono::milliseconds(kWarmPause), [&] { return stopping; });
    }
    guard.unlock();
    Release();
    glFinish();
    context->ReleaseCurrent();
    guard.lock();
    finished = true;
    changed.notify_all();
}

GLStateWarmer* GLStateWarmer::Start(GLContext* main, std::vector<DrawStateRecord> states, std::string* error) {
    auto prepare = [&](Shared& w) {
        // A page the texture maker made whole ahead and one made from data
        // are of two kinds to the renderer, and which one a screen first
        // draws with turns on timing (whether the maker was through with the
        // page by then): a walk records one of them. Each textured state's
        // other kind goes after the list, so the first draw of either finds
        // its code built.
        const size_t listed = states.size();
        std::unordered_set<std::string> lines;
        for (const DrawStateRecord& s : states) lines.insert(DrawStateList_Format(s));
        for (size_t i = 0; i < listed; ++i) {
            if (states[i].textures.empty()) continue;
            DrawStateRecord twin = states[i];
            for (DrawStateRecord::Texture& t : twin.textures) t.made = !t.made;
            if (lines.insert(DrawStateList_Format(twin)).second) states.push_back(std::move(twin));
        }
        w.states = std::move(states);
        w.status.assign(w.states.size(), kWarmPending);
        w.met.reset(new std::atomic<bool>[w.states.size()]);
        for (size_t i = 0; i < w.states.size(); ++i) {
            w.met[i].store(false);
            w.byLine.emplace(DrawStateList_Format(w.states[i]), i);
        }
    };
    // Its context shares nothing and draws on a renderer instance apart from
    // the device's (GLContext_CreateApart): the work its draws leave pending
    // there is never walked by the device's uploads and draws on the main
    // thread. What it builds reaches the device through the renderer's shader
    // cache, which both instances keep in the same files.
    if (!main) return nullptr;
    Shared* s = GLWorkerThread::StartIn<Shared>(GLContext_CreateApart(error), error,
                                                "the state warmer's thread cannot start",
                                                "the state warmer's context cannot be made current", prepare);
    return s ? new GLStateWarmer(s) : nullptr;
}

void GLStateWarmer::Stop() {
    if (!shared) return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->stopping = true;
    }
    shared->wake.notify_all();
    shared->thread.join();
    delete shared->context;
    delete shared;
    shared = nullptr;
}

void GLStateWarmer::AddProgram(ProgramSource program) {
    if (!shared) return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->sources.count(program.hash)) return;
        uint64_t hash = program.hash;
        shared->sources.emplace(hash, std::move(program));
    }
    shared->wake.notify_all();
}

void GLStateWarmer::Begin() {
    if (!shared) return;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->begun) return;
        shared->begun = true;
    }
    shared->wake.notify_all();
}

void GLStateWarmer::Met(const std::string& line) {
    if (!shared) return;
    auto found = shared->byLine.find(line);  // written only before the thread starts
    if (found != shared->byLine.end()) shared->met[found->second].store(true, std::memory_order_relaxed);
}

int32_t GLStateWarmer::Built() {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->built;
}

int32_t GLStateWarmer::Skipped() {
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->skipped;
}

bool GLStateWarmer::Finished() {
    if (!shared) return true;
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->finished;
}

bool GLStateWarmer::WaitIdle(int32_t milliseconds) {
    std::unique_lock<std::mutex> guard(shared->lock);
    return shared->changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return shared->finished; });
}
