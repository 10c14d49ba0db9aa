// The movie layer on movies ffmpeg makes for each test: sizes, frame counts
// and rates against ffprobe, decoded pixels against ffmpeg's own BGRA decode
// (compared with numpy), key frames and seeks against ffprobe's frame list,
// and damaged or cut movies refused with their reason.
#include "vid_movie.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Feeds the movie layer from a stdio file through callbacks. mySource keeps the address of this
  // object in myUserData, so the object must stay where it was built and outlive the movie reading
  // from it. The tests declare it before their MoviePtr, which is therefore destroyed first.
  struct FileSource
  {
    FILE* myFile = nullptr;
    VID_Source mySource = {};
    bool myFailFlag = false; // every read fails from now on, as a lost disk would
    explicit FileSource(const std::string& aPath)
    {
      myFile = fopen(aPath.c_str(), "rb");
      mySource.myUserData = this;
      mySource.myRead = [](void* u, uint8_t* b, int n) -> int {
        if (static_cast<FileSource*>(u)->myFailFlag)
          return -1;
        FILE* f = static_cast<FileSource*>(u)->myFile;
        const size_t r = fread(b, 1, size_t(n), f);
        // A short count goes back as it is. Zero bytes means the end of the file unless the stream
        // has its error flag set, and only then is it -1.
        return r == 0 && ferror(f) ? -1 : int(r);
      };
      mySource.mySeek = [](void* u, int64_t o) { return fseeko(static_cast<FileSource*>(u)->myFile, o, SEEK_SET) == 0; };
      if (myFile)
      {
        // The size is found by going to the end, and the position must return to 0 so that the
        // first read starts at the file's beginning. A file that did not open leaves mySize at 0.
        fseeko(myFile, 0, SEEK_END);
        mySource.mySize = ftello(myFile);
        fseeko(myFile, 0, SEEK_SET);
      }
    }
    ~FileSource()
    {
      if (myFile)
        fclose(myFile);
    }
  };

  // unique_ptr calls this only for a non-null pointer, so a VID_Open that returned null never
  // leads to VID_Close.
  struct MovieCloser
  {
    void operator()(VID_Movie* m) const { VID_Close(m); }
  };
  using MoviePtr = std::unique_ptr<VID_Movie, MovieCloser>;

  // Error output is folded into the returned text so that a failing tool shows its own message. A
  // bad exit status marks the test as failed but does not stop it; the caller goes on with
  // whatever was printed.
  std::string RunTool(const std::string& aCommand)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(aCommand + " 2>&1", &locStatus);
    EXPECT_EQ(0, locStatus) << aCommand << "\n" << locOut;
    return locOut;
  }

  // ffmpeg's test pattern with a moving part, as FFV1 or MPEG-4 part 2.
  std::string MakeMovie(const ZavTempDir& aDir, const std::string& aName, const std::string& aSize, int aFrames,
                        const std::string& aRate, const std::string& aCodec)
  {
    const std::string locPath = aDir.File(aName);
    // The sine source has no end of its own, so -shortest stops the sound with the last picture.
    // aCodec goes in unquoted because it carries several options, such as "-c:v mpeg4 -g 4".
    RunTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" + aSize + ":rate=" + aRate +
        " -f lavfi -i sine=frequency=440:sample_rate=22050 -frames:v " + std::to_string(aFrames) +
        " -shortest " + aCodec + " -c:a pcm_s16le '" + locPath + "'");
    return locPath;
  }

  // Asks for bare values without their keys. Line ends are cut only at the tail, so a single value
  // compares directly with a number's text, while a list with one value per frame keeps its inner
  // line breaks for splitting.
  std::string Probe(const std::string& aPath, const std::string& anEntries)
  {
    std::string locOut = RunTool("ffprobe -v error -select_streams v:0 -count_frames -show_entries " + anEntries +
                             " -of default=noprint_wrappers=1:nokey=1 '" + aPath + "'");
    while (!locOut.empty() && (locOut.back() == '\n' || locOut.back() == '\r'))
      locOut.pop_back();
    return locOut;
  }

  // Decodes every frame and writes them one after the other as BGRA.
  bool DumpFrames(VID_Movie* aMovie, const std::string& aPath, std::vector<uint32_t>* someNumbers)
  {
    const VID_Info& i = VID_GetInfo(aMovie);
    // Rows are packed without padding (the pitch is width * 4), because ffmpeg's rawvideo output,
    // the other side of the comparison, has no gaps between rows either.
    std::vector<uint8_t> locPixels(size_t(i.myWidth) * size_t(i.myHeight) * 4);
    std::ofstream locOut(aPath, std::ios::binary);
    std::string locError;
    int r;
    // VID_DecodeNext gives 1 for a frame, 0 at the end and -1 on failure, so r tells after the
    // loop which of the two stopped it. Frame numbers are appended to someNumbers, so the caller
    // passes an empty vector.
    while ((r = VID_DecodeNext(aMovie, &locError)) == 1)
    {
      someNumbers->push_back(VID_GetFrameNumber(aMovie));
      if (!VID_CopyFrame(aMovie, locPixels.data(), i.myWidth * 4, i.myWidth, i.myHeight))
        return false;
      locOut.write(reinterpret_cast<const char*>(locPixels.data()), std::streamsize(locPixels.size()));
    }
    EXPECT_EQ(0, r) << locError;
    return r == 0;
  }

  // numpy's verdict on two BGRA dumps: "same" or what differs.
  std::string Compare(const std::string& anOurs, const std::string& aTheirs, int aWidth, int aHeight)
  {
    // Sizes are compared first, as the frame-by-frame listing needs equal lengths. A difference is
    // listed as frame:count with frames from 1, so "3:12" means 12 differing bytes in the third
    // frame. print ends the line, hence callers expect "same\n".
    const std::string locScript = "import numpy as n\n"
                                  "a = n.fromfile('" + anOurs + "', n.uint8)\n"
                                  "b = n.fromfile('" + aTheirs + "', n.uint8)\n"
                                  "s = " + std::to_string(aWidth * aHeight * 4) + "\n"
                                  "if a.size != b.size: print('sizes %d %d' % (a.size, b.size))\n"
                                  "elif (a == b).all(): print('same')\n"
                                  "else: print('differ: ' + ' '.join('%d:%d' % (f + 1, (a[f*s:(f+1)*s] != "
                                  "b[f*s:(f+1)*s]).sum()) for f in range(a.size // s)))\n";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before python is started on it.
    std::ofstream(anOurs + ".py") << locScript;
    return RunTool("/usr/bin/python3 '" + anOurs + ".py'");
  }

  class VID_MovieTest : public testing::Test
  {
  protected:
    ZavTempDir myDir;
  };
}

