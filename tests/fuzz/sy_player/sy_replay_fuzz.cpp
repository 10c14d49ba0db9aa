// Fuzz target of the replay stream's reader. The input is a replay's book
// (the tagged file's unpacked bytes): it is packed into pages and saved as a
// tagged file, so that the mutations land on chunks, sizes and extents rather
// than on zlib's stream. Both streams are then played to their end, every
// event's fields read in each form a playback reads them (unit frames,
// line-of-sight sets, raw fields, texts, paths, vectors), and later events
// looked up by name.
#include "kc_bitvector.h"
#include "kc_commandline.h"
#include "kc_compression.h"
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syp_demostream.h"
#include "../zav_fuzzassert.h"
#include "../zav_fuzzfolder.h"
#include "../zav_fuzzstats.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
  std::string locFolder;
  // Bounds the work of one input: a book of small events can hold many.
  const int locMaxEvents = 4000;

  std::string locWriteTagged(const uint8_t* someData, size_t aSize)
  {
    const std::string locPath = locFolder + "/fuzz.zavdemo";
    remove(locPath.c_str());
    FILE* locOut = fopen(locPath.c_str(), "wb");
    if (!locOut)
      abort();
    const char locVersion[] = "BinTagFormat2";
    const uint8_t locCount[2] = {(uint8_t)(sizeof(locVersion) - 1), 0};
    fwrite(locCount, 1, 2, locOut);
    fwrite(locVersion, 1, sizeof(locVersion) - 1, locOut);
    std::vector<uint8_t> locPacked(KC_ZlibCompressBound(SYCO_BinTagFile::PAGE_SIZE));
    for (size_t locStart = 0; locStart < aSize; locStart += SYCO_BinTagFile::PAGE_SIZE)
    {
      const uint32_t n = (uint32_t)std::min<size_t>(SYCO_BinTagFile::PAGE_SIZE, aSize - locStart);
      const uint32_t z = KC_ZlibCompress(someData + locStart, locPacked.data(), n);
      const uint8_t locSize[4] = {(uint8_t)z, (uint8_t)(z >> 8), (uint8_t)(z >> 16), (uint8_t)(z >> 24)};
      fwrite(locSize, 1, 4, locOut);
      fwrite(locPacked.data(), 1, z, locOut);
    }
    fclose(locOut);
    return locPath;
  }

  void locReadFields(SYP_DemoStream& aStream)
  {
    SYP_DemoUnitFrame locFrame;
    aStream.ReadUnitFrame(locFrame);
    KC_BitVector locSet(SYP_DemoStream::SY_MAX_UNITS);
    aStream.ReadLOSSet("aLOSSet", locSet);
    uint8_t* locBuffer = nullptr;
    uint32_t locSize = 0;
    if (aStream.ReadAudio("aTargetList", locBuffer, locSize))
      delete[] locBuffer;
    aStream.ReadString("aModelFile").GetLength();
    aStream.ReadRelativePath("aSplineFile").GetLength();
    aStream.ReadLocString("aMessage").GetLength();
    float x, y, z, w;
    aStream.ReadVector4("anAreaTeam1", x, y, z, w);
    aStream.ReadUInt("aSlot");
    aStream.ReadInt("aTeam");
    aStream.ReadBool("aVoteYesFlag");
    aStream.ReadFloat("anElapsedTime");
  }

  void locPlay(const SYCO_BinTagFile& aFile, int aStreamType)
  {
    SYCO_BinTagFile locFile;
    if (!locFile.CopyFrom(aFile))
      return;
    if (aStreamType == 1)
    {
      SYCO_BinTagFile locSkip;
      locFile.GetChunkForTag("StreamType", locSkip);
    }
    SYP_DemoStream locStream(aStreamType);
    const bool locOpened = locStream.OpenForReading(locFile);
    zavfuzz::Count(aStreamType ? "camera stream" : "event stream", locOpened);
    if (!locOpened)
      return;
    int locEvents = 0;
    for (int i = 0; i < locMaxEvents && locStream.IsActive(); ++i)
    {
      // Far in the future: every event is due.
      if (!locStream.GetNext(1.0e9f) || !locStream.GetCurrentEvent())
        continue;
      ++locEvents;
      locReadFields(locStream);
      locStream.EventDone();
    }
    SYCO_BinTagFile locEvent;
    const char* locNames[] = {"Vote", "UnitFrame", "CameraPosition"};
    for (const char* locName : locNames)
      for (float t = -1.0f; t < 100.0f && locStream.FindEventAfter(locName, t, locEvent); t += 7.5f)
        locEvent.GetTotalSize();
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  locFolder = zavfuzz::MakeFolder("sy_replay_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  // At most a few pages: larger books only repeat what small ones reach.
  if (aSize < 1 || aSize > 4 * SYCO_BinTagFile::PAGE_SIZE)
    return 0;
  SYCO_BinTagFile locFile;
  locFile.SetFileName(locWriteTagged(aData, aSize).c_str());
  const bool locOpened = locFile.Open(0, -1);
  zavfuzz::Count("replay", locOpened);
  if (!locOpened)
    return 0;
  locPlay(locFile, 0);
  locPlay(locFile, 1);
  return 0;
}
