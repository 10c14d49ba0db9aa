// Fuzz target of the archive reader: each input is mounted as an archive
// file, and every entry it lists is opened and read whole, streamed, and (for
// split textures) read at scattered positions, so that the directory checks
// and the entry unpackers see every kind of damage.
#include "kc_commandline.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  const std::string& locArchivePath()
  {
    static const std::string ourPath = [] {
      const char* locFolder = getenv("TMPDIR");
      return std::string(locFolder && *locFolder ? locFolder : "/tmp") + "/kf_sdf_fuzz_" + std::to_string(getpid()) + ".sdf";
    }();
    return ourPath;
  }

  void locReadAll(const char* aPath, uint32_t aMode)
  {
    KF_File locFile;
    if (!locFile.Open(aPath, aMode))
      return;
    std::vector<uint8_t> locData(locFile.GetSize() < (1u << 24) ? locFile.GetSize() : (1u << 24));
    if (!locData.empty())
      locFile.Read(locData.data(), (uint32_t)locData.size());
    // Scattered reads reach every chunk of a split texture in every order.
    const uint32_t locSize = locFile.GetSize();
    const uint32_t locPositions[] = { locSize - (locSize ? 1 : 0), locSize / 2, 128, 0, locSize / 3 };
    for (uint32_t locPos : locPositions)
    {
      uint8_t locBuffer[64];
      if (locPos <= locSize && locPos <= 0x7FFFFFFFu && locFile.Seek((int)locPos, 0))
        locFile.Read(locBuffer, sizeof(locBuffer));
    }
  }
}

// Error reports of bad archives are expected by the thousand: they are
// silenced, which also spares the call stack each report would record.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  FILE* locOut = fopen(locArchivePath().c_str(), "wb");
  if (!locOut)
    return 0;
  fwrite(aData, 1, aSize, locOut);
  fclose(locOut);

  KF_SDF* locArchive = KF_SDF::Mount(locArchivePath().c_str(), 1);
  if (locArchive)
  {
    KC_String locPath;
    for (int i = 0; i < locArchive->GetNumFiles() && i < 64; ++i)
    {
      locArchive->GetFullPath(locArchive->GetFileRecord(i), locPath);
      locReadAll(locPath, KF_File::OPEN_READ);
      locReadAll(locPath, KF_File::OPEN_READ | KF_File::OPEN_STREAMING);
    }
    for (int i = 0; i < locArchive->GetNumDirs() && i < 64; ++i)
    {
      KF_File::DirList locList;
      KF_File::GetDir(locArchive->GetDirRecord(i).myPath, locList);
    }
  }
  KF_SDF::Unmount(nullptr);
  return 0;
}
