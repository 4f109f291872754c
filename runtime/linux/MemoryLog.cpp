#include "runtime/linux/MemoryLog.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/core/MemoryManager.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TextureResidency.h"

namespace {

constexpr double kMB = 1024.0 * 1024.0;

// A field of /proc/self/status in bytes ("VmHWM:", "RssAnon:", ...); 0 when missing.
uint64_t StatusBytes(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    uint64_t kb = 0;
    size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            kb = std::strtoull(line + n, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb * 1024;
}

uint64_t ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    if (std::fscanf(f, "%llu %llu", &size, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (uint64_t)sysconf(_SC_PAGESIZE);
}

// Microseconds since the process started (its start time is kept in clock
// ticks since boot).
int64_t MicrosSinceStart() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buffer[1024];
    size_t got = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[got] = 0;
    // Field 22; the command name (field 2) may hold spaces, so count from its ')'.
    const char* p = std::strrchr(buffer, ')');
    if (!p) return -1;
    for (int field = 2; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
    if (!p) return -1;
    unsigned long long ticks = std::strtoull(p + 1, nullptr, 10);
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    double started = (double)ticks / (double)sysconf(_SC_CLK_TCK);
    return (int64_t)(((double)now.tv_sec + (double)now.tv_nsec * 1e-9 - started) * 1e6);
}

}  // namespace

MemoryLog::Owners MemoryLog::Measure() {
    Owners o;
    o.resident = ResidentBytes();
    o.anonymous = StatusBytes("RssAnon:");
    o.files = StatusBytes("RssFile:");
    TextureResidencyBytes pages = TextureResidency_Measure();
    o.filePages = pages.filePages;
    o.filePageBytes = pages.fileBytes;
    o.otherPages = pages.otherPages;
    o.otherPageBytes = pages.otherBytes;
    o.keptBytes = TextureResidency_KeptBytes();
    o.decodeBytes = TexturePrefetch_HeldBytes();
    // A mapped data file is in memory where it was touched and not let go.
    o.dataFileBytes = GameData_ImageResidentBytes();
    // Our heap blocks hold the decoded pages and a data file read whole too.
    int64_t heap = MemoryManager_Stats().bytesInUse - (int64_t)o.decodeBytes -
                   (g_GameData.imageMapped ? 0 : (int64_t)o.dataFileBytes);
    o.heapBytes = heap > 0 ? (uint64_t)heap : 0;
    return o;
}

MemoryLog::MemoryLog(const char* path) {
    if (!path || !*path) return;
    file_ = std::fopen(path, "w");
    if (!file_) std::fprintf(stderr, "KV_MEMORY_LOG: cannot write %s\n", path);
}

void MemoryLog::Frame() {
    if (!file_) return;
    if (frame_++ == 0) firstFrameMicros_ = MicrosSinceStart();
    Owners now = Measure();
    // Each frame's own line, for figures by screen: its resident size, the
    // anonymous part, and the data file's pages on the device.
    std::fprintf(file_, "frame %lld %.1f %.1f %.1f\n", (long long)(frame_ - 1), now.resident / kMB,
                 now.anonymous / kMB, now.filePageBytes / kMB);
    highest_.filePageBytes = std::max(highest_.filePageBytes, now.filePageBytes);
    highest_.filePages = std::max(highest_.filePages, now.filePages);
    highest_.decodeBytes = std::max(highest_.decodeBytes, now.decodeBytes);
    highest_.keptBytes = std::max(highest_.keptBytes, now.keptBytes);
    highest_.heapBytes = std::max(highest_.heapBytes, now.heapBytes);
    if (now.resident <= atPeak_.resident) return;
    atPeak_ = now;
    peakFrame_ = frame_ - 1;
}

MemoryLog::~MemoryLog() {
    if (!file_) return;
    const Owners& o = atPeak_;
    uint64_t owned = o.filePageBytes + o.otherPageBytes + o.decodeBytes + o.dataFileBytes + o.heapBytes;
    uint64_t rest = o.resident > owned ? o.resident - owned : 0;
    std::fprintf(file_, "frames %lld\n", (long long)frame_);
    std::fprintf(file_, "first_frame_ms %.1f\n", firstFrameMicros_ >= 0 ? firstFrameMicros_ / 1000.0 : -1.0);
    std::fprintf(file_, "peak_resident_mb %.1f\n", StatusBytes("VmHWM:") / kMB);
    std::fprintf(file_, "highest_frame %lld\n", (long long)peakFrame_);
    std::fprintf(file_, "resident_mb %.1f\n", o.resident / kMB);
    std::fprintf(file_, "anonymous_mb %.1f\n", o.anonymous / kMB);
    std::fprintf(file_, "file_backed_mb %.1f\n", o.files / kMB);
    std::fprintf(file_, "data_file_pages_on_device %d\n", o.filePages);
    std::fprintf(file_, "data_file_pages_mb %.1f\n", o.filePageBytes / kMB);
    std::fprintf(file_, "kept_pages_mb %.1f\n", o.keptBytes / kMB);
    std::fprintf(file_, "other_pages_on_device %d\n", o.otherPages);
    std::fprintf(file_, "other_pages_mb %.1f\n", o.otherPageBytes / kMB);
    std::fprintf(file_, "decode_buffers_mb %.1f\n", o.decodeBytes / kMB);
    std::fprintf(file_, "data_file_mb %.1f\n", o.dataFileBytes / kMB);
    std::fprintf(file_, "heap_mb %.1f\n", o.heapBytes / kMB);
    std::fprintf(file_, "renderer_and_rest_mb %.1f\n", rest / kMB);
    std::fprintf(file_, "most_pages_on_device %d\n", highest_.filePages);
    std::fprintf(file_, "most_pages_mb %.1f\n", highest_.filePageBytes / kMB);
    std::fprintf(file_, "most_decode_buffers_mb %.1f\n", highest_.decodeBytes / kMB);
    std::fprintf(file_, "most_kept_pages_mb %.1f\n", highest_.keptBytes / kMB);
    std::fprintf(file_, "most_heap_mb %.1f\n", highest_.heapBytes / kMB);
    std::fprintf(file_, "pages_let_go %llu\n", (unsigned long long)TextureResidency_Releases());
    std::fclose(file_);
}
