/*
 * Packs and unpacks whole memory blocks through zlib and the LZMA SDK. The zlib calls clear a
 * stream record, install the caller's allocator, run a single Z_FINISH pass and release the stream
 * state on the way out. The LZMA encoder puts the properties in front of the data and stores no
 * size, so both decoders read the properties first and depend on the caller for the exact output
 * size. No call leaves state behind for the next one.
 */
#include "os_compress.h"

#include <cstdlib>
#include <cstring>
#include <zlib.h>

extern "C" {
#include "LzmaDec.h"
#include "LzmaEnc.h"
}

namespace
{
  void locSetAllocator(z_stream& aStream, const OS_ZlibAllocator* anAllocator)
  {
    // Without an allocator the cleared members stay null, which selects zlib's own functions. This
    // has to run before the init call, as that already allocates.
    if (anAllocator)
    {
      aStream.zalloc = anAllocator->myAlloc;
      aStream.zfree = anAllocator->myFree;
      aStream.opaque = anAllocator->myOpaque;
    }
  }

  void* locLzmaAlloc(void* aSelf, size_t aSize)
  {
    return aSize ? malloc(aSize) : nullptr;
  }

  void locLzmaFree(void* aSelf, void* anAddress)
  {
    free(anAddress);
  }

  ISzAlloc locLzmaAllocator = { &locLzmaAlloc, &locLzmaFree };
}

uint32_t OS_ZlibDeflate(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestCapacity,
                        int aLevel, const OS_ZlibAllocator* anAllocator)
{
  if (!aDest || (!aSource && aSourceSize))
    return 0;
  z_stream locStream;
  memset(&locStream, 0, sizeof(locStream));
  locSetAllocator(locStream, anAllocator);
  if (deflateInit(&locStream, aLevel) != Z_OK)
    return 0;
  locStream.next_in = (Bytef*)aSource;
  locStream.avail_in = aSourceSize;
  locStream.next_out = (Bytef*)aDest;
  locStream.avail_out = aDestCapacity;
  // A single pass has to finish the stream; Z_OK or Z_BUF_ERROR here means the destination filled
  // up first, and the partial output is dropped.
  int locResult = deflate(&locStream, Z_FINISH);
  uLong locOut = locStream.total_out;
  // deflateEnd stands first in the condition so that the stream state is freed even when deflate
  // fell short.
  if (deflateEnd(&locStream) != Z_OK || locResult != Z_STREAM_END)
    return 0;
  return (uint32_t)locOut;
}

uint32_t OS_ZlibInflate(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestCapacity,
                        uint32_t* aConsumed, const OS_ZlibAllocator* anAllocator)
{
  if (!aSource || !aDest)
    return 0;
  z_stream locStream;
  memset(&locStream, 0, sizeof(locStream));
  locSetAllocator(locStream, anAllocator);
  // zlib wants next_in and avail_in set before inflateInit, unlike the output members, which can
  // follow.
  locStream.next_in = (Bytef*)aSource;
  locStream.avail_in = aSourceSize;
  // inflateInit checks the running library against the version and stream
  // record size of the zlib this program was compiled with.
  if (inflateInit(&locStream) != Z_OK)
    return 0;
  locStream.next_out = (Bytef*)aDest;
  locStream.avail_out = aDestCapacity;
  int locResult = inflate(&locStream, Z_FINISH);
  uLong locOut = locStream.total_out;
  uLong locIn = locStream.total_in;
  if (locResult != Z_STREAM_END)
  {
    inflateEnd(&locStream);
    return 0;
  }
  if (inflateEnd(&locStream) != Z_OK)
    return 0;
  // A valid stream of zero bytes also returns 0; only the write to aConsumed tells it from a
  // failure.
  if (aConsumed)
    *aConsumed = (uint32_t)locIn;
  return (uint32_t)locOut;
}

uint32_t OS_ZlibAdler32(uint32_t aStart, const void* aData, size_t aSize)
{
  // A fresh Adler-32 starts from 1 and a fresh CRC-32 from 0; passing an earlier result instead
  // continues that checksum over the next block.
  return (uint32_t)adler32_z(aStart, (const Bytef*)aData, aSize);
}

uint32_t OS_ZlibCrc32(uint32_t aStart, const void* aData, size_t aSize)
{
  return (uint32_t)crc32_z(aStart, (const Bytef*)aData, aSize);
}

const char* OS_ZlibRuntimeVersion()
{
  return zlibVersion();
}

const char* OS_ZlibBuildVersion()
{
  return ZLIB_VERSION;
}

uint32_t OS_LzmaEncode(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestCapacity,
                       const OS_LzmaSettings& someSettings)
{
  // The capacity has to exceed the five properties bytes, so that at least one byte is left for
  // the data.
  if (!aDest || (!aSource && aSourceSize) || aDestCapacity <= LZMA_PROPS_SIZE)
    return 0;
  CLzmaEncProps locProps;
  LzmaEncProps_Init(&locProps);
  locProps.dictSize = someSettings.myDictionarySize;
  locProps.lc = someSettings.myLiteralContextBits;
  locProps.lp = someSettings.myLiteralPositionBits;
  locProps.pb = someSettings.myPositionBits;
  locProps.algo = someSettings.myAlgorithm ? 1 : 0;
  locProps.fb = someSettings.myFastBytes;
  locProps.btMode = 1;
  locProps.numHashBytes = 4;
  locProps.numThreads = 1;
  // With no end marker in the data, a decoder can only stop by being told the output size.
  locProps.writeEndMark = 0;

  Byte* locDest = (Byte*)aDest;
  // In and out: the room behind the properties before the call, the bytes written after it.
  SizeT locDataSize = aDestCapacity - LZMA_PROPS_SIZE;
  SizeT locPropsSize = LZMA_PROPS_SIZE;
  // The source pointer must not be null even for an empty source.
  static const Byte locEmpty = 0;
  const Byte* locSource = aSourceSize ? (const Byte*)aSource : &locEmpty;
  SRes locResult = LzmaEncode(locDest + LZMA_PROPS_SIZE, &locDataSize, locSource, aSourceSize, &locProps,
                              locDest, &locPropsSize, 0, nullptr, &locLzmaAllocator, &locLzmaAllocator);
  if (locResult != SZ_OK || locPropsSize != LZMA_PROPS_SIZE)
    return 0;
  return (uint32_t)(locDataSize + LZMA_PROPS_SIZE);
}

