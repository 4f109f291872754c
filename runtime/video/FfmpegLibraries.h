// FFmpeg's shared libraries, loaded when the first video opens rather than
// when the program starts: they and what they link pull in some two hundred
// and fifty shared objects, whose loading and linking would otherwise delay
// every start of a game that may never play a video. The headers still come
// from the -dev packages at build time; the libraries themselves are found
// by their sonames, the ones those headers were made for.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg function the video module calls, with the library it is in.
#define KV_FFMPEG_FUNCTIONS(X)                 \
    X(avutil, av_dict_free)                    \
    X(avutil, av_dict_set)                     \
    X(avutil, av_frame_alloc)                  \
    X(avutil, av_frame_clone)                  \
    X(avutil, av_frame_free)                   \
    X(avutil, av_frame_unref)                  \
    X(avutil, av_log_set_level)                \
    X(avutil, av_rescale_q)                    \
    X(avutil, av_strerror)                     \
    X(avcodec, av_packet_alloc)                \
    X(avcodec, av_packet_free)                 \
    X(avcodec, av_packet_unref)                \
    X(avcodec, avcodec_alloc_context3)         \
    X(avcodec, avcodec_find_decoder)           \
    X(avcodec, avcodec_flush_buffers)          \
    X(avcodec, avcodec_free_context)           \
    X(avcodec, avcodec_open2)                  \
    X(avcodec, avcodec_parameters_to_context)  \
    X(avcodec, avcodec_receive_frame)          \
    X(avcodec, avcodec_send_packet)            \
    X(avformat, av_find_best_stream)           \
    X(avformat, av_read_frame)                 \
    X(avformat, av_seek_frame)                 \
    X(avformat, avformat_close_input)          \
    X(avformat, avformat_find_stream_info)     \
    X(avformat, avformat_open_input)           \
    X(avformat, avio_feof)                     \
    X(swresample, swr_alloc_set_opts2)         \
    X(swresample, swr_convert)                 \
    X(swresample, swr_free)                    \
    X(swresample, swr_get_out_samples)         \
    X(swresample, swr_init)                    \
    X(swscale, sws_freeContext)                \
    X(swscale, sws_getCachedContext)           \
    X(swscale, sws_scale)

struct FfmpegLibraries {
#define KV_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    KV_FFMPEG_FUNCTIONS(KV_FFMPEG_MEMBER)
#undef KV_FFMPEG_MEMBER
};

// The file names the libraries are loaded by, in loading order (each after
// the ones it links against).
struct FfmpegLibraryNames {
    std::string avutil, swresample, swscale, avcodec, avformat;
};
// The sonames of the libraries the headers belong to ("libavformat.so.59", ...).
FfmpegLibraryNames FfmpegLibraries_SystemNames();

// Loads the named libraries and finds every function in them. False, with a
// message naming the library or function missing (and the package that has
// the library) when one cannot be loaded or lacks a function; *out is then
// left empty.
bool FfmpegLibraries_Open(const FfmpegLibraryNames& names, FfmpegLibraries* out, std::string* error);

// The process's libraries, loaded by the system names at the first call
// (any thread); later calls answer from that. Null, with the reason in
// *error, when they cannot be loaded (then every call tries again, so a
// library installed meanwhile is found).
const FfmpegLibraries* FfmpegLibraries_Get(std::string* error);
// Tests: loads by these names from the next FfmpegLibraries_Get on (null:
// the system names again), forgetting what was loaded.
void FfmpegLibraries_UseNames(const FfmpegLibraryNames* names);
