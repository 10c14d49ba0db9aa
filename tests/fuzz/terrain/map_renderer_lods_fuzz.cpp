// Fuzz target of the terrain LOD file reader. The first byte of an input
// picks how the rest is read: bit 0 clear, the rest is a whole file; bit 0
// set, the rest is tile 0's record, spliced between a valid header and 63
// valid records of whole tiles (so small inputs reach the record checks);
// bit 0 clear and bit 2 set, the rest is the file's start, its header and
// tile 0, followed by the 63 valid records (a file whole but for its header
// and first tile, as small as one tile). Bit 1 says whether the map's tile 0
// is split into sub-tiles. An accepted file is written back and must read
// again to the same bytes.
#include "kc_commandline.h"
#include "map_renderer_lodfile.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
  std::vector<uint8_t> ourHeader;
  std::vector<uint8_t> ourOtherTiles;

  void locPut32(std::vector<uint8_t>& anOut, uint32_t aValue)
  {
    for (int b = 0; b < 4; ++b)
      anOut.push_back(uint8_t(aValue >> (8 * b)));
  }

  // A whole tile's record: the grid in its own order, one triangle per level.
  void locPutWholeTile(std::vector<uint8_t>& anOut)
  {
    locPut32(anOut, 1);
    locPut32(anOut, 4225);
    locPut32(anOut, 64 * 64 * 6);
    for (uint32_t i = 0; i < 4225; ++i)
    {
      anOut.push_back(uint8_t(i));
      anOut.push_back(uint8_t(i >> 8));
    }
    for (int l = 0; l < 2; ++l)
    {
      locPut32(anOut, 3);
      locPut32(anOut, 3);
      for (uint8_t locIndex : {0, 1, 2})
      {
        anOut.push_back(locIndex);
        anOut.push_back(0);
      }
    }
  }

  void locRead(const uint8_t* someData, size_t aSize, bool aSplitFlag, const char* aReader)
  {
    MapRendererLodFile::TileLayout locLayout = {};
    locLayout.myHasSubTiles[0] = aSplitFlag;
    PRLods locLods;
    const bool locOk = MapRendererLodFile::Read(someData, uint32_t(aSize), "fuzz.dat", locLayout, locLods);
    zavfuzz::Count(aReader, locOk);
    if (!locOk || locLods.myVersion != MapRendererLodFile::VERSION)
      return;
    KC_GrowingArray<uint8_t> locBytes;
    if (!MapRendererLodFile::Write(locLods, locBytes) || size_t(locBytes.Count()) != aSize ||
        memcmp(locBytes.GetBuffer(), someData, aSize) != 0)
      abort();
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  locPut32(ourHeader, 2);
  locPut32(ourHeader, 3);
  locPut32(ourHeader, 8);
  locPut32(ourHeader, 64);
  locPut32(ourHeader, 0x40400000u);  // 3.0
  for (int t = 1; t < 64; ++t)
    locPutWholeTile(ourOtherTiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  if (aSize < 1 || aSize > (8u << 20))
    return 0;
  const bool locSplit = (aData[0] & 2) != 0;
  if (!(aData[0] & 1) && (aData[0] & 4))
  {
    std::vector<uint8_t> locFile(aData + 1, aData + aSize);
    locFile.insert(locFile.end(), ourOtherTiles.begin(), ourOtherTiles.end());
    locRead(locFile.data(), locFile.size(), locSplit, "lod file, first tile");
    return 0;
  }
  if (!(aData[0] & 1))
  {
    locRead(aData + 1, aSize - 1, locSplit, "lod file");
    return 0;
  }
  std::vector<uint8_t> locFile(ourHeader);
  locFile.insert(locFile.end(), aData + 1, aData + aSize);
  locFile.insert(locFile.end(), ourOtherTiles.begin(), ourOtherTiles.end());
  locRead(locFile.data(), locFile.size(), locSplit, "lod tile record");
  return 0;
}
