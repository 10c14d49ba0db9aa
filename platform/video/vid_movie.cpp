/*
 * Opens a movie through the caller's read and seek callbacks and hands out its frames by number as
 * 32-bit pixels, with one sound track as 16-bit samples beside them. Opening reads the whole video
 * stream once to build sorted tables of frame times and key frames, which later turn decoder times
 * into frame numbers and find where a seek must start. VID_DecodeNext drives everything after
 * that: it reads packets, feeds the picture decoder and, for a chosen track, fills the sound queue
 * that VID_ReadSound empties. Without ZAV_HAVE_LIBAV the same functions exist but report failure
 * or nothing.
 */
#include "vid_movie.h"

#ifdef ZAV_HAVE_LIBAV

#include "vid_libav.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
  constexpr int IO_BUFFER_SIZE = 32 * 1024;
  constexpr int ROW_ALIGNMENT = 64;

  std::string locAvError(int aCode)
  {
    char locText[AV_ERROR_MAX_STRING_SIZE] = {};
    VID_Libav().av_strerror(aCode, locText, sizeof(locText));
    return locText;
  }

  // Returns nothing, so callers write "return locFail(...), false": the comma operator stores the
  // text first and then yields the failure value. A null anError drops the text.
  void locFail(std::string* anError, const std::string& aText)
  {
    if (anError)
      *anError = aText;
  }

  // What IndexPackets keeps of a video packet, in file order, until the times are sorted and frame
  // numbers can be given out.
  struct locPacketEntry
  {
    int64_t myPts;
    bool myKeyFlag;
  };
}

// The destructor calls through VID_Libav(), so an object may exist only after VID_GetLibav
// succeeded. All members start null or zero, which lets a half-finished OpenStreams be cleaned up
// by a plain delete.
struct VID_Movie
{
  // A copy of the caller's struct; its callbacks and user data are used for each read, so they
  // must stay valid until VID_Close.
  VID_Source mySource = {};
  VID_Info myInfo = {};
  AVIOContext* myIo = nullptr;
  AVFormatContext* myFormat = nullptr;
  AVCodecContext* myCodec = nullptr;
  AVPacket* myPacket = nullptr;
  AVFrame* myFrame = nullptr;
  SwsContext* myScaler = nullptr;
  int myStream = -1;
  // Presentation times of every frame in order; the frame number of a time
  // is its place here plus one.
  std::vector<int64_t> myTimes;
  // Frame numbers of the key frames, ascending.
  std::vector<uint32_t> myKeyFrames;
  uint8_t* myStaging = nullptr; // av_malloc, aligned
  // The chosen sound track, its decoder and what it decoded so far.
  int mySoundStream = -1;
  AVCodecContext* mySoundCodec = nullptr;
  AVFrame* mySoundFrame = nullptr;
  // Channels per sound frame in mySound: 1 or 2 with a track chosen, 0 without one.
  int mySoundChannels = 0;
  // Interleaved samples waiting for VID_ReadSound, oldest first; its size is a multiple of
  // mySoundChannels.
  std::deque<int16_t> mySound;
  uint32_t myFrameNumber = 0;
  // After a seek, decoded frames with a lower number are dropped; 0 drops none.
  uint32_t mySkipBelow = 0;
  bool myHaveFrame = false;
  // Set once the file has no more packets and the decoder has been told to give up the frames it
  // still holds.
  bool myDrainingFlag = false;
  // Once set, VID_DecodeNext returns 0 without touching the decoder, until Rewind clears it.
  bool myEndFlag = false;

  ~VID_Movie()
  {
    VID_Libav().av_free(myStaging);
    VID_Libav().av_frame_free(&mySoundFrame);
    VID_Libav().avcodec_free_context(&mySoundCodec);
    VID_Libav().sws_freeContext(myScaler);
    VID_Libav().av_frame_free(&myFrame);
    VID_Libav().av_packet_free(&myPacket);
    VID_Libav().avcodec_free_context(&myCodec);
    // The format context goes before myIo, since it still refers to it. With AVFMT_FLAG_CUSTOM_IO
    // set, closing leaves myIo to us.
    VID_Libav().avformat_close_input(&myFormat);
    if (myIo)
    {
      // avio_context_free does not free the buffer. It is taken from the context and not from the
      // pointer first allocated, because libavformat may have replaced it with another one.
      VID_Libav().av_freep(&myIo->buffer);
      VID_Libav().avio_context_free(&myIo);
    }
  }

