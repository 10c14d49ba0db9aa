// The movie layer's way into libavformat, libavcodec, libswscale and
// libavutil: the libraries are opened when a movie is first opened or
// written, not when a program starts (their own dependencies are well over a
// hundred libraries, which every program of the engine would otherwise load
// and relocate at its start whether or not it ever plays a movie). Only the
// movie layer's own files include this header.
#pragma once

#ifdef ZAV_HAVE_LIBAV

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <string>

// Every library function the movie layer calls: X(<library>, <function>),
// the library named as in vid_libav.cpp.
#define VID_LIBAV_FUNCTIONS(X)                                                                                     \
  X(Avutil, av_free)                                                                                               \
  X(Avutil, av_freep)                                                                                              \
  X(Avutil, av_malloc)                                                                                             \
  X(Avutil, av_strerror)                                                                                           \
  X(Avutil, av_log_set_level)                                                                                      \
  X(Avutil, av_frame_alloc)                                                                                        \
  X(Avutil, av_frame_free)                                                                                         \
  X(Avutil, av_frame_unref)                                                                                        \
  X(Avutil, av_frame_get_buffer)                                                                                   \
  X(Avutil, av_frame_make_writable)                                                                                \
  X(Avutil, av_get_packed_sample_fmt)                                                                              \
  X(Avutil, av_sample_fmt_is_planar)                                                                               \
  X(Swscale, sws_getCachedContext)                                                                                 \
  X(Swscale, sws_scale)                                                                                            \
  X(Swscale, sws_freeContext)                                                                                      \
  X(Avcodec, av_packet_alloc)                                                                                      \
  X(Avcodec, av_packet_free)                                                                                       \
  X(Avcodec, av_packet_unref)                                                                                      \
  X(Avcodec, avcodec_alloc_context3)                                                                               \
  X(Avcodec, avcodec_free_context)                                                                                 \
  X(Avcodec, avcodec_find_decoder)                                                                                 \
  X(Avcodec, avcodec_find_encoder)                                                                                 \
  X(Avcodec, avcodec_open2)                                                                                        \
  X(Avcodec, avcodec_parameters_to_context)                                                                        \
  X(Avcodec, avcodec_flush_buffers)                                                                                \
  X(Avcodec, avcodec_send_packet)                                                                                  \
  X(Avcodec, avcodec_receive_frame)                                                                                \
  X(Avcodec, avcodec_send_frame)                                                                                   \
  X(Avcodec, avcodec_receive_packet)                                                                               \
  X(Avformat, avformat_alloc_context)                                                                              \
  X(Avformat, avformat_open_input)                                                                                 \
  X(Avformat, avformat_find_stream_info)                                                                           \
  X(Avformat, avformat_close_input)                                                                                \
  X(Avformat, av_find_best_stream)                                                                                 \
  X(Avformat, av_read_frame)                                                                                       \
  X(Avformat, av_seek_frame)                                                                                       \
  X(Avformat, avio_alloc_context)                                                                                  \
  X(Avformat, avio_context_free)

// The functions, with the types the headers give them.
struct VID_LibavCalls
{
#define VID_LIBAV_MEMBER(aLibrary, aFunction) decltype(&::aFunction) aFunction = nullptr;
  VID_LIBAV_FUNCTIONS(VID_LIBAV_MEMBER)
#undef VID_LIBAV_MEMBER
};

// Opens the four libraries (the versions the headers were written for) and
// looks up every function, once for the process; the libraries then stay
// loaded. Null when a library or a function is missing, with the reason in
// *anError (when given); each later call gives the same answer.
const VID_LibavCalls* VID_GetLibav(std::string* anError);

// The loaded functions, for code that runs only after VID_GetLibav succeeded
// (a movie that opened, an FFV1 writer).
inline const VID_LibavCalls& VID_Libav() { return *VID_GetLibav(nullptr); }

#endif
