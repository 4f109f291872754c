#include "runtime/graphics/gl/GLDrawCensus.h"

#include <epoxy/gl.h>

#include <cstdlib>

#include "runtime/graphics/GraphicsServices.h"

GLDrawCensus* GLDrawCensus::Start() {
    const char* path = std::getenv("KV_DRAW_CENSUS");
    if (!path || !*path) return nullptr;
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        Graphics_Console("The draw census is not kept: cannot write %s\n", path);
        return nullptr;
    }
    return new GLDrawCensus(out);
}

GLDrawCensus::GLDrawCensus(std::FILE* file) : out(file) { glGenQueries(1, &query); }

GLDrawCensus::~GLDrawCensus() {
    if (query) glDeleteQueries(1, &query);
    std::fclose(out);
}

uint32_t GLDrawCensus::Number(uint32_t targetId) {
    auto [it, added] = numbers.emplace(targetId, (uint32_t)numbers.size());
    return it->second;
}

void GLDrawCensus::Add(uint32_t targetId, uint32_t width, uint32_t height, const char* op,
                       const std::string& program, bool blended, const char* palette, uint64_t pixels) {
    std::string name = program;  // one word a column
    for (char& c : name)
        if (c == ' ') c = '_';
    Group& g = groups[Key{Number(targetId), width, height, op, name, blended, palette}];
    ++g.count;
    g.pixels += pixels;
    if (pixels >= (uint64_t)width * height) ++g.full;
}

void GLDrawCensus::BeginDraw() { glBeginQuery(GL_SAMPLES_PASSED, query); }

void GLDrawCensus::EndDraw(uint32_t targetId, uint32_t width, uint32_t height, const std::string& program,
                           bool blended, const char* palette) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    Add(targetId, width, height, "draw", program.empty() ? "-" : program, blended, palette, samples);
}

void GLDrawCensus::Clear(uint32_t targetId, uint32_t width, uint32_t height) {
    Add(targetId, width, height, "clear", "-", false, "-", (uint64_t)width * height);
}

void GLDrawCensus::Copy(uint32_t targetId, uint32_t width, uint32_t height, uint64_t pixels) {
    Add(targetId, width, height, "copy", "-", false, "-", pixels);
}

void GLDrawCensus::Upload(uint32_t targetId, uint32_t width, uint32_t height, uint64_t pixels) {
    Add(targetId, width, height, "upload", "-", false, "-", pixels);
}

void GLDrawCensus::EndFrame() {
    for (const auto& [key, g] : groups) {
        const auto& [target, width, height, op, program, blended, palette] = key;
        std::fprintf(out, "%llu %u %ux%u %s %s %d %s %llu %llu %llu\n", (unsigned long long)frame, target, width,
                     height, op.c_str(), program.c_str(), blended ? 1 : 0, palette.c_str(),
                     (unsigned long long)g.count, (unsigned long long)g.pixels, (unsigned long long)g.full);
    }
    std::fflush(out);
    groups.clear();
    ++frame;
}