bool OS_LzmaDecode(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestSize)
{
  if (!aSource || !aDest || aSourceSize < LZMA_PROPS_SIZE)
    return false;
  const Byte* locSource = (const Byte*)aSource;
  SizeT locDestSize = aDestSize;
  SizeT locSourceSize = aSourceSize - LZMA_PROPS_SIZE;
  ELzmaStatus locStatus = LZMA_STATUS_NOT_SPECIFIED;
  SRes locResult = LzmaDecode((Byte*)aDest, &locDestSize, locSource + LZMA_PROPS_SIZE, &locSourceSize, locSource,
                              LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &locStatus, &locLzmaAllocator);
  // The decoder lowers locDestSize to what it produced, so a stream that stops at 900 of 1000
  // expected bytes fails here.
  if (locResult != SZ_OK || locDestSize != aDestSize)
    return false;
  // All output present: the data may end here or carry an end marker that the
  // decoder has not reached yet. Running out of input early is a failure.
  return locStatus != LZMA_STATUS_NEEDS_MORE_INPUT;
}

uint8_t* OS_LzmaDecodeGrowing(const void* aSource, uint32_t aSourceSize, uint32_t aDestSize)
{
  if (!aSource || aSourceSize < LZMA_PROPS_SIZE)
    return nullptr;
  const Byte* locSource = (const Byte*)aSource;
  CLzmaDec locDecoder;
  LzmaDec_Construct(&locDecoder);
  // Allocates only the probability tables. The output buffer serves as the dictionary, so matches
  // copy straight from earlier output and nothing has to be moved out afterwards.
  if (LzmaDec_AllocateProbs(&locDecoder, locSource, LZMA_PROPS_SIZE, &locLzmaAllocator) != SZ_OK)
    return nullptr;

  // Start with room for a generous packing ratio and double from there.
  uint64_t locStart = (uint64_t)aSourceSize * 16;
  if (locStart < 65536)
    locStart = 65536;
  SizeT locCapacity = (SizeT)(locStart < aDestSize ? locStart : aDestSize);
  // malloc(0) may return null, which would look like a failure; an aDestSize of 0 thus yields a
  // one-byte buffer that the caller still frees.
  Byte* locOut = (Byte*)malloc(locCapacity ? locCapacity : 1);
  bool locOk = locOut != nullptr;
  if (locOk)
  {
    locDecoder.dic = locOut;
    locDecoder.dicBufSize = locCapacity;
    LzmaDec_Init(&locDecoder);
  }
  const Byte* locIn = locSource + LZMA_PROPS_SIZE;
  SizeT locInLeft = aSourceSize - LZMA_PROPS_SIZE;
  while (locOk && locDecoder.dicPos < aDestSize)
  {
    // Holds the input on offer before the call and the input consumed after it.
    SizeT locInUsed = locInLeft;
    const SizeT locPosBefore = locDecoder.dicPos;
    ELzmaStatus locStatus = LZMA_STATUS_NOT_SPECIFIED;
    if (LzmaDec_DecodeToDic(&locDecoder, locCapacity, locIn, &locInUsed, LZMA_FINISH_ANY, &locStatus) != SZ_OK)
    {
      locOk = false;
      break;
    }
    locIn += locInUsed;
    locInLeft -= locInUsed;
    if (locDecoder.dicPos == aDestSize)
      break;
    // Stopping below the capacity means the decoder lacked input, met the end marker or made no
    // progress; failing in these cases also keeps the loop from spinning forever.
    if (locDecoder.dicPos < locCapacity)
    {
      // The stream ended (or needs input it does not have) short of the size.
      if (locStatus == LZMA_STATUS_NEEDS_MORE_INPUT || locStatus == LZMA_STATUS_FINISHED_WITH_MARK ||
          (locInUsed == 0 && locDecoder.dicPos == locPosBefore))
        locOk = false;
      continue;
    }
    // The buffer is full but the output is not complete. With 1000 source bytes and an aDestSize
    // of 200000 the capacity goes 65536, 131072, 200000.
    SizeT locGrown = locCapacity * 2 < aDestSize ? locCapacity * 2 : aDestSize;
    Byte* locBigger = (Byte*)realloc(locOut, locGrown);
    // A failed realloc leaves the old block allocated, so locOut still holds it for the free at
    // the end.
    if (!locBigger)
    {
      locOk = false;
      break;
    }
    locOut = locBigger;
    locCapacity = locGrown;
    // realloc may have moved the block; the decoder would otherwise go on reading and writing
    // through the old address. dicPos stays valid, as the contents move along.
    locDecoder.dic = locOut;
    locDecoder.dicBufSize = locCapacity;
  }
  LzmaDec_FreeProbs(&locDecoder, &locLzmaAllocator);
  if (!locOk)
  {
    free(locOut);
    return nullptr;
  }
  return locOut;
}
