// The floor under the sprite comparison: the scene of kv_sprite_window (the
// same texture, texels, positions, window and clear, presented without a
// vertical-blank wait) drawn by the least OpenGL program that draws it: one
// vertex buffer written and one draw a frame, straight into the window, a
// shader that only samples the texture, blending off for opaque texels and
// on for transparent ones. No renderer drawing these quads through the same
// driver does less work; its CPU time a frame is the least that either side
// of the comparison can reach.
//
// Usage: kv_sprite_floor [--sprites N] [--seconds S] [--texels opaque|transparent]
// Needs an X display (run it under Xvfb for the software renderer).
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

double ProcessCpuSeconds() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

GLuint Stage(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

struct Vertex {
    float x, y, u, v;
};

}  // namespace

int main(int argc, char** argv) {
    int sprites = 10000;
    double seconds = 5;
    bool transparent = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--sprites")) sprites = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--texels")) transparent = !std::strcmp(argv[i + 1], "transparent");
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (sprites < 1 || sprites > 16384 || !(seconds > 0)) {
        std::fprintf(stderr, "1 to 16384 sprites, a positive number of seconds\n");
        return 2;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, Stage(GL_VERTEX_SHADER,
                                  "#version 330 core\n"
                                  "layout(location = 0) in vec2 p;\n"
                                  "layout(location = 1) in vec2 t;\n"
                                  "out vec2 uv;\n"
                                  "void main() {\n"
                                  "    uv = t;\n"
                                  "    gl_Position = vec4(p.x / 400.0 - 1.0, 1.0 - p.y / 300.0, 0.0, 1.0);\n"
                                  "}\n"));
    glAttachShader(program, Stage(GL_FRAGMENT_SHADER,
                                  "#version 330 core\n"
                                  "in vec2 uv;\n"
                                  "uniform sampler2D image;\n"
                                  "out vec4 colour;\n"
                                  "void main() { colour = texture(image, uv); }\n"));
    glLinkProgram(program);
    glUseProgram(program);

    // The texels of kv_sprite_window's texture.
    std::vector<uint32_t> pixels(16 * 16);
    for (int i = 0; i < 16 * 16; ++i) {
        const double dx = i % 16 + 0.5 - 8, dy = i / 16 + 0.5 - 8, d2 = dx * dx + dy * dy;
        const uint32_t alpha = !transparent ? 255 : d2 > 7.0 * 7.0 ? 0 : d2 > 5.5 * 5.5 ? 128 : 255;
        pixels[(size_t)i] = alpha << 24 | ((uint32_t)(i * 2654435761u) & 0xFFFFFFu);
    }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < sprites; ++i) {
        const float x = (float)((i * 37) % (kWidth - 16)), y = (float)((i * 101) % (kHeight - 16));
        const uint16_t b = (uint16_t)(i * 4);
        vertices.insert(vertices.end(), {{x, y, 0, 0}, {x + 16, y, 1, 0}, {x + 16, y + 16, 1, 1}, {x, y + 16, 0, 1}});
        indices.insert(indices.end(), {b, (uint16_t)(b + 1), (uint16_t)(b + 2), (uint16_t)(b + 2), (uint16_t)(b + 3), b});
    }
    GLuint vao, vbo, ibo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)8);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glClearColor(0, 0, 0, 1);

    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(window);
    };
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 30; ++i) frame();  // warm-up
    int64_t frames = 0;
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    std::printf("renderer: %s\n", (const char*)glGetString(GL_RENDERER));
    std::printf("scene: %d sprites of a 16 x 16 texture with %s texels a frame, %d x %d, cleared each frame, "
                "no vertical-blank wait, no sleep\n",
                sprites, transparent ? "transparent" : "opaque", kWidth, kHeight);
    std::printf("draws/frame: 1.0 (%s)\n", transparent ? "blending" : "no blending");
    std::printf("frames: %lld in %.2f s\n", (long long)frames, elapsed);
    std::printf("frames/s: %.2f\n", (double)frames / elapsed);
    std::printf("cpu ms/frame: %.2f\n", 1000.0 * cpu / (double)frames);
    std::printf("sprites/s: %.0f\n", (double)frames * sprites / elapsed);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
