// Whole-buffer packing of the system's data: zlib at level 9 and LZMA with the
// archive settings, over the platform compression layer. Every zlib stream the
// system opens allocates through the per-thread block cache declared here.
#pragma once

#include <cstdint>

// Bytes a destination of KC_ZlibCompress must hold for aSourceSize bytes.
uint32_t KC_ZlibCompressBound(uint32_t aSourceSize);

// Packs aSourceSize bytes into one zlib stream; aDest holds at least
// KC_ZlibCompressBound(aSourceSize) bytes. Returns the packed size, 0 on failure.
uint32_t KC_ZlibCompress(const void* aSource, void* aDest, uint32_t aSourceSize);

// Unpacks one zlib stream into at most anUnpackedSize bytes. Returns the number
// of bytes produced, 0 on failure; on success *aConsumed (if given) receives
// the packed bytes the stream took.
uint32_t KC_ZlibDecompress(const void* aSource, uint32_t aPackedSize, void* aDest, uint32_t anUnpackedSize,
                           uint32_t* aConsumed = nullptr);

// Packs with LZMA: the 5-byte properties header, then the data, no size field.
// The result must be smaller than the source; returns its size, 0 otherwise.
uint32_t KC_LzmaCompress(const void* aSource, void* aDest, uint32_t aSourceSize);

// Unpacks a properties header plus LZMA data into exactly anUnpackedSize bytes.
bool KC_LzmaDecompress(const void* aSource, uint32_t aPackedSize, void* aDest, uint32_t anUnpackedSize);

// The same into a new block (malloc, freed with free) that grows with the
// output, so that a stream claiming more than it holds costs no more memory
// than what it really produces. Null on failure.
uint8_t* KC_LzmaDecompressAlloc(const void* aSource, uint32_t aPackedSize, uint32_t anUnpackedSize);

// The allocation functions of every zlib stream: fixed 65,536-byte zeroed
// blocks, reused through a cache of at most 16 blocks per thread.
void* KC_ZlibAlloc(void* anOpaque, unsigned anItems, unsigned aSize);
void KC_ZlibFree(void* anOpaque, void* aBlock);

// Number of blocks in the calling thread's cache (for tests and statistics).
int KC_ZlibCachedBlockCount();
