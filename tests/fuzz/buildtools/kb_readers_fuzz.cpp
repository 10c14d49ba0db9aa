// Fuzz target of the asset build tools' readers. The first byte of an input
// picks the reader (its value modulo 8), the rest is the file: 0 a surface
// file, 1 a particle effect, 2 a splat file, 3 a shadow list, 4 a shadow
// file, 5 a movie path file, 6 a model, 7 the tracker's cache text (loaded,
// saved, loaded again, and the two saves compared). Every file is tracked by
// a tracker that knows only its own type, so the names it yields are
// reported missing and never read.
#include "kb_assets.h"
#include "kc_commandline.h"
#include "kf_diskpath.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  const char* const ourNames[8] = {"f.sur", "f.pe", "f.splat", "f.shadow", "f.sdw", "f.kmb", "f.krb", "f.cache"};

  class OneTypeTracker : public KB_AssetTracker
  {
  public:
    explicit OneTypeTracker(int aReader) : KB_AssetTracker(nullptr), myReader(aReader) {}
    KB_Asset* CreateAsset(const char* aPath, const char* anExtension) override
    {
      if (strcmp(aPath, ourNames[myReader]) != 0)
        return nullptr;
      switch (myReader)
      {
        case 0: return new KB_AssetSur(this);
        case 1: return new KB_AssetPe(this);
        case 2: return new KB_AssetSplat(this);
        case 3: return new KB_AssetShadow(this);
        case 4: return new KB_AssetSdw(this);
        case 5: return new KB_AssetKmb(this);
        case 6: return new KB_AssetKrb(this);
        default: return nullptr;
      }
    }

  private:
    int myReader;
  };

  std::string locReadAll(const char* aPath)
  {
    std::string locText;
    if (FILE* locIn = fopen(aPath, "rb"))
    {
      char locBuffer[4096];
      size_t locRead;
      while ((locRead = fread(locBuffer, 1, sizeof(locBuffer), locIn)) > 0)
        locText.append(locBuffer, locRead);
      fclose(locIn);
    }
    return locText;
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  const char* locTemp = getenv("TMPDIR");
  const std::string locFolder = std::string(locTemp && *locTemp ? locTemp : "/tmp") + "/kb_readers_fuzz_" +
                                std::to_string(getpid());
  if (mkdir(locFolder.c_str(), 0700) != 0 || chdir(locFolder.c_str()) != 0)
    abort();
  static std::string ourFolder;
  ourFolder = locFolder;
  atexit([] {
    std::error_code locError;
    std::filesystem::remove_all(ourFolder, locError);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize == 0)
    return 0;
  const int locReader = aData[0] % 8;
  FILE* locOut = fopen(ourNames[locReader], "wb");
  if (!locOut)
    abort();
  fwrite(aData + 1, 1, aSize - 1, locOut);
  fclose(locOut);
  KF_DiskPath::Forget();
  // One tracker per reader for the whole run (their sets are large): the
  // visited set and the cache are emptied before each input.
  static OneTypeTracker* ourTrackers[8] = {};
  static OneTypeTracker* ourSecond = nullptr;
  if (!ourTrackers[locReader])
    ourTrackers[locReader] = new OneTypeTracker(locReader);
  OneTypeTracker& locTracker = *ourTrackers[locReader];
  locTracker.ClearVisited();
  locTracker.LoadCache("no.such.cache");
  if (locReader == 7)
  {
    locTracker.LoadCache(ourNames[7]);
    if (locTracker.SaveCache("a.out"))
    {
      if (!ourSecond)
        ourSecond = new OneTypeTracker(locReader);
      ourSecond->LoadCache("a.out");
      ourSecond->SaveCache("b.out");
      if (locTracker.GetCacheCount() > 0 && locReadAll("a.out") != locReadAll("b.out"))
        abort();
      remove("a.out");
      remove("b.out");
    }
    return 0;
  }
  locTracker.Track("", ourNames[locReader]);
  return 0;
}