  // The source reports the end as 0 and an error as a negative count; libavformat wants
  // AVERROR_EOF and an error code instead, and a plain 0 is no valid answer there.
  static int Read(void* anOpaque, uint8_t* aBuffer, int aCount)
  {
    VID_Movie* m = static_cast<VID_Movie*>(anOpaque);
    const int locRead = m->mySource.myRead(m->mySource.myUserData, aBuffer, aCount);
    if (locRead < 0)
      return AVERROR(EIO);
    return locRead == 0 ? AVERROR_EOF : locRead;
  }

  // A target equal to the size is allowed and means the end. SEEK_CUR falls into the default case
  // and is refused.
  static int64_t Seek(void* anOpaque, int64_t anOffset, int aWhence)
  {
    VID_Movie* m = static_cast<VID_Movie*>(anOpaque);
    const int64_t locSize = m->mySource.mySize;
    int64_t locTarget = 0;
    // AVSEEK_FORCE is a hint that may be added to the mode, so it is masked off before comparing.
    switch (aWhence & ~AVSEEK_FORCE)
    {
      // A question for the size only; the source must not move.
      case AVSEEK_SIZE:
        return locSize;
      case SEEK_SET:
        locTarget = anOffset;
        break;
      case SEEK_END:
        locTarget = locSize + anOffset;
        break;
      default:
        return -1;
    }
    if (locTarget < 0 || locTarget > locSize || !m->mySource.mySeek(m->mySource.myUserData, locTarget))
      return -1;
    return locTarget;
  }

  bool OpenStreams(std::string* anError);
  // Decodes a packet of the sound track into mySound; a damaged packet is
  // skipped (the picture goes on).
  void DecodeSound(const AVPacket* aPacket);
  void KeepSound(const AVFrame* aFrame);
  bool IndexPackets(std::string* anError);
  bool Rewind(int64_t aTime, std::string* anError);
  // The place comes from a binary search, so myTimes must be sorted. With times 0, 40, 80, time 40
  // gives 2, a time between two frames such as 41 gives the later one, 3, and 100 gives 4, one
  // past the last; VID_DecodeNext limits that.
  uint32_t NumberOf(int64_t aTime) const
  {
    auto it = std::lower_bound(myTimes.begin(), myTimes.end(), aTime);
    return uint32_t(it - myTimes.begin()) + 1;
  }
};

