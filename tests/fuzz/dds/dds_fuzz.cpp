// Fuzz target of the DDS reader: each input is read as a ".dds" file with
// several level choices; a layout that is accepted must lie inside the input,
// and every byte of its chosen levels is read.
#include "kr_renderd3d9.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* someData, size_t aSize)
{
  if (aSize > (1u << 24))
    return 0;
  const struct
  {
    int myQuality;
    bool myKeepAll;
    int myMipSkip;
    int myMaxSize;
  } locChoices[] = {{0, false, -1, 4096}, {2, false, -1, 4096}, {1, true, -1, 64}, {0, false, 3, 4096}};
  for (const auto& locChoice : locChoices)
  {
    KR_D3D9DdsLayout locLayout;
    if (!KR_RenderD3D9::ReadDdsLayout(someData, uint32_t(aSize), "fuzz", locChoice.myQuality, locChoice.myKeepAll,
                                      locChoice.myMipSkip, locChoice.myMaxSize, locLayout))
      continue;
    if (locLayout.myLevelCount < 1 || locLayout.myLevelCount > KR_D3D9DdsLayout::MAX_LEVELS ||
        locLayout.myEndOffset > aSize)
      abort();
    unsigned locSum = 0;
    for (int i = 0; i < locLayout.myLevelCount; ++i)
    {
      if (uint64_t(locLayout.myLevelOffsets[i]) + locLayout.myLevelBytes[i] > aSize)
        abort();
      for (uint32_t b = 0; b < locLayout.myLevelBytes[i]; ++b)
        locSum += someData[locLayout.myLevelOffsets[i] + b];
    }
    if (locSum == 0xFFFFFFFFu)
      return 1;
  }
  return 0;
}
