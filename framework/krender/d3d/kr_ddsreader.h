// The checked reader of ".dds" files both Direct3D back ends load textures
// with: it validates the header against the file's size and chooses which
// levels a texture keeps, so that no back end reads a level at a guessed size.
#pragma once

#include <cstdint>

// Pixel formats of a file, in Direct3D 9 numbering (compressed ones by their
// four-character code); 24- and 32-bit RGB files read as A8R8G8B8 words.
enum KR_DdsFormat : int
{
  KR_DDSFORMAT_A8R8G8B8 = 21,
  KR_DDSFORMAT_R5G6B5 = 23,
  KR_DDSFORMAT_A1R5G5B5 = 25,
  KR_DDSFORMAT_A4R4G4B4 = 26,
  KR_DDSFORMAT_V8U8 = 60,
  KR_DDSFORMAT_DXT1 = 0x31545844,
  KR_DDSFORMAT_DXT3 = 0x33545844,
  KR_DDSFORMAT_DXT5 = 0x35545844,
};

// Where the levels of a ".dds" file lie and which of them a texture loads.
struct KR_DdsLayout
{
  enum { MAX_LEVELS = 16 };
  int myFormat;           // a KR_DdsFormat
  int myFileBitCount;     // bits per pixel of uncompressed files (16, 24, 32), 0 for compressed
  bool myAlpha;
  int mySourceWidth;
  int mySourceHeight;
  int myFileLevels;
  int myFirstLevel;       // index of the first loaded level in the file
  int myLevelCount;       // loaded levels
  int myWidth;            // size of the first loaded level
  int myHeight;
  uint32_t myLevelOffsets[MAX_LEVELS];  // file offsets of the loaded levels
  uint32_t myLevelBytes[MAX_LEVELS];
  uint32_t myEndOffset;   // where the last level of the file ends
};

// Reads the header of a ".dds" file of aSize bytes and chooses its levels:
// level i loads when it fits aMaxSize and i >= aQuality (every level with
// aKeepAllFlag, or from aMipSkip on when that is not -1); the last level
// always loads. False, with a logged error, for a damaged or unsupported
// file: bad magic or header, sides that are not 4 times a power of two,
// unknown formats, or levels that would run past the end of the file.
bool KR_ReadDdsLayout(const uint8_t* someBytes, uint32_t aSize, const char* aName, int aQuality, bool aKeepAllFlag,
                      int aMipSkip, int aMaxSize, KR_DdsLayout& aLayoutOut);

inline bool KR_DdsIsCompressed(int aFormat)
{
  return aFormat == KR_DDSFORMAT_DXT1 || aFormat == KR_DDSFORMAT_DXT3 || aFormat == KR_DDSFORMAT_DXT5;
}