// Leaves whatever it made in the members when it fails; VID_Open then deletes the movie, and the
// destructor releases it.
bool VID_Movie::OpenStreams(std::string* anError)
{
  uint8_t* locBuffer = static_cast<uint8_t*>(VID_Libav().av_malloc(IO_BUFFER_SIZE));
  if (!locBuffer)
    return locFail(anError, "out of memory"), false;
  // The 0 and the null callback make the context read-only. "this" becomes the opaque pointer of
  // Read and Seek, so the movie must keep its address.
  myIo = VID_Libav().avio_alloc_context(locBuffer, IO_BUFFER_SIZE, 0, this, &VID_Movie::Read, nullptr, &VID_Movie::Seek);
  myFormat = VID_Libav().avformat_alloc_context();
  if (!myIo || !myFormat)
  {
    // Without a context nobody owns the buffer yet, so it is freed here; otherwise the destructor
    // finds it through myIo.
    if (!myIo)
      VID_Libav().av_free(locBuffer);
    return locFail(anError, "out of memory"), false;
  }
  myFormat->pb = myIo;
  myFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure this frees the format context and nulls myFormat, so the destructor does not close
  // it a second time; myIo remains ours.
  int r = VID_Libav().avformat_open_input(&myFormat, nullptr, nullptr, nullptr);
  if (r < 0)
    return locFail(anError, "not a movie the decoder knows (" + locAvError(r) + ")"), false;
  // Some containers leave size or rate out of their headers; this reads ahead into the packets to
  // fill them in.
  r = VID_Libav().avformat_find_stream_info(myFormat, nullptr);
  if (r < 0)
    return locFail(anError, "unreadable stream headers (" + locAvError(r) + ")"), false;
  const AVCodec* locDecoder = nullptr;
  myStream = VID_Libav().av_find_best_stream(myFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &locDecoder, 0);
  if (myStream < 0)
    return locFail(anError, myStream == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video stream"
                                                                   : "no video stream"), false;
  for (unsigned i = 0; i < myFormat->nb_streams; ++i)
  {
    // Packets of discarded streams are dropped by the demuxer. Sound starts discarded too;
    // VID_SelectSoundTrack turns a track on.
    myFormat->streams[i]->discard = int(i) == myStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    if (myFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
      ++myInfo.myAudioTrackCount;
  }
  const AVStream* s = myFormat->streams[myStream];
  const int w = s->codecpar->width, h = s->codecpar->height;
  if (w <= 0 || h <= 0 || w > VID_MAX_SIDE || h > VID_MAX_SIDE)
    return locFail(anError, "frame size " + std::to_string(w) + " x " + std::to_string(h) + " out of range"), false;
  // The average rate is preferred, the guessed base rate stands in when it is unset. It stays a
  // fraction, so a rate such as 30000/1001 is kept exactly.
  AVRational locRate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
  if (locRate.num <= 0 || locRate.den <= 0)
    return locFail(anError, "no frame rate"), false;
  myInfo.myWidth = w;
  myInfo.myHeight = h;
  myInfo.myRateNumerator = locRate.num;
  myInfo.myRateDenominator = locRate.den;

  myCodec = VID_Libav().avcodec_alloc_context3(locDecoder);
  if (!myCodec || VID_Libav().avcodec_parameters_to_context(myCodec, s->codecpar) < 0)
    return locFail(anError, "out of memory"), false;
  myCodec->thread_count = 1;
  r = VID_Libav().avcodec_open2(myCodec, locDecoder, nullptr);
  if (r < 0)
    return locFail(anError, "cannot start the video decoder (" + locAvError(r) + ")"), false;
  myPacket = VID_Libav().av_packet_alloc();
  myFrame = VID_Libav().av_frame_alloc();
  if (!myPacket || !myFrame)
    return locFail(anError, "out of memory"), false;
  return true;
}

// Runs through the whole file once without decoding, so a damaged or shortened movie is refused at
// opening and not in the middle of playing.
bool VID_Movie::IndexPackets(std::string* anError)
{
  std::vector<locPacketEntry> locPackets;
  for (;;)
  {
    const int r = VID_Libav().av_read_frame(myFormat, myPacket);
    if (r == AVERROR_EOF)
      break;
    if (r < 0)
      return locFail(anError, "damaged after " + std::to_string(locPackets.size()) + " frames (" + locAvError(r) + ")"),
             false;
    if (myPacket->stream_index == myStream)
    {
      // Flags and times are copied out first, because av_packet_unref resets the packet's fields.
      const bool locCorrupt = (myPacket->flags & AV_PKT_FLAG_CORRUPT) != 0;
      const bool locKey = (myPacket->flags & AV_PKT_FLAG_KEY) != 0;
      // Containers without presentation times may still give decoding times.
      const int64_t locPts = myPacket->pts != AV_NOPTS_VALUE ? myPacket->pts : myPacket->dts;
      VID_Libav().av_packet_unref(myPacket);
      if (locCorrupt)
        return locFail(anError, "frame " + std::to_string(locPackets.size() + 1) + " is cut short"), false;
      if (locPts == AV_NOPTS_VALUE)
        return locFail(anError, "frame " + std::to_string(locPackets.size() + 1) + " has no time"), false;
      if (locPackets.size() >= VID_MAX_FRAMES)
        return locFail(anError, "more than " + std::to_string(VID_MAX_FRAMES) + " frames"), false;
      locPackets.push_back({locPts, locKey});
    }
    else
      VID_Libav().av_packet_unref(myPacket);
  }
  if (locPackets.empty())
    return locFail(anError, "no frames"), false;
  // A container that states its length must hold that many frames.
  const int64_t locDuration = myFormat->duration;
  if (locDuration > 0 && locDuration != AV_NOPTS_VALUE)
  {
    // The duration counts in units of 1/AV_TIME_BASE second. Ten seconds at 25/1 expect 250
    // frames: 249 packets pass, as 250 is not above 250.5, while 248 fail against 249.5. The slack
    // of 1.5 allows for rounding in the stated length.
    const double locExpected =
      double(locDuration) / AV_TIME_BASE * myInfo.myRateNumerator / myInfo.myRateDenominator;
    if (locExpected > double(locPackets.size()) + 1.5)
      return locFail(anError, "cut short: " + std::to_string(locPackets.size()) + " of about " +
                                std::to_string(int64_t(locExpected + 0.5)) + " frames"),
             false;
  }
  for (const locPacketEntry& p : locPackets)
    myTimes.push_back(p.myPts);
  // Packets come in decoding order, which differs from display order when frames refer to later
  // ones: times 0, 120, 40, 80 become 0, 40, 80, 120, and the second packet is frame 4.
  std::sort(myTimes.begin(), myTimes.end());
  // Each time must stand for one frame number, otherwise NumberOf could not tell the two apart.
  if (std::adjacent_find(myTimes.begin(), myTimes.end()) != myTimes.end())
    return locFail(anError, "two frames share one time"), false;
  // Only possible now, as NumberOf needs the sorted times.
  for (const locPacketEntry& p : locPackets)
    if (p.myKeyFlag)
      myKeyFrames.push_back(NumberOf(p.myPts));
  std::sort(myKeyFrames.begin(), myKeyFrames.end());
  // With frame 1 a key frame, every frame has a key frame at or before it, which VID_GetKeyFrame
  // and VID_Seek rely on.
  if (myKeyFrames.empty() || myKeyFrames.front() != 1)
    return locFail(anError, "the first frame is no key frame"), false;
  myInfo.myFrameCount = uint32_t(myTimes.size());
  // The pass above left the file at its end; decoding has to start from the first frame.
  return Rewind(myTimes.front(), anError);
}

// Moves to the key frame at or before aTime and makes the decoders forget what came before.
// mySkipBelow is left alone; VID_Seek sets it afterwards.
bool VID_Movie::Rewind(int64_t aTime, std::string* anError)
{
  const int r = VID_Libav().av_seek_frame(myFormat, myStream, aTime, AVSEEK_FLAG_BACKWARD);
  if (r < 0)
    return locFail(anError, "cannot seek (" + locAvError(r) + ")"), false;
  // Drops reference frames of the old position and also ends draining, so a movie that ran to its
  // end takes packets again.
  VID_Libav().avcodec_flush_buffers(myCodec);
  if (mySoundCodec)
    VID_Libav().avcodec_flush_buffers(mySoundCodec);
  // Queued samples belong to the old position.
  mySound.clear();
  myDrainingFlag = false;
  myEndFlag = false;
  return true;
}

bool VID_HasDecoder() { return VID_GetLibav(nullptr) != nullptr; }

// The returned movie belongs to the caller, who gives it back to VID_Close. The libraries must be
// loaded before the object is made, since its members and its destructor call them.
VID_Movie* VID_Open(const VID_Source& aSource, std::string* anError)
{
  if (!aSource.myRead || !aSource.mySeek || aSource.mySize <= 0)
    return locFail(anError, "empty movie"), nullptr;
  if (!VID_GetLibav(anError))
    return nullptr;
  // This level holds for the whole process, not just for this movie.
  VID_Libav().av_log_set_level(AV_LOG_QUIET);
  VID_Movie* m = new VID_Movie;
  m->mySource = aSource;
  if (!m->OpenStreams(anError) || !m->IndexPackets(anError))
  {
    delete m;
    return nullptr;
  }
  return m;
}

void VID_Close(VID_Movie* aMovie) { delete aMovie; }

const VID_Info& VID_GetInfo(const VID_Movie* aMovie) { return aMovie->myInfo; }

namespace
{
  // Ends the movie on a frame the decoder refuses: -1, the reason in anError.
  int locDecodeFailure(VID_Movie* m, int aCode, std::string* anError)
  {
    // Later calls return 0 instead of trying the same data again; a successful VID_Seek clears
    // this.
    m->myEndFlag = true;
    m->myHaveFrame = false;
    locFail(anError, "frame " + std::to_string(m->myFrameNumber + 1) + " does not decode (" + locAvError(aCode) + ")");
    return -1;
  }
}

// Returns 1 with a new frame, 0 at the end and -1 on failure. Each round first asks the decoder
// for a frame and reads another packet only when it has none, since one packet may yield no frame
// yet or release several.
int VID_DecodeNext(VID_Movie* m, std::string* anError)
{
  while (!m->myEndFlag)
  {
    int r = VID_Libav().avcodec_receive_frame(m->myCodec, m->myFrame);
    if (r == 0)
    {
      // The scaler and the staging rows are laid out for the size found at opening.
      if (m->myFrame->width != m->myInfo.myWidth || m->myFrame->height != m->myInfo.myHeight)
      {
        m->myEndFlag = true;
        m->myHaveFrame = false;
        return locFail(anError, "a frame changed its size"), -1;
      }
      const int64_t locTime = m->myFrame->best_effort_timestamp != AV_NOPTS_VALUE ? m->myFrame->best_effort_timestamp
                                                                                  : m->myFrame->pts;
      const uint32_t locNumber = std::min<uint32_t>(m->NumberOf(locTime), m->myInfo.myFrameCount);
      // Seeking to frame 100 with a key frame at 90 decodes 90 to 99 as well, because later frames
      // build on them, but does not deliver them.
      if (locNumber < m->mySkipBelow)
        continue;
      m->mySkipBelow = 0;
      m->myFrameNumber = locNumber;
      m->myHaveFrame = true;
      return 1;
    }
    if (r == AVERROR_EOF)
    {
      m->myEndFlag = true;
      break;
    }
    if (r != AVERROR(EAGAIN))
    {
      return locDecodeFailure(m, r, anError);
    }
    // Nothing more can be fed after the drain began, so a decoder still asking for data would keep
    // this loop running for good.
    if (m->myDrainingFlag)
    {
      m->myEndFlag = true;
      break;
    }
    r = VID_Libav().av_read_frame(m->myFormat, m->myPacket);
    if (r == AVERROR_EOF)
    {
      m->myDrainingFlag = true;
      // A null packet starts the drain: the next rounds collect the frames the decoder held back
      // for reordering.
      VID_Libav().avcodec_send_packet(m->myCodec, nullptr);
      continue;
    }
    if (r < 0)
    {
      m->myEndFlag = true;
      return locFail(anError, "the movie cannot be read on (" + locAvError(r) + ")"), -1;
    }
    if (m->myPacket->stream_index == m->myStream)
      r = VID_Libav().avcodec_send_packet(m->myCodec, m->myPacket);
    else if (m->myPacket->stream_index == m->mySoundStream)
      m->DecodeSound(m->myPacket);
    // The packet is released whatever stream it came from; a decoder that needs the data longer
    // holds its own reference.
    VID_Libav().av_packet_unref(m->myPacket);
    // After a sound or foreign packet r still holds the success of av_read_frame, so only the
    // picture decoder can fail here.
    if (r < 0 && r != AVERROR(EAGAIN))
    {
      return locDecodeFailure(m, r, anError);
    }
  }
  return 0;
}

uint32_t VID_GetFrameNumber(const VID_Movie* aMovie) { return aMovie->myHaveFrame ? aMovie->myFrameNumber : 0; }

// Writes the top left aWidth x aRows pixels, top row first, as B, G, R, A bytes. The area may be
// smaller than the frame but not larger, and aPitch must hold a full row, which also rules out
// negative pitches.
bool VID_CopyFrame(VID_Movie* m, uint8_t* aPixels, int aPitch, int aWidth, int aRows)
{
  const int w = m->myInfo.myWidth, h = m->myInfo.myHeight;
  if (!m->myHaveFrame || !aPixels || aWidth <= 0 || aRows <= 0 || aWidth > w || aRows > h || aPitch < aWidth * 4)
    return false;
  // Source and target size are equal, so only the pixel format changes. The call returns the old
  // context while the parameters match and otherwise replaces it, hence the assignment back.
  m->myScaler = VID_Libav().sws_getCachedContext(m->myScaler, w, h, AVPixelFormat(m->myFrame->format), w, h, AV_PIX_FMT_BGRA,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!m->myScaler)
    return false;
  // The converter writes whole rows only into aligned rows: it leaves the
  // last pixels of a row unwritten otherwise.
  const bool locAligned = aPitch % ROW_ALIGNMENT == 0 && reinterpret_cast<uintptr_t>(aPixels) % ROW_ALIGNMENT == 0;
  if (aWidth == w && aRows == h && locAligned)
  {
    uint8_t* locPlanes[4] = {aPixels, nullptr, nullptr, nullptr};
    int locPitches[4] = {aPitch, 0, 0, 0};
    return VID_Libav().sws_scale(m->myScaler, m->myFrame->data, m->myFrame->linesize, 0, h, locPlanes, locPitches) == h;
  }
  // Otherwise the whole frame goes to aligned rows of our own, then its
  // corner is copied.
  const int locStagingPitch = (w * 4 + ROW_ALIGNMENT - 1) / ROW_ALIGNMENT * ROW_ALIGNMENT;
  // Allocated once and kept, as the frame size is fixed after opening. The pitch is the row size
  // rounded up: 1918 pixels take 7672 bytes and get a pitch of 7680.
  if (!m->myStaging)
  {
    m->myStaging = static_cast<uint8_t*>(VID_Libav().av_malloc(size_t(locStagingPitch) * size_t(h)));
    if (!m->myStaging)
      return false;
  }
  uint8_t* locPlanes[4] = {m->myStaging, nullptr, nullptr, nullptr};
  int locPitches[4] = {locStagingPitch, 0, 0, 0};
  if (VID_Libav().sws_scale(m->myScaler, m->myFrame->data, m->myFrame->linesize, 0, h, locPlanes, locPitches) != h)
    return false;
  // Row by row, because the two pitches differ in general; bytes past aWidth pixels in the
  // caller's rows stay untouched.
  for (int y = 0; y < aRows; ++y)
    memcpy(aPixels + size_t(y) * size_t(aPitch), m->myStaging + size_t(y) * size_t(locStagingPitch),
           size_t(aWidth) * 4);
  return true;
}

// Finds the first key frame after aFrame and steps one back. With key frames 1, 13, 25, frame 24
// gives 13 and frame 13 gives itself; 0 lies before them all and gives 1.
uint32_t VID_GetKeyFrame(const VID_Movie* m, uint32_t aFrame)
{
  auto it = std::upper_bound(m->myKeyFrames.begin(), m->myKeyFrames.end(), aFrame);
  return it == m->myKeyFrames.begin() ? 1 : *(it - 1);
}

// Only positions the movie; the next VID_DecodeNext does the decoding up to aFrame and delivers
// it.
bool VID_Seek(VID_Movie* m, uint32_t aFrame, std::string* anError)
{
  if (aFrame < 1 || aFrame > m->myInfo.myFrameCount)
    return locFail(anError, "frame " + std::to_string(aFrame) + " is not in the movie"), false;
  // Frame numbers start at 1, so the key frame's time lies at locKey - 1.
  const uint32_t locKey = VID_GetKeyFrame(m, aFrame);
  if (!m->Rewind(m->myTimes[locKey - 1], anError))
    return false;
  m->mySkipBelow = aFrame;
  return true;
}

namespace
{
  // One sample of a decoded sound frame as 16 bits.
  // A frame's sample layout, asked of the libraries once per frame.
  struct SampleLayout
  {
    bool myPlanar;
    // The interleaved format with the same sample type, so one switch in locSample serves planar
    // and interleaved frames.
    AVSampleFormat myPacked;
    int myChannels;
  };

  SampleLayout locLayoutOf(const AVFrame* f)
  {
    const AVSampleFormat locFormat = AVSampleFormat(f->format);
    return {VID_Libav().av_sample_fmt_is_planar(locFormat) != 0, VID_Libav().av_get_packed_sample_fmt(locFormat),
            f->ch_layout.nb_channels};
  }

  // Planar frames have an array for each channel, interleaved ones a single array: in stereo,
  // sample 3 of channel 1 is at 3 * 2 + 1 = 7.
  int16_t locSample(const AVFrame* f, const SampleLayout& aLayout, int aChannel, int anIndex)
  {
    const uint8_t* p = aLayout.myPlanar ? f->extended_data[aChannel] : f->extended_data[0];
    const int i = aLayout.myPlanar ? anIndex : anIndex * aLayout.myChannels + aChannel;
    switch (aLayout.myPacked)
    {
      // Unsigned bytes have silence at 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
      case AV_SAMPLE_FMT_U8: return int16_t((int(p[i]) - 128) << 8);
      case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(p)[i];
      case AV_SAMPLE_FMT_S32: return int16_t(reinterpret_cast<const int32_t*>(p)[i] >> 16);
      case AV_SAMPLE_FMT_FLT:
      case AV_SAMPLE_FMT_DBL:
      {
        const double v = aLayout.myPacked == AV_SAMPLE_FMT_FLT ? double(reinterpret_cast<const float*>(p)[i])
                                                               : reinterpret_cast<const double*>(p)[i];
        // Full scale is 1.0, which would give 32768, one too many for 16 bits; louder values are
        // limited as well, not wrapped round.
        const double locScaled = v * 32768.0;
        return int16_t(locScaled > 32767.0 ? 32767.0 : (locScaled < -32768.0 ? -32768.0 : locScaled));
      }
      // Any other sample format gives silence.
      default: return 0;
    }
  }
}

// Fits each frame to mySoundChannels, whatever the frame itself has: stereo output takes the first
// two channels, and a mono frame fills both sides with its only one.
void VID_Movie::KeepSound(const AVFrame* f)
{
  const int locChannels = f->ch_layout.nb_channels;
  if (locChannels <= 0)
    return;
  const SampleLayout locLayout = locLayoutOf(f);
  for (int n = 0; n < f->nb_samples; ++n)
  {
    if (mySoundChannels == 1 && locChannels > 1)
    {
      // Several channels into one: their mean.
      int locSum = 0;
      for (int c = 0; c < locChannels; ++c)
        locSum += locSample(f, locLayout, c, n);
      mySound.push_back(int16_t(locSum / locChannels));
    }
    else
      for (int c = 0; c < mySoundChannels; ++c)
        mySound.push_back(locSample(f, locLayout, c < locChannels ? c : 0, n));
  }
  // If nobody reads the sound, the queue stops growing here and the oldest samples go. Queue size
  // and limit are both multiples of the channel count, so whole sound frames are removed and left
  // and right keep their places.
  const size_t locLimit = size_t(VID_MAX_SOUND_SECONDS) * size_t(mySoundCodec->sample_rate) * size_t(mySoundChannels);
  if (mySound.size() > locLimit)
    mySound.erase(mySound.begin(), mySound.begin() + std::ptrdiff_t(mySound.size() - locLimit));
}

void VID_Movie::DecodeSound(const AVPacket* aPacket)
{
  if (VID_Libav().avcodec_send_packet(mySoundCodec, aPacket) < 0)
    return;
  // One packet may hold several frames or none yet; the loop ends when the decoder wants more data
  // or reports an error.
  while (VID_Libav().avcodec_receive_frame(mySoundCodec, mySoundFrame) == 0)
  {
    KeepSound(mySoundFrame);
    VID_Libav().av_frame_unref(mySoundFrame);
  }
}

// A negative aTrack turns the sound off. The new decoder is opened completely before the movie
// changes, so a failure leaves the earlier track playing.
bool VID_SelectSoundTrack(VID_Movie* m, int aTrack, std::string* anError)
{
  int locStream = -1;
  // n counts sound streams only. With streams video, sound, sound, track 1 is stream 2.
  for (unsigned i = 0, n = 0; aTrack >= 0 && i < m->myFormat->nb_streams; ++i)
    if (m->myFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && int(n++) == aTrack)
      locStream = int(i);
  if (aTrack >= 0 && locStream < 0)
    return locFail(anError, "no sound track " + std::to_string(aTrack)), false;
  AVCodecContext* locCodec = nullptr;
  int locChannels = 0;
  if (locStream >= 0)
  {
    const AVCodecParameters* p = m->myFormat->streams[locStream]->codecpar;
    const AVCodec* locDecoder = VID_Libav().avcodec_find_decoder(p->codec_id);
    if (!locDecoder)
      return locFail(anError, "no decoder for sound track " + std::to_string(aTrack)), false;
    locCodec = VID_Libav().avcodec_alloc_context3(locDecoder);
    if (!locCodec || VID_Libav().avcodec_parameters_to_context(locCodec, p) < 0 || VID_Libav().avcodec_open2(locCodec, locDecoder, nullptr) < 0 ||
        locCodec->sample_rate <= 0 || locCodec->ch_layout.nb_channels <= 0)
    {
      VID_Libav().avcodec_free_context(&locCodec);
      return locFail(anError, "sound track " + std::to_string(aTrack) + " cannot be decoded"), false;
    }
    locChannels = locCodec->ch_layout.nb_channels >= 2 ? 2 : 1;
    if (!m->mySoundFrame)
      m->mySoundFrame = VID_Libav().av_frame_alloc();
  }
  // The old stream is switched off before the new one is switched on below. When the same track is
  // chosen again, the other order would leave it discarded.
  if (m->mySoundStream >= 0)
    m->myFormat->streams[m->mySoundStream]->discard = AVDISCARD_ALL;
  VID_Libav().avcodec_free_context(&m->mySoundCodec);
  m->mySoundCodec = locCodec;
  m->mySoundStream = locStream;
  m->mySoundChannels = locChannels;
  // Samples of the former track may have another rate or channel count.
  m->mySound.clear();
  if (locStream >= 0)
    m->myFormat->streams[locStream]->discard = AVDISCARD_DEFAULT;
  return true;
}

// The rate is the track's own, as nothing here resamples; both values are 0 without a track.
void VID_GetSoundFormat(const VID_Movie* m, int* aRateOut, int* aChannelsOut)
{
  *aRateOut = m->mySoundCodec ? m->mySoundCodec->sample_rate : 0;
  *aChannelsOut = m->mySoundCodec ? m->mySoundChannels : 0;
}

// Takes sound already queued and decodes nothing itself; the queue fills while VID_DecodeNext
// reads on. Counts are in sound frames: 5000 stereo values are 2500 frames, so a request for 4000
// returns 2500.
uint32_t VID_ReadSound(VID_Movie* m, int16_t* someSamples, uint32_t aMaxFrames)
{
  if (m->mySoundChannels <= 0 || !someSamples)
    return 0;
  const uint32_t locFrames =
    std::min<uint32_t>(aMaxFrames, uint32_t(m->mySound.size() / size_t(m->mySoundChannels)));
  const size_t locValues = size_t(locFrames) * size_t(m->mySoundChannels);
  std::copy(m->mySound.begin(), m->mySound.begin() + std::ptrdiff_t(locValues), someSamples);
  m->mySound.erase(m->mySound.begin(), m->mySound.begin() + std::ptrdiff_t(locValues));
  return locFrames;
}

#else // no decoder in this build

// VID_Open returns null in this build, so no object is made here; the type lets VID_Close and
// VID_GetInfo compile.
struct VID_Movie
{
  VID_Info myInfo;
};

bool VID_HasDecoder() { return false; }
VID_Movie* VID_Open(const VID_Source&, std::string* anError)
{
  if (anError)
    *anError = "no movie decoder in this build";
  return nullptr;
}
void VID_Close(VID_Movie* aMovie) { delete aMovie; }
const VID_Info& VID_GetInfo(const VID_Movie* aMovie) { return aMovie->myInfo; }
int VID_DecodeNext(VID_Movie*, std::string* anError)
{
  if (anError)
    *anError = "no movie decoder in this build";
  return -1;
}
uint32_t VID_GetFrameNumber(const VID_Movie*) { return 0; }
bool VID_CopyFrame(VID_Movie*, uint8_t*, int, int, int) { return false; }
uint32_t VID_GetKeyFrame(const VID_Movie*, uint32_t) { return 1; }
bool VID_Seek(VID_Movie*, uint32_t, std::string* anError)
{
  if (anError)
    *anError = "no movie decoder in this build";
  return false;
}
bool VID_SelectSoundTrack(VID_Movie*, int, std::string* anError)
{
  if (anError)
    *anError = "no movie decoder in this build";
  return false;
}
void VID_GetSoundFormat(const VID_Movie*, int* aRateOut, int* aChannelsOut)
{
  *aRateOut = 0;
  *aChannelsOut = 0;
}
uint32_t VID_ReadSound(VID_Movie*, int16_t*, uint32_t) { return 0; }

#endif