TEST_F(VID_MovieTest, SizeCountAndRateAreFfprobesAndFramesAreFfmpegsDecode)
{
  ASSERT_TRUE(VID_HasDecoder());
  struct Case
  {
    const char* myCodec;
    const char* mySize;
    int myFrames;
    const char* myRate;
  };
  // Rates are compared as fractions in text, so "25" has to come back as 25/1. In the last case
  // 66x50 is no multiple of MPEG-4's 16-pixel blocks, so the decoded picture is larger than the
  // shown one and must be cropped.
  const Case locCases[] = {
    {"-c:v ffv1", "64x48", 10, "25"},                           // lossless, every frame a key frame
    {"-c:v mpeg4 -g 4 -bf 0 -q:v 4", "64x48", 12, "30000/1001"}, // predicted frames between key frames
    {"-c:v mpeg4 -g 5 -bf 2 -q:v 4", "66x50", 11, "24"},         // B-frames: decode order is not display order
  };
  int n = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myCodec);
    const std::string locPath = MakeMovie(myDir, "m" + std::to_string(n++) + ".mkv", c.mySize, c.myFrames, c.myRate,
                                          c.myCodec);
    FileSource locFile(locPath);
    std::string locError;
    MoviePtr m(VID_Open(locFile.mySource, &locError));
    ASSERT_TRUE(m) << locError;
    const VID_Info& i = VID_GetInfo(m.get());
    EXPECT_EQ(Probe(locPath, "stream=width"), std::to_string(i.myWidth));
    EXPECT_EQ(Probe(locPath, "stream=height"), std::to_string(i.myHeight));
    EXPECT_EQ(Probe(locPath, "stream=nb_read_frames"), std::to_string(i.myFrameCount));
    EXPECT_EQ(Probe(locPath, "stream=avg_frame_rate"),
              std::to_string(i.myRateNumerator) + "/" + std::to_string(i.myRateDenominator));
    EXPECT_EQ(1, i.myAudioTrackCount);

    std::vector<uint32_t> locNumbers;
    ASSERT_TRUE(DumpFrames(m.get(), myDir.File("ours.bgra"), &locNumbers));
    ASSERT_EQ(size_t(i.myFrameCount), locNumbers.size());
    // Numbers start at 1 and rise by one in display order, also for the movie with B-frames, whose
    // packets are stored in another order.
    for (size_t k = 0; k < locNumbers.size(); ++k)
      EXPECT_EQ(k + 1, locNumbers[k]);
    RunTool("ffmpeg -hide_banner -loglevel error -y -i '" + locPath + "' -map 0:v -f rawvideo -pix_fmt bgra '" +
        myDir.File("theirs.bgra") + "'");
    EXPECT_EQ("same\n", Compare(myDir.File("ours.bgra"), myDir.File("theirs.bgra"), i.myWidth, i.myHeight));
    // At the end it stays at the end.
    EXPECT_EQ(0, VID_DecodeNext(m.get(), &locError));
  }
}

