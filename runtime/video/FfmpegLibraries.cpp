#include "runtime/video/FfmpegLibraries.h"

#include "runtime/core/Console.h"
#include "runtime/core/SystemLibrary.h"

#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/macros.h>
}

namespace {

constexpr const char* kFeature = "video playback";

std::mutex g_Lock;
// Under g_Lock: every table loaded, kept for the rest of the process (a
// session's thread may still hold one when tests load another), and the
// one in use.
std::vector<std::unique_ptr<FfmpegLibraries>> g_Tables;
const FfmpegLibraries* g_Loaded = nullptr;
std::unique_ptr<FfmpegLibraryNames> g_Names;  // under g_Lock; null: the system names

}  // namespace

FfmpegLibraryNames FfmpegLibraries_SystemNames() {
    return FfmpegLibraryNames{
        "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
        "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    };
}

bool FfmpegLibraries_Open(const FfmpegLibraryNames& names, FfmpegLibraries* out, std::string* error) {
    *out = FfmpegLibraries();
    struct Library {
        const std::string& name;
        void* handle;
    } avutil{names.avutil, nullptr}, swresample{names.swresample, nullptr}, swscale{names.swscale, nullptr},
        avcodec{names.avcodec, nullptr}, avformat{names.avformat, nullptr};
    // Loaded for the rest of the process: decoders' threads and callbacks
    // may outlive any one session.
    for (Library* library : {&avutil, &swresample, &swscale, &avcodec, &avformat}) {
        library->handle = SystemLibrary_Load(library->name, kFeature, error);
        if (!library->handle) return false;
    }
    FfmpegLibraries found;
#define KV_FFMPEG_FIND(library, symbol)                                                                          \
    found.symbol = reinterpret_cast<decltype(found.symbol)>(                                                     \
        SystemLibrary_Find(library.handle, library.name, #symbol, kFeature, error));                             \
    if (!found.symbol) return false;
    KV_FFMPEG_FUNCTIONS(KV_FFMPEG_FIND)
#undef KV_FFMPEG_FIND
    *out = found;
    return true;
}

const FfmpegLibraries* FfmpegLibraries_Get(std::string* error) {
    std::lock_guard<std::mutex> guard(g_Lock);
    if (g_Loaded) return g_Loaded;
    auto loaded = std::make_unique<FfmpegLibraries>();
    if (!FfmpegLibraries_Open(g_Names ? *g_Names : FfmpegLibraries_SystemNames(), loaded.get(), error)) {
        // The reason goes to the player's console once: the debug output
        // that reports a file's open failures is silent unless asked for,
        // and a missing library fails every video alike.
        static bool told = false;
        if (!told) RunnerConsole.Output("%s\n", error->c_str());
        told = true;
        return nullptr;
    }
    g_Loaded = loaded.get();
    g_Tables.push_back(std::move(loaded));
    return g_Loaded;
}

void FfmpegLibraries_UseNames(const FfmpegLibraryNames* names) {
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Names = names ? std::make_unique<FfmpegLibraryNames>(*names) : nullptr;
    g_Loaded = nullptr;
}
