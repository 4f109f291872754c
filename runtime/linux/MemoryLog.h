// KV_MEMORY_LOG=path: where the process's memory goes, written at the end
// of the run (benchmarks/memory_walk.sh reads it).
//
// Each frame reads the process's resident size and its breakdown by owner: the texture pages on the
// device (the software renderer keeps its own copy of each, in the
// process), the decoded pages waiting for their upload, the game data file
// held in memory (of a mapped file, the pages in memory now), our own heap
// blocks besides, and the rest (the renderer,
// its compiler and code, libraries, other allocations). The log gives the
// peak resident size the kernel recorded, the breakdown at the highest
// frame, each owner's own highest figure, how long after the process's
// start the first frame ended, and how many pages were let go; before them,
// a line a frame: "frame N resident anonymous pages" (MB).
#pragma once

#include <cstdint>
#include <cstdio>

class MemoryLog {
public:
    explicit MemoryLog(const char* path);
    ~MemoryLog();
    MemoryLog(const MemoryLog&) = delete;
    MemoryLog& operator=(const MemoryLog&) = delete;

    // After each frame.
    void Frame();

    struct Owners {
        uint64_t resident = 0, anonymous = 0, files = 0;
        int32_t filePages = 0, otherPages = 0;
        uint64_t filePageBytes = 0, otherPageBytes = 0;
        uint64_t decodeBytes = 0, dataFileBytes = 0, heapBytes = 0;
        // Of the data file's pages, what the room keeps for the frames its
        // code draws by number, as its budget counts it.
        uint64_t keptBytes = 0;
    };
    // The process's figures now.
    static Owners Measure();

private:
    FILE* file_ = nullptr;
    int64_t frame_ = 0;
    int64_t firstFrameMicros_ = -1;  // after the process's start
    Owners atPeak_{};
    int64_t peakFrame_ = -1;
    Owners highest_{};  // each owner's highest
};