TEST_F(VID_MovieTest, KeyFramesAndSeeksFollowFfprobesFrameList)
{
  const std::string locPath = MakeMovie(myDir, "k.mkv", "64x48", 20, "25", "-c:v mpeg4 -g 6 -bf 0 -q:v 4");
  // ffprobe's key flags in display order.
  std::istringstream locFlags(Probe(locPath, "frame=key_frame"));
  std::vector<uint32_t> locKeys;
  std::string locLine;
  for (uint32_t f = 1; std::getline(locFlags, locLine); ++f)
    if (locLine == "1")
      locKeys.push_back(f);
  // The case table below is built on these four key frames: with a key every 6 frames, 20 frames
  // give 1, 7, 13 and 19. If the encoder placed them otherwise, the test stops here rather than
  // blaming the seeks.
  ASSERT_EQ((std::vector<uint32_t>{1, 7, 13, 19}), locKeys);
  RunTool("ffmpeg -hide_banner -loglevel error -y -i '" + locPath + "' -map 0:v -f rawvideo -pix_fmt bgra '" +
      myDir.File("all.bgra") + "'");
  const std::string locAll = ZavReadFile(myDir.File("all.bgra"));
  const size_t locFrameBytes = 64 * 48 * 4;
  ASSERT_EQ(20 * locFrameBytes, locAll.size());

  FileSource locFile(locPath);
  std::string locError;
  MoviePtr m(VID_Open(locFile.mySource, &locError));
  ASSERT_TRUE(m) << locError;
  struct Case
  {
    uint32_t myFrame;
    uint32_t myKey;
  };
  // Each frame is paired with the last key frame at or before it: 18 lies between 13 and 19, so
  // its key is 13. The list has key frames themselves, frames just before a key, and a jump back
  // from 20 to 3. Frame 3 must stay last, since the partial copy after the loop compares with it.
  const Case locCases[] = {{1, 1}, {6, 1}, {7, 7}, {12, 7}, {18, 13}, {20, 19}, {3, 1}};
  std::vector<uint8_t> locPixels(locFrameBytes);
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myFrame);
    EXPECT_EQ(c.myKey, VID_GetKeyFrame(m.get(), c.myFrame));
    ASSERT_TRUE(VID_Seek(m.get(), c.myFrame, &locError)) << locError;
    // The first decode after a seek must deliver the asked frame itself, not the key frame from
    // which decoding had to start.
    ASSERT_EQ(1, VID_DecodeNext(m.get(), &locError)) << locError;
    EXPECT_EQ(c.myFrame, VID_GetFrameNumber(m.get()));
    ASSERT_TRUE(VID_CopyFrame(m.get(), locPixels.data(), 64 * 4, 64, 48));
    // Frame numbers start at 1 but the dump at byte 0, so frame 18 begins at 17 * 12,288 =
    // 208,896.
    EXPECT_EQ(0, memcmp(locPixels.data(), locAll.data() + (c.myFrame - 1) * locFrameBytes, locFrameBytes));
  }
  // A part of the frame: the top-left corner rows with the asked pitch.
  std::vector<uint8_t> locPart(size_t(24 * 4) * 10, 0);
  ASSERT_TRUE(VID_CopyFrame(m.get(), locPart.data(), 24 * 4, 20, 10));
  // The copy has 96 bytes a row, of which 20 pixels (80 bytes) are picture; the full frame has 256
  // bytes a row. The offset of two frames selects frame 3, the one decoded last.
  for (int y = 0; y < 10; ++y)
    EXPECT_EQ(0, memcmp(locPart.data() + y * 24 * 4, locAll.data() + 2 * locFrameBytes + size_t(y) * 64 * 4, 20 * 4));
  // Frames outside the movie and copies larger than the frame are refused.
  EXPECT_FALSE(VID_Seek(m.get(), 0, &locError));
  EXPECT_FALSE(VID_Seek(m.get(), 21, &locError));
  EXPECT_NE(std::string::npos, locError.find("21")) << locError;
  // One pixel wider than the movie. locPixels holds 12,288 bytes and this copy would take 12,480,
  // so the refusal has to come before anything is written.
  EXPECT_FALSE(VID_CopyFrame(m.get(), locPixels.data(), 65 * 4, 65, 48));
}

