// Fuzz target of the movie readers: the first byte picks the reader (0 binary
// ".kmb" movies, 1 LightWave scene texts, 2 LightWave motion files, the value
// 0xFF video files through the movie layer; the rest by the byte modulo 3),
// the rest is written as the file and loaded on the device-less renderer. A
// binary movie that loads has its key stream read to the end and every object
// evaluated across and beyond its length; a video file that opens has its
// frames decoded and copied, its sound track read, and is sought to its
// middle and last frames.
#include "kc_commandline.h"
#include "km_lwmotion.h"
#include "km_movie.h"
#include "km_moviestream.h"
#include "kr_renderdummy.h"
#include "kr_splinepath.h"
#include "vid_movie.h"
#include "../zav_fuzzassert.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{
  const std::string& locPath(int aKind)
  {
    static const std::array<std::string, 3> ourPaths = [] {
      const char* locFolder = getenv("TMPDIR");
      const std::string locBase = std::string(locFolder && *locFolder ? locFolder : "/tmp") + "/km_movie_fuzz_" +
                                  std::to_string(getpid());
      return std::array<std::string, 3>{locBase + ".kmb", locBase + ".lws", locBase + ".mot"};
    }();
    return ourPaths[size_t(aKind)];
  }

  void locEvaluate(KM_Movie& aMovie)
  {
    const float locTimes[] = {-1.0f, 0.0f, 0.37f, 1.0f, 2.5f, 1e6f};
    float locValues[KR_SplinePath::MAX_CHANNELS];
    for (int i = 0; i < aMovie.GetNumObjects(); ++i)
      for (float locTime : locTimes)
        aMovie.GetObject(i)->mySpline.Evaluate(locTime, locValues);
    aMovie.Update(nullptr);
  }

  struct locMemory
  {
    const uint8_t* myData;
    size_t mySize;
    size_t myPos;
  };

  void locPlayVideo(const uint8_t* aData, size_t aSize)
  {
    locMemory m = {aData, aSize, 0};
    VID_Source locSource = {&m,
                            [](void* u, uint8_t* b, int n) -> int {
                              locMemory* f = static_cast<locMemory*>(u);
                              const size_t locCount = std::min(size_t(n), f->mySize - f->myPos);
                              memcpy(b, f->myData + f->myPos, locCount);
                              f->myPos += locCount;
                              return int(locCount);
                            },
                            [](void* u, int64_t o) {
                              locMemory* f = static_cast<locMemory*>(u);
                              if (o < 0 || uint64_t(o) > f->mySize)
                                return false;
                              f->myPos = size_t(o);
                              return true;
                            },
                            int64_t(aSize)};
    std::string locError;
    VID_Movie* locMovie = VID_Open(locSource, &locError);
    if (!locMovie)
      return;
    const VID_Info& i = VID_GetInfo(locMovie);
    if (i.myAudioTrackCount > 0)
      VID_SelectSoundTrack(locMovie, int(aData[0] % uint8_t(i.myAudioTrackCount)), &locError);
    // The layer bounds the sides; the fuzzer keeps frames small to stay fast.
    if (int64_t(i.myWidth) * i.myHeight <= 1024 * 1024)
    {
      std::vector<uint8_t> locPixels(size_t(i.myWidth) * size_t(i.myHeight) * 4);
      std::vector<int16_t> locSound(2 * 4096);
      for (int k = 0; k < 64 && VID_DecodeNext(locMovie, &locError) == 1; ++k)
      {
        if (!VID_CopyFrame(locMovie, locPixels.data(), i.myWidth * 4, i.myWidth, i.myHeight))
          abort();
        while (VID_ReadSound(locMovie, locSound.data(), 4096) > 0)
        {
        }
      }
      for (uint32_t f : {i.myFrameCount / 2 + 1, i.myFrameCount})
        if (VID_Seek(locMovie, f, &locError) && VID_DecodeNext(locMovie, &locError) == 1)
          VID_CopyFrame(locMovie, locPixels.data(), i.myWidth * 4, i.myWidth / 2 + 1, i.myHeight / 2 + 1);
    }
    VID_Close(locMovie);
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
    abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1)
    return 0;
  if (aData[0] == 0xFF)
  {
    locPlayVideo(aData + 1, aSize - 1);
    return 0;
  }
  const int locKind = aData[0] % 3;
  const std::string& locFile = locPath(locKind);
  FILE* locOut = fopen(locFile.c_str(), "wb");
  if (!locOut)
    return 0;
  fwrite(aData + 1, 1, aSize - 1, locOut);
  fclose(locOut);
  if (locKind == 2)
  {
    KR_SplinePath locSpline;
    if (LoadMotionFile(locSpline, locFile.c_str()) >= 0.0f)
    {
      float locValues[KR_SplinePath::MAX_CHANNELS];
      for (float locTime : {0.0f, 0.5f, 1.0f, 100.0f})
        locSpline.Evaluate(locTime, locValues);
    }
    return 0;
  }
  KM_Movie locMovie;
  if (locKind == 1)
  {
    if (locMovie.Load(locFile.c_str(), true, false, true))
      locEvaluate(locMovie);
    return 0;
  }
  if (!locMovie.LoadBinary(locFile.c_str()))
    return 0;
  if (KM_MovieStream* locStream = locMovie.GetStream())
  {
    locStream->myRequestedTime.store(1e30f);
    for (int i = 0; i < 200 && locStream->myLoadedTime.load() < locMovie.myLength && !locStream->myFailed.load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  locEvaluate(locMovie);
  return 0;
}
