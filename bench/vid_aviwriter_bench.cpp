// Writing a recording: 300 uncompressed frames of 1920 x 1080 32-bit pixels
// (about 2.5 GB, so the file passes into OpenDML "AVIX" parts) through our
// AVI writer, beside libavformat's AVI muxer writing the same raw frames.
// Each run writes one file into the temporary folder and removes it.
#include "vid_aviwriter.h"

// The FFmpeg headers declare plain C functions without a linkage guard of their own; included
// bare, their names would be mangled and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int W = 1920;
constexpr int H = 1080;
constexpr int locFrames = 300;

const std::vector<uint8_t>& locFrame()
{
  // Filled on the first call and then shared, so both writers get identical bytes. The benchmarks
  // call this before their loops, which keeps the filling out of the timing.
  static std::vector<uint8_t> locPixels;
  if (locPixels.empty())
  {
    locPixels.resize(size_t(W) * H * 4);
    // Keeps bits 24 to 31 of the product, a cheap scatter of byte values: index 1 gives 0x9E,
    // index 2 gives 0x3C.
    for (size_t i = 0; i < locPixels.size(); ++i)
      locPixels[i] = uint8_t(i * 2654435761u >> 24);
  }
  return locPixels;
}

std::string locPath(const char* aName)
{
  // An unset or empty TMPDIR falls back to /tmp. The process id keeps programs running at the same
  // time off each other's files.
  const char* locTemp = getenv("TMPDIR");
  return std::string(locTemp && *locTemp ? locTemp : "/tmp") + "/" + aName + std::to_string(getpid()) + ".avi";
}

void BM_OurAviWriter(benchmark::State& aState)
{
  const std::string locName = locPath("zav_avibench_own_");
  const std::vector<uint8_t>& locPixels = locFrame();
  for (auto _ : aState)
  {
    std::string locError;
    VID_AviWriter* locWriter = VID_AviCreate(locName.c_str(), W, H, 30, VID_AVI_CODEC_DIB, &locError);
    if (!locWriter)
    {
      aState.SkipWithError(locError.c_str());
      break;
    }
    for (int i = 0; i < locFrames; ++i)
      VID_AviWriteFrame(locWriter, locPixels.data(), &locError);
    // Closing lies inside the timed loop, so the cost of finishing the file counts, as the trailer
    // does for the muxer below.
    VID_AviClose(locWriter, &locError);
    remove(locName.c_str());
  }
  // One run is 2,488,320,000 bytes, more than a 32-bit int holds, so the product is formed in 64
  // bits.
  aState.SetBytesProcessed(aState.iterations() * int64_t(locFrames) * W * H * 4);
}
// Wall time is used because waiting for the disk would not show up as CPU time.
BENCHMARK(BM_OurAviWriter)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LibavformatAviMuxer(benchmark::State& aState)
{
  const std::string locName = locPath("zav_avibench_lavf_");
  const std::vector<uint8_t>& locPixels = locFrame();
  for (auto _ : aState)
  {
    AVFormatContext* locContext = nullptr;
    if (avformat_alloc_output_context2(&locContext, nullptr, "avi", locName.c_str()) < 0)
    {
      aState.SkipWithError("no AVI muxer");
      break;
    }
    AVStream* locStream = avformat_new_stream(locContext, nullptr);
    // Timestamps count in thirtieths of a second, so packet i carries pts i and packet 30 falls at
    // one second.
    locStream->time_base = AVRational{1, 30};
    locStream->avg_frame_rate = AVRational{30, 1};
    // No encoder fills these parameters in, so they are set by hand; 32-bit BGRA matches the W * H
    // * 4 bytes of each packet.
    locStream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    locStream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    locStream->codecpar->format = AV_PIX_FMT_BGRA;
    locStream->codecpar->width = W;
    locStream->codecpar->height = H;
    locStream->codecpar->bits_per_coded_sample = 32;
    if (avio_open(&locContext->pb, locName.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(locContext, nullptr) < 0)
    {
      aState.SkipWithError("the muxer could not start");
      avformat_free_context(locContext);
      break;
    }
    AVPacket* locPacket = av_packet_alloc();
    for (int i = 0; i < locFrames; ++i)
    {
      // The packet only borrows the shared pixels: its buf stays null, so av_packet_free releases
      // the packet and leaves the frame for the next run.
      locPacket->data = const_cast<uint8_t*>(locPixels.data());
      locPacket->size = int(locPixels.size());
      locPacket->pts = locPacket->dts = i;
      locPacket->duration = 1;
      locPacket->stream_index = 0;
      locPacket->flags = AV_PKT_FLAG_KEY;
      av_write_frame(locContext, locPacket);
    }
    av_packet_free(&locPacket);
    // The trailer still writes through pb, so it must come before the file is closed, and the
    // context that holds pb is freed last.
    av_write_trailer(locContext);
    avio_closep(&locContext->pb);
    avformat_free_context(locContext);
    remove(locName.c_str());
  }
  aState.SetBytesProcessed(aState.iterations() * int64_t(locFrames) * W * H * 4);
}
BENCHMARK(BM_LibavformatAviMuxer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