TEST_F(VID_MovieTest, DamagedAndCutMoviesAreRefusedWithTheirReason)
{
  const std::string locGood = MakeMovie(myDir, "good.mkv", "64x48", 120, "25", "-c:v ffv1");
  const std::string locBytes = ZavReadFile(locGood);
  // Makes sure that overwriting 64 bytes and cutting at 600 really leave a damaged or shortened
  // file.
  ASSERT_GT(locBytes.size(), 4096u);
  struct Case
  {
    const char* myName;
    std::string myBytes;
  };
  std::string locGarbage(locBytes.size(), '\0');
  // Computed rather than random, so every run meets the same bytes: k = 1 gives 324027, whose low
  // byte is 187.
  for (size_t k = 0; k < locGarbage.size(); ++k)
    locGarbage[k] = char((k * 2654435761u) >> 13);
  std::string locNoHeader = locBytes;
  for (size_t k = 0; k < 64; ++k)
    locNoHeader[k] = 'x';
  // The two cut movies keep their beginning intact, so VID_Open itself has to notice that the rest
  // is gone, before any frame is asked for.
  const Case locCases[] = {
    {"empty", ""},
    {"noise", locGarbage},
    {"header overwritten", locNoHeader},
    {"cut in half", locBytes.substr(0, locBytes.size() / 2)},
    {"cut after the headers", locBytes.substr(0, 600)},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    const std::string locPath = myDir.File("bad.mkv");
    // Every case reuses the one file name, so the old content is truncated. The unnamed stream
    // closes at the end of the statement, and the bytes are on file before FileSource measures the
    // size.
    std::ofstream(locPath, std::ios::binary | std::ios::trunc).write(c.myBytes.data(), std::streamsize(c.myBytes.size()));
    FileSource locFile(locPath);
    std::string locError;
    MoviePtr m(VID_Open(locFile.mySource, &locError));
    EXPECT_FALSE(m);
    EXPECT_FALSE(locError.empty());
  }
  // The good one still opens (nothing of it was changed by the attempts).
  FileSource locFile(locGood);
  std::string locError;
  MoviePtr m(VID_Open(locFile.mySource, &locError));
  ASSERT_TRUE(m) << locError;
  EXPECT_EQ(120u, VID_GetInfo(m.get()).myFrameCount);
  ASSERT_EQ(1, VID_DecodeNext(m.get(), &locError)) << locError;
  // A read failing in the middle ends the movie with the reason, and it stays ended.
  locFile.myFailFlag = true;
  int r = 1;
  // One of 120 frames is already taken, so 130 turns are more than the 119 left. Frames read ahead
  // may still come out before the failure shows; a movie that merely ran out would give 0 and fail
  // the check for -1.
  for (int k = 0; k < 130 && r == 1; ++k)
    r = VID_DecodeNext(m.get(), &locError);
  EXPECT_EQ(-1, r);
  EXPECT_NE(std::string::npos, locError.find("cannot be read on")) << locError;
  // The failure is reported once; later calls answer 0 like a movie at its end.
  EXPECT_EQ(0, VID_DecodeNext(m.get(), &locError));
}

