#include "kc_compression.h"

#include "kc_assert.h"
#include "os_compress.h"

#include <cstdlib>
#include <cstring>

namespace
{
  const unsigned locZlibBlockSize = 65536;
  const int locMaxCachedBlocks = 16;

  // The calling thread's spare zlib blocks; freed when the thread ends.
  struct KC_ZlibBlockCache
  {
    ~KC_ZlibBlockCache()
    {
      for (int i = 0; i < myCount; ++i)
        free(myBlocks[i]);
      myCount = 0;
    }
    void* myBlocks[locMaxCachedBlocks];
    int myCount = 0;
  };

  thread_local KC_ZlibBlockCache locBlockCache;

  const OS_ZlibAllocator locZlibAllocator = { &KC_ZlibAlloc, &KC_ZlibFree, nullptr };

  // The archive packing settings: 8 MiB dictionary, pb 2, lc 3, lp 0, the
  // maximum algorithm and 128 fast bytes.
  const OS_LzmaSettings locLzmaSettings = { 8 * 1024 * 1024, 3, 0, 2, 2, 128 };
}

uint32_t KC_ZlibCompressBound(uint32_t aSourceSize)
{
  // The factor is the single-precision 1.05; the product is taken in double.
  double locBound = (double)aSourceSize * (double)1.05f + 16.0;
  return locBound >= 4294967295.0 ? 0xFFFFFFFFu : (uint32_t)locBound;
}

uint32_t KC_ZlibCompress(const void* aSource, void* aDest, uint32_t aSourceSize)
{
  return OS_ZlibDeflate(aSource, aSourceSize, aDest, KC_ZlibCompressBound(aSourceSize), 9, &locZlibAllocator);
}

uint32_t KC_ZlibDecompress(const void* aSource, uint32_t aPackedSize, void* aDest, uint32_t anUnpackedSize,
                           uint32_t* aConsumed)
{
  return OS_ZlibInflate(aSource, aPackedSize, aDest, anUnpackedSize, aConsumed, &locZlibAllocator);
}

uint32_t KC_LzmaCompress(const void* aSource, void* aDest, uint32_t aSourceSize)
{
  // The capacity is one byte short of the source, so that LZMA is only used
  // where it shrinks the data.
  if (aSourceSize < 2)
    return 0;
  return OS_LzmaEncode(aSource, aSourceSize, aDest, aSourceSize - 1, locLzmaSettings);
}

bool KC_LzmaDecompress(const void* aSource, uint32_t aPackedSize, void* aDest, uint32_t anUnpackedSize)
{
  return OS_LzmaDecode(aSource, aPackedSize, aDest, anUnpackedSize);
}

uint8_t* KC_LzmaDecompressAlloc(const void* aSource, uint32_t aPackedSize, uint32_t anUnpackedSize)
{
  return OS_LzmaDecodeGrowing(aSource, aPackedSize, anUnpackedSize);
}

void* KC_ZlibAlloc(void* anOpaque, unsigned anItems, unsigned aSize)
{
  KC_ASSERT((unsigned long long)aSize * anItems <= locZlibBlockSize && "size*items <= 65536");
  if ((unsigned long long)aSize * anItems > locZlibBlockSize)
    return nullptr;
  KC_ZlibBlockCache& locCache = locBlockCache;
  if (locCache.myCount > 0)
  {
    void* locBlock = locCache.myBlocks[--locCache.myCount];
    memset(locBlock, 0, locZlibBlockSize);
    return locBlock;
  }
  return calloc(1, locZlibBlockSize);
}

void KC_ZlibFree(void* anOpaque, void* aBlock)
{
  if (!aBlock)
    return;
  KC_ZlibBlockCache& locCache = locBlockCache;
  if (locCache.myCount < locMaxCachedBlocks)
    locCache.myBlocks[locCache.myCount++] = aBlock;
  else
    free(aBlock);
}

int KC_ZlibCachedBlockCount()
{
  return locBlockCache.myCount;
}
