// Sprites drawn into a real window: each frame clears the screen and draws
// N 16 x 16 sprites of one texture through the texture draw path (the path of
// draw_sprite and draw_texture), then presents without waiting for a vertical
// blank. Prints what it drew (sprites, texture, texels, draws and how many
// of them blended) and the frames, sprites per second and process CPU time
// per frame reached; the sprite comparison script runs it beside the same
// scene in another framework.
//
// The texture's texels are opaque (--texels opaque, the default) or, as a
// sprite's usually are, some transparent (--texels transparent): outside a
// disc of radius 7 alpha 0, on its rim alpha 128, inside 255. The colours
// are the same either way.
//
// Usage: kv_sprite_window [--sprites N] [--seconds S] [--width W] [--height H]
//                         [--texels opaque|transparent]
// Needs an X display (run it under Xvfb for the software renderer).
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/sdl/PlatformWindow.h"

namespace {

struct Options {
    int sprites = 10000;
    double seconds = 5;
    int width = 800, height = 600;
    bool transparent = false;
};

// The alpha of texel (x, y) of the 16 x 16 texture: see the header.
uint32_t TexelAlpha(int x, int y, bool transparent) {
    if (!transparent) return 255;
    const double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d2 = dx * dx + dy * dy;
    return d2 > 7.0 * 7.0 ? 0 : d2 > 5.5 * 5.5 ? 128 : 255;
}

double ProcessCpuSeconds() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool ReadOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", name);
            return false;
        }
        if (!std::strcmp(name, "--texels")) {
            const char* kind = argv[++i];
            if (!std::strcmp(kind, "opaque") || !std::strcmp(kind, "transparent")) {
                o->transparent = kind[0] == 't';
                continue;
            }
            std::fprintf(stderr, "--texels: \"%s\" is neither opaque nor transparent\n", kind);
            return false;
        }
        char* end = nullptr;
        double value = std::strtod(argv[++i], &end);
        if (!end || *end || !(value > 0) || value > 1e7) {
            std::fprintf(stderr, "%s: \"%s\" is not a positive number\n", name, argv[i]);
            return false;
        }
        if (!std::strcmp(name, "--sprites")) o->sprites = (int)value;
        else if (!std::strcmp(name, "--seconds")) o->seconds = value;
        else if (!std::strcmp(name, "--width")) o->width = (int)value;
        else if (!std::strcmp(name, "--height")) o->height = (int)value;
        else {
            std::fprintf(stderr, "unknown option %s\n", name);
            return false;
        }
    }
    if (o->width < 32 || o->height < 32 || o->width > 8192 || o->height > 8192) {
        std::fprintf(stderr, "the window must be 32 to 8192 pixels each way\n");
        return false;
    }
    return true;
}

void DrawFrame(int32_t texture, const Options& o) {
    Graphics_StartFrame();
    Graphics_ClearTargets(0xFF000000u, 1.0f, 1);
    for (int i = 0; i < o.sprites; ++i)
        Texture_DrawSimple(texture, (float)((i * 37) % (o.width - 16)), (float)((i * 101) % (o.height - 16)));
    Graphics_EndFrame(true);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ReadOptions(argc, argv, &o)) return 2;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* sdl = SDL_CreateWindow("sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                       SDL_WINDOW_OPENGL);
    if (!sdl) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    PlatformWindow* window = PlatformWindow_CreateSDL(sdl);
    if (!GR_D3D_Init(window, o.width, o.height, 0) || !GR_D3D_Device) {
        std::fprintf(stderr, "no graphics device\n");
        return 1;
    }
    // Present as fast as frames come: no vertical-blank wait.
    g_FrameTiming.sleepTiming = 1;
    Graphics_SetVsync(false);
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 1);

    std::vector<uint32_t> pixels(16 * 16);
    for (int i = 0; i < 16 * 16; ++i)
        pixels[(size_t)i] = TexelAlpha(i % 16, i / 16, o.transparent) << 24 | ((uint32_t)(i * 2654435761u) & 0xFFFFFFu);
    int32_t texture = Texture_CreateFromData(16, 16, pixels.data(), (uint32_t)(pixels.size() * 4));
    if (texture < 0) {
        std::fprintf(stderr, "no texture\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 30; ++i) DrawFrame(texture, o);  // warm-up
    int64_t frames = 0;
    const uint64_t drawsBefore = g_VertexBatch.stats.drawCalls, unblendedBefore = g_VertexBatch.stats.drawsWithoutBlending;
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    while (elapsed < o.seconds) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        DrawFrame(texture, o);
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double draws = (double)(g_VertexBatch.stats.drawCalls - drawsBefore) / (double)frames;
    const double unblended = (double)(g_VertexBatch.stats.drawsWithoutBlending - unblendedBefore) / (double)frames;
    std::printf("renderer: %s\n", GR_D3D_Device->Caps().renderer.c_str());
    std::printf("scene: %d sprites of a 16 x 16 texture with %s texels a frame, %d x %d, cleared each frame, "
                "no vertical-blank wait, no sleep\n",
                o.sprites, o.transparent ? "transparent" : "opaque", o.width, o.height);
    std::printf("draws/frame: %.1f (%.1f with blending, %.1f without)\n", draws, draws - unblended, unblended);
    std::printf("frames: %lld in %.2f s\n", (long long)frames, elapsed);
    std::printf("frames/s: %.2f\n", (double)frames / elapsed);
    std::printf("cpu ms/frame: %.2f\n", 1000.0 * cpu / (double)frames);
    std::printf("sprites/s: %.0f\n", (double)frames * o.sprites / elapsed);
    Graphics_Shutdown();
    delete window;
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