TEST_F(VID_MovieTest, TheSoundTrackComesAsFfmpegDecodesItBesideTheFrames)
{
  struct Case
  {
    const char* mySound;
    int myRate;
    int myChannels;
  };
  // mySound starts with a second input and goes on with output options, so it has to stand between
  // the picture's input and the remaining output options in the command.
  const Case locCases[] = {
    {"-f lavfi -i sine=frequency=440:sample_rate=22050 -c:a pcm_s16le", 22050, 1},
    {"-f lavfi -i sine=frequency=300:sample_rate=44100 -ac 2 -c:a pcm_s16le", 44100, 2},
  };
  int n = 0;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.mySound);
    const std::string locPath = myDir.File("s" + std::to_string(n++) + ".mkv");
    RunTool("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 " + std::string(c.mySound) +
            " -frames:v 25 -shortest -c:v ffv1 '" + locPath + "'");
    RunTool("ffmpeg -hide_banner -loglevel error -y -i '" + locPath + "' -map 0:a -f s16le '" + myDir.File("theirs.pcm") +
            "'");
    const std::string locTheirs = ZavReadFile(myDir.File("theirs.pcm"));
    ASSERT_FALSE(locTheirs.empty());
    FileSource locFile(locPath);
    std::string locError;
    MoviePtr m(VID_Open(locFile.mySource, &locError));
    ASSERT_TRUE(m) << locError;
    // Tracks count from 0, so 1 is already past the only track here. The refusal must not hinder
    // the valid choice that follows.
    EXPECT_FALSE(VID_SelectSoundTrack(m.get(), 1, &locError));
    EXPECT_EQ("no sound track 1", locError);
    ASSERT_TRUE(VID_SelectSoundTrack(m.get(), 0, &locError)) << locError;
    int locRate = 0, locChannels = 0;
    VID_GetSoundFormat(m.get(), &locRate, &locChannels);
    EXPECT_EQ(c.myRate, locRate);
    EXPECT_EQ(c.myChannels, locChannels);
    // Taken in small pieces while the frames are decoded.
    std::string locOurs;
    // Room for 1,000 samples of two channels, the widest case. VID_ReadSound counts samples per
    // channel, so a full piece is 4,000 bytes in stereo and 2,000 in mono.
    std::vector<int16_t> locPiece(1000 * 2);
    auto locTake = [&] {
      uint32_t k;
      while ((k = VID_ReadSound(m.get(), locPiece.data(), 1000)) > 0)
        locOurs.append(reinterpret_cast<const char*>(locPiece.data()), size_t(k) * size_t(locChannels) * 2);
    };
    int r;
    while ((r = VID_DecodeNext(m.get(), &locError)) == 1)
      locTake();
    ASSERT_EQ(0, r) << locError;
    // Sound that became available only when the end of the movie was reached is still waiting
    // after the loop; without this last round the tail could be missing.
    locTake();
    EXPECT_EQ(locTheirs.size(), locOurs.size());
    EXPECT_TRUE(locTheirs == locOurs) << "the samples differ from ffmpeg's";
    // A seek drops what was not taken.
    ASSERT_TRUE(VID_Seek(m.get(), 1, &locError));
    EXPECT_EQ(0u, VID_ReadSound(m.get(), locPiece.data(), 1000));
  }
}
