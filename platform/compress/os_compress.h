// Buffer compression over the system's two packers: zlib (whole-buffer deflate
// and inflate, checksums) and the LZMA SDK coder. Plain calls on memory blocks;
// the packing policy (levels, properties, allocation caching) is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

// Allocation functions handed to a zlib stream; null members mean zlib's own.
typedef void* (*OS_ZlibAllocFunc)(void* anOpaque, unsigned anItems, unsigned aSize);
typedef void (*OS_ZlibFreeFunc)(void* anOpaque, void* aBlock);

struct OS_ZlibAllocator
{
  OS_ZlibAllocFunc myAlloc;
  OS_ZlibFreeFunc myFree;
  void* myOpaque;
};

// One zlib stream (header, deflate data, Adler-32 trailer) of the whole source
// at aLevel (0 to 9). Returns the packed size, 0 when the stream does not fit
// into aDestCapacity bytes or zlib fails.
uint32_t OS_ZlibDeflate(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestCapacity,
                        int aLevel, const OS_ZlibAllocator* anAllocator);

// Inflates one zlib stream in one call. Anything but a complete stream that
// fits into aDestCapacity is a failure (0). On success *aConsumed (if given)
// receives the number of source bytes the stream took.
uint32_t OS_ZlibInflate(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestCapacity,
                        uint32_t* aConsumed, const OS_ZlibAllocator* anAllocator);

uint32_t OS_ZlibAdler32(uint32_t aStart, const void* aData, size_t aSize);
uint32_t OS_ZlibCrc32(uint32_t aStart, const void* aData, size_t aSize);

// The version of the zlib the program runs with and the one it was built with.
const char* OS_ZlibRuntimeVersion();
const char* OS_ZlibBuildVersion();

// LZMA coder settings; algorithm 0 is the fast mode, anything else the normal
// (binary-tree) mode.
struct OS_LzmaSettings
{
  uint32_t myDictionarySize;
  int myLiteralContextBits;
  int myLiteralPositionBits;
  int myPositionBits;
  int myAlgorithm;
  int myFastBytes;
};

enum { OS_LZMA_PROPS_SIZE = 5 };

// Writes the 5-byte properties header and the LZMA data of the whole source,
// with no size field and no end marker. Returns the total size, 0 on failure
// (also when the result does not fit into aDestCapacity).
uint32_t OS_LzmaEncode(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestCapacity,
                       const OS_LzmaSettings& someSettings);

// Decodes a properties header plus LZMA data into exactly aDestSize bytes.
// True when the decoder produced all of them without a data error; an end
// marker after the data is accepted.
bool OS_LzmaDecode(const void* aSource, uint32_t aSourceSize, void* aDest, uint32_t aDestSize);

// The same into a buffer of its own (from malloc, freed with free) that grows
// as the output arrives, so that a stream claiming far more than it holds
// costs only the memory of what it really produces. Null on failure.
uint8_t* OS_LzmaDecodeGrowing(const void* aSource, uint32_t aSourceSize, uint32_t aDestSize);
